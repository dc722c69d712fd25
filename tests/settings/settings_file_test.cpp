// The settings file: its form, what it keeps byte for byte, what it refuses
// and when it writes, against files in memory; then the system's own file
// access (POSIX natively, Win32 under Wine) in a temporary folder.
#include "settings/settings_file.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/expect_bytes.h"
#include "support/memory_notes_files.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

using State = SettingsFile::State;
using namespace std::string_literals;

using FakeFiles = test::MemoryNotesFiles;

// Prefix that a file made from nothing starts with; a file that already exists keeps it or goes
// without it, as it was.
const std::string kBom = "\xEF\xBB\xBF";

// Every test works on one path in an in-memory set of files. A SettingsFile reads that file once,
// when it is built, and again on each Set.
class SettingsFileTest : public ::testing::Test {
protected:
    // Kept as a char array so that the tests can splice it into expected message text; kPath is
    // its converted form and serves as the key into the fake's map.
    static constexpr char kPathText[] = "C:\\Orvanta\\Orvanta.ini";
    const FilePath kPath = PathFromUtf8(kPathText);

    // operator[] creates an empty entry when the path is absent, so the tests that care whether
    // the file exists ask FileExists first.
    std::string& File() { return files_.files[kPath]; }
    bool FileExists() const { return files_.files.count(kPath) != 0; }
    void SetFile(std::string bytes) { files_.files[kPath] = std::move(bytes); }
    // Each call builds a new SettingsFile, which sees whatever bytes the fake holds at that
    // moment.
    SettingsFile Load() { return SettingsFile(kPath, files_); }

    // The tests use its map of files, its reads and replaces counters, the refuse flag and the
    // unreadable and too_large path sets.
    FakeFiles files_;
};

// ------------------------------------------------------------ reading

TEST_F(SettingsFileTest, NoFileHasNoValuesAndTheFirstSetMakesItWithAByteOrderMark) {
    // A missing file is not an error: the state is kMissing and neither problem text is set.
    SettingsFile settings = Load();
    EXPECT_EQ(settings.GetState(), State::kMissing);
    EXPECT_EQ(settings.Path(), kPath);
    EXPECT_EQ(settings.Problem(), "");
    EXPECT_EQ(settings.ProblemMessage(), "");
    EXPECT_EQ(settings.Get("Country"), std::nullopt);
    // Building reads exactly once and writes nothing, so only opening the settings never creates
    // the file.
    EXPECT_EQ(files_.reads, 1);
    EXPECT_EQ(files_.replaces, 0);

    // The first Set creates the file with the byte order mark, the section line and the entry, all
    // with CR LF line ends, and the state becomes kRead.
    ASSERT_TRUE(settings.Set("Country", "RU"));
    EXPECT_BYTES(File(), kBom + "[Orvanta]\r\nCountry=RU\r\n");
    EXPECT_EQ(settings.GetState(), State::kRead);
    EXPECT_EQ(settings.Get("Country"), "RU");

    ASSERT_TRUE(settings.Set("Theme", "тёмная"));
    EXPECT_BYTES(File(), kBom + "[Orvanta]\r\nCountry=RU\r\nTheme=тёмная\r\n");
    // Each successful Set replaces the whole file once; the second entry goes after the last entry
    // of the section.
    EXPECT_EQ(files_.replaces, 2);
}

