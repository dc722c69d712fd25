// Date values: calendar rules, making and splitting, shifting, spans.
#include "dateengine/datetime.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "dateengine/errors.h"
#include "support/expect_error.h"

namespace orv {
namespace {

// Message text MakeDate raises for parts that make no date; AddMonths and AddYears raise the same
// text when their result leaves years 1 to 9999.
constexpr const char* kDateEncode = "Invalid argument to date encode";
// Message text MakeTime raises when an hour, minute, second or millisecond is out of range.
constexpr const char* kTimeEncode = "Invalid argument to time encode";

// Shorthand for MakeDate, which raises for parts that make no date, so every date written with it
// in these tests must exist.
TDateTime D(int year, int month, int day) { return MakeDate(year, month, day); }

// A day plus a time of day, written the way the value stores it: days before
// 30 December 1899 carry the time of day as a negative fraction.
TDateTime At(TDateTime day, double fraction) { return day >= 0 ? day + fraction : day - fraction; }

// The casts to 16 bits let the tests also write the all-zero parts that SplitDate gives for values
// outside its range.
DateParts Parts(int year, int month, int day) {
    return DateParts{static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                     static_cast<std::uint16_t>(day)};
}

// Parts go in the order hour, minute, second, millisecond, the same order MakeTime takes them.
TimeParts Clock(int hour, int minute, int second, int millisecond) {
    return TimeParts{static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute),
                     static_cast<std::uint16_t>(second), static_cast<std::uint16_t>(millisecond)};
}

}  // namespace

// gtest looks these up in the namespace of the type.
void PrintTo(const DateParts& p, std::ostream* os) { *os << p.day << '.' << p.month << '.' << p.year; }
// Printed without zero padding, so six o'clock shows as 6:0:0.0.
void PrintTo(const TimeParts& p, std::ostream* os) {
    *os << p.hour << ':' << p.minute << ':' << p.second << '.' << p.millisecond;
}

