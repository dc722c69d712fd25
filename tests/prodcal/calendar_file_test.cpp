// The user's table beside the program, on the disk: its years over the
// built-in ones, and what the program says about a file it cannot take.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dateengine/errors.h"
#include "notes/notes_files.h"
#include "prodcal/production_calendar.h"
#include "support/temp_folder.h"

namespace orv::prodcal {
namespace {

// Shorthand that keeps date literals short; MakeDate gives the TDateTime that Describe, Count and
// the working-day methods take.
TDateTime D(int y, int m, int d) { return MakeDate(y, m, d); }

// Fixture giving each test a fresh temporary folder and the path of the user's calendar file
// inside it. The file itself is not created here, so a test that writes nothing sees it missing.
class CalendarFileTest : public testing::Test {
protected:
    // A folder with Cyrillic in its name, as a user's folder may have, where
    // the system can name one (Wine maps names to the host's file names
    // through its locale).
    void SetUp() override {
        std::filesystem::path folder = temp_.path() / test::PathOfUtf8("Орванта");
        // The error_code form of create_directory reports failure instead of throwing. A system
        // that cannot make the Cyrillic name then falls back to a Latin one rather than failing
        // the test.
        std::error_code error;
        if (!std::filesystem::create_directory(folder, error)) {
            folder = temp_.path() / "Orvanta";
            // ASSERT inside SetUp stops the test if even the Latin folder cannot be made, so no
            // test runs against a path whose folder does not exist.
            ASSERT_TRUE(std::filesystem::create_directory(folder));
        }
        file_ = folder / kUserFileName;
        // path_ is the native form handed to the loader and compared with UserFile and with the
        // error's file. file_ is what the test helpers write through.
        path_ = file_.native();
    }