// Keys match with ASCII letter case folded and blanks trimmed; the first '=' splits key from
// value. Lines starting with ';' or '#' are comments, LF, CR and CR LF all end lines, and every
// stretch of the program's section counts, while other sections are ignored.
TEST_F(SettingsFileTest, ReadsTheProgramsSectionOnly) {
    const struct {
        const char* name;
        std::string bytes;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"plain", "[Orvanta]\r\nCountry=RU\r\n", "Country", "RU"},
        {"blanks around key and value dropped", "[Orvanta]\n \tCountry \t=  RU \t\n", "Country", "RU"},
        {"blanks around the asked key dropped", "[Orvanta]\nCountry=RU\n", "  Country\t", "RU"},
        {"key letter case", "[Orvanta]\ncOUNTRY=RU\n", "Country", "RU"},
        {"section letter case and blanks", "  [ oRVANTA ]  \nCountry=RU\n", "country", "RU"},
        {"non-ASCII letters are not folded", "[Orvanta]\nСтрана=RU\n", "страна", std::nullopt},
        {"non-ASCII key", "[Orvanta]\nСтрана=RU\n", "Страна", "RU"},
        {"empty value", "[Orvanta]\nCountry=\n", "Country", ""},
        {"blank value", "[Orvanta]\nCountry=  \t\n", "Country", ""},
        {"the key ends at the first '='", "[Orvanta]\nFormula = a=b = c\n", "Formula", "a=b = c"},
        {"quotation marks stay", "[Orvanta]\nName=\"x\"\n", "Name", "\"x\""},
        {"tab inside a value", "[Orvanta]\nName=a\tb\n", "Name", "a\tb"},
        {"byte order mark", kBom + "[Orvanta]\nCountry=RU", "Country", "RU"},
        {"no line break at the end", "[Orvanta]\nCountry=RU", "Country", "RU"},
        {"CR line ends", "[Other]\rCountry=US\r[Orvanta]\rCountry=RU\r", "Country", "RU"},
        {"key of another section", "[Other]\nCountry=US\n[Orvanta]\nTheme=x\n", "Country", std::nullopt},
        {"no program's section", "[Other]\nCountry=US\n", "Country", std::nullopt},
        {"after the program's section", "[Orvanta]\nA=1\n[Other]\nCountry=US\n", "Country", std::nullopt},
        {"section standing twice", "[Orvanta]\nA=1\n[Other]\nB=2\n[ORVANTA]\nCountry=RU\n", "Country", "RU"},
        {"comments", "; Country=US\n[Orvanta]\n  # Country=US\n;x\nCountry=RU\n", "Country", "RU"},
        {"comment-like value", "[Orvanta]\nCountry=;RU # [x]\n", "Country", ";RU # [x]"},
        {"empty section name", "[]\nCountry=US\n[Orvanta]\n", "Country", std::nullopt},
        {"the same key in two sections", "[Other]\nCountry=US\n[Orvanta]\nCountry=RU\n", "Country", "RU"},
        {"empty file", "", "Country", std::nullopt},
        {"byte order mark alone", kBom, "Country", std::nullopt},
        {"U+FFFD itself", "[Orvanta]\nMark=\xEF\xBF\xBD\n", "Mark", "\xEF\xBF\xBD"},
    };
    // Every case must load as kRead with no problem, including an empty file and a file without
    // the program's section.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFile(c.bytes);
        const SettingsFile settings = Load();
        EXPECT_EQ(settings.GetState(), State::kRead);
        EXPECT_EQ(settings.Problem(), "");
        EXPECT_EQ(settings.ProblemMessage(), "");
        EXPECT_EQ(settings.Get(c.key), c.value);
    }
}

// Each value is set, read back from the same object, then read again through a fresh load; the
// read column shows the trimming, e.g. "  x y \t" comes back as "x y".
TEST_F(SettingsFileTest, ValuesComeBackAsSet) {
    const struct {
        const char* key;
        const char* value;
        const char* read;
    } cases[] = {
        {"Country", "RU", "RU"},
        {"Empty", "", ""},
        {"Cyrillic", "Производственный календарь", "Производственный календарь"},
        {"Signs", "a=b;[c]#d", "a=b;[c]#d"},
        {"Tab", "a\tb", "a\tb"},
        {"Blanks", "  x y \t", "x y"},
        {"  Spaced key\t", "v", "v"},
        {"Ключ]", "значение", "значение"},
        {"Emoji", "\xF0\x9F\x93\x85", "\xF0\x9F\x93\x85"},
    };
    {
        // The block ends the writing object, so the second load depends only on the bytes in the
        // file.
        SettingsFile settings = Load();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            ASSERT_TRUE(settings.Set(c.key, c.value));
            EXPECT_EQ(settings.Get(c.key), c.read);
        }
    }
    // A fresh load proves every value survives the written form, not only the copy held in the
    // object.
    const SettingsFile again = Load();
    ASSERT_EQ(again.GetState(), State::kRead) << again.Problem();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(again.Get(c.key), c.read);
    }
}

// ------------------------------------------------------------ writing

