// Dates and times as text: the pattern formatter, date text and time text,
// and reading date text back.
#include "dateengine/date_text.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "dateengine/datetime.h"
#include "dateengine/errors.h"
#include "dateengine/locale_settings.h"
#include "support/expect_error.h"
#include "support/fixed_clock.h"
#include "support/test_locales.h"

namespace orv {
namespace {

using test::CountCodePoints;
using test::EnglishSettings;
using test::FixedClock;
using test::RussianSettings;
using test::ScopedClock;
using test::ScopedLocale;

// Shorthand for a date with no time part, so expected values are built with the same MakeDate that
// the formatter's results are compared against.
TDateTime D(int year, int month, int day) { return MakeDate(year, month, day); }

// Tuesday, 8 March 2005, 15:04:09.007.
const TDateTime kTuesdayAfternoon = 38419 + 54249007 / 86400000.0;

// One parameter of the EnglishElements suites: a pattern and the exact text it must give at
// kTuesdayAfternoon under the English settings.
struct PatternCase {
    const char* pattern;
    const char* expected;
};

// Google Test finds this overload by argument lookup and uses it to print a parameter in failure
// output, so a failing case is named by its pattern alone.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << '"' << c.pattern << '"'; }

// ------------------------------------------------------------ the elements

class EnglishElements : public testing::TestWithParam<PatternCase> {};

// The fixed value is day 38419 plus a fraction of a day in milliseconds: 15*3600000 + 4*60000 +
// 9*1000 + 7 = 54249007 of 86400000, which gives 15:04:09.007 on the date named above it.
TEST_P(EnglishElements, AtTuesdayAfternoon) {
    // The settings are passed in explicitly, so these results do not depend on whatever locale is
    // installed at the time.
    EXPECT_EQ(ApplyDatePattern(GetParam().pattern, kTuesdayAfternoon, EnglishSettings()),
              GetParam().expected);
}

// Run length picks the form: one letter gives no padding, two give padding, three give the short
// day name, four the full name, five the short date pattern, and six or more the long date
// pattern.
INSTANTIATE_TEST_SUITE_P(
    Day, EnglishElements,
    testing::Values(PatternCase{"d", "8"}, PatternCase{"dd", "08"}, PatternCase{"D", "8"},
                    PatternCase{"DD", "08"}, PatternCase{"ddd", "Tue"},
                    PatternCase{"dddd", "Tuesday"}, PatternCase{"DDDD", "Tuesday"},
                    PatternCase{"ddddd", "3/8/2005"},
                    PatternCase{"dddddd", "Tuesday, March 8, 2005"},
                    PatternCase{"ddddddddd", "Tuesday, March 8, 2005"},
                    // A run is of one character in one case: d and D are two days.
                    PatternCase{"dD", "88"}));

// Month names stop growing at four letters, while a year of one or two letters gives two digits
// and three or more letters give four.
INSTANTIATE_TEST_SUITE_P(
    MonthAndYear, EnglishElements,
    testing::Values(PatternCase{"m", "3"}, PatternCase{"mm", "03"}, PatternCase{"mmm", "Mar"},
                    PatternCase{"mmmm", "March"}, PatternCase{"mmmmmm", "March"},
                    PatternCase{"M", "3"}, PatternCase{"MM", "03"}, PatternCase{"MMM", "Mar"},
                    PatternCase{"MMMM", "March"}, PatternCase{"y", "05"}, PatternCase{"yy", "05"},
                    PatternCase{"yyy", "2005"}, PatternCase{"yyyy", "2005"},
                    PatternCase{"yyyyyy", "2005"}, PatternCase{"YY", "05"},
                    PatternCase{"YYYY", "2005"}));

// With no am/pm marker in these patterns, h stays on the 24-hour clock at any length; t gives the
// short time pattern and two or more t's give the long time pattern.
INSTANTIATE_TEST_SUITE_P(
    TimeOfDay, EnglishElements,
    testing::Values(PatternCase{"h", "15"}, PatternCase{"hh", "15"}, PatternCase{"hhh", "15"},
                    PatternCase{"H", "15"}, PatternCase{"n", "4"}, PatternCase{"nn", "04"},
                    PatternCase{"nnn", "04"}, PatternCase{"N", "4"}, PatternCase{"s", "9"},
                    PatternCase{"ss", "09"}, PatternCase{"sss", "09"}, PatternCase{"S", "9"},
                    PatternCase{"z", "7"}, PatternCase{"zz", "07"}, PatternCase{"zzz", "007"},
                    PatternCase{"zzzz", "007"}, PatternCase{"Z", "7"},
                    PatternCase{"t", "3:04 PM"}, PatternCase{"T", "3:04 PM"},
                    PatternCase{"tt", "3:04:09 PM"}, PatternCase{"ttt", "3:04:09 PM"},
                    PatternCase{"hh:nn:ss.zzz", "15:04:09.007"}));

// The am/pm and a/p forms copy the letter case of each marker letter in the pattern, so "Am/pM"
// gives "pM"; ampm writes the designator from the settings, while aaa and aaaa are day names and a
// single a or a pair of them is plain text.
INSTANTIATE_TEST_SUITE_P(
    Markers, EnglishElements,
    testing::Values(PatternCase{"am/pm", "pm"}, PatternCase{"AM/PM", "PM"},
                    PatternCase{"Am/pM", "pM"}, PatternCase{"a/p", "p"}, PatternCase{"A/P", "P"},
                    PatternCase{"ampm", "PM"}, PatternCase{"AMPM", "PM"},
                    PatternCase{"aaa", "Tue"}, PatternCase{"aaaa", "Tuesday"},
                    PatternCase{"AAA", "Tue"}, PatternCase{"a", "a"}, PatternCase{"aa", "aa"},
                    PatternCase{"A", "A"}));

// c is the short date, a space, then the long time, here expanded from the English settings.
INSTANTIATE_TEST_SUITE_P(
    Combined, EnglishElements,
    testing::Values(PatternCase{"c", "3/8/2005 3:04:09 PM"}, PatternCase{"C", "3/8/2005 3:04:09 PM"},
                    PatternCase{"dd.MM.yyyy", "08.03.2005"}, PatternCase{"yyyy-mm-dd", "2005-03-08"},
                    PatternCase{"dddd, d mmmm yyyy", "Tuesday, 8 March 2005"}));

// Characters that start no element are copied as they are, including multibyte ones; text between
// single or double quotes is copied without the quotes, and the other kind of quote inside it is
// kept.
INSTANTIATE_TEST_SUITE_P(
    LiteralText, EnglishElements,
    testing::Values(PatternCase{"/", "/"}, PatternCase{":", ":"}, PatternCase{"x", "x"},
                    PatternCase{"#[ ]-", "#[ ]-"}, PatternCase{"г", "г"},
                    PatternCase{"'dd'", "dd"}, PatternCase{"\"mm\"", "mm"},
                    PatternCase{"d 'd' d", "8 d 8"}, PatternCase{"\"it's\"", "it's"},
                    PatternCase{"'say \"hi\"'", "say \"hi\""},
                    // An unclosed quote runs to the end of the pattern.
                    PatternCase{"d'mm/yy", "8mm/yy"}, PatternCase{"d\"", "8"}));

// After an hour element, m means minutes and is capped at two digits, so mmm and mmmm still give
// "04" and never a month name.
INSTANTIATE_TEST_SUITE_P(
    MinutesAfterHours, EnglishElements,
    testing::Values(PatternCase{"h:mm", "15:04"}, PatternCase{"hh:mm:ss", "15:04:09"},
                    PatternCase{"h:m", "15:4"}, PatternCase{"hm", "154"},
                    PatternCase{"h mm", "15 04"}, PatternCase{"h:mmm", "15:04"},
                    PatternCase{"h:mmmm", "15:04"},
                    // Only the previous letter element counts, and only an hour.
                    PatternCase{"h d m", "15 8 3"}, PatternCase{"n m", "4 3"},
                    PatternCase{"mm h", "03 15"}, PatternCase{"h:mm m", "15:04 3"}));

// An hour switches to the 12-hour clock when a marker follows it before the next hour, or when a
// marker was already written earlier in the pattern.
INSTANTIATE_TEST_SUITE_P(
    TwelveHourClock, EnglishElements,
    testing::Values(PatternCase{"h ampm", "3 PM"}, PatternCase{"hh am/pm", "03 pm"},
                    PatternCase{"h:nn a/p", "3:04 p"}, PatternCase{"h:nn:ss AMPM", "3:04:09 PM"},
                    PatternCase{"h x ampm", "3 x PM"},
                    // A marker already written turns later hours to the 12-hour clock.
                    PatternCase{"ampm h", "PM 3"}, PatternCase{"a/p hh", "p 03"},
                    PatternCase{"hh ampm h", "03 PM 3"},
                    // The look-ahead stops at the next hour and skips quoted text.
                    PatternCase{"h h ampm", "15 3 PM"}, PatternCase{"h 'ampm'", "15 ampm"},
                    PatternCase{"h \"a\" ampm", "3 a PM"},
                    // The first a decides, and aaa starts no marker.
                    PatternCase{"h aaa ampm", "15 Tue PM"}, PatternCase{"h a ampm", "15 a PM"}));

// ------------------------------------------------------------ hours and markers

struct HourCase {
    // The time of day to format, and the text expected from the pattern on the line that formats
    // it.
    int hour, minute;
    const char* expected;
};

// Hour 0 shows as 12 AM and hour 12 as 12 PM; every other hour above 12 loses 12, so 13:05 gives
// "1:05 PM".
TEST(ApplyDatePattern, TwelveHourClockAroundTheDay) {
    const HourCase cases[] = {
        {0, 0, "12:00 AM am a"},   {0, 30, "12:30 AM am a"},  {1, 5, "1:05 AM am a"},
        {11, 59, "11:59 AM am a"}, {12, 0, "12:00 PM pm p"},  {12, 30, "12:30 PM pm p"},
        {13, 5, "1:05 PM pm p"},   {23, 59, "11:59 PM pm p"},
    };
    for (const HourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ':' << c.minute);
        // The time is added to the date as a fraction of a day, the same layout kTuesdayAfternoon
        // uses.
        const TDateTime value = D(2005, 3, 8) + MakeTime(c.hour, c.minute, 0, 0);
        // All three marker forms appear in one pattern, so each row checks ampm, am/pm and a/p
        // against the same hour.
        EXPECT_EQ(ApplyDatePattern("h:nn ampm am/pm a/p", value, EnglishSettings()), c.expected);
    }
}

// ampm writes the designator string unchanged, even when it is empty; 0.25 of a day is 6:00 and
// 0.75 is 18:00, which the marker turns into 6 on the 12-hour clock.
TEST(ApplyDatePattern, DesignatorsComeFromTheSettings) {
    LocaleDateSettingsRecord s = EnglishSettings();
    s.AmDesignator = "до полудня";
    s.PmDesignator = "";
    EXPECT_EQ(ApplyDatePattern("ampm|h", D(2005, 3, 8) + 0.25, s), "до полудня|6");
    EXPECT_EQ(ApplyDatePattern("ampm|h", D(2005, 3, 8) + 0.75, s), "|6");
}

// Single-letter fields are not padded, and a single z gives "0" for zero milliseconds.
TEST(ApplyDatePattern, SingleDigitFieldsAndTheYear) {
    const LocaleDateSettingsRecord s = EnglishSettings();
    EXPECT_EQ(ApplyDatePattern("d/m h:n:s.z", D(2005, 3, 8) + MakeTime(9, 5, 7, 0), s),
              "8/3 9:5:7.0");
    // Year 5 gives "05" for two letters and is padded to four digits, "0005", for four letters.
    EXPECT_EQ(ApplyDatePattern("yy yyyy", D(5, 1, 2), s), "05 0005");
    EXPECT_EQ(ApplyDatePattern("y yyy", D(2000, 1, 1), s), "00 2000");
    EXPECT_EQ(ApplyDatePattern("yy yyyy", D(1999, 12, 31), s), "99 1999");
    // The day after 31 December 9999 shows all digits of its year.
    EXPECT_EQ(ApplyDatePattern("yy yyyy", AddDays(D(9999, 12, 31), 1), s), "00 10000");
}

// In the pattern, / and : are not copied as written but replaced by DateSeparatorChar and
// TimeSeparatorChar from the settings.
TEST(ApplyDatePattern, SeparatorsComeFromTheSettings) {
    LocaleDateSettingsRecord s = EnglishSettings();
    s.DateSeparatorChar = "-";
    s.TimeSeparatorChar = ".";
    EXPECT_EQ(ApplyDatePattern("d/m/yyyy h:nn", kTuesdayAfternoon, s), "8-3-2005 15.04");
    EXPECT_EQ(ApplyDatePattern("dd/mm/yyyy", kTuesdayAfternoon, RussianSettings()), "08.03.2005");
}

// Index 0 of the settings' day names is Sunday; both the ddd/dddd and the aaa/aaaa spellings are
// checked against the same names.
TEST(ApplyDatePattern, WeekdaysCountFromSunday) {
    const LocaleDateSettingsRecord s = RussianSettings();
    const char* expected[7] = {"Вс воскресенье", "Пн понедельник", "Вт вторник", "Ср среда",
                               "Чт четверг",     "Пт пятница",     "Сб суббота"};
    for (int i = 0; i < 7; ++i) {
        const TDateTime day = D(2005, 3, 6) + i;  // 6 March 2005 was a Sunday
        SCOPED_TRACE(i);
        EXPECT_EQ(ApplyDatePattern("ddd dddd", day, s), expected[i]);
        EXPECT_EQ(ApplyDatePattern("aaa aaaa", day, s), expected[i]);
    }
    // Before 30 December 1899 as well: 29 December 1899 was a Friday.
    EXPECT_EQ(ApplyDatePattern("ddd", -1.25, s), "Пт");
    // The -1.25 above is read as 29 December 1899 at 6:00, as FormatTimeText(-1.25) below shows,
    // so the weekday is taken from the whole-day part below zero; 1 January of year 1 falls on a
    // Monday.
    EXPECT_EQ(ApplyDatePattern("ddd", D(1, 1, 1), s), "Пн");
}

// The long date comes from RussianSettings, which writes the month name and "г." after the year;
// mmm uses the abbreviated month names.
TEST(ApplyDatePattern, RussianLongDate) {
    EXPECT_EQ(ApplyDatePattern("dddddd", D(2005, 3, 8), RussianSettings()), "8 март 2005 г.");
    EXPECT_EQ(ApplyDatePattern("d mmm yyyy", D(2005, 12, 31), RussianSettings()), "31 дек 2005");
}

// c adds the long time only when hours, minutes or seconds are nonzero, so an exact midnight gives
// the date alone.
TEST(ApplyDatePattern, CombinedDateShowsTheTimeOnlyWhenThereIsOne) {
    const LocaleDateSettingsRecord s = EnglishSettings();
    const TDateTime day = D(2005, 3, 8);
    EXPECT_EQ(ApplyDatePattern("c", day, s), "3/8/2005");
    // Milliseconds alone do not count as a time.
    EXPECT_EQ(ApplyDatePattern("c", day + MakeTime(0, 0, 0, 500), s), "3/8/2005");
    EXPECT_EQ(ApplyDatePattern("c", day + MakeTime(0, 0, 1, 0), s), "3/8/2005 12:00:01 AM");
    EXPECT_EQ(ApplyDatePattern("c", day + MakeTime(0, 1, 0, 0), s), "3/8/2005 12:01:00 AM");
    // The Russian long time pattern is on the 24-hour clock, so 0.75 of a day shows as 18:00:00.
    EXPECT_EQ(ApplyDatePattern("c", D(2005, 3, 8) + 0.75, RussianSettings()), "08.03.2005 18:00:00");
}

// Letter elements inside an expanded settings pattern are expanded, but ddddd, dddddd, t, tt and c
// met inside one write nothing; for example ShortDatePattern gives "8" for d and empty text for
// each of the five inner elements.
TEST(ApplyDatePattern, ExpansionIsOneLevelDeep) {
    LocaleDateSettingsRecord s = EnglishSettings();
    s.ShortDatePattern = "d<c,ddddd,dddddd,t,tt>";
    s.LongDatePattern = "[dddddd]y";
    s.ShortTimePattern = "{t}h";
    s.LongTimePattern = "(tt,c)h:nn";
    EXPECT_EQ(ApplyDatePattern("ddddd", kTuesdayAfternoon, s), "8<,,,,>");
    EXPECT_EQ(ApplyDatePattern("dddddd", kTuesdayAfternoon, s), "[]05");
    EXPECT_EQ(ApplyDatePattern("t", kTuesdayAfternoon, s), "{}15");
    EXPECT_EQ(ApplyDatePattern("tt", kTuesdayAfternoon, s), "(,)15:04");
    EXPECT_EQ(ApplyDatePattern("c", kTuesdayAfternoon, s), "8<,,,,> (,)15:04");
    EXPECT_EQ(ApplyDatePattern("ddddd|ddddd", kTuesdayAfternoon, s), "8<,,,,>|8<,,,,>");
}

// The result is limited to 256 characters, and any text that would go past the limit is dropped.
TEST(ApplyDatePattern, OutputIsCutAt256Characters) {
    const LocaleDateSettingsRecord s = RussianSettings();
    EXPECT_EQ(ApplyDatePattern("'" + std::string(300, 'x') + "'", 0, s), std::string(256, 'x'));
    EXPECT_EQ(ApplyDatePattern("'" + std::string(256, 'x') + "'", 0, s), std::string(256, 'x'));
    // The 255 literal x's leave room for one character, so "08" is cut to "0".
    EXPECT_EQ(ApplyDatePattern(std::string(255, 'x') + "dd", D(2005, 3, 8), s),
              std::string(255, 'x') + "0");

    // Counted in characters: "март " is five of them.
    std::string pattern;
    std::string expected;
    // Sixty copies of "mmmm " would give 300 characters; 51 copies of "март " fill 255, and one
    // more letter reaches 256.
    for (int i = 0; i < 60; ++i) pattern += "mmmm ";
    for (int i = 0; i < 51; ++i) expected += "март ";
    expected += "м";
    const std::string text = ApplyDatePattern(pattern, D(2005, 3, 8), s);
    EXPECT_EQ(CountCodePoints(text), 256u);
    EXPECT_EQ(text, expected);
}

// 200 letters, one "|", then 55 letters of the second expansion make 256, so the rest of it and
// the final dd are lost.
TEST(ApplyDatePattern, CutInsideAnExpansion) {
    // The cut falls in the second expansion; nothing after it is written.
    LocaleDateSettingsRecord s = RussianSettings();
    std::string letters;
    for (int i = 0; i < 200; ++i) letters += "ж";
    s.ShortDatePattern = "'" + letters + "'";
    std::string expected = letters + "|";
    for (int i = 0; i < 55; ++i) expected += "ж";
    const std::string text = ApplyDatePattern("ddddd|ddddd|dd", D(2005, 3, 8), s);
    EXPECT_EQ(CountCodePoints(text), 256u);
    EXPECT_EQ(text, expected);
}

TEST(ApplyDatePattern, StrayContinuationBytesAfterTheLastCharacterStay) {
    // Continuation bytes count as no character: they belong to the 256th,
    // and only the 257th character is cut.
    const LocaleDateSettingsRecord s = RussianSettings();
    const std::string x256 = "'" + std::string(256, 'x') + "'";
    // The two continuation bytes follow the 256th x and are kept with it; only z, the 257th
    // character, is cut.
    EXPECT_EQ(ApplyDatePattern(x256 + "\x80\x80z", 0, s), std::string(256, 'x') + "\x80\x80");
    EXPECT_EQ(ApplyDatePattern(x256 + "\x80\x80", 0, s), std::string(256, 'x') + "\x80\x80");
    // ё takes two bytes but counts as one character, so 255 x's plus ё make 256 and z is cut.
    EXPECT_EQ(ApplyDatePattern(std::string(255, 'x') + "ёz", 0, s), std::string(255, 'x') + "ё");
}

// An empty pattern writes nothing at all, so the result is empty text rather than an error.
TEST(ApplyDatePattern, EmptyPatternGivesEmptyText) {
    EXPECT_EQ(ApplyDatePattern("", kTuesdayAfternoon, EnglishSettings()), "");
}

// ------------------------------------------------------------ date and time text

TEST(FormatText, UnderTheRussianLocale) {
    // FormatDateText and FormatTimeText take no settings, so their results come from the locale
    // held by the ScopedLocale that follows.
    const test::TableLocaleSource russian = test::RussianLocale();
    ScopedLocale locale(russian);
    EXPECT_EQ(FormatDateText(D(2005, 3, 8)), "08.03.2005");
    // Only the date part is written; the time of day is dropped.
    EXPECT_EQ(FormatDateText(D(2005, 3, 8) + 0.75), "08.03.2005");
    EXPECT_EQ(FormatDateText(D(1, 1, 1)), "01.01.0001");
    EXPECT_EQ(FormatDateText(D(9999, 12, 31)), "31.12.9999");
    // What AddDays can reach beyond the years 1 to 9999.
    EXPECT_EQ(FormatDateText(AddDays(D(9999, 12, 31), 1)), "01.01.10000");
    // Days before year 1 all give zeros in every field, including the lowest day an int32_t can
    // hold.
    EXPECT_EQ(FormatDateText(AddDays(D(1, 1, 1), -1)), "00.00.0000");
    EXPECT_EQ(FormatDateText(AddDays(D(2005, 3, 8), std::numeric_limits<std::int32_t>::min())),
              "00.00.0000");
    // A hair before midnight rounds into the next day.
    EXPECT_EQ(FormatDateText(D(2005, 3, 9) - 1e-9), "09.03.2005");

    // The Russian long time pattern does not pad the hour, so 9:05:07 keeps a single digit.
    EXPECT_EQ(FormatTimeText(MakeTime(15, 4, 9, 0)), "15:04:09");
    EXPECT_EQ(FormatTimeText(D(2005, 3, 8) + MakeTime(9, 5, 7, 0)), "9:05:07");
    EXPECT_EQ(FormatTimeText(D(2005, 3, 8)), "0:00:00");
    // Milliseconds are dropped, not rounded, so 23:59:59.999 stays on the same second.
    EXPECT_EQ(FormatTimeText(D(2005, 3, 8) + MakeTime(23, 59, 59, 999)), "23:59:59");
    // The time of a value below zero is read from the fraction itself, so 0.25 of a day gives
    // 6:00:00.
    EXPECT_EQ(FormatTimeText(-1.25), "6:00:00");
}

TEST(FormatText, UnderTheEnglishLocale) {
    const test::TableLocaleSource english = test::EnglishLocale();
    ScopedLocale locale(english);
    EXPECT_EQ(FormatDateText(D(2005, 3, 8)), "3/8/2005");
    EXPECT_EQ(FormatTimeText(kTuesdayAfternoon), "3:04:09 PM");
    EXPECT_EQ(FormatTimeText(D(2005, 3, 8)), "12:00:00 AM");
    // Without a settings argument, ApplyDatePattern uses the installed locale, as FormatDateText
    // does.
    EXPECT_EQ(ApplyDatePattern("dddddd", D(2005, 3, 8)), "Tuesday, March 8, 2005");
}

TEST(FormatText, WithTheDefaults) {
    // An empty TableLocaleSource leaves every setting at its default: a two-digit year, a
    // lowercase "pm", and a long date without the day name.
    const test::TableLocaleSource nothing;
    ScopedLocale locale(nothing);
    EXPECT_EQ(FormatDateText(D(2005, 3, 8)), "3/8/05");
    EXPECT_EQ(FormatTimeText(kTuesdayAfternoon), "3:04:09 pm");
    EXPECT_EQ(ApplyDatePattern("dddddd", D(2005, 3, 8)), "March 8, 2005");
}

// ------------------------------------------------------------ reading date text

struct ReadCase {
    // The text to read, and the year, month and day it must give.
    const char* text;
    int year, month, day;
};

// Prints only the text in quotes, so a failing case is named by its input.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// Date text under the Russian locale with the clock in 2026.
class ParseRussianDate : public testing::Test {
protected:
    // Members are built in the order they are declared, so the clock and the locale table each
    // exist before the scoped object that installs them.
    FixedClock clock_{2026, 5, 20, 10, 30, 0, 0};
    ScopedClock installed_clock_{clock_};
    test::TableLocaleSource russian_ = test::RussianLocale();
    ScopedLocale installed_locale_{russian_};
};

class ParseRussianDateAccepts : public ParseRussianDate,
                                public testing::WithParamInterface<ReadCase> {};

// A parsed date has no time part, so it is compared with D exactly.
TEST_P(ParseRussianDateAccepts, Reads) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(ParseDateText(c.text), D(c.year, c.month, c.day));
}

