// The notes store: the file format and its rules against an in-memory file
// access, then the real file access of the system (POSIX natively, Win32
// under Wine) in a temporary folder.
#include "notes/ini_file.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "dateengine/utf8.h"
#include "notes/cp1251.h"
#include "support/expect_error.h"
#include "support/expect_bytes.h"
#include "support/memory_notes_files.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

using test::MessageOf;

using FakeNotesFiles = test::MemoryNotesFiles;

// Windows-1251 bytes of a UTF-8 text, for writing the file by hand.
std::string W(std::string_view utf8) {
    // Utf8ToCp1251 gives no value when the text holds a character Windows-1251 cannot encode. The
    // test then fails with that text shown, and the empty string is returned so the caller still
    // has bytes to build its file from.
    const std::optional<std::string> bytes = Utf8ToCp1251(utf8);
    EXPECT_TRUE(bytes.has_value()) << utf8;
    return bytes.value_or("");
}

// Each test gets a fresh in-memory set of files and a TIniFile bound to one path in it. Tests
// change the bytes under that path directly, as another program would, and check the exact bytes
// the store leaves behind.
class IniFileTest : public ::testing::Test {
protected:
    // kPathText is also used to build the expected error messages, which name the file by this
    // text.
    static constexpr char kPathText[] = "C:\\Orvanta\\notes.ini";
    // Members are built in the order they are declared. So kPath and files_ must come before ini_,
    // which is constructed from both.
    const FilePath kPath = PathFromUtf8(kPathText);

    // operator[] makes an empty entry when the path is absent. Calling File() before any write
    // would therefore make FileExists() true, so checks of "no file" call FileExists() first.
    std::string& File() { return files_.files[kPath]; }
    bool FileExists() const { return files_.files.count(kPath) != 0; }
    // Replaces the bytes behind the store's back. The store only sees them on its next call.
    void SetFile(std::string bytes) { files_.files[kPath] = std::move(bytes); }

    // The list is seeded with an entry before the call. An empty result then shows that
    // GetSectionNames clears the list rather than appending to it.
    std::vector<std::string> Sections() const {
        SectionNames list;
        list.Add("left over");
        ini_.GetSectionNames(list);
        return list.ToVector();
    }

    FakeNotesFiles files_;
    TIniFile ini_{kPath, files_};
};

// ------------------------------------------------------------------ no file

TEST_F(IniFileTest, NoFileReadsAsEmptyAndOnlyAWriteCreatesIt) {
    // A missing file reads as one with no sections, and every key gives the caller's default.
    EXPECT_EQ(Sections(), std::vector<std::string>{});
    EXPECT_EQ(ini_.GetValue("10.12.2026", "Text", "нет"), "нет");
    // Removing from a missing file neither raises nor writes. The next two checks show that no
    // file was made and no replace was attempted.
    ini_.RemoveSection("10.12.2026");
    EXPECT_FALSE(FileExists());
    EXPECT_EQ(files_.replaces, 0);
    EXPECT_EQ(ini_.FileName(), kPath);

    // The first write makes the file: a section line and a key line, each ended by CRLF.
    ini_.SetValue("10.12.2026", "Text", "Купить хлеб");
    // The expected bytes are spelled out by hand rather than through W, so this check does not
    // rest on Utf8ToCp1251.
    EXPECT_BYTES(File(), "[10.12.2026]\r\nText=\xCA\xF3\xEF\xE8\xF2\xFC \xF5\xEB\xE5\xE1\r\n");
    EXPECT_EQ(Sections(), std::vector<std::string>{"10.12.2026"});
    EXPECT_EQ(ini_.GetValue("10.12.2026", "Text", "нет"), "Купить хлеб");
}

// ---------------------------------------------------------------- writing

TEST_F(IniFileTest, SectionsKeepTheirFirstPlaceAndTheLastValue) {
    // Sections are appended in the order they are first written, not sorted.
    ini_.SetValue("10.12.2026", "Text", "A");
    ini_.SetValue("01.01.2027", "Text", "B");
    ini_.SetValue("05.12.2026", "Text", "C");
    // Writing to an existing section changes its line in place. The section keeps the first place
    // it was given.
    ini_.SetValue("10.12.2026", "Text", "D");
    EXPECT_BYTES(File(),
                 "[10.12.2026]\r\nText=D\r\n"
                 "[01.01.2027]\r\nText=B\r\n"
                 "[05.12.2026]\r\nText=C\r\n");
    EXPECT_EQ(Sections(), (std::vector<std::string>{"10.12.2026", "01.01.2027", "05.12.2026"}));
    EXPECT_EQ(ini_.GetValue("10.12.2026", "Text", ""), "D");
    EXPECT_EQ(ini_.GetValue("01.01.2027", "Text", ""), "B");
    EXPECT_EQ(ini_.GetValue("05.12.2026", "Text", ""), "C");
}