TEST_F(SettingsFileTest, SetChangesOnlyWhatItMust) {
    // A replaced value keeps its line's key spelling, the blanks before '=' and the line end.
    // Added lines get CR LF, and a CR LF is first appended to a last line without a break. A new
    // key goes after the last non-blank line of the section's first stretch, and a missing section
    // is appended after one blank line.
    const struct {
        const char* name;
        std::string before;
        const char* key;
        const char* value;
        std::string after;
        // Null means Get gives back the value exactly as passed to Set.
        const char* read = nullptr;  // what Get gives when not the value
    } cases[] = {
        {"value replaced, key spelling, blanks before '=' and LF kept", "[orvanta]\n  COUNTRY \t= US  \n", "Country",
         "RU", "[orvanta]\n  COUNTRY \t=RU\n"},
        {"value replaced in a last line without a break", "[Orvanta]\r\nCountry=US", "Country", "RU",
         "[Orvanta]\r\nCountry=RU"},
        {"value replaced in a section standing twice", "[Orvanta]\nA=1\n[Other]\n[Orvanta]\nB=2\n", "B", "3",
         "[Orvanta]\nA=1\n[Other]\n[Orvanta]\nB=3\n"},
        {"everything else kept byte for byte",
         kBom + "; made by hand\r\n[Other]\nCountry=US\r\n\r\n[Orvanta]\rTheme=dark\r\n  # note\nCountry = US\n"
                "Unknown=1\r\r\n[Last]\nX=y",
         "country", "RU",
         kBom + "; made by hand\r\n[Other]\nCountry=US\r\n\r\n[Orvanta]\rTheme=dark\r\n  # note\nCountry =RU\n"
                "Unknown=1\r\r\n[Last]\nX=y"},
        {"new key after the section's last non-blank line, blank lines stay before the next section",
         "[Orvanta]\nTheme=dark\n; about Theme\n\n  \n[Other]\nA=1\n", "Country", "RU",
         "[Orvanta]\nTheme=dark\n; about Theme\nCountry=RU\r\n\n  \n[Other]\nA=1\n"},
        {"new key in a section of no entries", "[Orvanta]\r\n\r\n[Other]\r\n", "Country", "RU",
         "[Orvanta]\r\nCountry=RU\r\n\r\n[Other]\r\n"},
        {"new key after a section line that ends the file", "[Other]\nA=1\n[Orvanta]", "Country", "RU",
         "[Other]\nA=1\n[Orvanta]\r\nCountry=RU\r\n"},
        {"new key after an entry that ends the file", "[Orvanta]\rTheme=dark", "Country", "RU",
         "[Orvanta]\rTheme=dark\r\nCountry=RU\r\n"},
        {"new key in the first stretch of a section standing twice", "[Orvanta]\nA=1\n[Other]\n[Orvanta]\nB=2\n",
         "C", "3", "[Orvanta]\nA=1\nC=3\r\n[Other]\n[Orvanta]\nB=2\n"},
        {"section added after a blank line", "[Other]\nA=1\n", "Country", "RU",
         "[Other]\nA=1\n\r\n[Orvanta]\r\nCountry=RU\r\n"},
        {"section added after a last line without a break", "[Other]\nA=1", "Country", "RU",
         "[Other]\nA=1\r\n\r\n[Orvanta]\r\nCountry=RU\r\n"},
        {"no second blank line before an added section", "[Other]\r\nA=1\r\n\r\n", "Country", "RU",
         "[Other]\r\nA=1\r\n\r\n[Orvanta]\r\nCountry=RU\r\n"},
        {"section added to an empty file, which gets no byte order mark", "", "Country", "RU",
         "[Orvanta]\r\nCountry=RU\r\n"},
        {"section added to a file of a byte order mark alone", kBom, "Country", "RU",
         kBom + "[Orvanta]\r\nCountry=RU\r\n"},
        {"byte order mark kept", kBom + "[Orvanta]\r\nCountry=US\r\n", "Country", "RU",
         kBom + "[Orvanta]\r\nCountry=RU\r\n"},
        {"blanks around the given key and value dropped", "[Orvanta]\n", " Country\t", "  RU ",
         "[Orvanta]\nCountry=RU\r\n", "RU"},
    };
    // replaces is reset per case so that each case must cost exactly one write.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFile(c.before);
        files_.replaces = 0;
        SettingsFile settings = Load();
        ASSERT_EQ(settings.GetState(), State::kRead) << settings.Problem();
        EXPECT_TRUE(settings.Set(c.key, c.value));
        EXPECT_EQ(files_.replaces, 1);
        EXPECT_BYTES(File(), c.after);
        // Example: the last case sets "  RU " and must read "RU".
        const std::string read = c.read != nullptr ? c.read : c.value;
        EXPECT_EQ(settings.Get(c.key), read);
        // A fresh load must read the same value, which shows that the written bytes parse back.
        EXPECT_EQ(Load().Get(c.key), read);
    }
}