// Spaces may surround each part, one separator may follow the year, and leading zeros are ignored.
INSTANTIATE_TEST_SUITE_P(
    Layout, ParseRussianDateAccepts,
    testing::Values(ReadCase{"08.03.2005", 2005, 3, 8}, ReadCase{"8.3.2005", 2005, 3, 8},
                    ReadCase{"  8 . 3 . 2005", 2005, 3, 8}, ReadCase{" 08. 03. 2005", 2005, 3, 8},
                    ReadCase{"08.03.2005.", 2005, 3, 8}, ReadCase{"08.03.2005 .", 2005, 3, 8},
                    ReadCase{"08.03.2005. ", 2005, 3, 8}, ReadCase{"08.03.2005   ", 2005, 3, 8},
                    ReadCase{"0008.0003.2005", 2005, 3, 8}, ReadCase{"29.02.2004", 2004, 2, 29},
                    ReadCase{"31.12.9999", 9999, 12, 31}, ReadCase{"01.01.0001", 1, 1, 1}));

// With no year in the text, the year is taken from the fixed clock, here 2026.
INSTANTIATE_TEST_SUITE_P(
    WithoutYear, ParseRussianDateAccepts,
    testing::Values(ReadCase{"8.3", 2026, 3, 8}, ReadCase{" 8 . 3 ", 2026, 3, 8},
                    ReadCase{"31.12", 2026, 12, 31}));