// Each case starts from the bytes in before, makes one SetValue and compares the whole file.
// Together the cases show the rules. A replaced line keeps the key text up to '=' and its own line
// break. A new key goes after the section's last non-blank line, so blank lines stay between
// sections. A new section goes at the end with CRLF. A missing final break is added only when
// something follows it. Names are trimmed, but the value is written as given.
TEST_F(IniFileTest, WritesChangeOnlyWhatTheyMust) {
    const struct {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        std::string value;
        std::string after;
    } cases[] = {
        {"the value in its line, key spelling and line break kept", "[d]\nTEXT = old  \n[e]\nText=1\n", "d",
         "Text", "new", "[d]\nTEXT =new\n[e]\nText=1\n"},
        {"a missing key after the section's last non-blank line", "[d]\r\nText=1\r\n; note\r\n\r\n[e]\r\n", "d",
         "Remind", "yes", "[d]\r\nText=1\r\n; note\r\nRemind=yes\r\n\r\n[e]\r\n"},
        {"a missing key right after a section line", "[d]\r\n\r\n[e]\r\n", "d", "Text", "x",
         "[d]\r\nText=x\r\n\r\n[e]\r\n"},
        {"a missing key in the last section", "[d]\r\nText=1\r\n", "d", "Other", "2",
         "[d]\r\nText=1\r\nOther=2\r\n"},
        {"a missing section at the end", "[d]\r\nText=1\r\n\r\n", "e", "Text", "2",
         "[d]\r\nText=1\r\n\r\n[e]\r\nText=2\r\n"},
        {"the last line without its break, changed", "[d]\r\nText=1", "d", "Text", "9", "[d]\r\nText=9"},
        {"the last line without its break, a key after it", "[d]\r\nText=1", "d", "Other", "2",
         "[d]\r\nText=1\r\nOther=2\r\n"},
        {"the last line without its break, a section after it", "[d]\r\nText=1", "e", "Text", "3",
         "[d]\r\nText=1\r\n[e]\r\nText=3\r\n"},
        {"a section line alone without its break", "[d]", "d", "Text", "1", "[d]\r\nText=1\r\n"},
        {"lines ended by CR alone", "[d]\rText=1\r[e]\rText=2\r", "e", "Text", "5",
         "[d]\rText=1\r[e]\rText=5\r"},
        {"names are trimmed like the file's", "", "  10.12.2026\t", " Text ", "x", "[10.12.2026]\r\nText=x\r\n"},
        {"the value as given: nothing added", "", "d", "Text", " \"quoted\" ", "[d]\r\nText= \"quoted\" \r\n"},
        {"an empty value", "[d]\r\nText=old\r\n", "d", "Text", "", "[d]\r\nText=\r\n"},
        {"a value holding '=' and ';'", "", "d", "Text", "a=b; c", "[d]\r\nText=a=b; c\r\n"},
        {"an empty section name", "", "", "Text", "x", "[]\r\nText=x\r\n"},
        {"Cyrillic in every part", "", "Праздник", "Текст", "Ёлка № 1",
         "[" + W("Праздник") + "]\r\n" + W("Текст") + "=" + W("Ёлка № 1") + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty before means no file at all, so the case tests a write that creates the file.
        if (c.before.empty()) {
            files_.files.erase(kPath);
        } else {
            SetFile(c.before);
        }
        // The same ini_ serves every case. This works only because each call reads the file
        // afresh, as a later test shows.
        ini_.SetValue(c.section, c.key, c.value);
        EXPECT_BYTES(File(), c.after);
    }
}

// ---------------------------------------------------------------- reading

TEST_F(IniFileTest, ValuesAsTheFileHoldsThem) {
    // Lines the reader must cope with. A key before any section belongs to none, and a line
    // without '=' is no entry. Lines starting with ';' or '#' are comments. Blanks inside the
    // brackets are trimmed, and text after ']' is ignored. A line with '[' and no ']' still starts
    // a section. An indented section line counts. A value runs from the first '=' to the end. A
    // repeated section name does not merge with the first.
    SetFile(
        "Text=before any section\r\n"
        "[empty]\r\n"
        "Text=\r\n"
        "[blank]\r\n"
        "Text=   \r\n"
        "[no text]\r\n"
        "Other=1 [not a section]\r\n"
        "; [commented out]\r\n"
        "; Text=commented out\r\n"
        "# Text=commented out\r\n"
        "Text\r\n"
        "[  spaced\t]\r\n"
        "\t Text \t=\t  a value  \t\r\n"
        "[tail] whatever follows\r\n"
        "Text=after the bracket\r\n"
        "[unclosed\r\n"
        "Text=no bracket\r\n"
        "   [indented]\r\n"
        "Text=x=y=z\r\n"
        "[twice]\r\n"
        "Text=first\r\n"
        "Text=second\r\n"
        "[twice]\r\n"
        "Text=other section\r\n"
        "Extra=only in the second\r\n"
        "[=]\r\n"
        "=empty key\r\n");
    // Section and key names in the queries are trimmed and matched like the file's, so "  spaced
    // " and "  Text " find the spaced line. Reads never refuse a name. One with a line break, or
    // one holding a character the file cannot encode, simply matches nothing and gives the
    // default. The empty section name does not reach the key written before any section.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"empty", "Text", ""},
        {"blank", "Text", ""},
        {"no text", "Text", "<default>"},
        {"no text", "Other", "1 [not a section]"},
        {"spaced", "Text", "a value"},
        {"  spaced  ", "  Text ", "a value"},
        {"tail", "Text", "after the bracket"},
        {"unclosed", "Text", "no bracket"},
        {"indented", "Text", "x=y=z"},
        {"twice", "Text", "first"},
        {"twice", "Extra", "<default>"},
        {"=", "", "empty key"},
        {"missing", "Text", "<default>"},
        {"", "Text", "<default>"},
        {"empty", "Missing", "<default>"},
        {"empty", "Te\nxt", "<default>"},
        {"empty", "Text ✓", "<default>"},
    };
    for (const auto& c : cases) {
        // The section and key are streamed on failure so the failing case is named.
        EXPECT_EQ(ini_.GetValue(c.section, c.key, "<default>"), c.value) << c.section << " / " << c.key;
    }
    // The list has one entry per section line, so "twice" appears twice. "[not a section]" after a
    // key, and the commented line, are not counted.
    EXPECT_EQ(Sections(), (std::vector<std::string>{"empty", "blank", "no text", "spaced", "tail", "unclosed",
                                                    "indented", "twice", "twice", "="}));
}