// Set builds its write on the file as it is at that moment, so edits made by hand after the load
// survive. Get, however, serves only what was read at load plus what has been set since.
TEST_F(SettingsFileTest, SetReadsTheFileAfresh) {
    SetFile("[Orvanta]\r\nCountry=US\r\n");
    SettingsFile settings = Load();

    // Edited by hand while the program runs.
    SetFile("[Orvanta]\r\nCountry=US\r\nTheme=dark\r\n[Mine]\nX=1\n");
    // The write keeps Theme and the [Mine] section, which the object never read.
    ASSERT_TRUE(settings.Set("Country", "RU"));
    EXPECT_BYTES(File(), "[Orvanta]\r\nCountry=RU\r\nTheme=dark\r\n[Mine]\nX=1\n");
    // Get gives the values read at start, and those set since.
    EXPECT_EQ(settings.Get("Country"), "RU");
    // Theme is in the file, but it was not there at load, so Get does not know it.
    EXPECT_EQ(settings.Get("Theme"), std::nullopt);

    // Deleted by hand: made anew.
    files_.files.clear();
    // With the file gone, Set makes it as if it were missing: byte order mark, section and only
    // the new entry. Country remains known to Get even though the new file lacks it.
    ASSERT_TRUE(settings.Set("Week", "1"));
    EXPECT_BYTES(File(), kBom + "[Orvanta]\r\nWeek=1\r\n");
    EXPECT_EQ(settings.Get("Country"), "RU");
    EXPECT_EQ(settings.Get("Week"), "1");
}

// When the file already holds the value, Set returns true without writing. Keys compare with ASCII
// case folded, and values compare after trimming.
TEST_F(SettingsFileTest, AValueEqualToTheFilesWritesNothing) {
    SetFile("[Orvanta]\nCountry = RU \n");
    SettingsFile settings = Load();
    // "COUNTRY" matches "Country", and " RU\t" trims to "RU", as does the file's " RU ".
    EXPECT_TRUE(settings.Set("COUNTRY", "RU"));
    EXPECT_TRUE(settings.Set("Country", " RU\t"));
    EXPECT_EQ(files_.replaces, 0);
    EXPECT_BYTES(File(), "[Orvanta]\nCountry = RU \n");

    // Equal to the file, not to what was read at start: the file's value is
    // taken and nothing is written.
    SetFile("[Orvanta]\nCountry=US\n");
    // The comparison is made against the reread file, which now holds US. Nothing is written, but
    // Get takes the file's value.
    EXPECT_TRUE(settings.Set("Country", "US"));
    EXPECT_EQ(files_.replaces, 0);
    EXPECT_EQ(settings.Get("Country"), "US");

    // Values compare byte for byte: "us" is not "US".
    EXPECT_TRUE(settings.Set("Country", "us"));
    // "us" differs from "US" byte for byte, so one write happens; the line loses its blanks and
    // keeps its LF.
    EXPECT_EQ(files_.replaces, 1);
    EXPECT_BYTES(File(), "[Orvanta]\nCountry=us\n");
}

