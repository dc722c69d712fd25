// The Windows clock and locale sources, read under Wine's Russian and
// English locales; the program's files, the registry, the shell and
// programs started directly.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dateengine/clock.h"
#include "dateengine/date_text.h"
#include "dateengine/locale_settings.h"
#include "platform/data_folder.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/program_start.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/time_zones.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

// Installs the platform clock and locale sources and rereads the locale's date settings, so
// LocaleDateSettings holds what the running locale reports. TearDown removes both sources and
// resets the global to defaults so that later tests do not inherit this locale. The two aliases
// below share this fixture; each alias's expectations hold only under its own locale.
class PlatformSources : public ::testing::Test {
protected:
    void SetUp() override {
        platform::InstallPlatformSources();
        platform::RereadLocaleDateSettings();
    }
    void TearDown() override {
        SetClockSource(nullptr);
        SetLocaleSource(nullptr);
        LocaleDateSettings = LocaleDateSettingsRecord::Defaults();
    }
};

using RussianLocale = PlatformSources;
using EnglishLocale = PlatformSources;

TEST_F(RussianLocale, ReadsDatePatternNamesAndTime) {
    const LocaleDateSettingsRecord& s = LocaleDateSettings;
    EXPECT_EQ(s.ShortDatePattern, "dd.MM.yyyy");
    EXPECT_EQ(s.DateSeparatorChar, ".");
    EXPECT_EQ(s.TimeSeparatorChar, ":");
    EXPECT_EQ(s.LongTimePattern, "hh:mm:ss");  // this locale writes hours with a leading zero
    EXPECT_EQ(s.MonthFullNames[0], "январь");
    EXPECT_EQ(s.DayAbbreviations[0], "вс");  // Sunday first
    EXPECT_EQ(s.DayAbbreviations[1], "пн");

    EXPECT_EQ(FormatDateText(MakeDate(2005, 3, 8)), "08.03.2005");
    // Parsing allows blanks around each field and a day or month without a leading zero: " 8 . 3 .
    // 2005 " reads as day 8, month 3.
    EXPECT_EQ(ParseDateText(" 8 . 3 . 2005 "), MakeDate(2005, 3, 8));
    EXPECT_EQ(FormatTimeText(MakeTime(9, 5, 7, 0)), "09:05:07");
}

TEST_F(EnglishLocale, ReadsMonthFirstPatternAndTwelveHourClock) {
    const LocaleDateSettingsRecord& s = LocaleDateSettings;
    EXPECT_EQ(s.ShortDatePattern, "M/d/yyyy");
    EXPECT_EQ(s.DateSeparatorChar, "/");
    EXPECT_EQ(s.LongTimePattern, "h:mm:ss AMPM");
    EXPECT_EQ(s.MonthFullNames[2], "March");
    EXPECT_EQ(s.DayFullNames[0], "Sunday");

    // The single M and d of the pattern give no leading zeros: day 8 of month 3 becomes
    // "3/8/2005".
    EXPECT_EQ(FormatDateText(MakeDate(2005, 3, 8)), "3/8/2005");
    EXPECT_EQ(ParseDateText("3/8/2005"), MakeDate(2005, 3, 8));
    // With "h" and AMPM, hour 15 becomes 15 − 12 = 3, written "3:04:09 PM" with no leading zero on
    // the hour.
    EXPECT_EQ(FormatTimeText(MakeTime(15, 4, 9, 0)), "3:04:09 PM");
}

TEST_F(RussianLocale, ClockAgreesWithGetLocalTime) {
    // Two readings taken around ClockDate bracket it, so the clock's date must equal one of them.
    SYSTEMTIME before;
    GetLocalTime(&before);
    const TDateTime today = ClockDate();
    SYSTEMTIME after;
    GetLocalTime(&after);
    const DateParts p = SplitDate(today);
    // Either reading may have crossed midnight; the clock's date is one of them.
    const bool matches_before = p.year == before.wYear && p.month == before.wMonth && p.day == before.wDay;
    const bool matches_after = p.year == after.wYear && p.month == after.wMonth && p.day == after.wDay;
    EXPECT_TRUE(matches_before || matches_after);
    EXPECT_EQ(ClockYear(), after.wYear);
}