// Years of one or two digits are placed in the window 1976 to 2075, that is 2026 - 50 through 99
// years later, so 75 gives 2075 and 76 gives 1976.
INSTANTIATE_TEST_SUITE_P(
    CenturyWindow, ParseRussianDateAccepts,
    testing::Values(ReadCase{"8.3.05", 2005, 3, 8}, ReadCase{"8.3.80", 1980, 3, 8},
                    ReadCase{"8.3.76", 1976, 3, 8}, ReadCase{"8.3.75", 2075, 3, 8},
                    ReadCase{"8.3.99", 1999, 3, 8}, ReadCase{"8.3.00", 2000, 3, 8},
                    ReadCase{"8.3.5", 2005, 3, 8}, ReadCase{"8.3.0", 2000, 3, 8},
                    ReadCase{"1.1.1", 2001, 1, 1},
                    // Three digits or more are taken as written.
                    ReadCase{"8.3.0005", 5, 3, 8}, ReadCase{"8.3.005", 5, 3, 8},
                    ReadCase{"8.3.100", 100, 3, 8}, ReadCase{"8.3.00000080", 80, 3, 8}));

class ParseRussianDateRejects : public ParseRussianDate,
                                public testing::WithParamInterface<const char*> {};

// The error message quotes the whole input text, including any leading or trailing spaces.
TEST_P(ParseRussianDateRejects, WithTheWholeTextInTheMessage) {
    const std::string text = GetParam();
    EXPECT_CONVERT_ERROR(ParseDateText(text), "'" + text + "' is not a valid date");
}