// Every key or value that could not be read back as the same single entry is refused. The refusal
// comes before the file is read, and the object's state and values are left as they were.
TEST_F(SettingsFileTest, RefusesKeysAndValuesThatCannotStandInALine) {
    const struct {
        const char* name;
        std::string key;
        std::string value;
    } cases[] = {
        {"empty key", "", "x"},
        {"blank key", " \t ", "x"},
        {"'=' in the key", "a=b", "x"},
        {"key read as a section", "[Orvanta]", "x"},
        {"key read as a comment (;)", ";x", "x"},
        {"key read as a comment (#), after blanks", "  #x", "x"},
        {"LF in the key", "a\nb", "x"},
        {"CR in the key", "a\rb", "x"},
        {"NUL in the key", "a\0b"s, "x"},
        {"control character in the key", "a\x01", "x"},
        {"DEL in the key", "a\x7F", "x"},
        {"key not UTF-8", "\xFF", "x"},
        {"key holding an encoded surrogate", "\xED\xA0\x80", "x"},
        {"CR LF in the value", "Key", "a\r\nb"},
        {"LF in the value", "Key", "a\nb"},
        {"CR in the value", "Key", "a\rb"},
        {"NUL in the value", "Key", "a\0b"s},
        {"escape in the value", "Key", "\x1B[0m"},
        {"DEL in the value", "Key", "a\x7F"},
        {"value with a lead byte alone", "Key", "a\xC3"},
        {"value with an overlong form", "Key", "\xC0\xAF"},
        {"value past U+10FFFF", "Key", "\xF4\x90\x80\x80"},
    };
    // The same starting bytes for every case, so that any change at all shows.
    const std::string before = "[Orvanta]\nKey=old\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetFile(before);
        SettingsFile settings = Load();
        const int reads = files_.reads;
        EXPECT_FALSE(settings.Set(c.key, c.value));
        // The fake's read counter is unchanged, so the check touched no file.
        EXPECT_EQ(files_.reads, reads) << "refused before the file is read";
        EXPECT_EQ(files_.replaces, 0);
        EXPECT_BYTES(File(), before);
        EXPECT_EQ(settings.GetState(), State::kRead);
        EXPECT_EQ(settings.Get("Key"), "old");
    }
}

// With refuse set, every replace fails. A Set on a missing file returns false, leaves the state at
// kMissing and creates no file.
TEST_F(SettingsFileTest, AFailedWriteChangesNothing) {
    files_.refuse = true;
    {
        SettingsFile settings = Load();
        EXPECT_FALSE(settings.Set("Country", "RU"));
        EXPECT_EQ(settings.GetState(), State::kMissing);
        EXPECT_EQ(settings.Get("Country"), std::nullopt);
        EXPECT_FALSE(FileExists());
    }
    SetFile("[Orvanta]\nCountry=US\n");
    SettingsFile settings = Load();
    EXPECT_FALSE(settings.Set("Country", "RU"));
    EXPECT_FALSE(settings.Set("Theme", "dark"));
    // Three attempts in all: the one in the block above and the two here. Refused attempts still
    // count.
    EXPECT_EQ(files_.replaces, 3);
    EXPECT_EQ(settings.GetState(), State::kRead);
    // A failed Set leaves Get's values as they were.
    EXPECT_EQ(settings.Get("Country"), "US");
    EXPECT_EQ(settings.Get("Theme"), std::nullopt);
    EXPECT_BYTES(File(), "[Orvanta]\nCountry=US\n");

    // The next write that goes through carries only what it sets.
    files_.refuse = false;
    // The refused Country=RU and Theme=dark do not come back; only the file as it is plus the new
    // entry is written.
    EXPECT_TRUE(settings.Set("Week", "1"));
    EXPECT_BYTES(File(), "[Orvanta]\nCountry=US\nWeek=1\r\n");
}

// kMaxSettingsBytes bounds both reading and writing. A file of exactly that size loads, and any
// Set that would make the file longer is refused before it writes.
TEST_F(SettingsFileTest, NeverWritesAFileThatGrewPastTheLimit) {
    // A comment that brings the file to the limit exactly: still taken.
    const std::string head = "[Orvanta]\r\nCountry=US\r\n;";
    // Example: the filler is the limit minus the head and minus 2 bytes for the final CR LF, so
    // the total equals the limit exactly.
    std::string bytes = head + std::string(kMaxSettingsBytes - head.size() - 2, 'x') + "\r\n";
    ASSERT_EQ(bytes.size(), kMaxSettingsBytes);
    SetFile(bytes);
    SettingsFile settings = Load();
    ASSERT_EQ(settings.GetState(), State::kRead) << settings.Problem();

    // Same length: written. One byte longer: refused, for it would not be
    // read again.
    EXPECT_TRUE(settings.Set("Country", "RU"));
    // RU replaces US at the same length, so the file stays exactly at the limit.
    EXPECT_EQ(File().size(), kMaxSettingsBytes);
    // "RUS" and the new entry "A=" would each push the file past the limit, so both are refused
    // with no write attempted; replaces stays 1.
    EXPECT_FALSE(settings.Set("Country", "RUS"));
    EXPECT_FALSE(settings.Set("A", ""));
    EXPECT_EQ(files_.replaces, 1);
    // The value from the one successful write is kept, and the refused key is not remembered.
    EXPECT_EQ(settings.Get("Country"), "RU");
    EXPECT_EQ(settings.Get("A"), std::nullopt);
}