    // The prefix names the temporary folder; it and everything in it live as long as the fixture.
    test::TempFolder temp_{"orvanta-prodcal-"};
    std::filesystem::path file_;
    FilePath path_;
};

TEST_F(CalendarFileTest, WithoutTheFileTheBuiltInTableIsUsed) {
    // Nothing was written, so this is the missing-file case: no error, no user file, only the
    // built-in years.
    const CalendarLoad load = LoadProductionCalendar(path_);
    EXPECT_FALSE(load.error.has_value());
    EXPECT_FALSE(load.calendar.UserFile().has_value());
    EXPECT_TRUE(load.calendar.UserFileYears().empty());
    EXPECT_EQ(load.calendar.TableYears(), (std::vector<YearRange>{{2013, 2027}}));
    // The built-in 2026 is pinned here by its hours; the later tests compare other years against a
    // fresh built-in calendar instead of fixed numbers.
    EXPECT_EQ(load.calendar.Count(D(2026, 1, 1), D(2026, 12, 31)).working_hours, 1972);
}

// A year of the file replaces the built-in year whole; a year the built-in
// table lacks is added; the other years stay as they were.
TEST_F(CalendarFileTest, TheFileReplacesAndAddsYears) {
    // The leading comment and the CR LF line ends are written as an editor might save them. 2026
    // overlaps the built-in range and 2030 lies beyond it.
    test::WriteDiskBytes(file_,
                         "# Свой календарь\r\n"
                         "год 2026\r\n"
                         "01.01 праздник Новый год\r\n"
                         "год 2030\r\n"
                         "31.12 перенос\r\n");
    const CalendarLoad load = LoadProductionCalendar(path_);
    ASSERT_FALSE(load.error.has_value()) << load.error->Text();
    const ProductionCalendar& c = load.calendar;
    ASSERT_TRUE(c.UserFile().has_value());
    EXPECT_EQ(*c.UserFile(), path_);
    EXPECT_EQ(c.UserFileYears(), (std::vector<YearRange>{{2026, 2026}, {2030, 2030}}));
    // TableYears merges the built-in range with the file's years: 2026 lies inside 2013–2027 and
    // adds no range, while 2030 is added as a range of its own.
    EXPECT_EQ(c.TableYears(), (std::vector<YearRange>{{2013, 2027}, {2030, 2030}}));

    // The note after the kind word becomes the day's tooltip.
    EXPECT_EQ(c.Describe(D(2026, 1, 1)).tooltip, "Новый год");
    EXPECT_EQ(c.Describe(D(2026, 1, 2)).kind, DayKind::kOrdinary);   // the built-in holiday is gone
    EXPECT_EQ(c.Describe(D(2026, 2, 23)).kind, DayKind::kOrdinary);  // so is every other
    // 3 January 2026 is a Saturday; with no entry in the file it falls back to a plain weekend.
    EXPECT_EQ(c.Describe(D(2026, 1, 3)).kind, DayKind::kWeekend);
    // 2026 has 261 weekdays; the file takes one of them.
    EXPECT_EQ(c.Count(D(2026, 1, 1), D(2026, 12, 31)).working_days, 260);
    // 31 December 2030 is a Tuesday. "перенос" makes it a moved day off, taking one of 2030's 261
    // weekdays, hence 260 below.
    EXPECT_EQ(c.Describe(D(2030, 12, 31)).kind, DayKind::kMovedDayOff);
    EXPECT_EQ(c.Describe(D(2030, 1, 1)).kind, DayKind::kOrdinary);
    // The day is ordinary yet marked as from the table, because the file's 2030 covers every day
    // of that year, not only the listed ones.
    EXPECT_TRUE(c.Describe(D(2030, 1, 1)).from_table);
    EXPECT_EQ(c.Count(D(2030, 1, 1), D(2030, 12, 31)).working_days, 260);
    // 2028, 2029 and 2031 lie outside both the built-in range and the file, so the count reports
    // them as years worked out by the rules, merged into ranges.
    EXPECT_EQ(c.Count(D(2028, 1, 1), D(2031, 12, 31)).years_by_rules,
              (std::vector<YearRange>{{2028, 2029}, {2031, 2031}}));
    // Around the file's years, the built-in table and the rules as before.
    const ProductionCalendar built_in;
    // 2025 and 2027 are built-in years, 2029 and 2031 rule years. They sit on both sides of the
    // file's years and must come out as the plain calendar gives them.
    for (const int year : {2025, 2027, 2029, 2031}) {
        const DayCount mine = c.Count(D(year, 1, 1), D(year, 12, 31));
        const DayCount theirs = built_in.Count(D(year, 1, 1), D(year, 12, 31));
        EXPECT_EQ(mine.working_days, theirs.working_days) << year;
        EXPECT_EQ(mine.working_hours, theirs.working_hours) << year;
    }
    const DayCount all = c.Count(D(1, 1, 1), D(9999, 12, 31));
    const DayCount all_built_in = built_in.Count(D(1, 1, 1), D(9999, 12, 31));
    // Over the whole date range only the file's two years differ. 2026 goes from the built-in 247
    // working days to 260, and 2030 from the rules' 249 to 260, so the difference is 13 + 11 = 24.
    EXPECT_EQ(all.working_days - all_built_in.working_days, (260 - 247) + (260 - 249));
}

TEST_F(CalendarFileTest, AFileWithoutYearsIsInUseAndChangesNothing) {
    // "год 2026" sits inside a comment line, so the file has no year heading at all.
    test::WriteDiskBytes(file_, "# год 2026 потом\n");
    const CalendarLoad load = LoadProductionCalendar(path_);
    EXPECT_FALSE(load.error.has_value());
    // Such a file still counts as the user's file in use, though it lists no years and the table
    // stays as built in.
    EXPECT_EQ(load.calendar.UserFile(), path_);
    EXPECT_TRUE(load.calendar.UserFileYears().empty());
    EXPECT_EQ(load.calendar.TableYears(), (std::vector<YearRange>{{2013, 2027}}));
}

TEST_F(CalendarFileTest, AFileItCannotTakeLeavesTheBuiltInTableAndSaysWhy) {
    // Utf8Path gives the path as the error text shows it, Cyrillic folder name included.
    const std::string shown = test::Utf8Path(file_);
    const std::string tail = ". Используется встроенный производственный календарь.";
    // Each case holds the file's bytes, the line the error must point to and the full message. The
    // message names the file and line and ends with the note that the built-in calendar is used.
    const struct {
        const char* what;
        std::string bytes;
        int line;
        std::string text;
    } cases[] = {
        {"unknown kind", "год 2026\n01.01 праздник Новый год\n\n12.06 xyz\n", 4,
         "Файл " + shown + ", строка 4: неизвестный вид дня «xyz»" + tail},
        {"not UTF-8", "год 2026\n01.01 праздник \xcd\xee\xe2\xfb\xe9 \xe3\xee\xe4\n", 2,
         "Файл " + shown + ", строка 2: текст не в кодировке UTF-8" + tail},
        {"a working Wednesday", "год 2026\n15.04 рабочий\n", 2,
         "Файл " + shown + ", строка 2: «рабочий» — только для субботы или воскресенья, а 15.04.2026 — среда" + tail},
    };
    // The same file is overwritten in each round, so every load sees only that case's bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteDiskBytes(file_, c.bytes);
        const CalendarLoad load = LoadProductionCalendar(path_);
        ASSERT_TRUE(load.error.has_value());
        EXPECT_EQ(load.error->file, path_);
        EXPECT_EQ(load.error->line, c.line);
        EXPECT_EQ(load.error->Text(), c.text);
        // On refusal the file is dropped whole, not used in part, and the built-in 2026 with its 2
        // January holiday is back.
        EXPECT_FALSE(load.calendar.UserFile().has_value());
        EXPECT_EQ(load.calendar.Describe(D(2026, 1, 2)).kind, DayKind::kHoliday);  // the built-in 2026
    }
}

TEST_F(CalendarFileTest, AFileTooLargeIsNotRead) {
    test::WriteDiskBytes(file_, "год 2026\n01.01 праздник Новый год\n");
    // The file is one byte over kMaxReadBytes, and the loader refuses it by size without reading,
    // so the valid text at its start does not help.
    std::filesystem::resize_file(file_, kMaxReadBytes + 1);  // sparse: no disk is used
    const CalendarLoad load = LoadProductionCalendar(path_);
    ASSERT_TRUE(load.error.has_value());
    EXPECT_EQ(load.error->line, 0);
    EXPECT_EQ(load.error->Text(), "Файл " + test::Utf8Path(file_) +
                                      ": он больше 64 МБ, программа не читает его. Используется встроенный "
                                      "производственный календарь.");
    EXPECT_EQ(load.calendar.Describe(D(2026, 1, 2)).kind, DayKind::kHoliday);
}

TEST_F(CalendarFileTest, AFolderInItsPlaceCannotBeRead) {
    // A folder at the file's path exists but cannot be read as a file. It is reported as an error,
    // unlike a missing file.
    std::filesystem::create_directory(file_);
    const CalendarLoad load = LoadProductionCalendar(path_);
    ASSERT_TRUE(load.error.has_value());
    EXPECT_EQ(load.error->line, 0);
    EXPECT_EQ(load.error->Text(), "Файл " + test::Utf8Path(file_) +
                                      ": его не удаётся прочитать. Используется встроенный производственный "
                                      "календарь.");
    EXPECT_EQ(load.calendar.TableYears(), (std::vector<YearRange>{{2013, 2027}}));
}

// Each country's file, under its own name, goes over that country's table
// as Russia's goes over Russia's: its years replace and add whole years, a
// missing file is no error, and a file it cannot take is named with its line
// and leaves that country's built-in table.
TEST_F(CalendarFileTest, EachCountrysFileGoesOverItsOwnTable) {
    const std::string tail = ". Используется встроенный производственный календарь.";
    // Belarus and Kazakhstan each have their own file name from UserFileName, in the same folder,
    // and their own built-in table.
    for (const Country country : {Country::kBelarus, Country::kKazakhstan}) {
        SCOPED_TRACE(CountryCode(country));
        const std::filesystem::path file = file_.parent_path() / std::string(UserFileName(country));
        const FilePath path = file.native();
        const ProductionCalendar built_in(country);

        // The file is not written yet: no error, and the country's built-in table covers
        // 2015–2027.
        const CalendarLoad missing = LoadProductionCalendar(country, path);
        EXPECT_FALSE(missing.error.has_value());
        EXPECT_EQ(missing.calendar.GetCountry(), country);
        EXPECT_FALSE(missing.calendar.UserFile().has_value());
        EXPECT_EQ(missing.calendar.TableYears(), (std::vector<YearRange>{{2015, 2027}}));

        // This text starts with a UTF-8 byte order mark and uses CR LF ends, and must read the
        // same as the Russian file.
        test::WriteDiskBytes(file, "\xEF\xBB\xBFгод 2026\r\n01.01 праздник Новый год\r\nгод 2030\r\n31.12 перенос\r\n");
        const CalendarLoad load = LoadProductionCalendar(country, path);
        ASSERT_FALSE(load.error.has_value()) << load.error->Text();
        const ProductionCalendar& c = load.calendar;
        EXPECT_EQ(c.GetCountry(), country);
        EXPECT_EQ(c.UserFile(), path);
        EXPECT_EQ(c.UserFileYears(), (std::vector<YearRange>{{2026, 2026}, {2030, 2030}}));
        EXPECT_EQ(c.TableYears(), (std::vector<YearRange>{{2015, 2027}, {2030, 2030}}));
        EXPECT_EQ(c.Describe(D(2026, 1, 2)).kind, DayKind::kOrdinary);  // the built-in 2026 is gone whole
        // 2026 and 2030 each have 261 weekdays and the file makes one day off in each. Both years
        // give 260, whatever the country's built-in holidays were.
        EXPECT_EQ(c.Count(D(2026, 1, 1), D(2026, 12, 31)).working_days, 260);
        EXPECT_EQ(c.Count(D(2030, 1, 1), D(2030, 12, 31)).working_days, 260);
        // A year taken from the file leaves feast_unknown false. Among the rule years, only
        // Kazakhstan's count sets it.
        EXPECT_EQ(c.Count(D(2030, 1, 1), D(2030, 12, 31)).feast_unknown, false);
        const DayCount around = c.Count(D(2028, 1, 1), D(2031, 12, 31));
        EXPECT_EQ(around.years_by_rules, (std::vector<YearRange>{{2028, 2029}, {2031, 2031}}));
        EXPECT_EQ(around.feast_unknown, country == Country::kKazakhstan);
        for (const int year : {2025, 2027, 2029, 2031}) {
            const DayCount mine = c.Count(D(year, 1, 1), D(year, 12, 31));
            const DayCount theirs = built_in.Count(D(year, 1, 1), D(year, 12, 31));
            EXPECT_EQ(mine.working_days, theirs.working_days) << year;
            EXPECT_EQ(mine.working_hours, theirs.working_hours) << year;
        }

        // The same refusal as for Russia: 15 April 2026 is a Wednesday, which "рабочий" may not
        // name.
        test::WriteDiskBytes(file, "год 2026\n15.04 рабочий\n");
        const CalendarLoad refused = LoadProductionCalendar(country, path);
        ASSERT_TRUE(refused.error.has_value());
        EXPECT_EQ(refused.error->line, 2);
        EXPECT_EQ(refused.error->Text(), "Файл " + test::Utf8Path(file) +
                                             ", строка 2: «рабочий» — только для субботы или воскресенья, а "
                                             "15.04.2026 — среда" + tail);
        EXPECT_EQ(refused.calendar.GetCountry(), country);
        EXPECT_FALSE(refused.calendar.UserFile().has_value());
        // After the refusal the country's own built-in 2026 is back, with its 2 January tooltip.
        EXPECT_EQ(refused.calendar.Describe(D(2026, 1, 2)).tooltip, "Новый год");  // the built-in 2026
        EXPECT_EQ(refused.calendar.Count(D(2026, 1, 1), D(2026, 12, 31)).working_days,
                  built_in.Count(D(2026, 1, 1), D(2026, 12, 31)).working_days);
    }
}

// The one-argument form is Russia's, whatever the file's name.
TEST_F(CalendarFileTest, WithoutACountryTheFileIsRussias) {
    test::WriteDiskBytes(file_, "год 2030\n31.12 перенос\n");
    const CalendarLoad load = LoadProductionCalendar(path_);
    ASSERT_FALSE(load.error.has_value());
    EXPECT_EQ(load.calendar.GetCountry(), Country::kRussia);
    EXPECT_EQ(load.calendar.TableYears(), (std::vector<YearRange>{{2013, 2027}, {2030, 2030}}));
    // Naming Russia explicitly gives the same table years as the one-argument form.
    const CalendarLoad explicit_russia = LoadProductionCalendar(Country::kRussia, path_);
    EXPECT_EQ(explicit_russia.calendar.TableYears(), load.calendar.TableYears());
}

// The first and the last year of the calendar from a table.
TEST(CalendarUserYears, TheFirstAndTheLastYear) {
    // Years 1 and 9999 are the edges the reader accepts. The calendar is built straight from the
    // text, with no file.
    const TableText table = ReadCalendarTable("год 1\n01.01 праздник А\nгод 9999\n31.12 перенос\n");
    ASSERT_TRUE(table.Taken()) << table.ErrorText();
    // The calendar takes the read years together with an empty FilePath.
    const ProductionCalendar c(table.years, FilePath());
    EXPECT_EQ(c.TableYears(), (std::vector<YearRange>{{1, 1}, {2013, 2027}, {9999, 9999}}));
    const DayCount all = c.Count(D(1, 1, 1), D(9999, 12, 31));
    // The table's years 1 and 9999 cut the rule years into 2–2012 and 2028–9998.
    EXPECT_EQ(all.years_by_rules, (std::vector<YearRange>{{2, 2012}, {2028, 9998}}));
    // Each year has 261 weekdays and the table takes one; the rules take 12.
    EXPECT_EQ(c.Count(D(1, 1, 1), D(1, 12, 31)).working_days, 260);
    EXPECT_EQ(c.Count(D(9999, 1, 1), D(9999, 12, 31)).working_days, 260);
    // Each edge year gains 260 - 249 = 11 working days over what the rules give, hence 2 * 11 over
    // the plain calendar.
    EXPECT_EQ(all.working_days, ProductionCalendar().Count(D(1, 1, 1), D(9999, 12, 31)).working_days + 2 * 11);
    // 1 January of year 1 is the table's holiday, so one working day from it lands on 2 January.
    EXPECT_EQ(c.AddWorkingDays(D(1, 1, 1), 1), D(1, 1, 2));
    // The last working day made a day off: no working day follows.
    EXPECT_EQ(c.NextWorkingDay(D(9999, 12, 30)), D(9999, 12, 30));
    // 31 December 9999 is now a day off and no later date exists. Both the next working day from
    // it and one working day added to 30 December run past the calendar's end and throw
    // EConvertError.
    EXPECT_THROW(c.NextWorkingDay(D(9999, 12, 31)), EConvertError);
    EXPECT_THROW(c.AddWorkingDays(D(9999, 12, 30), 1), EConvertError);
}

}  // namespace
}  // namespace orv::prodcal