// Tabs are not skipped as spaces, signs are not accepted, only the locale's separator is read, and
// no more than one separator may follow the year.
INSTANTIATE_TEST_SUITE_P(
    Layout, ParseRussianDateRejects,
    testing::Values("", " ", "8", "8.", "8.3.", "8.3 .", ".8.3", "8..3", "8 3 2005", "8/3/2005",
                    "8,3,2005", "8.3.2005x", "a.3.2005", "8.3.2005.5", "08.03.2005..",
                    "\t8.3.2005", "-8.3.2005", "+8.3.2005", "8.3.-5", "8.3.20 05",
                    // Reading stops after four significant digits.
                    "08.03.20055", "01.01.10000"));

// Each part must name a real date; "29.02" fails because its year comes from the clock, and 2026
// is not a leap year.
INSTANTIATE_TEST_SUITE_P(
    NoSuchDay, ParseRussianDateRejects,
    testing::Values("29.02.2005", "32.01.2005", "31.04.2005", "0.3.2005", "8.0.2005", "8.13.2005",
                    "00.00.0000", "01.01.0000", "29.02"));

// The window starts at current_year - window and spans 100 years; the result is the one year in it
// that ends in the given two digits, for example 2051 - 50 = 2001, so 0 gives 2100.
TEST(PlaceTwoDigitYear, GivesTheYearOfTheWindowThatEndsInTheSameDigits) {
    const struct {
        int year, current_year, window, expected;
    } cases[] = {
        // Date text: 2026 - 50, the window 1976 to 2075.
        {75, 2026, 50, 2075},
        {76, 2026, 50, 1976},
        {0, 2026, 50, 2000},
        {99, 2026, 50, 1999},
        // The window starts on a whole hundred: 2000 to 2099.
        {0, 2050, 50, 2000},
        {99, 2050, 50, 2099},
        // One year earlier: 1999 to 2098.
        {99, 2049, 50, 1999},
        {98, 2049, 50, 2098},
        {0, 2049, 50, 2000},
        // 2051 - 50: 2001 to 2100.
        {0, 2051, 50, 2100},
        {1, 2051, 50, 2001},
        // Date field: 2026 - 60, the window 1966 to 2065.
        {65, 2026, 60, 2065},
        {66, 2026, 60, 1966},
        {24, 2026, 60, 2024},
        // 2100 - 60: 2040 to 2139.
        {39, 2100, 60, 2139},
        {40, 2100, 60, 2040},
    };
    // The streamed values label a failing case with its inputs.
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceTwoDigitYear(c.year, c.current_year, c.window), c.expected)
            << c.year << " in " << c.current_year << " window " << c.window;
    }
}