// ProgramFolder ends in a backslash, so a file name is appended directly. ProgramFile is the
// running test executable.
TEST(Files, TheProgramFolderAndWhatCountsAsAFile) {
    const std::wstring folder = platform::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    EXPECT_EQ(platform::ProgramFile(), folder + L"platform_tests.exe");
    EXPECT_TRUE(platform::FileExists(folder + L"platform_tests.exe"));
    // FileExists is false for a folder, whether or not its path ends in a separator.
    EXPECT_FALSE(platform::FileExists(folder));                    // a folder is no file
    EXPECT_FALSE(platform::FileExists(folder.substr(0, folder.size() - 1)));
    EXPECT_FALSE(platform::FileExists(folder + L"no such file.txt"));

    // A file made by someone else, with a blank in its name. (Names beyond
    // ASCII depend on the host's locale under Wine, so they are not used.)
    wchar_t temp[MAX_PATH];
    // GetTempPathW returns a path ending in a backslash, so the name is appended without one.
    GetTempPathW(MAX_PATH, temp);
    const std::wstring name = std::wstring(temp) + L"orvanta files test.txt";
    // The file is created with no sharing and closed at once, so it exists with zero bytes before
    // the check.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(platform::FileExists(name));
    DeleteFileW(name.c_str());
    EXPECT_FALSE(platform::FileExists(name));
}

// The names a folder holds, sorted.
std::vector<std::wstring> FolderNames(const std::filesystem::path& folder) {
    // Sorted, so comparisons do not depend on the order of directory_iterator, which is
    // unspecified.
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().wstring());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Appends a backslash because the folder functions here take folders ending in a separator.
std::wstring WithSeparator(const std::filesystem::path& folder) { return folder.wstring() + L"\\"; }

TEST(Files, AFolderTakesNewFilesWhenOneCanBeMadeThereAndTheCheckLeavesNothing) {
    const test::TempFolder folder;
    const std::filesystem::path cyrillic = folder.path() / L"Программы";
    std::filesystem::create_directory(cyrillic);
    EXPECT_TRUE(platform::FolderTakesNewFiles(WithSeparator(folder.path())));
    EXPECT_TRUE(platform::FolderTakesNewFiles(cyrillic.wstring()));  // without a separator too
    // After both checks, the temporary folder holds only the subfolder made above and that
    // subfolder stays empty, so the probe leaves no file behind.
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::wstring>{L"Программы"});
    EXPECT_TRUE(FolderNames(cyrillic).empty());

    // A folder that is not there and a path naming a plain file both count as taking no new files.
    EXPECT_FALSE(platform::FolderTakesNewFiles(WithSeparator(folder.path() / "missing")));
    test::WriteDiskBytes(folder.path() / "a file", "x");
    EXPECT_FALSE(platform::FolderTakesNewFiles(WithSeparator(folder.path() / "a file")));
}