// ------------------------------------------------------------ damage

TEST_F(SettingsFileTest, ADamagedFileNamesItsFirstBadLineAndIsNeverWritten) {
    // Lines are numbered from 1, and a CR, LF or CR LF each ends one line, so "\r\r" makes two.
    // Duplicates are found in any section, with ASCII case folded and across the stretches of a
    // section that stands twice. Only the first bad line is named.
    const struct {
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"[Orvanta]\r\nCountry=RU\r\nCountry\r\n", "строка 3: нет знака «=»"},
        {"[Orvanta]\r\n\xE3\x80\x80\r\n", "строка 2: нет знака «=»"},  // U+3000 is no blank of ours
        {"[Orvanta]\n\xC0\xAF=x\n", "строка 2: байты не в кодировке UTF-8"},
        {"[Orvanta]\nA=\xD0\n", "строка 2: байты не в кодировке UTF-8"},
        {"[Orvanta]\nA=1\n; \xFF\n", "строка 3: байты не в кодировке UTF-8"},
        {"[Orvanta]\nA=\xED\xB0\x80\n", "строка 2: байты не в кодировке UTF-8"},
        {"\xEF\xBB[Orvanta]\n", "строка 1: байты не в кодировке UTF-8"},
        {"[Orvanta]\nCountry=RU\n[Other]\ncountry=US\n  COUNTRY = RU\n", "строка 5: ключ «COUNTRY» повторяется в разделе"},
        {"[Orvanta]\r\nCountry=RU\r\n[Other]\r\n[orvanta]\r\ncountry=US\r\n",
         "строка 5: ключ «country» повторяется в разделе"},
        {"[Orvanta]\nA=1\n[Other]\nB=1\nB=2\n", "строка 5: ключ «B» повторяется в разделе"},
        {"Country=RU\n[Orvanta]\n", "строка 1: запись до первого раздела"},
        {kBom + "; comment\r\n\r\nCountry=RU\r\n", "строка 3: запись до первого раздела"},
        {"[Orvanta]\nA=1\n\n\n[Other\n", "строка 5: нет закрывающей «]»"},
        {"[Orvanta]\nA=1\n\n\n[Other] ; note\n", "строка 5: текст после «]»"},
        {"[Orvanta]\n[a]b]\n", "строка 2: текст после «]»"},
        {"[Orvanta]\n=x\n", "строка 2: пустой ключ"},
        {"[Orvanta]\n \t = x\n", "строка 2: пустой ключ"},
        {"[Orvanta]\nA=1\0\n"s, "строка 2: управляющий символ"},
        {"[Orvanta]\nA=1\n\n\n\n\n; \x1B\n", "строка 7: управляющий символ"},
        {"[Orvanta]\nA=\x7F\n", "строка 2: управляющий символ"},
        {"[Orvanta]\nA=\f\n", "строка 2: управляющий символ"},
        // Lines counted whatever their ends.
        {"[Orvanta]\rA=1\r\nB=2\nC\r", "строка 4: нет знака «=»"},
        {"[Orvanta]\r\rA=1\n\nB", "строка 5: нет знака «=»"},
        // The first bad line is named.
        {"x\n[a\n", "строка 1: нет знака «=»"},
        {"[Orvanta]\nA=1\nA=1\n\x01\n", "строка 3: ключ «A» повторяется в разделе"},
    };
    // test::Shown gives the case bytes in a printable form for the trace.
    for (const auto& c : cases) {
        SCOPED_TRACE(test::Shown(c.bytes));
        SetFile(c.bytes);
        files_.replaces = 0;
        SettingsFile settings = Load();
        // A damaged file yields no values at all, not even those from the good lines before the
        // bad one.
        EXPECT_EQ(settings.GetState(), State::kDamaged);
        EXPECT_EQ(settings.Problem(), c.problem);
        EXPECT_EQ(settings.Get("A"), std::nullopt);
        EXPECT_EQ(settings.Get("Country"), std::nullopt);
        // Both replacing an existing key and adding a new one are refused.
        EXPECT_FALSE(settings.Set("Country", "RU"));
        EXPECT_FALSE(settings.Set("Brand-new", "1"));
        EXPECT_EQ(files_.replaces, 0);
        EXPECT_BYTES(File(), c.bytes);
        // The refused writes leave the state at kDamaged.
        EXPECT_EQ(settings.GetState(), State::kDamaged);
    }
}