// The clock's year is changed after it is installed and still moves the window, so the clock must
// be read at each call to ParseDateText.
TEST_F(ParseRussianDate, CenturyWindowAndYearlessDatesFollowTheClock) {
    clock_.reading.year = 2051;  // the window is 2001 to 2100
    EXPECT_EQ(ParseDateText("1.1.00"), D(2100, 1, 1));
    EXPECT_EQ(ParseDateText("1.1.01"), D(2001, 1, 1));
    EXPECT_EQ(ParseDateText("1.1.50"), D(2050, 1, 1));
    EXPECT_EQ(ParseDateText("1.1.99"), D(2099, 1, 1));
    EXPECT_EQ(ParseDateText("8.3"), D(2051, 3, 8));
    // 2051 is not a leap year, so a yearless 29 February is rejected.
    EXPECT_CONVERT_ERROR(ParseDateText("29.2"), "'29.2' is not a valid date");

    clock_.reading.year = 2000;  // the window is 1950 to 2049
    EXPECT_EQ(ParseDateText("1.1.49"), D(2049, 1, 1));
    EXPECT_EQ(ParseDateText("1.1.50"), D(1950, 1, 1));

    clock_.reading.year = 2028;
    // 2028 is a leap year, so the same text now reads.
    EXPECT_EQ(ParseDateText("29.2"), D(2028, 2, 29));
}