TEST(Files, TheDataFolderIsTheProgramsWhereItTakesFilesElseTheProfiles) {
    const test::TempFolder folder;
    const std::wstring program = WithSeparator(folder.path());
    const std::wstring profile = WithSeparator(folder.path() / L"профиль");
    // The program folder here takes files, so it is chosen and in_profile stays false.
    const platform::DataFolder portable = platform::ChooseDataFolder(program, profile);
    EXPECT_FALSE(portable.in_profile);
    EXPECT_EQ(portable.folder, program);
    EXPECT_EQ(portable.program_folder, program);

    // A folder that takes no file: here one that is not there at all (the
    // test of the whole program makes a read-only one).
    const std::wstring closed = WithSeparator(folder.path() / "closed");
    const platform::DataFolder moved = platform::ChooseDataFolder(closed, profile);
    EXPECT_TRUE(moved.in_profile);
    EXPECT_EQ(moved.folder, profile);
    EXPECT_EQ(moved.program_folder, closed);
    // File joins a name to the chosen data folder, while ProgramFile always joins it to the
    // program folder, even when the data is in the profile.
    EXPECT_EQ(moved.File(L"main.ini"), profile + L"main.ini");
    EXPECT_EQ(moved.ProgramFile(L"main.ini"), closed + L"main.ini");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / L"профиль")) << "made only when first needed";

    // No profile known: the program's folder, as before there was a choice.
    EXPECT_FALSE(platform::ChooseDataFolder(closed, L"").in_profile);
    EXPECT_EQ(platform::ChooseDataFolder(closed, L"").folder, closed);
}

TEST(Files, TheProfilesDataFolderIsTheProgramsFolderInTheRoamingApplicationData) {
    // The expected folder is built from the APPDATA environment variable, with the program's
    // folder name and a trailing separator.
    const wchar_t* app_data = _wgetenv(L"APPDATA");
    ASSERT_NE(app_data, nullptr);
    EXPECT_EQ(platform::ProfileDataFolder(), std::wstring(app_data) + L"\\Orvanta\\");
}

// Moving in: the program folder's file copied once into a data folder in
// the profile, made for it; never over a file the data folder has, never
// back, the original left as it was.
TEST(Files, MovingInCopiesTheProgramFoldersFileOnceAndNeverOverAFile) {
    const test::TempFolder folder;
    const std::filesystem::path program = folder.path() / L"Программы";
    const std::filesystem::path profile = folder.path() / L"Пользователь";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(profile);
    // A profile data folder set up by hand. Its Orvanta folder does not exist yet, so the calls
    // below show when it gets made.
    platform::DataFolder data;
    data.program_folder = WithSeparator(program);
    data.folder = WithSeparator(profile / "Orvanta");
    data.in_profile = true;
    platform::DataFolderFiles files(data.folder);
    const std::string notes = "[05.03.2026]\r\nText=\xc4\xe5\xed\xfc\r\nRemind=7\r\n";  // Windows-1251

    // Nothing to move: no folder is made.
    EXPECT_EQ(platform::MoveFileIn(data, L"main.ini", files), platform::MoveIn::kNothing);
    EXPECT_FALSE(std::filesystem::exists(profile / "Orvanta"));

    test::WriteDiskBytes(program / "main.ini", notes);
    // The first move makes the data folder and copies the bytes; both copies must be equal, and
    // the new folder must hold nothing else.
    EXPECT_EQ(platform::MoveFileIn(data, L"main.ini", files), platform::MoveIn::kCopied);
    EXPECT_EQ(test::DiskBytes(profile / "Orvanta" / "main.ini"), notes);
    EXPECT_EQ(test::DiskBytes(program / "main.ini"), notes);
    EXPECT_EQ(FolderNames(profile / "Orvanta"), std::vector<std::wstring>{L"main.ini"});

    // Once: the data folder's file is the notes from now on, whatever the
    // program's folder holds.
    test::WriteDiskBytes(profile / "Orvanta" / "main.ini", "[06.03.2026]\r\nText=new\r\n");
    test::WriteDiskBytes(program / "main.ini", "[07.03.2026]\r\nText=old\r\n");
    // The data folder already has the file, so nothing is copied and neither file changes.
    EXPECT_EQ(platform::MoveFileIn(data, L"main.ini", files), platform::MoveIn::kNothing);
    EXPECT_EQ(test::DiskBytes(profile / "Orvanta" / "main.ini"), "[06.03.2026]\r\nText=new\r\n");
    EXPECT_EQ(test::DiskBytes(program / "main.ini"), "[07.03.2026]\r\nText=old\r\n");

    // The program's own folder: nothing is moved anywhere.
    platform::DataFolder portable = data;
    portable.in_profile = false;
    std::filesystem::remove(profile / "Orvanta" / "main.ini");
    // With in_profile false no move happens, even though the data folder's file was just removed
    // and the program folder still has one.
    EXPECT_EQ(platform::MoveFileIn(portable, L"main.ini", files), platform::MoveIn::kNothing);
    EXPECT_FALSE(std::filesystem::exists(profile / "Orvanta" / "main.ini"));

    // A data folder that cannot be made: nothing is written anywhere.
    platform::DataFolder unmade = data;
    // The parent "missing" does not exist, so the data folder cannot be made. The call reports
    // kFailed, nothing is created, and the program folder's file is left unchanged.
    unmade.folder = WithSeparator(folder.path() / "missing" / "Orvanta");
    platform::DataFolderFiles unmade_files(unmade.folder);
    EXPECT_EQ(platform::MoveFileIn(unmade, L"main.ini", unmade_files), platform::MoveIn::kFailed);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
    EXPECT_EQ(test::DiskBytes(program / "main.ini"), "[07.03.2026]\r\nText=old\r\n");
}