namespace {

// ---------------------------------------------------------------- calendar

TEST(CalendarRules, LeapYears) {
    // 1900 and 9900 are multiples of 100 but not of 400, so they are common years; 2000 and 400
    // are multiples of 400, so they are leap years.
    EXPECT_FALSE(YearIsLeap(1900));
    EXPECT_TRUE(YearIsLeap(2000));
    EXPECT_TRUE(YearIsLeap(2004));
    EXPECT_FALSE(YearIsLeap(2005));
    // Early years follow the same rule as modern ones: year 4 is leap and year 1 is not.
    EXPECT_TRUE(YearIsLeap(4));
    EXPECT_FALSE(YearIsLeap(1));
    EXPECT_TRUE(YearIsLeap(400));
    EXPECT_FALSE(YearIsLeap(9900));
    // 9996 is the last leap year the calendar range reaches.
    EXPECT_TRUE(YearIsLeap(9996));
}

TEST(CalendarRules, MonthLengthsOfCommonAndLeapYears) {
    // Independent table of common-year lengths that the results are checked against.
    const int common[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(MonthLength(2005, month), common[month - 1]);
        // In a leap year only February differs, with 29 days.
        EXPECT_EQ(MonthLength(2004, month), month == 2 ? 29 : common[month - 1]);
    }
    // The century rule applies here too: February 1900 has 28 days and February 2000 has 29.
    EXPECT_EQ(MonthLength(1900, 2), 28);
    EXPECT_EQ(MonthLength(2000, 2), 29);
    // Months outside the year have no days.
    EXPECT_EQ(MonthLength(2005, 0), 0);
    // Out-of-range months give 0 instead of raising.
    EXPECT_EQ(MonthLength(2005, 13), 0);
}

TEST(CalendarRules, LengthsOfTheMonthAndYearAValueFallsIn) {
    EXPECT_EQ(MonthLengthOf(D(2004, 2, 10)), 29);
    // The time of day is ignored: 0.99 of a day later is still 28 February 2005.
    EXPECT_EQ(MonthLengthOf(D(2005, 2, 28) + 0.99), 28);
    EXPECT_EQ(MonthLengthOf(-1.25), 31);  // 29 December 1899 06:00
    EXPECT_EQ(YearLengthOf(D(2000, 12, 31)), 366);
    EXPECT_EQ(YearLengthOf(D(1900, 6, 1)), 365);
    EXPECT_EQ(YearLengthOf(D(2004, 1, 1) + 0.5), 366);
    // 1896 is a multiple of 4 and not of 100, so its year has 366 days.
    EXPECT_EQ(YearLengthOf(D(1896, 3, 1)), 366);
}

// ---------------------------------------------------------------- making

TEST(MakeDate, ReferenceValues) {
    // Day 0 is 30 December 1899, so 31 December 1899 is day 1 and 1 January 1900 is day 2.
    EXPECT_EQ(D(1899, 12, 30), 0.0);
    EXPECT_EQ(D(1900, 1, 1), 2.0);
    EXPECT_EQ(D(2000, 1, 1), 36526.0);
    EXPECT_EQ(D(2005, 3, 8), 38419.0);
    // The first and last days of the range: -693593 to 2958465, which is 3652059 days in all.
    EXPECT_EQ(D(1, 1, 1), -693593.0);
    EXPECT_EQ(D(9999, 12, 31), 2958465.0);
    EXPECT_EQ(D(1899, 12, 29), -1.0);
}

// Each bad case breaks one rule: year outside 1 to 9999, month outside 1 to 12, day 0 or negative,
// or day past the month's length (29 February in common 2005 and in century year 1900).
TEST(MakeDate, RejectsPartsThatMakeNoDate) {
    const struct {
        int year, month, day;
    } bad[] = {
        {0, 1, 1},     {10000, 1, 1}, {-1, 1, 1},  {2005, 0, 1},  {2005, 13, 1},
        {2005, -1, 1}, {2005, 1, 0},  {2005, 1, 32}, {2005, 2, 29}, {1900, 2, 29},
        {2005, 4, 31}, {2005, 1, -1}, {9999, 12, 32},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
        TDateTime value = 0;
        // Only the result is checked here; the test does not check whether value is left unchanged
        // on failure.
        EXPECT_FALSE(TryMakeDate(c.year, c.month, c.day, value));
        EXPECT_CONVERT_ERROR(MakeDate(c.year, c.month, c.day), kDateEncode);
    }
    TDateTime value = 0;
    // 29 February is accepted in a leap year and is the day before 1 March.
    EXPECT_TRUE(TryMakeDate(2004, 2, 29, value));
    EXPECT_EQ(value, D(2004, 3, 1) - 1);
}

// The expected value is milliseconds since midnight divided by the 86400000 milliseconds of a day.
TEST(MakeTime, IsTheDayFractionOfTheMilliseconds) {
    const struct {
        int h, m, s, ms;
    } cases[] = {{0, 0, 0, 0}, {6, 0, 0, 0}, {12, 0, 0, 0}, {15, 4, 9, 7}, {1, 0, 30, 0},
                 {23, 59, 59, 999}, {0, 0, 0, 1}, {9, 5, 7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ':' << c.m << ':' << c.s << '.' << c.ms);
        // Example: 15:04:09.007 gives 54000000 + 240000 + 9000 + 7 = 54249007 ms.
        const double ms = c.h * 3600000.0 + c.m * 60000.0 + c.s * 1000.0 + c.ms;
        // Exactly one division, so no rounding beyond it.
        EXPECT_EQ(MakeTime(c.h, c.m, c.s, c.ms), ms / 86400000.0);
    }
    // 21600000 / 86400000 is exactly 0.25, and 43200000 / 86400000 is exactly 0.5.
    EXPECT_EQ(MakeTime(6, 0, 0, 0), 0.25);
    EXPECT_EQ(MakeTime(12, 0, 0, 0), 0.5);
}

TEST(MakeTime, RejectsPartsOutOfRange) {
    // Each call sets one part to one past its largest value: 24, 60, 60 and 1000.
    EXPECT_CONVERT_ERROR(MakeTime(24, 0, 0, 0), kTimeEncode);
    EXPECT_CONVERT_ERROR(MakeTime(0, 60, 0, 0), kTimeEncode);
    EXPECT_CONVERT_ERROR(MakeTime(0, 0, 60, 0), kTimeEncode);
    EXPECT_CONVERT_ERROR(MakeTime(0, 0, 0, 1000), kTimeEncode);
}

// ---------------------------------------------------------------- splitting

// Walks every day from 1 January of year 1 to 31 December 9999 with its own
// calendar and checks making, splitting and the weekday against it.
TEST(SplitDate, EveryDayOfTheYearsOneToNineThousandNineHundredNinetyNine) {
    // The test keeps its own month lengths and leap rule, so it does not rely on MonthLength or
    // YearIsLeap.
    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This is the value of 1 January of year 1, the first day of the range.
    double expected = -693593;
    // Weekdays count 0 for Sunday, the same as WeekdayOf.
    int weekday = 1;  // 1 January of year 1 was a Monday
    // The outer loop stops at the next year boundary after 10 failures, so a systematic error does
    // not flood the output.
    int failures = 0;
    for (int year = 1; year <= 9999 && failures < 10; ++year) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        for (int month = 1; month <= 12; ++month) {
            const int length = lengths[month - 1] + (leap && month == 2 ? 1 : 0);
            for (int day = 1; day <= length; ++day) {
                // Starting from 1e9 shows up a TryMakeDate that reports success without writing
                // the value.
                TDateTime value = 1e9;
                const bool made = TryMakeDate(year, month, day, value);
                const DateParts plain = SplitDate(expected);
                // At puts the 0.999 fraction on the same side of zero as the day, so the split
                // must ignore the time of day both before and after 1899.
                const DateParts late = SplitDate(At(expected, 0.999));
                // All checks for one day are combined into one flag so each bad day gives a single
                // failure line.
                const bool ok = made && value == expected && plain == Parts(year, month, day) &&
                                late == plain && WeekdayOf(expected) == weekday;
                if (!ok) {
                    ADD_FAILURE() << "day " << day << '.' << month << '.' << year << " made "
                                  << made << " value " << value << " expected " << expected
                                  << " split " << plain.day << '.' << plain.month << '.'
                                  << plain.year << " weekday " << WeekdayOf(expected);
                    ++failures;
                }
                expected += 1;
                // Saturday, 6, wraps round to Sunday, 0.
                weekday = (weekday + 1) % 7;
            }
            TDateTime unused = 0;
            // The day after the last of each month must be rejected.
            if (TryMakeDate(year, month, length + 1, unused)) {
                ADD_FAILURE() << "day " << length + 1 << " accepted in " << month << '.' << year;
                ++failures;
            }
        }
    }
    // After the loop, expected is one past the last day, so this checks that the walk ended
    // exactly on 31 December 9999; an early stop fails here as well.
    EXPECT_EQ(expected - 1, 2958465.0);
}

