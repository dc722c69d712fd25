// The notes file between our store and the system's private-profile
// functions, both ways: what one writes the other reads the same, and our
// writes keep the lines we do not own.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "notes/cp1251.h"
#include "notes/ini_file.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

// Converts UTF-8 test text to Windows-1251 bytes for the ANSI profile functions. A text that
// cannot be converted fails the test with the text shown, and the helper still returns an empty
// string so callers can go on.
std::string Ansi(const std::string& utf8) {
    const auto bytes = Utf8ToCp1251(utf8);
    EXPECT_TRUE(bytes.has_value()) << utf8;
    return bytes.value_or(std::string());
}

// The system's view of the file.
std::vector<std::string> SystemSectionNames(const FilePath& path) {
    // One megabyte of room for the section list. The system fills it with names that each end in a
    // NUL and returns the count of characters it copied, not counting the last NUL.
    std::vector<char> buffer(1 << 20);
    const DWORD n = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), Ansi(platform::Narrow(path)).c_str());
    std::vector<std::string> names;
    // Reads one name at offset i, then jumps past it and its NUL. For "ab\0c\0", "ab" is read at 0
    // and "c" at 3. An empty name marks the end of the list.
    for (DWORD i = 0; i < n;) {
        const std::string name(&buffer[i]);
        if (name.empty()) break;
        names.push_back(Cp1251ToUtf8(name));
        i += static_cast<DWORD>(name.size()) + 1;
    }
    return names;
}

std::string SystemValue(const FilePath& path, const std::string& section, const std::string& key) {
    std::vector<char> buffer(65536);
    GetPrivateProfileStringA(Ansi(section).c_str(), Ansi(key).c_str(), "<none>", buffer.data(),
                             static_cast<DWORD>(buffer.size()), Ansi(platform::Narrow(path)).c_str());
    // Turned back into UTF-8 so the result compares directly with the UTF-8 literals of the tests.
    return Cp1251ToUtf8(buffer.data());
}

void SystemWrite(const FilePath& path, const std::string& section, const std::string& key, const std::string& value) {
    ASSERT_TRUE(WritePrivateProfileStringA(Ansi(section).c_str(), Ansi(key).c_str(), Ansi(value).c_str(), Ansi(platform::Narrow(path)).c_str()));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, Ansi(platform::Narrow(path)).c_str());  // flush the system's cache
}

// The order is deliberately not sorted, so both directions must keep the order of writing. One
// note is empty, and the others hold non-ASCII letters and punctuation that must survive the code
// page round trip.
const std::vector<std::pair<std::string, std::string>> kNotes = {
    {"10.12.2026", "Встреча в 10:00"},
    {"01.01.2027", "Новый год — «праздник»"},
    {"05.12.2026", ""},
    {"31.12.2026", "ёлка, №5, 100%"},
};

TEST(NotesInterop, WhatOurStoreWritesTheSystemReadsTheSame) {
    test::TempFolder folder;
    const FilePath path = (folder.path() / "main.ini").native();
    {
        // The store lives only inside this block, so it has ended before the system opens the
        // file.
        TIniFile store(path);
        for (const auto& [date, text] : kNotes) store.SetValue(date, "Text", text);
        store.SetValue("10.12.2026", "Text", "Встреча перенесена");  // replaced in place
    }
    std::vector<std::string> expected_names;
    for (const auto& note : kNotes) expected_names.push_back(note.first);
    // The expected names follow the order of kNotes, so the section changed a second time must
    // stay in its first place and not move to the end.
    EXPECT_EQ(SystemSectionNames(path), expected_names);
    EXPECT_EQ(SystemValue(path, "10.12.2026", "Text"), "Встреча перенесена");
    EXPECT_EQ(SystemValue(path, "01.01.2027", "Text"), "Новый год — «праздник»");
    EXPECT_EQ(SystemValue(path, "05.12.2026", "Text"), "");
    EXPECT_EQ(SystemValue(path, "31.12.2026", "TEXT"), "ёлка, №5, 100%");  // keys match regardless of case
}

TEST(NotesInterop, WhatTheSystemWritesOurStoreReadsTheSame) {
    test::TempFolder folder;
    const FilePath path = (folder.path() / "main.ini").native();
    for (const auto& [date, text] : kNotes) SystemWrite(path, date, "Text", text);
    // The value is written with enclosing double quotes, so it is compared against the system's
    // own reading below rather than with a literal.
    SystemWrite(path, "10.12.2026", "Text", "\"в кавычках\"");
    TIniFile store(path);
    SectionNames list;
    store.GetSectionNames(list);
    const std::vector<std::string> names = list.ToVector();
    std::vector<std::string> expected_names;
    for (const auto& note : kNotes) expected_names.push_back(note.first);
    EXPECT_EQ(names, expected_names);
    for (const auto& [date, text] : kNotes) {
        // This note was overwritten after the loop, so its text no longer matches kNotes.
        if (date == "10.12.2026") continue;
        EXPECT_EQ(store.GetValue(date, "Text", "<none>"), text) << date;
    }
    // Both drop one pair of enclosing quotation marks.
    EXPECT_EQ(store.GetValue("10.12.2026", "Text", "<none>"), SystemValue(path, "10.12.2026", "Text"));
}

TEST(NotesInterop, AHandEditedFileKeepsItsOtherLinesThroughOurWrites) {
    test::TempFolder folder;
    const FilePath path = (folder.path() / "main.ini").native();
    // The hand-made file has a leading ';' comment, blank lines, a '#' line between sections and a
    // Color key that the store never sets.
    const std::string original = Ansi(
        "; заметки, правленые вручную\r\n"
        "\r\n"
        "[10.12.2026]\r\n"
        "Text=старое\r\n"
        "Color=red\r\n"
        "\r\n"
        "# ещё комментарий\r\n"
        "[01.01.2027]\r\n"
        "Text=праздник\r\n");
    // Written in binary mode, so the CRLF line ends and the Windows-1251 bytes reach the disk
    // unchanged.
    std::ofstream(std::filesystem::path(path), std::ios::binary) << original;
    {
        TIniFile store(path);
        store.SetValue("10.12.2026", "Text", "новое");
        // A section the file does not have yet; the section-name check below expects it after the
        // two existing ones.
        store.SetValue("02.02.2027", "Text", "ещё одна");
    }
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string text = Cp1251ToUtf8(bytes);
    // One contiguous stretch must be found: the lines around the first section come back byte for
    // byte in their order, and only the Text value is changed.
    EXPECT_NE(text.find("; заметки, правленые вручную\r\n\r\n[10.12.2026]\r\nText=новое\r\nColor=red\r\n\r\n# ещё комментарий\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(SystemValue(path, "10.12.2026", "Color"), "red");
    EXPECT_EQ(SystemValue(path, "10.12.2026", "Text"), "новое");
    EXPECT_EQ(SystemValue(path, "01.01.2027", "Text"), "праздник");
    EXPECT_EQ(SystemValue(path, "02.02.2027", "Text"), "ещё одна");
    EXPECT_EQ(SystemSectionNames(path), (std::vector<std::string>{"10.12.2026", "01.01.2027", "02.02.2027"}));
}

}  // namespace
}  // namespace orv