// Each test writes its values under a fresh key in HKEY_CURRENT_USER. TearDown closes the handle
// and deletes the whole test tree under Software, so no value carries over to the next test.
class Registry : public ::testing::Test {
protected:
    static constexpr wchar_t kKey[] = L"Software\\OrvantaTest\\Values";
    void SetUp() override { ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key_, nullptr), ERROR_SUCCESS); }
    void TearDown() override {
        RegCloseKey(key_);
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\OrvantaTest");
    }
    // Stores the raw bytes with the given type. A failed write ends only this helper, through the
    // assertion.
    void Set(const wchar_t* name, DWORD type, const std::vector<std::uint8_t>& bytes) {
        ASSERT_EQ(RegSetValueExW(key_, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
    }
    HKEY key_ = nullptr;
};

TEST_F(Registry, ReadsAValueWholeWithItsTypeAndNothingForWhatIsMissing) {
    const std::vector<std::uint8_t> eight{1, 2, 3, 4, 5, 6, 7, 8};
    Set(L"ShutdownTime", REG_BINARY, eight);
    Set(L"Short", REG_BINARY, {9, 9, 9});
    std::vector<std::uint8_t> large(100000);
    // Byte i is i * 7 truncated to 8 bits; for example i = 40 gives 280 − 256 = 24. A read that is
    // cut short or misplaced therefore differs somewhere in the 100000 bytes.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
    Set(L"Large", REG_BINARY, large);
    // A REG_DWORD in little-endian order: the value 42.
    Set(L"Number", REG_DWORD, {0x2A, 0, 0, 0});

    const std::string key = "Software\\OrvantaTest\\Values";
    const auto shutdown = platform::ReadRegistryValue(HKEY_CURRENT_USER, key, "ShutdownTime");
    ASSERT_TRUE(shutdown.has_value());
    EXPECT_EQ(shutdown->type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(shutdown->data, eight);
    // The data is sized to the value itself: three bytes come back as three.
    EXPECT_EQ(platform::ReadRegistryValue(HKEY_CURRENT_USER, key, "Short")->data.size(), 3u);
    EXPECT_EQ(platform::ReadRegistryValue(HKEY_CURRENT_USER, key, "Large")->data, large);
    EXPECT_EQ(platform::ReadRegistryValue(HKEY_CURRENT_USER, key, "Number")->type, static_cast<DWORD>(REG_DWORD));
    // A missing value in an existing key and a missing key both give an empty optional.
    EXPECT_FALSE(platform::ReadRegistryValue(HKEY_CURRENT_USER, key, "Missing").has_value());
    EXPECT_FALSE(platform::ReadRegistryValue(HKEY_CURRENT_USER, "Software\\OrvantaTest\\Nothing", "X").has_value());
}

TEST_F(Registry, TheAccessorTellsTypeAndSizeAndReadsNoMoreThanTheRoom) {
    Set(L"Eight", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8});
    Set(L"Twelve", REG_BINARY, std::vector<std::uint8_t>(12, 0xAB));
    Set(L"Empty", REG_NONE, {});
    Set(L"Number", REG_DWORD, {0x2A, 0, 0, 0});

    // DataInfo reports type and size without reading. ReadData(name, room) reads the whole value
    // only when its size fits within room.
    const platform::RegistryKey key(HKEY_CURRENT_USER, "Software\\OrvantaTest\\Values");
    ASSERT_TRUE(key.IsOpen());
    const struct {
        const char* name;
        DWORD type;
        std::size_t size;
    } infos[] = {{"Eight", REG_BINARY, 8}, {"Twelve", REG_BINARY, 12}, {"Empty", REG_NONE, 0}, {"Number", REG_DWORD, 4}};
    for (const auto& info : infos) {
        const std::optional<RegistryDataInfo> got = key.DataInfo(info.name);
        ASSERT_TRUE(got.has_value()) << info.name;
        EXPECT_EQ(got->type, info.type) << info.name;
        EXPECT_EQ(got->size, info.size) << info.name;
    }
    EXPECT_FALSE(key.DataInfo("Missing").has_value());

    EXPECT_EQ(key.ReadData("Eight", 8), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // With more room than needed, the result has the value's size (8), not the room's size (16).
    EXPECT_EQ(key.ReadData("Eight", 16)->size(), 8u);
    // An empty value is present with zero bytes, which is distinct from an absent value.
    EXPECT_EQ(key.ReadData("Empty", 8)->size(), 0u);
    // A value larger than the room is not read in part.
    EXPECT_FALSE(key.ReadData("Twelve", 8).has_value());
    // Zero room gives nothing, even for a value that exists.
    EXPECT_FALSE(key.ReadData("Eight", 0).has_value());
    EXPECT_FALSE(key.ReadData("Missing", 8).has_value());

    // Opening a key that does not exist leaves the accessor closed, and every query on it gives
    // nothing.
    const platform::RegistryKey missing(HKEY_CURRENT_USER, "Software\\OrvantaTest\\Nothing");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.DataInfo("Eight").has_value());
}

TEST(Shell, OpeningAFileThatIsNotThereFailsWithTheShellsErrorCode) {
    const platform::ShellResult result =
        platform::ShellOpen(platform::ProgramFolder() + L"no such history.txt", SW_SHOWNORMAL);
    // The shell's numeric return code is kept in result.code; a missing file gives SE_ERR_FNF.
    EXPECT_FALSE(result.Started());
    EXPECT_EQ(result.code, static_cast<std::uintptr_t>(SE_ERR_FNF));
}


// Arguments as the started program reads them back (CommandLineToArgvW).
TEST(ProgramStart, QuotedArgumentsReadBackAsTheyWere) {
    // The list covers empty text, blanks, a tab, quotes, backslashes before a quote, trailing
    // backslashes, a network path and non-ASCII letters. Under CommandLineToArgvW, backslashes are
    // literal except before a quote, so a trailing backslash inside quotes must be doubled or it
    // would escape the closing quote.
    const std::wstring arguments[] = {
        L"",
        L"plain",
        L"C:\\Program Files\\Orvanta\\history.txt",
        L"tab\there",
        L"a \"quoted\" word",
        L"backslash before a quote\\\"",
        L"two backslashes before a quote\\\\\"",
        L"ends in a backslash\\",
        L"ends in two\\\\",
        L"\\\\server\\share\\file.txt",
        L"история версий.txt",
    };
    for (const std::wstring& argument : arguments) {
        const std::wstring line = L"program.exe " + platform::QuoteArgument(argument);
        int count = 0;
        wchar_t** read = CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(read, nullptr) << platform::Narrow(line);
        // Exactly two entries, the program and one argument. Even the empty argument must appear
        // on the line, or the count would be 1.
        EXPECT_EQ(count, 2) << platform::Narrow(line);
        if (count == 2) {
            EXPECT_EQ(std::wstring(read[1]), argument) << platform::Narrow(line);
        }
        // The array from CommandLineToArgvW is one LocalAlloc block, freed with LocalFree.
        LocalFree(read);
    }
}

TEST(ProgramStart, TheSystemFolderIsTheSystemsWithItsNotepad) {
    wchar_t system[MAX_PATH] = {};
    // GetSystemDirectoryW returns the length without the NUL and gives the path with no trailing
    // backslash; SystemFolder is expected to add one.
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::wstring folder = platform::SystemFolder();
    EXPECT_EQ(folder, std::wstring(system, length) + L"\\");
    // The version history's last resort where the shell opens no text file.
    EXPECT_TRUE(platform::FileExists(folder + L"notepad.exe"));
}

// The process's current folder, changed for the test's length.
class ScopedCurrentFolder {
public:
    // Saves the current folder, then switches to the given one. The destructor switches back when
    // the test ends, even if an assertion returns early.
    explicit ScopedCurrentFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

// What the started program saw: its current folder (the program's folder,
// not this one's current folder), how it was to show itself and its
// argument. The stand-in program of the tests notes them beside itself.
TEST(ProgramStart, StartsTheProgramInTheProgramsFolderWithItsOneArgument) {
    const test::TempFolder elsewhere("orvanta-start-current-");
    const test::TempFolder place("orvanta start ");
    const std::filesystem::path program = place.path() / "a program" / "stand in.exe";
    const std::filesystem::path noted = program.parent_path() / "started.txt";
    std::filesystem::create_directories(program.parent_path());
    // The helper executable is copied under folder names with blanks, so the path passed to
    // StartProgram needs quoting.
    std::filesystem::copy_file(std::filesystem::path(platform::ProgramFolder()) / "time_sync_stub.exe", program);
    std::string program_folder = platform::Narrow(platform::ProgramFolder());
    program_folder.pop_back();  // the current folder has no trailing separator
    // The test's current folder is set elsewhere, so the expected first line, the test
    // executable's folder, can only come from what StartProgram passes.
    const ScopedCurrentFolder current(elsewhere.path());

    const struct {
        std::wstring argument;
        int show_command;
        std::string lines;  // after the current folder
    } cases[] = {
        {L"C:\\some folder\\history.txt", SW_SHOWNORMAL, std::to_string(SW_SHOWNORMAL) + "\nC:\\some folder\\history.txt\n"},
        {L"a \"quoted\" word\\", SW_SHOWMINNOACTIVE, std::to_string(SW_SHOWMINNOACTIVE) + "\na \"quoted\" word\\\n"},
        {L"", SW_SHOW, std::to_string(SW_SHOW) + "\n"},
    };
    for (const auto& c : cases) {
        // Removes any note left by the previous case, so a stale file is never read as this case's
        // result.
        std::filesystem::remove(noted);
        const platform::ProgramStart start = platform::StartProgram(program.wstring(), c.argument, c.show_command);
        ASSERT_TRUE(start.Started()) << "error " << start.error;
        EXPECT_EQ(start.error, 0u);
        // The stand-in ends by itself at once; its note is written whole.
        std::string seen = test::DiskBytes(noted);
        // Polls up to 2000 times at 10 ms intervals, about 20 seconds. The loop treats "<missing>"
        // from DiskBytes as meaning no note has been written yet.
        for (int i = 0; i < 2000 && seen == "<missing>"; ++i) {
            Sleep(10);
            seen = test::DiskBytes(noted);
        }
        // The note holds the current folder, then the show command's number, then the argument on
        // its own line. The empty argument adds no argument line, only the number line.
        EXPECT_EQ(seen, program_folder + "\n" + c.lines) << platform::Narrow(c.argument);
    }
}

TEST(ProgramStart, AProgramThatIsNotThereIsNotStartedAndSaysWhy) {
    // Both starts run when the array is built, before any check. Each reports ERROR_FILE_NOT_FOUND
    // with process id 0.
    const struct {
        const char* what;
        platform::ProgramStart start;
    } cases[] = {
        {"full path", platform::StartProgram(platform::ProgramFolder() + L"no such program.exe", L"x", SW_SHOWNORMAL)},
        {"system folder", platform::StartSystemProgram(L"no such program.exe", L"x", SW_SHOWNORMAL)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.start.Started()) << c.what;
        EXPECT_EQ(c.start.process_id, 0u) << c.what;
        EXPECT_EQ(c.start.error, static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND)) << c.what;
    }
}

// Zones a calendar file names without defining them: by the system's key
// name, or by a tz database name of the table, with the rules of the year.
TEST(TimeZones, ALocalTimeOfANamedZoneBecomesUtc) {
    // Local times are converted under each zone's rules for that year. New York in winter: 23:00 +
    // 5 h = 04:00 the next day; in summer: 12:30 + 4 h = 16:30. Moscow: 01:00 − 3 h = 22:00 the
    // day before. Tokyo: 08:00 − 9 h = 23:00 in the previous year. The names cover a system key
    // name, a lower-case tz name and a name with a leading path, which keeps its seconds.
    const struct {
        const char* tzid;
        ClockReading local;
        ClockReading utc;
    } cases[] = {
        {"America/New_York", {2026, 12, 13, 23, 0, 0, 0}, {2026, 12, 14, 4, 0, 0, 0}},
        {"America/New_York", {2026, 7, 1, 12, 30, 0, 0}, {2026, 7, 1, 16, 30, 0, 0}},  // summer time
        {"Eastern Standard Time", {2026, 12, 13, 23, 0, 0, 0}, {2026, 12, 14, 4, 0, 0, 0}},
        {"europe/moscow", {2026, 6, 1, 1, 0, 0, 0}, {2026, 5, 31, 22, 0, 0, 0}},
        {"/mozilla.org/20070129_1/Europe/Berlin", {2026, 1, 10, 12, 0, 15, 0}, {2026, 1, 10, 11, 0, 15, 0}},
        {"Asia/Tokyo", {2026, 1, 1, 8, 0, 0, 0}, {2025, 12, 31, 23, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tzid);
        const std::optional<ClockReading> utc = platform::SystemZoneTimeToUtc(c.tzid, c.local);
        ASSERT_TRUE(utc.has_value());
        // The fields are compared as one vector so a failure shows all six at once; milliseconds
        // are not compared.
        EXPECT_EQ(std::vector<int>({utc->year, utc->month, utc->day, utc->hour, utc->minute, utc->second}),
                  std::vector<int>({c.utc.year, c.utc.month, c.utc.day, c.utc.hour, c.utc.minute, c.utc.second}));
    }
    EXPECT_EQ(platform::WindowsZoneOfTzName("Europe/Minsk"), L"Belarus Standard Time");
    // An invented zone, an empty name, a region alone and a city alone all give no result.
    for (const char* unknown : {"Mars/Olympus_Mons", "", "Europe", "Moscow"}) {
        EXPECT_FALSE(platform::SystemZoneTimeToUtc(unknown, {2026, 1, 1, 0, 0, 0, 0}).has_value()) << unknown;
    }
    // A known zone with a year as early as 1500 gives no result either.
    EXPECT_FALSE(platform::SystemZoneTimeToUtc("Europe/Moscow", {1500, 1, 1, 0, 0, 0, 0}).has_value());
}

}  // namespace
}  // namespace orv