// After the blanks around the value are dropped, one pair of matching quotes at both ends is
// removed. A lone quote is one character, so it is not a pair and stays. For three double quotes,
// the outer two go and one remains. Mismatched quotes, a quote at one end only, and «» are kept as
// they are.
TEST_F(IniFileTest, OnePairOfMatchingQuotationMarksIsDropped) {
    const struct {
        std::string line_value;
        std::string read;
    } cases[] = {
        {"\"x\"", "x"},
        {"'x'", "x"},
        {"\"x'", "\"x'"},
        {"'x\"", "'x\""},
        {"\"", "\""},
        {"'", "'"},
        {"\"\"", ""},
        {"''", ""},
        {"\"\"\"", "\""},
        {"\"a\"b\"", "a\"b"},
        {"\"'x'\"", "'x'"},
        {"  \"x\"  ", "x"},              // blanks go first
        {"\" spaced \"", " spaced "},   // the way to keep blanks
        {"x\"", "x\""},
        {"\"x", "\"x"},
        {"«x»", "«x»"},
    };
    for (const auto& c : cases) {
        // Each case writes a fresh file holding the value as its only entry. The value is read
        // back under section d.
        SetFile("[d]\r\nText=" + W(c.line_value) + "\r\n");
        EXPECT_EQ(ini_.GetValue("d", "Text", "<default>"), c.read) << c.line_value;
    }
}

// The same six lines are joined by each kind of break. The blank line and the leading comment must
// not change what is read.
TEST_F(IniFileTest, EveryLineBreakReadsTheSame) {
    const std::string lines[] = {"; notes", "[10.12.2026]", "Text=one", "", "[01.01.2027]", "Text=two"};
    // In "mixed", line i gets CRLF when i % 3 is 0, LF when it is 1, and CR when it is 2. For the
    // six lines this gives CRLF, LF, CR, CRLF, LF, CR. In "none at the end", CRLF goes between
    // lines and nothing follows the last.
    for (const std::string breaks : {"\r\n", "\n", "\r", "mixed", "none at the end"}) {
        std::string file;
        for (std::size_t i = 0; i < std::size(lines); ++i) {
            file += lines[i];
            if (breaks == "mixed") {
                file += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
            } else if (breaks == "none at the end") {
                if (i + 1 < std::size(lines)) file += "\r\n";
            } else {
                file += breaks;
            }
        }
        SetFile(file);
        SCOPED_TRACE(test::Shown(file));
        EXPECT_EQ(Sections(), (std::vector<std::string>{"10.12.2026", "01.01.2027"}));
        EXPECT_EQ(ini_.GetValue("10.12.2026", "Text", ""), "one");
        EXPECT_EQ(ini_.GetValue("01.01.2027", "Text", ""), "two");
    }
}

// Names match without regard to letter case, across Latin, Russian, Ukrainian and Serbian letters.
// The file is written through W in one piece.
TEST_F(IniFileTest, NamesMatchWhateverTheLetterCase) {
    SetFile(W("[ДАТА]\r\nТЕКСТ=кириллица\r\n"
              "[New Year]\r\nTEXT=latin\r\n"
              "[Ёлка]\r\nText=ё\r\n"
              "[Ґанок ЇЖАК]\r\nText=украинские буквы\r\n"
              "[Ђак Љубав]\r\nText=сербские буквы\r\n"
              "[Елка]\r\nText=е\r\n"));
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"дата", "текст", "кириллица"},
        {"ДаТа", "ТеКсТ", "кириллица"},
        {"new year", "text", "latin"},
        {"NEW YEAR", "Text", "latin"},
        {"ёлка", "TEXT", "ё"},
        {"ЁЛКА", "text", "ё"},
        {"ЕЛКА", "Text", "е"},  // Е and Ё are different letters
        {"ґанок їжак", "Text", "украинские буквы"},
        {"ђак љубав", "Text", "сербские буквы"},
        {"NEW  YEAR", "Text", "<default>"},
        {"дата", "text", "<default>"},  // Cyrillic key, Latin query
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini_.GetValue(c.section, c.key, "<default>"), c.value) << c.section << " / " << c.key;
    }
    // The list keeps each section's spelling as it stands in the file, not as queried.
    EXPECT_EQ(Sections(),
              (std::vector<std::string>{"ДАТА", "New Year", "Ёлка", "Ґанок ЇЖАК", "Ђак Љубав", "Елка"}));

    // Writes find the same lines, and the file keeps its spelling.
    ini_.SetValue("дата", "текст", "новый");
    // "ёЛКА" finds the "Ёлка" section and "TeXt" finds "Text". Only the value changes, and the
    // file's spelling of both names stays.
    ini_.SetValue("ёЛКА", "TeXt", "ель");
    // Removal matches without regard to case too, so the "New Year" section and its line go.
    ini_.RemoveSection("NEW YEAR");
    EXPECT_BYTES(File(), W("[ДАТА]\r\nТЕКСТ=новый\r\n"
                           "[Ёлка]\r\nText=ель\r\n"
                           "[Ґанок ЇЖАК]\r\nText=украинские буквы\r\n"
                           "[Ђак Љубав]\r\nText=сербские буквы\r\n"
                           "[Елка]\r\nText=е\r\n"));
}

// "d" and "D" are one name. Reads and writes go to the first section of that name. A key found
// only in the later copy reads as missing, and writing it adds it to the first copy.
TEST_F(IniFileTest, TheFirstOfTwoSectionsWithOneNameCounts) {
    SetFile("[d]\r\nText=first\r\n[e]\r\nText=between\r\n[D]\r\nText=second\r\nOther=x\r\n");
    EXPECT_EQ(Sections(), (std::vector<std::string>{"d", "e", "D"}));
    EXPECT_EQ(ini_.GetValue("D", "Text", ""), "first");
    EXPECT_EQ(ini_.GetValue("d", "Other", "<default>"), "<default>");

    ini_.SetValue("d", "Text", "new");
    ini_.SetValue("d", "Other", "y");
    // The later [D] section is left exactly as it was by both writes.
    EXPECT_BYTES(File(), "[d]\r\nText=new\r\nOther=y\r\n[e]\r\nText=between\r\n[D]\r\nText=second\r\nOther=x\r\n");

    // Removing the note removes every copy: none comes back in its place.
    ini_.RemoveSection("d");
    EXPECT_BYTES(File(), "[e]\r\nText=between\r\n");
    EXPECT_EQ(ini_.GetValue("d", "Text", "<default>"), "<default>");
}

