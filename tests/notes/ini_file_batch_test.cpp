// The notes store's whole-file calls: every section with its entries from
// one reading (GetSections), and many values with one replacement
// (SetValues), each held against the single calls it must agree with.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "notes/cp1251.h"
#include "notes/ini_file.h"
#include "support/expect_error.h"
#include "support/memory_notes_files.h"

namespace orv {
namespace {

using test::MemoryNotes;
using test::MessageOf;

// Windows-1251 bytes of a UTF-8 text, for writing the file by hand.
std::string W(std::string_view utf8) {
    // Writes hand-made file bytes. Text outside the code page fails the test here and gives an
    // empty string, so the test can go on.
    const std::optional<std::string> bytes = Utf8ToCp1251(utf8);
    EXPECT_TRUE(bytes.has_value()) << utf8;
    return bytes.value_or("");
}

// Starts with one leftover element, so GetSections is seen to replace the list rather than append
// to it.
std::vector<IniSection> SectionsOf(const TIniFile& store) {
    std::vector<IniSection> sections(1);  // left over: the call clears it
    store.GetSections(sections);
    return sections;
}

// ------------------------------------------------------------ GetSections

TEST(IniFileSections, GiveEachSectionOnceWithTheEntriesGetValueReads) {
    // One file holds many awkward cases. It has a byte order mark, an entry before any section,
    // padded keys and values, and a comment. It also has a repeated key in another case, a line
    // without "=", a header with spaces and trailing text, and a quoted value. Sections repeat in
    // the same and in other letter case, with CRLF, LF and CR line endings, and the file ends
    // without a line break.
    MemoryNotes notes("\xEF\xBB\xBF" +
                      W("Orphan=before any section\r\n"
                        "[10.12.2026]\r\n"
                        "Text = Купить хлеб \r\n"
                        "; a comment=not an entry\r\n"
                        "Remind=3\r\n"
                        "text=second Text, not read\r\n"
                        "no equals sign\r\n"
                        "\r\n"
                        "  [ Ёлка ]  trailing\n"
                        "Ключ=\"в кавычках\"\n"
                        "[10.12.2026]\r\n"
                        "Text=a repeat, not read\r\n"
                        "Other=only in the repeat\r\n"
                        "[ёлка]\r"
                        "Ключ=the repeat spelled otherwise\r"
                        "[Empty]"));
    // The counter is reset so that only the reading done by GetSections is counted.
    notes.files.reads = 0;
    const std::vector<IniSection> sections = SectionsOf(notes.store);
    EXPECT_EQ(notes.files.reads, 1);
    // The entry before any section makes no section, and repeated sections, in either case, add
    // none.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].name, "10.12.2026");
    EXPECT_EQ(sections[1].name, "Ёлка");
    EXPECT_EQ(sections[2].name, "Empty");
    ASSERT_EQ(sections[0].entries.size(), 3u);
    EXPECT_EQ(sections[0].entries[0].key, "Text");
    EXPECT_EQ(sections[0].entries[0].value, "Купить хлеб");
    EXPECT_EQ(sections[0].entries[1].key, "Remind");
    // The second "text" stays in the list in file order, but lookups by key find the first entry.
    EXPECT_EQ(sections[0].entries[2].key, "text");
    ASSERT_EQ(sections[1].entries.size(), 1u);
    EXPECT_EQ(sections[1].entries[0].value, "в кавычках");
    EXPECT_TRUE(sections[2].entries.empty());

    // What each section gives is what GetValue gives, keys in any case.
    const struct {
        const char* section;
        const char* key;
        int index;  // in the list; -1: no such section
        const char* value;
    } reads[] = {
        {"10.12.2026", "Text", 0, "Купить хлеб"}, {"10.12.2026", " TEXT ", 0, "Купить хлеб"},
        {"10.12.2026", "Remind", 0, "3"},          {"10.12.2026", "Other", 0, "<none>"},
        {"ЁЛКА", "ключ", 1, "в кавычках"},         {"Ёлка", "Text", 1, "<none>"},
        {"Empty", "Text", 2, "<none>"},            {"Missing", "Text", -1, "<none>"},
    };
    // For each row, the store's GetValue and the listed section's Value must give the same answer.
    // Keys are matched without regard to case or surrounding spaces.
    for (const auto& r : reads) {
        SCOPED_TRACE(std::string(r.section) + " / " + r.key);
        EXPECT_EQ(notes.store.GetValue(r.section, r.key, "<none>"), r.value);
        if (r.index >= 0) {
            EXPECT_EQ(sections[static_cast<std::size_t>(r.index)].Value(r.key, "<none>"), r.value);
        }
    }
    // Find returns a pointer into the section's own entries, at the first entry whose key matches.
    EXPECT_EQ(sections[0].Find("remind"), &sections[0].entries[1]);
    EXPECT_EQ(sections[0].Find("Text"), &sections[0].entries[0]);
    EXPECT_EQ(sections[0].Find("Other"), nullptr);
    EXPECT_EQ(sections[0].Find("日本"), nullptr);  // no key of the file can be named so
}

// A missing file and an empty file both give no sections.
TEST(IniFileSections, NoFileGivesNoSections) {
    MemoryNotes notes;
    EXPECT_TRUE(SectionsOf(notes.store).empty());
    MemoryNotes empty("");
    EXPECT_TRUE(SectionsOf(empty.store).empty());
}

// -------------------------------------------------------------- SetValues

// The same changes through SetValues and one SetValue after another.
struct BatchCase {
    const char* name;
    std::string file;  // nullopt-like: "\x7F" for no file at all
    std::vector<IniValue> values;
};

// A marker compared by value in the loop; when a case holds it, both stores start with no file.
constexpr char kNoFile[] = "\x7F<no file>";

// Each batch is run through SetValues on one store and value by value on another. The bytes must
// match, and the batch must read once and replace once.
TEST(IniFileSetValues, EndAsTheSingleCallsWouldWithOneReplacement) {
    const BatchCase cases[] = {
        {"no file, new sections and keys", kNoFile,
         {{"01.01.2027", "Text", "a"}, {"02.01.2027", "Text", "b"}, {"01.01.2027", "Remind", "3"},
          {"01.01.2027", "TEXT", "a2"}, {" 02.01.2027 ", "Yearly", "1"}}},
        {"the file's last line without a line break", "[a]\r\nText=x",
         {{"b", "Text", "y"}, {"a", "Remind", ""}, {"c", "Text", "z"}}},
        {"a byte order mark only", "\xEF\xBB\xBF", {{"a", "Text", "x"}, {"a", "Yearly", "0"}}},
        {"trailing blank lines after the last section", "[a]\r\nText=x\r\n\r\n  \r\n",
         {{"new", "Text", "n"}, {"a", "Remind", "1"}, {"A", "Text", "changed"}}},
        {"existing and new sections in turn", "; notes\r\n[x]\nText=1\n[y]\r\nText=2\r\n",
         {{"y", "Remind", "0"}, {"z", "Text", "3"}, {"x", "Remind", "5"}, {"Z", "remind", "7"},
          {"z", "REMIND", "8"}, {"y", "Text", "2b"}}},
        {"a hand-edited file with a repeat", "[d]\r\nText=first\r\n[other]\r\n[D]\r\nText=second\r\n",
         {{"d", "Acknowledged", "13.12.2026"}, {"d", "Text", "new"}}},
        {"Cyrillic names", W("[Ёлка]\r\nКлюч=1\r\n"),
         {{"ёлка", "ключ", "2"}, {"ЁЛКИ", "Ключ", "3"}, {"ёлки", "КЛЮЧ", "4"}}},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryNotes batch, single;
        if (c.file != kNoFile) {
            batch.files.files[batch.path] = c.file;
            single.files.files[single.path] = c.file;
        }
        batch.store.SetValues(c.values);
        for (const IniValue& v : c.values) single.store.SetValue(v.section, v.key, v.value);
        EXPECT_EQ(batch.Bytes(), single.Bytes());
        // There is one replacement however many values the batch holds.
        EXPECT_EQ(batch.files.replaces, 1);
        EXPECT_EQ(batch.files.reads, 1);
    }
}

// Each failure must leave the file exactly as it was. A line break inside a value is a format
// error, and a value outside the code page is a charset error with the fixed message. A refused
// write names the file's path.
TEST(IniFileSetValues, RefuseTheWholeBatchForOneBadValueOrARefusedWrite) {
    const std::string before = "[a]\r\nText=x\r\n";
    const std::vector<IniValue> good = {{"a", "Text", "y"}, {"b", "Text", "z"}};

    MemoryNotes format(before);
    std::vector<IniValue> with_break = good;
    // The bad value is last, so it is found before any of the good ones is written.
    with_break.push_back({"c", "Text", "two\nlines"});
    EXPECT_THROW(format.store.SetValues(with_break), EIniFileFormatError);

    MemoryNotes charset(before);
    std::vector<IniValue> with_emoji = good;
    // The bad value is put first this time, so its place in the batch does not matter.
    with_emoji.insert(with_emoji.begin(), {"c", "Text", "\xF0\x9F\x8E\x82"});
    EXPECT_EQ(MessageOf<EIniFileCharsetError>([&] { charset.store.SetValues(with_emoji); }),
              kIniFileCharsetMessage);

    MemoryNotes refused(before);
    refused.files.refuse = true;
    EXPECT_EQ(MessageOf<EIniFileException>([&] { refused.store.SetValues(good); }),
              "Unable to write to C:\\Orvanta\\main.ini");

    for (const MemoryNotes* notes : {&format, &charset, &refused}) {
        EXPECT_EQ(notes->Bytes(), before);
    }
    EXPECT_EQ(format.files.replaces + charset.files.replaces, 0);
    // The refused case is left out of these sums, since its file is read before the write fails.
    EXPECT_EQ(format.files.reads + charset.files.reads, 0);  // refused before the file is read
}

// Removing a key takes every entry of it from the section GetValue reads,
// leaves every other byte alone, and writes nothing when nothing is there.
TEST(IniFileSetValues, RemoveAKeyFromTheSectionItIsReadFrom) {
    // Rows whose fourth field is true take the key out. "a repeated section" has K only in the
    // second [a], so nothing is removed or written. In the mixed batch, b/K is set and then
    // removed, but b survives because of M.
    const struct {
        const char* what;
        const char* before;
        std::vector<IniValue> batch;
        const char* after;
        int replaces;
    } cases[] = {
        {"its line goes", "[a]\r\nK=1\r\nL=2\r\n[b]\r\nK=3\r\n", {{"a", "k", "", true}},
         "[a]\r\nL=2\r\n[b]\r\nK=3\r\n", 1},
        {"every entry of the key, the last line without a break too", "; c\r\n[A]\r\n K =1\r\nx\r\nk=2", {{"a", "K", "", true}},
         "; c\r\n[A]\r\nx\r\n", 1},
        {"a repeated section: the first one's", "[a]\r\nL=1\r\n[a]\r\nK=2\r\n", {{"a", "K", "", true}},
         "[a]\r\nL=1\r\n[a]\r\nK=2\r\n", 0},
        {"no such key: nothing written", "[a]\r\nL=1\r\n", {{"a", "K", "", true}}, "[a]\r\nL=1\r\n", 0},
        {"no such section: none made", "[a]\r\nL=1\r\n", {{"b", "K", "", true}, {"c", "K", "", true}},
         "[a]\r\nL=1\r\n", 0},
        {"set and removed in one batch", "[a]\r\nL=1\r\n",
         {{"a", "K", "1"}, {"b", "K", "1"}, {"b", "M", "2"}, {"a", "L", "", true}, {"b", "K", "", true}},
         "[a]\r\nK=1\r\n[b]\r\nM=2\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::MemoryNotes notes(c.before);
        notes.store.SetValues(c.batch);
        EXPECT_EQ(notes.Bytes(), c.after);
        EXPECT_EQ(notes.files.replaces, c.replaces);
    }
}

// An empty batch neither reads the file nor creates it.
TEST(IniFileSetValues, DoNothingForAnEmptyBatch) {
    MemoryNotes notes;
    notes.store.SetValues({});
    EXPECT_FALSE(notes.Exists());
    EXPECT_EQ(notes.files.reads + notes.files.replaces, 0);
}

TEST(IniFileSetValues, RefuseToGrowTheFilePastWhatTheProgramReads) {
    std::string file = "[a]\r\nText=";
    // "[a]\r\nText=" is 10 bytes, so the file ends up at kMaxReadBytes - 8 bytes.
    file.append(kMaxReadBytes - file.size() - 2 - 8, 'x');
    file += "\r\n";
    MemoryNotes notes(file);
    // Eight more bytes fit exactly: "[b]\r\n" is five, "K=\r\n" four: too many.
    EXPECT_THROW(notes.store.SetValues({{"b", "K", ""}}), EIniFileTooLarge);
    // A refused growth leaves the size unchanged and replaces nothing.
    EXPECT_EQ(notes.Bytes().size(), file.size());
    EXPECT_EQ(notes.files.replaces, 0);
    notes.store.SetValue("a", "R", "1234");  // "R=1234\r\n", eight bytes
    // Growing to exactly kMaxReadBytes is allowed; one byte more is refused on the next line.
    EXPECT_EQ(notes.Bytes().size(), kMaxReadBytes);
    EXPECT_THROW(notes.store.SetValue("a", "R", "12345"), EIniFileTooLarge);
}

}  // namespace
}  // namespace orv