TEST(SplitDate, NegativeValuesTakeTheWholePartTowardZero) {
    // The whole part is taken toward zero and the fraction's size is the time: -1.25 is day -1, 29
    // December 1899, at 0.25 of a day, 06:00.
    EXPECT_EQ(SplitDate(-1.25), Parts(1899, 12, 29));
    EXPECT_EQ(SplitTime(-1.25), Clock(6, 0, 0, 0));
    // -0.5 truncates to day 0, so it is 30 December 1899 12:00, the same as 0.5.
    EXPECT_EQ(SplitDate(-0.5), Parts(1899, 12, 30));
    EXPECT_EQ(SplitTime(-0.5), Clock(12, 0, 0, 0));
    EXPECT_EQ(SplitDate(0.5), Parts(1899, 12, 30));
    EXPECT_EQ(SplitDate(-1.0), Parts(1899, 12, 29));
    EXPECT_EQ(SplitTime(-1.0), Clock(0, 0, 0, 0));
}

TEST(SplitDate, DaysBeforeYearOneSplitAsZeros) {
    // -693593 is 1 January of year 1; -693593.5 also truncates to it.
    EXPECT_EQ(SplitDate(-693593), Parts(1, 1, 1));
    EXPECT_EQ(SplitDate(-693593.5), Parts(1, 1, 1));  // 1 January of year 1, 12:00
    // Values before year 1 give all zeros instead of raising.
    EXPECT_EQ(SplitDate(-693594), Parts(0, 0, 0));
    EXPECT_EQ(SplitDate(-693600.75), Parts(0, 0, 0));
    // Far below the range: 2^31 days before 8 March 2005.
    EXPECT_EQ(SplitDate(-2147483648.0 + 38419), Parts(0, 0, 0));
}