TEST_F(IniFileTest, LongValuesAndLongSectionListsAreReadWhole) {
    std::string long_value;
    while (utf8::Length(long_value) < 5000) long_value += "Длинное описание заметки; ";
    long_value += "конец";
    ini_.SetValue("10.12.2026", "Text", long_value);
    const std::string read = ini_.GetValue("10.12.2026", "Text", "");
    // Lengths are compared first, and EXPECT_TRUE then checks equality. A failure thus reports the
    // lengths without printing both long texts.
    EXPECT_EQ(utf8::Length(read), utf8::Length(long_value));
    EXPECT_TRUE(read == long_value);

    // More than 16 KiB of names, the last one far past the first 2047 bytes.
    std::vector<std::string> names;
    std::string file;
    std::size_t name_bytes = 0;
    // Names are added until their UTF-8 bytes, each counted with one more byte, pass 3 * 16384.
    // The list then spans more than 16 KiB.
    for (int i = 0; name_bytes <= 3 * 16384; ++i) {
        names.push_back("Заметка " + std::to_string(i));
        name_bytes += names.back().size() + 1;
        file += "[" + W(names.back()) + "]\r\nText=" + std::to_string(i) + "\r\n";
    }
    SetFile(file + "[last]\r\nText=" + W(long_value) + "\r\n");
    names.push_back("last");
    EXPECT_EQ(Sections(), names);
    // The second to last name is the final numbered one, so its Text is its own index.
    EXPECT_EQ(ini_.GetValue(names[names.size() - 2], "Text", ""), std::to_string(names.size() - 2));
    EXPECT_TRUE(ini_.GetValue("last", "Text", "") == long_value);
}

// ---------------------------------------------------------------- removing