// The dates cover year 1, day 0 of the date scale, a leap day and year 9999; each one must come
// back unchanged.
TEST_F(ParseRussianDate, ReadsBackWhatItWrites) {
    for (const TDateTime day : {D(1, 1, 1), D(1899, 12, 30), D(2004, 2, 29), D(2005, 3, 8),
                                D(9999, 12, 31)}) {
        EXPECT_EQ(ParseDateText(FormatDateText(day)), day);
    }
}

// The order of day, month and year follows the short date pattern.
struct OrderCase {
    // The ShortDatePattern and DateSeparatorChar to install, the text to read, and the date it
    // should give.
    const char* pattern;
    const char* separator;
    const char* text;
    int year, month, day;  // year 0: the text is no date
};

// Only the first of d, e, m or y in the pattern, in either case, decides the order: y or e gives
// year-month-day, m gives month-day-year, and d gives day-month-year. Quoted letters count too.
TEST(ParseDateText, OrderOfThePartsComesFromTheShortDatePattern) {
    const OrderCase cases[] = {
        {"M/d/yyyy", "/", "3/8/2005", 2005, 3, 8},
        {"M/d/yyyy", "/", "3/8", 2026, 3, 8},
        {"M/d/yyyy", "/", "12/31/99", 1999, 12, 31},
        {"M/d/yyyy", "/", "31/12/2005", 0, 0, 0},
        {"yyyy-MM-dd", "-", "2005-03-08", 2005, 3, 8},
        {"yyyy-MM-dd", "-", "05-3-8", 2005, 3, 8},
        {"yyyy-MM-dd", "-", "3-8", 2026, 3, 8},  // without a year: month, then day
        {"yyyy-MM-dd", "-", "8-3-2005", 0, 0, 0},
        {"ee/MM/dd", "/", "2005/3/8", 2005, 3, 8},
        {"DD.MM.YYYY", ".", "8.3.2005", 2005, 3, 8},
        {"d/M/yy", "/", "8/3", 2026, 3, 8},
        // Quoted text counts for the order.
        {"'year' dd.MM.yyyy", ".", "2005.3.8", 2005, 3, 8},
        {"'month' dd.MM.yyyy", ".", "3.8.2005", 2005, 3, 8},
        // None of d, e, m, y: month, day, year.
        {"hh:nn", ":", "3:8:2005", 2005, 3, 8},
    };
    // The clock supplies 2026 for the texts that have no year.
    FixedClock clock(2026, 5, 20);
    ScopedClock installed(clock);
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.text);
        LocaleDateSettingsRecord s = EnglishSettings();
        s.ShortDatePattern = c.pattern;
        s.DateSeparatorChar = c.separator;
        // A year of 0 in the table marks text that must be rejected with the usual message.
        if (c.year == 0) {
            EXPECT_CONVERT_ERROR(ParseDateText(c.text, s),
                                 std::string("'") + c.text + "' is not a valid date");
        } else {
            EXPECT_EQ(ParseDateText(c.text, s), D(c.year, c.month, c.day));
        }
    }
}

}  // namespace
}  // namespace orv