TEST(SplitDate, DaysAfterYear9999KeepCounting) {
    // 2958466 is one day past 31 December 9999.
    EXPECT_EQ(SplitDate(2958466), Parts(10000, 1, 1));
    // Year 10000 is a multiple of 400 and so has 366 days, which brings 2958465 + 366 to 31
    // December 10000.
    EXPECT_EQ(SplitDate(2958465 + 366), Parts(10000, 12, 31));
    // Beyond 31 December 65535 the year no longer fits its 16 bits.
    EXPECT_EQ(SplitDate(3e7), Parts(0, 0, 0));
}

TEST(SplitTime, ClockParts) {
    // Fifteen hours after midnight plus a few seconds and milliseconds.
    const TDateTime noon_and_a_bit = D(2005, 3, 8) + MakeTime(15, 4, 9, 7);
    EXPECT_EQ(SplitDate(noon_and_a_bit), Parts(2005, 3, 8));
    EXPECT_EQ(SplitTime(noon_and_a_bit), Clock(15, 4, 9, 7));
    EXPECT_EQ(SplitTime(D(2005, 3, 8) + MakeTime(23, 59, 59, 999)), Clock(23, 59, 59, 999));
    EXPECT_EQ(SplitTime(0.25), Clock(6, 0, 0, 0));
    // 5 May 1600 is a negative value, so subtracting the fraction writes 09:30:00.250 on that day;
    // SplitTime reads the fraction's size.
    EXPECT_EQ(SplitTime(D(1600, 5, 5) - MakeTime(9, 30, 0, 250)), Clock(9, 30, 0, 250));
}

TEST(SplitTime, RoundsToTheNearestMillisecond) {
    const TDateTime day = D(2005, 3, 8);
    // Less than half a millisecond before midnight: 00:00 of the next day.
    EXPECT_EQ(SplitDate(day + 1 - 1e-9), Parts(2005, 3, 9));
    // 1e-9 day is 0.0864 ms, so the value rounds up to a whole day.
    EXPECT_EQ(SplitTime(day + 1 - 1e-9), Clock(0, 0, 0, 0));
    // More than half a millisecond before midnight stays on the day.
    EXPECT_EQ(SplitDate(day + 1 - 1e-8), Parts(2005, 3, 8));
    // 1e-8 day is 0.864 ms: 86400000 - 0.864 = 86399999.136 ms rounds to 86399999, which is
    // 23:59:59.999.
    EXPECT_EQ(SplitTime(day + 1 - 1e-8), Clock(23, 59, 59, 999));
    // Rounding comes before the split: -0.999999999 rounds to -1 day exactly,
    // which is 29 December 1899 00:00.
    EXPECT_EQ(SplitDate(-1 + 1e-9), Parts(1899, 12, 29));
    // Because rounding comes first, the time is midnight and not just before midnight.
    EXPECT_EQ(SplitTime(-1 + 1e-9), Clock(0, 0, 0, 0));
    // Exactly 10:00 plus 0.4 ms rounds down, and plus 0.6 ms rounds up to the next millisecond.
    EXPECT_EQ(SplitTime(MakeTime(10, 0, 0, 0) + 0.4 / 86400000.0), Clock(10, 0, 0, 0));
    EXPECT_EQ(SplitTime(MakeTime(10, 0, 0, 0) + 0.6 / 86400000.0), Clock(10, 0, 0, 1));
}