TEST_F(IniFileTest, RemovingASectionTakesItsLinesUpToTheNextSection) {
    // A hand-made file with a byte order mark and a comment line before any section. Its four
    // sections use CRLF, LF and CR, and the last line has no break.
    const std::string hand_made =
        "\xEF\xBB\xBF; Orvanta\r\n"
        "[a]\r\nText=1\r\n\r\n"
        "[b]\nText=2\n; about c\n"
        "[c]\rText=3\r"
        "[d]\r\nText=4";
    // Removing a section takes its section line and every line up to the next section line. Blank
    // lines and comments just before the next section go with it, so "; about c" leaves with b.
    // "C" matches [c] despite the case. The byte order mark and the lines before the first section
    // stay.
    const struct {
        const char* section;
        std::string after;
    } cases[] = {
        {"a", "\xEF\xBB\xBF; Orvanta\r\n[b]\nText=2\n; about c\n[c]\rText=3\r[d]\r\nText=4"},
        {"b", "\xEF\xBB\xBF; Orvanta\r\n[a]\r\nText=1\r\n\r\n[c]\rText=3\r[d]\r\nText=4"},
        {"C", "\xEF\xBB\xBF; Orvanta\r\n[a]\r\nText=1\r\n\r\n[b]\nText=2\n; about c\n[d]\r\nText=4"},
        {"d", "\xEF\xBB\xBF; Orvanta\r\n[a]\r\nText=1\r\n\r\n[b]\nText=2\n; about c\n[c]\rText=3\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        SetFile(hand_made);
        ini_.RemoveSection(c.section);
        EXPECT_BYTES(File(), c.after);
    }

    // Removing the only section leaves no bytes at all, and the file then lists no sections.
    SetFile("[only]\r\nText=1\r\n");
    ini_.RemoveSection("only");
    EXPECT_BYTES(File(), "");
    EXPECT_EQ(Sections(), std::vector<std::string>{});
}

TEST_F(IniFileTest, RemovingAMissingSectionWritesNothing) {
    const std::string hand_made = "; notes\r\n[a]\nText=1\n[b]\rText=2";
    // None of these names is a section: a key, a comment line, a name with the bracket, the empty
    // name, and a character the file cannot encode.
    for (const char* missing : {"c", "", "a]", "Text", "; notes", "✓"}) {
        SetFile(hand_made);
        // The counter is reset per case, so a single stray write in any case shows.
        files_.replaces = 0;
        // MessageOf gives "<nothing raised>" when the call raises nothing of that type.
        EXPECT_EQ(MessageOf<EIniFileException>([&] { ini_.RemoveSection(missing); }), "<nothing raised>");
        EXPECT_EQ(files_.replaces, 0) << missing;
        EXPECT_BYTES(File(), hand_made);
    }
}

// ---------------------------------------------------- hand-edited files

TEST_F(IniFileTest, LinesTheStoreDoesNotWriteStayByteForByte) {
    // A hand-edited file, with LF and CRLF lines mixed, a key before any section, a comment and a
    // non-entry inside a section, and a section line with blanks and a trailing comment.
    const std::string head =
        "; Orvanta notes, edited by hand\r\n"
        "Owner=before any section\n"
        "\r\n";
    const std::string first =
        "[10.12.2026]\r\n"
        "# keep me\r\n"
        "Text=one\r\n"
        "Color = red \r\n"
        "not an entry\r\n"
        "\t\r\n";
    const std::string second_head = "  [ 01.01.2027 ]  ; new year\n";
    const std::string second_tail = "; last\n";

    SetFile(head + first + second_head + "Text = \"two\" \n" + second_tail);
    EXPECT_EQ(ini_.GetValue("01.01.2027", "Text", ""), "two");
    EXPECT_EQ(ini_.GetValue("10.12.2026", "Color", ""), "red");

    ini_.SetValue("01.01.2027", "Text", "три");
    // The replaced line keeps "Text =" up to and including '=', with its blank, and its LF. The
    // blank and the quotes after '=' are replaced by the new value.
    EXPECT_BYTES(File(), head + first + second_head + "Text =" + W("три") + "\n" + second_tail);

    // Remind goes after "not an entry", the section's last non-blank line. The tab-only line
    // counts as blank and stays after the new line.
    ini_.SetValue("10.12.2026", "Remind", "1");
    const std::string first_with_remind =
        "[10.12.2026]\r\n"
        "# keep me\r\n"
        "Text=one\r\n"
        "Color = red \r\n"
        "not an entry\r\n"
        "Remind=1\r\n"
        "\t\r\n";
    EXPECT_BYTES(File(), head + first_with_remind + second_head + "Text =" + W("три") + "\n" + second_tail);

    // A new section is added at the end with CRLF, whatever breaks the file's own lines use.
    ini_.SetValue("05.12.2026", "Text", "new");
    const std::string added = "[05.12.2026]\r\nText=new\r\n";
    EXPECT_BYTES(File(), head + first_with_remind + second_head + "Text =" + W("три") + "\n" + second_tail + added);

    // The second section runs to the end of the file, so its trailing comment goes with it.
    ini_.RemoveSection("01.01.2027");
    EXPECT_BYTES(File(), head + first_with_remind + added);

    // The first section's lines run up to the appended section, which stays along with the head.
    ini_.RemoveSection("10.12.2026");
    EXPECT_BYTES(File(), head + added);
}

// The section lines are found by a scan over blocks of the file: a line
// must count wherever it falls against those blocks, and a '[' that does not
// start a line (in a value, after a key, in a comment) must never count.
TEST_F(IniFileTest, SectionLinesCountWhereverTheyFallInTheFile) {
    // Each decoy holds '[' or ']' where it does not begin a line, so none may be taken for a
    // section.
    const std::string decoys[] = {
        "Text=[not a section]\r\n",
        "x[y]=z\r\n",
        "; [commented]\r\n",
        "Text=a]b[c\n",
    };
    // The value length grows by one byte with each pass, so the later section lines fall at 140
    // different offsets within the file.
    for (std::size_t filler = 0; filler < 140; ++filler) {
        std::string bytes;
        std::vector<std::string> expected;
        for (int n = 0; n < 6; ++n) {
            const std::string name = "s" + std::to_string(n);
            // Blanks and other line breaks in front of some section lines.
            const std::string indent = n % 3 == 1 ? " \t" : "";
            bytes += indent + "[" + name + "]" + (n % 2 ? "\n" : "\r\n");
            bytes += "Text=" + std::string(filler + static_cast<std::size_t>(n), 'v') + "\r\n";
            bytes += decoys[static_cast<std::size_t>(n) % 4];
            expected.push_back(name);
        }
        SetFile(bytes);
        ASSERT_EQ(Sections(), expected) << "filler " << filler;
        for (int n = 0; n < 6; ++n) {
            // The queries use "S" and "text" so these reads also go through matching without
            // regard to case.
            ASSERT_EQ(ini_.GetValue("S" + std::to_string(n), "text", "-"),
                      std::string(filler + static_cast<std::size_t>(n), 'v'))
                << "filler " << filler << ", section " << n;
        }
        // s4 is indented and ends its line with CRLF. Its removal also takes the decoy after it,
        // up to the line of s5.
        ini_.RemoveSection("s4");
        expected.erase(expected.begin() + 4);
        ASSERT_EQ(Sections(), expected) << "filler " << filler;
    }
}

// The byte order mark before the first section line does not become part of the section name.
TEST_F(IniFileTest, AByteOrderMarkStaysInFrontOfTheFirstLine) {
    SetFile("\xEF\xBB\xBF[10.12.2026]\r\nText=a\r\n");
    EXPECT_EQ(Sections(), std::vector<std::string>{"10.12.2026"});
    EXPECT_EQ(ini_.GetValue("10.12.2026", "Text", ""), "a");

    ini_.SetValue("10.12.2026", "Text", "b");
    EXPECT_BYTES(File(), "\xEF\xBB\xBF[10.12.2026]\r\nText=b\r\n");
    ini_.RemoveSection("10.12.2026");
    // Removing the only section keeps the mark, and the next write goes after it.
    EXPECT_BYTES(File(), "\xEF\xBB\xBF");
    ini_.SetValue("x", "Text", "y");
    EXPECT_BYTES(File(), "\xEF\xBB\xBF[x]\r\nText=y\r\n");
}

// The store keeps no copy of the file between calls. Each call reads it once, and each change
// replaces it once.
TEST_F(IniFileTest, EveryCallReadsTheFileAfreshAndEveryChangeWritesOnce) {
    ini_.SetValue("d", "Text", "1");
    EXPECT_EQ(files_.reads, 1);
    EXPECT_EQ(files_.replaces, 1);

    SetFile("[d]\r\nText=changed by someone else\r\n[e]\r\n");
    EXPECT_EQ(ini_.GetValue("d", "Text", ""), "changed by someone else");
    EXPECT_EQ(Sections(), (std::vector<std::string>{"d", "e"}));
    // Both calls read again and see the change made directly in the files: 1 + 2 = 3 reads.
    EXPECT_EQ(files_.reads, 3);

    files_.files.erase(kPath);
    EXPECT_EQ(ini_.GetValue("d", "Text", "gone"), "gone");
    ini_.SetValue("e", "Text", "2");
    EXPECT_BYTES(File(), "[e]\r\nText=2\r\n");
    ini_.RemoveSection("e");
    // GetValue, SetValue and RemoveSection add one read each, giving 6. The two changes add one
    // replace each, giving 3.
    EXPECT_EQ(files_.reads, 6);
    EXPECT_EQ(files_.replaces, 3);
    // Flush does no reading and no writing, since every change has already been written.
    ini_.Flush();
    EXPECT_EQ(files_.reads, 6);
    EXPECT_EQ(files_.replaces, 3);
}

// ---------------------------------------------------------- refused input

TEST_F(IniFileTest, TextThatWouldBreakTheFileIsRefusedBeforeAnyWrite) {
    // Each case must raise before the file is touched. Format errors are text that would break the
    // line structure: a line break, NUL, ']' in a section name, '=' in a key, or a key starting
    // with '[', ';' or '#'. Charset errors are text Windows-1251 cannot hold, or broken UTF-8.
    const std::string line_breaks = " cannot hold line breaks or NUL characters";
    const std::string nul(1, '\0');
    enum Kind { kFormat, kCharset };
    const struct {
        std::string section;
        std::string key;
        std::string value;
        Kind kind;
        std::string message;
    } cases[] = {
        {"10.12\r\n2026", "Text", "x", kFormat, "A section name" + line_breaks},
        {"10.12.2026\n", "Text", "x", kFormat, "A section name" + line_breaks},
        {"10.12\r2026", "Text", "x", kFormat, "A section name" + line_breaks},
        {"10.12" + nul + "2026", "Text", "x", kFormat, "A section name" + line_breaks},
        {"10.12]2026", "Text", "x", kFormat, "A section name cannot hold ']'"},
        {"]", "Text", "x", kFormat, "A section name cannot hold ']'"},
        {"d", "Te\r\nxt", "x", kFormat, "A key name" + line_breaks},
        {"d", "Text\n", "x", kFormat, "A key name" + line_breaks},
        {"d", "Te" + nul, "x", kFormat, "A key name" + line_breaks},
        {"d", "Te=xt", "x", kFormat, "A key name cannot hold '='"},
        {"d", "=", "x", kFormat, "A key name cannot hold '='"},
        {"d", "[Text]", "x", kFormat, "A key name cannot begin with '[', ';' or '#'"},
        {"d", " ;Text", "x", kFormat, "A key name cannot begin with '[', ';' or '#'"},
        {"d", "#Text", "x", kFormat, "A key name cannot begin with '[', ';' or '#'"},
        {"d", "Text", "line 1\r\nline 2", kFormat, "A value" + line_breaks},
        {"d", "Text", "line 1\nText=line 2", kFormat, "A value" + line_breaks},
        {"d", "Text", "line 1\r[e]", kFormat, "A value" + line_breaks},
        {"d", "Text", "cut" + nul + "here", kFormat, "A value" + line_breaks},
        {"d", "Text", "Купить хлеб ✓", kCharset, kIniFileCharsetMessage},
        {"d", "Text", "😀", kCharset, kIniFileCharsetMessage},
        {"d", "Text", "caf\u00E9", kCharset, kIniFileCharsetMessage},
        {"d", "Text", "broken \xD0", kCharset, kIniFileCharsetMessage},
        {"10.12.2026 ✓", "Text", "x", kCharset, kIniFileCharsetMessage},
        {"d", "Текст😀", "x", kCharset, kIniFileCharsetMessage},
    };
    const std::string hand_made = "; notes\r\n[d]\r\nText=old\r\n";
    // Every case is run against an existing file and against none. Refused input must neither
    // change the first nor create the second.
    for (const bool file_exists : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(test::Shown(c.section + " / " + c.key + " / " + c.value));
            if (file_exists) {
                SetFile(hand_made);
            } else {
                files_.files.clear();
            }
            files_.replaces = 0;
            const auto set = [&] { ini_.SetValue(c.section, c.key, c.value); };
            // The expected exception type is chosen by the case's kind, so a refusal of the wrong
            // kind fails.
            EXPECT_EQ(c.kind == kFormat ? MessageOf<EIniFileFormatError>(set) : MessageOf<EIniFileCharsetError>(set),
                      c.message);
            EXPECT_EQ(files_.replaces, 0);
            if (file_exists) {
                EXPECT_BYTES(File(), hand_made);
            } else {
                EXPECT_FALSE(FileExists());
            }
        }
    }
    // The Russian text the user sees, exactly.
    EXPECT_STREQ(kIniFileCharsetMessage, "Описание содержит символы, которые нельзя сохранить в файле заметок.");
}