// One byte over the limit makes the file damaged with a size problem. A file that the file access
// itself reports as too large gets the same state and message.
TEST_F(SettingsFileTest, AFileOverOneMebibyteIsDamaged) {
    {
        std::string bytes = "[Orvanta]\r\nCountry=RU\r\n;";
        // Example: the filler fills the string up to the limit plus one byte.
        bytes += std::string(kMaxSettingsBytes + 1 - bytes.size(), 'x');
        ASSERT_EQ(bytes.size(), kMaxSettingsBytes + 1);
        SetFile(bytes);
        SettingsFile settings = Load();
        EXPECT_EQ(settings.GetState(), State::kDamaged);
        EXPECT_EQ(settings.Problem(), "файл больше 1 МБ");
        EXPECT_EQ(settings.Get("Country"), std::nullopt);
        EXPECT_FALSE(settings.Set("Country", "US"));
        EXPECT_EQ(File(), bytes);
    }
    {
        // Past the cap of the file access itself.
        files_.too_large.insert(kPath);
        // too_large makes the fake report the path as too large; the outcome matches the case with
        // the real bytes.
        SettingsFile settings = Load();
        EXPECT_EQ(settings.GetState(), State::kDamaged);
        EXPECT_EQ(settings.Problem(), "файл больше 1 МБ");
        EXPECT_FALSE(settings.Set("Country", "US"));
    }
    // No replace was attempted in either block.
    EXPECT_EQ(files_.replaces, 0);
}

// An unreadable file gives kUnreadable with an empty Problem, though ProblemMessage is not empty,
// as the message test shows.
TEST_F(SettingsFileTest, AnUnreadableFileIsNeverWritten) {
    files_.unreadable.insert(kPath);
    SettingsFile settings = Load();
    EXPECT_EQ(settings.GetState(), State::kUnreadable);
    EXPECT_EQ(settings.Problem(), "");
    EXPECT_EQ(settings.Get("Country"), std::nullopt);
    EXPECT_FALSE(settings.Set("Country", "RU"));

    // Readable again, or gone: still not written until the program starts
    // again, for the defaults in use would overwrite what the file holds.
    files_.unreadable.clear();
    // The file is absent now, yet Set is still refused: the state fixed at load decides.
    EXPECT_FALSE(settings.Set("Country", "RU"));
    SetFile("[Orvanta]\nCountry=US\n");
    // Even a readable file in place of the unreadable one is not written.
    EXPECT_FALSE(settings.Set("Country", "RU"));
    EXPECT_EQ(files_.replaces, 0);
    EXPECT_BYTES(File(), "[Orvanta]\nCountry=US\n");
    // The state never leaves kUnreadable for the life of the object.
    EXPECT_EQ(settings.GetState(), State::kUnreadable);
}