TEST(SplitTime, ExactHalfMillisecondsRoundToEven) {
    // 1/2048 day is exactly 42187.5 ms, 3/2048 day exactly 126562.5 ms.
    EXPECT_EQ(SplitTime(1.0 / 2048), Clock(0, 0, 42, 188));
    // 126562.5 ties to the even 126562, which is 2 min 6 s 562 ms.
    EXPECT_EQ(SplitTime(3.0 / 2048), Clock(0, 2, 6, 562));
    EXPECT_EQ(SplitTime(D(2005, 3, 8) + 3.0 / 2048), Clock(0, 2, 6, 562));
    // A negative value splits the same way as its positive twin, and it still truncates to day 0.
    EXPECT_EQ(SplitTime(-3.0 / 2048), Clock(0, 2, 6, 562));
    EXPECT_EQ(SplitDate(-3.0 / 2048), Parts(1899, 12, 30));
}

TEST(WholePart, TruncatesTowardZero) {
    // WholePart returns a 64-bit whole number taken toward zero.
    EXPECT_EQ(WholePart(2.9), 2);
    EXPECT_EQ(WholePart(-2.9), -2);
    EXPECT_EQ(WholePart(-0.5), 0);
    EXPECT_EQ(WholePart(2958465.999), 2958465);
    // 315537811200 is 3652058 days times 86400 s, well past 32 bits.
    EXPECT_EQ(WholePart(315537811200.0), INT64_C(315537811200));
    // Values beyond 64 bits are clamped to the limits, and NaN gives 0.
    EXPECT_EQ(WholePart(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(WholePart(-1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(WholePart(std::nan("")), 0);
}

TEST(WeekdayOf, CountsFromSunday) {
    // 6 March 2005 is a Sunday, so 8 March is 2 and 12 March is 6.
    EXPECT_EQ(WeekdayOf(D(2005, 3, 6)), 0);  // Sunday
    EXPECT_EQ(WeekdayOf(D(2005, 3, 8)), 2);  // Tuesday
    // The time of day does not move the weekday.
    EXPECT_EQ(WeekdayOf(D(2005, 3, 12) + 0.9), 6);
    EXPECT_EQ(WeekdayOf(0), 6);              // 30 December 1899, a Saturday
    EXPECT_EQ(WeekdayOf(-1.25), 5);          // 29 December 1899 06:00, a Friday
}

// ---------------------------------------------------------------- shifting

TEST(AddDays, MovesByWholeDaysAndKeepsTheTime) {
    // 38419.75 is 8 March 2005 18:00; the .75 stays.
    EXPECT_EQ(AddDays(38419.75, 1), 38420.75);
    EXPECT_EQ(AddDays(38419, -38419), 0.0);
    // Past 31 December 9999 and far before year 1 are accepted.
    EXPECT_EQ(AddDays(D(9999, 12, 31), 1), 2958466.0);
    // The 32-bit extremes are added exactly as doubles.
    EXPECT_EQ(AddDays(38419, std::numeric_limits<std::int32_t>::min()), 38419.0 - 2147483648.0);
    EXPECT_EQ(AddDays(38419, std::numeric_limits<std::int32_t>::max()), 38419.0 + 2147483647.0);
}

TEST(AddWeeks, MovesBySevenDaysPerWeek) {
    EXPECT_EQ(AddWeeks(D(2004, 2, 29), 1), D(2004, 3, 7));
    // Two weeks back: 38419.5 - 14 = 38405.5, with the half day kept.
    EXPECT_EQ(AddWeeks(38419.5, -2), 38405.5);
    EXPECT_EQ(AddWeeks(D(9999, 12, 31), 1), 2958472.0);
}

TEST(AddWeeks, CountsTheDaysBeyondThirtyTwoBits) {
    // 7 * n does not fit 32 bits from 306783379 weeks on; the day count is
    // the true product (exact in a double), never a wrapped one.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Example: 306783378 * 7 = 2147483646 still fits, and 306783379 * 7 = 2147483653 passes 2^31 -
    // 1 = 2147483647.
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int32_t weeks;
        double days;
    } cases[] = {
        {306783378, 2147483646.0},   // the last that fits
        {306783379, 2147483653.0},   // just past 2^31 / 7
        {-306783379, -2147483653.0},
        {613566756, 4294967292.0},   // 32 bits would keep -4
        {613566757, 4294967299.0},   // 32 bits would keep 3
        {kMax, 7.0 * 2147483647.0},
        {kMin, -7.0 * 2147483648.0},
    };
    for (const auto& c : cases) {
        // Every expected sum is exact in a double, so equality holds without tolerance.
        EXPECT_EQ(AddWeeks(38419, c.weeks), 38419.0 + c.days) << c.weeks;
    }
}

// A start date, a month count n and the expected date after AddMonths.
struct MonthShift {
    int year, month, day;
    int n;
    int to_year, to_month, to_day;
};

class AddMonthsTable : public testing::TestWithParam<MonthShift> {};

TEST_P(AddMonthsTable, ClampsTheDayToTheTargetMonth) {
    const MonthShift& c = GetParam();
    // Both sides are built with D, so an expected date must exist itself.
    EXPECT_EQ(AddMonths(D(c.year, c.month, c.day), c.n), D(c.to_year, c.to_month, c.to_day));
}

// Examples: 1 January of year 1 plus 119987 months is month index 119987 = 9998 * 12 + 11, which
// is December 9999; 31 December 1899 plus 2 months clamps to 28 February 1900.
INSTANTIATE_TEST_SUITE_P(
    Examples, AddMonthsTable,
    testing::Values(MonthShift{2005, 1, 31, 1, 2005, 2, 28}, MonthShift{2004, 1, 31, 1, 2004, 2, 29},
                    MonthShift{2005, 3, 31, -1, 2005, 2, 28}, MonthShift{2005, 1, 15, -13, 2003, 12, 15},
                    MonthShift{2005, 12, 15, 1, 2006, 1, 15}, MonthShift{2005, 5, 31, -15, 2004, 2, 29},
                    MonthShift{2005, 3, 8, 0, 2005, 3, 8}, MonthShift{2005, 1, 15, -1, 2004, 12, 15},
                    MonthShift{2005, 1, 15, -12, 2004, 1, 15}, MonthShift{2005, 12, 31, 12, 2006, 12, 31},
                    MonthShift{2005, 11, 30, 14, 2007, 1, 30}, MonthShift{2005, 10, 31, -20, 2004, 2, 29},
                    MonthShift{1, 1, 1, 119987, 9999, 12, 1}, MonthShift{9999, 12, 31, -119987, 1, 1, 31},
                    MonthShift{1899, 12, 31, 2, 1900, 2, 28}));

TEST(AddMonths, KeepsTheTimeOfDay) {
    // The 0.75 fraction survives the clamp from 31 January to 28 February.
    EXPECT_EQ(AddMonths(D(2005, 1, 31) + 0.75, 1), D(2005, 2, 28) + 0.75);
    EXPECT_EQ(AddMonths(38419.75, 0), 38419.75);
    // Before 30 December 1899 the time is a negative fraction: r - f.
    EXPECT_EQ(AddMonths(-10.25, -1), D(1899, 11, 20) - 0.25);
    EXPECT_EQ(AddMonths(-1.25, 0), -1.25);
    // Crossing 30 December 1899 in either direction.
    EXPECT_EQ(AddMonths(-1.25, 1), D(1900, 1, 29) + 0.25);
    EXPECT_EQ(AddMonths(D(1900, 1, 15) + 0.25, -2), D(1899, 11, 15) - 0.25);
    // -0.5 is 30 December 1899 12:00 like 0.5; the result is written as 0.5.
    EXPECT_EQ(AddMonths(-0.5, 0), 0.5);
    // The 12:00 fraction goes on top of 30 January 1900.
    EXPECT_EQ(AddMonths(-0.5, 1), D(1900, 1, 30) + 0.5);
}

TEST(AddMonths, RaisesWhenTheYearLeavesOneToNineThousandNineHundredNinetyNine) {
    // One month past December 9999 reaches year 10000 and raises; one month before January of year
    // 1 reaches year 0.
    EXPECT_CONVERT_ERROR(AddMonths(D(9999, 12, 15), 1), kDateEncode);
    EXPECT_CONVERT_ERROR(AddMonths(D(1, 1, 15), -1), kDateEncode);
    EXPECT_CONVERT_ERROR(AddMonths(D(2005, 3, 8), 12 * 8000), kDateEncode);
    // The 32-bit extremes raise; they do not wrap to a small shift.
    EXPECT_CONVERT_ERROR(AddMonths(D(2005, 3, 8), std::numeric_limits<std::int32_t>::max()),
                         kDateEncode);
    EXPECT_CONVERT_ERROR(AddMonths(D(2005, 3, 8), std::numeric_limits<std::int32_t>::min()),
                         kDateEncode);
    // Just inside the range: 30 November 9999 plus one month needs no clamp.
    EXPECT_EQ(AddMonths(D(9999, 11, 30), 1), D(9999, 12, 30));
    EXPECT_EQ(AddMonths(D(1, 2, 28), -1), D(1, 1, 28));
}

TEST(AddYears, TwelveMonthsPerYear) {
    EXPECT_EQ(AddYears(D(2004, 2, 29), 1), D(2005, 2, 28));  // 29 February clamps
    EXPECT_EQ(AddYears(D(2004, 2, 29), -1), D(2003, 2, 28));
    EXPECT_EQ(AddYears(D(2004, 2, 29), 4), D(2008, 2, 29));
    EXPECT_EQ(AddYears(D(2004, 2, 29), 0), D(2004, 2, 29));
    EXPECT_EQ(AddYears(D(2005, 3, 8) + 0.25, -5), D(2000, 3, 8) + 0.25);
    // From year 1 to year 9999 is allowed.
    EXPECT_EQ(AddYears(D(1, 1, 1), 9998), D(9999, 1, 1));
    // Any result outside years 1 to 9999 raises the date error.
    EXPECT_CONVERT_ERROR(AddYears(D(9999, 12, 31), 1), kDateEncode);
    EXPECT_CONVERT_ERROR(AddYears(D(1, 1, 1), -1), kDateEncode);
    EXPECT_CONVERT_ERROR(AddYears(D(2005, 3, 8), 8000), kDateEncode);
}

TEST(AddYears, RaisesForYearCountsWhoseMonthsDoNotFitThirtyTwoBits) {
    // 12 * n kept to 32 bits would be a small shift (in brackets); the true
    // shift leaves the calendar.
    const std::int32_t cases[] = {
        178956971,                                // just past 2^31 / 12 (-2^31 + 4)
        -178956971,                               // (2^31 - 4)
        357913941,                                // (-4)
        357913942,                                // (8)
        -357913942,                               // (-8)
        1073741825,                               // (12)
        std::numeric_limits<std::int32_t>::max(),  // (-12)
        std::numeric_limits<std::int32_t>::min(),  // (0)
    };
    for (const std::int32_t years : cases) {
        SCOPED_TRACE(years);
        // Every case raises the same error as an in-range overflow.
        EXPECT_CONVERT_ERROR(AddYears(D(2005, 3, 8), years), kDateEncode);
    }
}

// ---------------------------------------------------------------- spans

TEST(SpanInDays, IsTheAbsoluteDifference) {
    // Order does not matter: both argument orders give 1.5.
    EXPECT_EQ(SpanInDays(38419, 38420.5), 1.5);
    EXPECT_EQ(SpanInDays(38420.5, 38419), 1.5);
    // The result is the plain difference of the stored numbers: 0.5 - (-1.25) = 1.75.
    EXPECT_EQ(SpanInDays(-1.25, 0.5), 1.75);
    EXPECT_EQ(SpanInDays(7, 7), 0.0);
}

// Two values and the expected whole years, months, weeks and days between them.
struct CountCase {
    TDateTime a, b;
    int years, months, weeks, days;
};

TEST(CountWhole, UnitsAreCountedIndependently) {
    // The expected counts match the span in days divided by 365.25, 30.4375 and 7, then truncated.
    // Example: 365 days gives 365 / 30.4375 ≈ 11.99, so 11 months, and 365 / 365.25 < 1, so 0
    // years; 366 days give 1 year and 12 months.
    const CountCase cases[] = {
        {D(2001, 1, 1), D(2002, 1, 1), 0, 11, 52, 365},
        {D(2004, 1, 1), D(2005, 1, 1), 1, 12, 52, 366},
        {D(2001, 1, 1), D(2005, 1, 1), 4, 48, 208, 1461},
        {D(2005, 3, 8), D(2005, 3, 8) + 0.99, 0, 0, 0, 0},
        {D(2005, 3, 8) + 0.5, D(2005, 3, 15), 0, 0, 0, 6},
        {D(2005, 3, 8), D(2005, 4, 7) + 0.5, 0, 1, 4, 30},
        {D(1, 1, 1), D(9999, 12, 31), 9998, 119985, 521722, 3652058},
    };
    for (const auto& c : cases) {
        // Each case runs in both orders, so the counts do not depend on which value comes first.
        for (const bool swapped : {false, true}) {
            const TDateTime a = swapped ? c.b : c.a;
            const TDateTime b = swapped ? c.a : c.b;
            SCOPED_TRACE(testing::Message() << a << " to " << b);
            EXPECT_EQ(CountWholeYears(a, b), c.years);
            EXPECT_EQ(CountWholeMonths(a, b), c.months);
            EXPECT_EQ(CountWholeWeeks(a, b), c.weeks);
            EXPECT_EQ(CountWholeDays(a, b), c.days);
        }
    }
}

TEST(CountWholeSeconds, TruncatesTheProduct) {
    const TDateTime jan1 = D(2005, 1, 1);
    // One day is 86400 s in either order.
    EXPECT_EQ(CountWholeSeconds(jan1, jan1 + 1), 86400);
    EXPECT_EQ(CountWholeSeconds(jan1 + 1, jan1), 86400);
    // 01:00:30 as the clock gives it lies a hair below 3630 seconds.
    EXPECT_EQ(CountWholeSeconds(jan1, 38353 + 3630 / 86400.0), 3629);
    // Half a day is exactly 43200 s.
    EXPECT_EQ(CountWholeSeconds(0, 0.5), 43200);
    // The count over the whole range needs 64 bits.
    EXPECT_EQ(CountWholeSeconds(D(1, 1, 1), D(9999, 12, 31)), INT64_C(315537811200));
}

TEST(CompareDays, ComparesByCalendarDay) {
    const TDateTime jan1 = D(2005, 1, 1);
    // 10:00 and 23:00 on one day compare equal, because only the calendar day counts.
    EXPECT_EQ(CompareDays(jan1 + 10 / 24.0, jan1 + 23 / 24.0), 0);
    EXPECT_EQ(CompareDays(jan1 + 23 / 24.0, jan1 + 10 / 24.0), 0);
    // 31 December 2004 23:59 is still an earlier day than 1 January 2005 00:00.
    EXPECT_EQ(CompareDays(jan1 - 1 + MakeTime(23, 59, 0, 0), jan1), -1);
    EXPECT_EQ(CompareDays(jan1, jan1 - 1 + MakeTime(23, 59, 0, 0)), 1);
    EXPECT_EQ(CompareDays(jan1, jan1), 0);
    // -0.25 and 0.25 are both 30 December 1899 06:00.
    EXPECT_EQ(CompareDays(-0.25, 0.25), 0);
    // -1.25 truncates to 29 December 1899 and -0.5 to 30 December 1899, so the first value is the
    // earlier day.
    EXPECT_EQ(CompareDays(-1.25, -0.5), -1);
    EXPECT_EQ(CompareDays(-0.5, -1.25), 1);
    EXPECT_EQ(CompareDays(D(1, 1, 1), D(9999, 12, 31)), -1);
}

}  // namespace
}  // namespace orv