// With refuse set, each replace attempted by the files fails.
TEST_F(IniFileTest, ARefusedWriteRaisesAndLeavesTheFileAsItWas) {
    const std::string hand_made = "[d]\r\nText=old\r\n";
    const std::string message = std::string("Unable to write to ") + kPathText;
    files_.refuse = true;

    SetFile(hand_made);
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini_.SetValue("d", "Text", "new"); }), message);
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini_.SetValue("e", "Text", "new"); }), message);
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini_.RemoveSection("d"); }), message);
    EXPECT_BYTES(File(), hand_made);
    // The counter shows that all three calls reached the replace and failed there, and the file
    // kept its bytes.
    EXPECT_EQ(files_.replaces, 3);

    files_.files.clear();
    // A failed write to a missing file leaves no file behind.
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini_.SetValue("d", "Text", "new"); }), message);
    EXPECT_FALSE(FileExists());
}

// A notes file that is there but cannot be read (held by another program,
// no permission) must never be replaced by one made of the new note alone.
TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverReplaced) {
    // The path is marked so the file exists but cannot be read. The write must not go ahead as if
    // the file were empty.
    files_.unreadable.insert(kPath);
    const std::string message = std::string("Unable to write to ") + kPathText;
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini_.SetValue("d", "Text", "new"); }), message);
    EXPECT_EQ(files_.replaces, 0);
    EXPECT_FALSE(FileExists());
    // Reading it gives what a missing file gives; removing is refused like
    // every write, not passed off as done, and writes nothing.
    EXPECT_EQ(ini_.GetValue("d", "Text", "default"), "default");
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini_.RemoveSection("d"); }), message);
    EXPECT_EQ(files_.replaces, 0);
    // No file at all holds no section: removing it is no refusal.
    files_.unreadable.clear();
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini_.RemoveSection("d"); }), "<nothing raised>");
    EXPECT_EQ(files_.replaces, 0);
}