// The file is good at load and goes bad before Set. Set rereads it, finds it bad and refuses,
// while the object keeps its kRead state and the values it read at start.
TEST_F(SettingsFileTest, AFileDamagedOrUnreadableSinceTheStartIsNotWritten) {
    const std::string good = "[Orvanta]\r\nCountry=US\r\n";
    const struct {
        const char* name;
        std::string bytes;
        bool unreadable;
        bool too_large;
    } cases[] = {
        {"damaged", good + "Theme\r\n", false, false},
        {"not UTF-8", good + "Theme=\xE9\r\n", false, false},
        {"unreadable", good, true, false},
        {"past the cap of the file access", good, false, true},
        {"over one mebibyte", good + ";" + std::string(kMaxSettingsBytes, 'x'), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the sets from the previous case so that each case starts with a readable, good
        // file.
        files_.unreadable.clear();
        files_.too_large.clear();
        SetFile(good);
        SettingsFile settings = Load();
        ASSERT_EQ(settings.GetState(), State::kRead);

        // Changes the file after the load, as if it changed while the program runs.
        SetFile(c.bytes);
        if (c.unreadable) files_.unreadable.insert(kPath);
        if (c.too_large) files_.too_large.insert(kPath);
        EXPECT_FALSE(settings.Set("Country", "RU"));
        EXPECT_EQ(files_.replaces, 0);
        EXPECT_EQ(File(), c.bytes);
        // The state and Problem describe the load only; a bad file found during Set leaves them as
        // they were.
        EXPECT_EQ(settings.GetState(), State::kRead);
        EXPECT_EQ(settings.Problem(), "");
        EXPECT_EQ(settings.Get("Country"), "US");
    }
}

// The lines are separated by a CR alone. A damaged file's message gives a header, the path, the
// problem with a full stop, a blank line and the advice.
TEST_F(SettingsFileTest, ProblemMessagesNameTheFileAndWhatFollows) {
    SetFile("[Orvanta]\nCountry\n");
    EXPECT_EQ(Load().ProblemMessage(),
              "Файл настроек повреждён:\r"s + kPathText +
                  "\rстрока 2: нет знака «=».\r\r"
                  "Используются настройки по умолчанию. Файл оставлен как есть, и изменения настроек в него не "
                  "записываются: исправьте или удалите его и перезапустите программу.");

    // The bytes are still in the fake, but the unreadable mark decides, and this message carries
    // no problem line.
    files_.unreadable.insert(kPath);
    EXPECT_EQ(Load().ProblemMessage(),
              "Не удалось прочитать файл настроек:\r"s + kPathText +
                  "\r\r"
                  "Используются настройки по умолчанию. Файл оставлен как есть; изменения настроек не будут "
                  "сохраняться до перезапуска программы.");
}

// ------------------------------------------------------------ the disk

FilePath SystemPath(const std::filesystem::path& path) { return path.native(); }

// The same round trip on the real disk, through SystemNotesFiles in a temporary folder.
TEST(SettingsFileOnDisk, RoundTripThroughTheSystemsFiles) {
    // The prefix holds Cyrillic letters, so the native path is not pure ASCII.
    test::TempFolder folder("orvanta-settings-тест-");
    const std::filesystem::path path = folder.path() / kSettingsFileName;
    {
        SettingsFile settings(SystemPath(path), SystemNotesFiles());
        EXPECT_EQ(settings.GetState(), State::kMissing);
        ASSERT_TRUE(settings.Set("Country", "RU"));
        ASSERT_TRUE(settings.Set("Theme", "тёмная"));
    }
    EXPECT_BYTES(test::DiskBytes(path), kBom + "[Orvanta]\r\nCountry=RU\r\nTheme=тёмная\r\n");
    // After the writes, no file other than the settings file remains in the folder.
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{kSettingsFileName});

    // Edited by hand, with LF line ends and a comment: kept as they are.
    test::WriteDiskBytes(path, "; mine\n[orvanta]\ncountry=RU\ntheme=тёмная\n[Other]\nA=1");
    {
        SettingsFile settings(SystemPath(path), SystemNotesFiles());
        ASSERT_EQ(settings.GetState(), State::kRead) << settings.Problem();
        EXPECT_EQ(settings.Get("Theme"), "тёмная");
        ASSERT_TRUE(settings.Set("Country", "BY"));
        ASSERT_TRUE(settings.Set("Week", "1"));
    }
    // The hand-written LF lines and the lowercase key spelling stay. Week goes after the last
    // entry of [orvanta] with a CR LF, before the untouched [Other], whose last line still has no
    // break.
    EXPECT_BYTES(test::DiskBytes(path), "; mine\n[orvanta]\ncountry=BY\ntheme=тёмная\nWeek=1\r\n[Other]\nA=1");
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{kSettingsFileName});

    // Lowercase lookups find keys written as "country" and "Week".
    const SettingsFile again(SystemPath(path), SystemNotesFiles());
    EXPECT_EQ(again.Get("country"), "BY");
    EXPECT_EQ(again.Get("week"), "1");
}

// A folder standing at the file's path counts as unreadable, and Set leaves it in place.
TEST(SettingsFileOnDisk, AFolderInTheFilesPlaceIsUnreadableAndStays) {
    test::TempFolder folder;
    const std::filesystem::path path = folder.path() / kSettingsFileName;
    ASSERT_TRUE(std::filesystem::create_directory(path));
    SettingsFile settings(SystemPath(path), SystemNotesFiles());
    EXPECT_EQ(settings.GetState(), State::kUnreadable);
    EXPECT_FALSE(settings.Set("Country", "RU"));
    // The path still holds the folder rather than file bytes.
    EXPECT_EQ(test::DiskBytes(path), "<not a file>");
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{kSettingsFileName});
}

}  // namespace
}  // namespace orv
