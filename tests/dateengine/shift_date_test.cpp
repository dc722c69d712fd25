// Shifting a date by an amount of days, weeks, months or years.
#include "dateengine/shift_date.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "dateengine/date_text.h"
#include "dateengine/errors.h"
#include "support/test_locales.h"

namespace orv {
namespace {

// Checks ShiftDate and ShiftDateText against tables of cases. Each row gives an amount, a unit, an
// operation and a base date, and expects one of four outcomes: a date, EIntOverflow, EConvertError
// or no value. Month and year shifts clamp to the month's last day, so 31.01.2005 plus one month
// is 28.02.2005, and 29.02.2004 plus one year is 28.02.2005. An unknown operation shifts by zero,
// while an unknown unit gives no value. Tests that format dates install the Russian test locale
// first.
TDateTime D(int y, int m, int d) { return MakeDate(y, m, d); }

TEST(ShiftDate, UnitsOperationsAndSigns) {
    // The 521722-week rows are the largest whole-week shift across the calendar. 521722 × 7 =
    // 3652054 days, four short of the 3652058 days from 01.01.0001 to 31.12.9999, so 01.01.0001
    // lands on 27.12.9999.
    const struct {
        std::int32_t amount;
        int unit, operation;
        TDateTime base, expected;
    } cases[] = {
        {1, kShiftMonths, kShiftAdd, D(2005, 1, 31), D(2005, 2, 28)},
        {1, kShiftYears, kShiftAdd, D(2004, 2, 29), D(2005, 2, 28)},
        {1, kShiftWeeks, kShiftAdd, D(2004, 2, 29), D(2004, 3, 7)},
        {0, kShiftYears, kShiftAdd, D(2004, 2, 29), D(2004, 2, 29)},
        {-3, kShiftDays, kShiftSubtract, D(2005, 3, 8), D(2005, 3, 11)},  // minus minus adds
        {-5, kShiftDays, kShiftAdd, D(2005, 3, 8), D(2005, 3, 3)},
        {16, kShiftDays, kShiftSubtract, D(2005, 3, 17), D(2005, 3, 1)},
        {7, kShiftDays, 2, D(2005, 3, 8), D(2005, 3, 8)},  // an unknown operation shifts by 0
        {std::numeric_limits<std::int32_t>::min(), kShiftDays, 2, D(2005, 3, 8), D(2005, 3, 8)},
        // The longest shifts that stay in the years 1 to 9999.
        {521722, kShiftWeeks, kShiftAdd, D(1, 1, 1), D(9999, 12, 27)},
        {521722, kShiftWeeks, kShiftSubtract, D(9999, 12, 31), D(1, 1, 5)},
        {9998, kShiftYears, kShiftAdd, D(1, 1, 1), D(9999, 1, 1)},
        {9998, kShiftYears, kShiftSubtract, D(9999, 12, 31), D(1, 12, 31)},
        {-9998, kShiftYears, kShiftAdd, D(9999, 2, 28), D(1, 2, 28)},
    };
    for (const auto& c : cases) {
        // The rows carry no names, so the trace labels a failing row by its amount, unit and
        // operation.
        SCOPED_TRACE(testing::Message() << c.amount << " unit " << c.unit << " op " << c.operation);
        const auto result = ShiftDate(c.amount, c.unit, c.operation, c.base);
        // Every row here must produce a date. ASSERT ends the test at the first empty result,
        // before *result is read.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
    }
}

// kMin is the one 32-bit amount whose negation does not fit in 32 bits. Subtracting it must raise
// EIntOverflow for every unit, even days. Adding the same amount in the next test must raise
// EConvertError instead.
TEST(ShiftDate, TheCheckedProductOverflowsOnlyForTheSmallestAmountSubtracted) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    for (int unit : {kShiftDays, kShiftWeeks, kShiftMonths, kShiftYears}) {
        SCOPED_TRACE(unit);
        try {
            ShiftDate(kMin, unit, kShiftSubtract, D(2005, 3, 8));
            // Reached only if ShiftDate returned normally.
            ADD_FAILURE() << "no overflow";
        } catch (const EIntOverflow& e) {
            EXPECT_STREQ(e.what(), "Integer overflow");
        }
    }
}

// Every row must raise EConvertError, including rows whose 7·n or 12·n product overflows 32 bits.
// A wrapped product must never turn into an in-range date.
TEST(ShiftDate, AResultOutsideTheYearsOneTo9999RaisesForEveryUnit) {
    const test::TableLocaleSource source = test::RussianLocale();
    test::ScopedLocale russian(source);  // a wrong date is shown as dd.mm.yyyy
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int32_t amount;
        int unit, operation;
        TDateTime base;
    } cases[] = {
        {1, kShiftDays, kShiftAdd, D(9999, 12, 31)},
        {-1, kShiftDays, kShiftAdd, D(1, 1, 1)},
        {kMin, kShiftDays, kShiftAdd, D(2005, 3, 8)},
        {1, kShiftWeeks, kShiftAdd, D(9999, 12, 28)},
        {1, kShiftMonths, kShiftAdd, D(9999, 12, 1)},
        {8000, kShiftYears, kShiftAdd, D(2005, 3, 8)},
        {kMax, kShiftWeeks, kShiftAdd, D(2005, 3, 8)},
        // Shifts whose 7*n days or 12*n months do not fit 32 bits: the true
        // result is far outside the calendar, whatever 32 bits would keep of
        // the product (2^32 + 3 days, 2^32 + 8 months, -4, 0, 12, ...).
        {613566757, kShiftWeeks, kShiftAdd, D(2005, 1, 31)},
        {613566757, kShiftWeeks, kShiftSubtract, D(2005, 1, 31)},
        {613566756, kShiftWeeks, kShiftAdd, D(2005, 1, 31)},
        {306783379, kShiftWeeks, kShiftAdd, D(2005, 1, 31)},  // just past 2^31 / 7
        {306783379, kShiftWeeks, kShiftSubtract, D(2005, 1, 31)},
        {kMax, kShiftWeeks, kShiftSubtract, D(2005, 3, 8)},
        {kMin, kShiftWeeks, kShiftAdd, D(2005, 3, 8)},
        {357913942, kShiftYears, kShiftAdd, D(2005, 1, 31)},
        {357913942, kShiftYears, kShiftSubtract, D(2005, 1, 31)},
        {357913941, kShiftYears, kShiftAdd, D(2005, 1, 31)},
        {178956971, kShiftYears, kShiftAdd, D(2005, 1, 31)},  // just past 2^31 / 12
        {178956971, kShiftYears, kShiftSubtract, D(2005, 1, 31)},
        {kMax, kShiftYears, kShiftAdd, D(2005, 3, 8)},
        {kMax, kShiftYears, kShiftSubtract, D(2005, 3, 8)},
        {kMin, kShiftYears, kShiftAdd, D(2005, 3, 8)},
        {kMax, kShiftMonths, kShiftAdd, D(2005, 3, 8)},
        {kMax, kShiftMonths, kShiftSubtract, D(2005, 3, 8)},
        {kMin, kShiftMonths, kShiftAdd, D(2005, 3, 8)},
        {kMax, kShiftDays, kShiftAdd, D(2005, 3, 8)},
        {kMax, kShiftDays, kShiftSubtract, D(2005, 3, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " unit " << c.unit << " op " << c.operation);
        // Declared outside EXPECT_THROW so that, when no exception comes, the wrongly returned
        // date can be printed.
        std::optional<TDateTime> result;
        EXPECT_THROW(result = ShiftDate(c.amount, c.unit, c.operation, c.base), EConvertError);
        if (result) {
            ADD_FAILURE() << "gave " << FormatDateText(*result);
        }
    }
    // The last days that still fit.
    EXPECT_EQ(ShiftDate(1, kShiftDays, kShiftAdd, D(9999, 12, 30)), D(9999, 12, 31));
    EXPECT_EQ(ShiftDate(1, kShiftDays, kShiftSubtract, D(1, 1, 2)), D(1, 1, 1));
}

TEST(ShiftDateText, WritesTheDateTextOrNothingForAnUnknownUnit) {
    const test::TableLocaleSource source = test::RussianLocale();
    test::ScopedLocale russian(source);
    EXPECT_EQ(ShiftDateText(1, kShiftMonths, kShiftAdd, D(2005, 1, 31)), "28.02.2005");
    // Unit 4 is treated as unknown here, so the text is empty. With unit -1, ShiftDate itself
    // returns an empty optional rather than throwing.
    EXPECT_EQ(ShiftDateText(1, 4, kShiftAdd, D(2005, 1, 31)), "");
    EXPECT_FALSE(ShiftDate(1, -1, kShiftAdd, D(2005, 1, 31)).has_value());
}

}  // namespace
}  // namespace orv