// A file past the size the store reads is neither read nor changed, and
// every call says so rather than passing it off as empty.
TEST_F(IniFileTest, AFileTooLargeToReadIsReportedByEveryCallAndNeverReplaced) {
    // The path is marked as past the read cap. Reads and writes alike raise EIniFileTooLarge, and
    // the message is checked word for word.
    files_.too_large.insert(kPath);
    const std::string message =
        std::string("Файл ") + kPathText + " больше 64 МБ: программа не читает и не изменяет его.";
    SectionNames list;
    EXPECT_EQ(MessageOf<EIniFileTooLarge>([&] { ini_.GetSectionNames(list); }), message);
    EXPECT_EQ(MessageOf<EIniFileTooLarge>([&] { ini_.GetValue("d", "Text", "default"); }), message);
    EXPECT_EQ(MessageOf<EIniFileTooLarge>([&] { ini_.SetValue("d", "Text", "new"); }), message);
    EXPECT_EQ(MessageOf<EIniFileTooLarge>([&] { ini_.RemoveSection("d"); }), message);
    EXPECT_EQ(files_.replaces, 0);
}

// -------------------------------------------------- the system's files

class IniFileOnDiskTest : public ::testing::Test {
protected:
    // An empty path means the temporary folder could not be made, and the test stops here.
    void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }

    test::TempFolder folder_{"orvanta-notes-"};
    std::filesystem::path file_ = folder_.path() / "notes.ini";
    // FilePath is built from the system's native form of the path. path_text_ is the UTF-8 form
    // used in expected messages.
    FilePath path_ = file_.native();
    std::string path_text_ = test::Utf8Path(file_);
};

// TIniFile made from a path alone reaches the system's files.
TEST_F(IniFileOnDiskTest, WritesReachTheDiskAndLeaveNoOtherFile) {
    {
        TIniFile ini(path_);
        EXPECT_EQ(ini.GetValue("10.12.2026", "Text", "нет"), "нет");
        ini.RemoveSection("10.12.2026");
        // Reading and removing on a missing file made no file.
        EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{});

        ini.SetValue("10.12.2026", "Text", "Купить хлеб");
        ini.SetValue("01.01.2027", "Text", "Новый год");
        ini.SetValue("05.12.2026", "Text", "x");
        ini.SetValue("10.12.2026", "Text", "Купить молоко");
        // All writes happen inside this block, and the bytes are read from disk only after the
        // store is gone.
        ini.RemoveSection("05.12.2026");
        EXPECT_EQ(ini.FileName(), path_);
    }
    EXPECT_BYTES(test::DiskBytes(file_), "[10.12.2026]\r\nText=" + W("Купить молоко") +
                                             "\r\n[01.01.2027]\r\nText=" + W("Новый год") + "\r\n");
    // Only the notes file remains in the folder: the writes leave no temporary file beside it.
    EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"notes.ini"});

    // A file written by someone else is read as it is now.
    test::WriteDiskBytes(file_, W("; вручную\n[Ёлка]\nText = \"под ёлкой\" \n"));
    TIniFile ini(path_);
    SectionNames list;
    ini.GetSectionNames(list);
    EXPECT_EQ(list.ToVector(), std::vector<std::string>{"Ёлка"});
    EXPECT_EQ(ini.GetValue("ёлка", "text", ""), "под ёлкой");
}

TEST_F(IniFileOnDiskTest, PathsReachTheSystemAsGiven) {
    // A folder name in Cyrillic letters shows that the path reaches the system without being
    // re-encoded.
    const std::filesystem::path folder = folder_.path() / test::PathOfUtf8("Заметки Орванты");
    std::error_code error;
    if (!std::filesystem::create_directory(folder, error)) {
        // Wine maps names to the host's file names through its locale.
        GTEST_SKIP() << "this system cannot name a folder in Cyrillic letters: " << error.message();
    }
    const std::filesystem::path file = folder / test::PathOfUtf8("заметки.ini");
    TIniFile ini(file.native());
    ini.SetValue("10.12.2026", "Text", "Ёлка");
    EXPECT_BYTES(test::DiskBytes(file), "[10.12.2026]\r\nText=" + W("Ёлка") + "\r\n");
    EXPECT_EQ(ini.GetValue("10.12.2026", "Text", ""), "Ёлка");
    std::vector<std::string> names;
    // Listing the folder shows the name the file really got on disk.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(test::Utf8Path(entry.path().filename()));
    }
    EXPECT_EQ(names, std::vector<std::string>{"заметки.ini"});
    ini.RemoveSection("10.12.2026");
    // Removing the only section leaves an empty file.
    EXPECT_BYTES(test::DiskBytes(file), "");
}

// A file made only where the name is free (the copy of a file into a new
// place, which must never land over one made meanwhile): the whole bytes,
// no temporary file left, and a refusal for a name that is taken.
TEST_F(IniFileOnDiskTest, ANewFileIsMadeOnlyWhereTheNameIsFree) {
    // CreateNew returns true only when it made the file with all the bytes.
    NotesFiles& files = SystemNotesFiles();
    const std::string bytes = "[10.12.2026]\r\nText=" + W("Ёлка") + "\r\n";
    EXPECT_TRUE(files.CreateNew(path_, bytes));
    EXPECT_BYTES(test::DiskBytes(file_), bytes);
    // The taken name is refused, and the existing bytes are untouched.
    EXPECT_FALSE(files.CreateNew(path_, "other"));
    EXPECT_BYTES(test::DiskBytes(file_), bytes);
    std::filesystem::create_directory(folder_.path() / "a folder");
    // A folder in the way and a missing parent are refused too. The missing parent is not created.
    EXPECT_FALSE(files.CreateNew((folder_.path() / "a folder").native(), "x"));
    EXPECT_FALSE(files.CreateNew((folder_.path() / "missing" / "notes.ini").native(), "x"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "missing"));
    EXPECT_EQ(folder_.FileNames(), (std::vector<std::string>{"a folder", "notes.ini"}));
}

// Reading through a missing folder gives the default. Writing is refused and does not create the
// folder.
TEST_F(IniFileOnDiskTest, AMissingFolderIsNotCreated) {
    const std::filesystem::path missing = folder_.path() / "missing" / "notes.ini";
    TIniFile ini(missing.native());
    EXPECT_EQ(ini.GetValue("d", "Text", "none"), "none");
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini.SetValue("d", "Text", "x"); }),
              "Unable to write to " + test::Utf8Path(missing));
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{});
}

TEST_F(IniFileOnDiskTest, AReadOnlyFileIsNotReplaced) {
    const std::string before = "[d]\r\nText=old\r\n";
    test::WriteDiskBytes(file_, before);
    namespace fs = std::filesystem;
    // All write permission bits are removed from the file.
    fs::permissions(file_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
#ifndef _WIN32
    // Root writes whatever the permissions say.
    if (std::ofstream(file_, std::ios::binary | std::ios::app)) {
        GTEST_SKIP() << "running as root: file permissions do not bind this process, "
                        "so a read-only file cannot be told from a writable one";
    }
#endif
    TIniFile ini(path_);
    const std::string message = "Unable to write to " + path_text_;
    // Changing a key, adding a section and removing one are all refused with the same message.
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini.SetValue("d", "Text", "new"); }), message);
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini.SetValue("e", "Text", "new"); }), message);
    EXPECT_EQ(MessageOf<EIniFileException>([&] { ini.RemoveSection("d"); }), message);
    EXPECT_BYTES(test::DiskBytes(file_), before);
    // The file stays readable, and no other file was left in the folder.
    EXPECT_EQ(ini.GetValue("d", "Text", ""), "old");
    EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"notes.ini"});
}

// The size cap against the system's files: reads stop at it, and a file one
// byte past the real cap (sparse, so it costs no disk) is left alone.
TEST_F(IniFileOnDiskTest, FilesPastTheCapAreNotRead) {
    // With a cap of 10 bytes, files of 0 and 10 bytes are read whole. An 11-byte file is too large
    // and yields no bytes.
    const struct {
        std::size_t size;
        FileBytes::Status status;
    } cases[] = {{0, FileBytes::Status::kRead}, {10, FileBytes::Status::kRead}, {11, FileBytes::Status::kTooLarge}};
    for (const auto& c : cases) {
        test::WriteDiskBytes(file_, std::string(c.size, 'x'));
        const FileBytes read = ReadFileBounded(path_, 10);
        EXPECT_EQ(read.status, c.status) << c.size << " bytes";
        EXPECT_EQ(read.bytes, c.status == FileBytes::Status::kRead ? std::string(c.size, 'x') : "");
    }
    // A missing path and a folder give distinct statuses, so neither is read as an empty file.
    EXPECT_EQ(ReadFileBounded((folder_.path() / "missing.ini").native()).status, FileBytes::Status::kMissing);
    EXPECT_EQ(ReadFileBounded(folder_.path().native()).status, FileBytes::Status::kUnreadable);

    test::WriteDiskBytes(file_, "[d]\r\nText=old\r\n");
    // resize_file pads with zero bytes past the original content, making the file one byte over
    // the store's cap.
    std::filesystem::resize_file(file_, kMaxReadBytes + 1);
    TIniFile ini(path_);
    EXPECT_THROW(ini.GetValue("d", "Text", ""), EIniFileTooLarge);
    EXPECT_THROW(ini.SetValue("d", "Text", "new"), EIniFileTooLarge);
    // Neither call changed the size or the first 15 bytes, which are the original content.
    EXPECT_EQ(std::filesystem::file_size(file_), kMaxReadBytes + 1);
    EXPECT_EQ(test::DiskBytes(file_).substr(0, 15), "[d]\r\nText=old\r\n");
    EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"notes.ini"});
}

// Twenty million section lines of two bytes each took a gigabyte as a list
// of strings: the list now takes at most a few bytes per line of the file.
TEST(IniFileSectionList, TakesMemoryInProportionToTheFile) {
    // Half the lines are "[" alone, an unclosed section line with the empty name. The other half
    // are "[ab]". This comes to 100000 * 2 + 100000 * 6 = 800000 bytes, so the list may take at
    // most 1600000 bytes, about 8 bytes per entry.
    constexpr std::size_t kLines = 200000;
    std::string bytes;
    for (std::size_t i = 0; i < kLines; ++i) bytes += i % 2 == 0 ? "[\n" : "[ab]\r\n";
    test::MemoryNotes notes(bytes);
    SectionNames list;
    notes.store.GetSectionNames(list);
    ASSERT_EQ(list.Count(), kLines);
    // The first line, with no ']', gives the empty name, and the next gives "ab".
    EXPECT_EQ(list[0], "");
    EXPECT_EQ(list[1], "ab");
    EXPECT_EQ(list.View(kLines - 1), "ab");
    // Footprint is bounded by twice the file size, so the list grows with the file and not with
    // the number of names times a fixed cost per string.
    EXPECT_LE(list.Footprint(), 2 * bytes.size());
}

}  // namespace
}  // namespace orv
