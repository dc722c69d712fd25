// Shifting a date by an amount of days, weeks, months or years.
#include "dateengine/shift_date.h"

#include <gtest/gtest.h>

#include <limits>

#include "dateengine/date_text.h"
#include "dateengine/errors.h"
#include "support/test_locales.h"

namespace orv {
namespace {

TDateTime D(int y, int m, int d) { return MakeDate(y, m, d); }

TEST(ShiftDate, UnitsOperationsAndSigns) {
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " unit " << c.unit << " op " << c.operation);
        const auto result = ShiftDate(c.amount, c.unit, c.operation, c.base);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
    }
}

TEST(ShiftDate, TheCheckedProductOverflowsOnlyForTheSmallestAmountSubtracted) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    for (int unit : {kShiftDays, kShiftWeeks, kShiftMonths, kShiftYears}) {
        SCOPED_TRACE(unit);
        try {
            ShiftDate(kMin, unit, kShiftSubtract, D(2005, 3, 8));
            ADD_FAILURE() << "no overflow";
        } catch (const EIntOverflow& e) {
            EXPECT_STREQ(e.what(), "Integer overflow");
        }
    }
}

TEST(ShiftDate, AResultOutsideTheYearsOneTo9999RaisesForEveryUnit) {
    const struct {
        std::int32_t amount;
        int unit;
        TDateTime base;
    } cases[] = {
        {1, kShiftDays, D(9999, 12, 31)},
        {-1, kShiftDays, D(1, 1, 1)},
        {std::numeric_limits<std::int32_t>::min(), kShiftDays, D(2005, 3, 8)},
        {1, kShiftWeeks, D(9999, 12, 28)},
        {1, kShiftMonths, D(9999, 12, 1)},
        {8000, kShiftYears, D(2005, 3, 8)},
        {std::numeric_limits<std::int32_t>::max(), kShiftWeeks, D(2005, 3, 8)},  // 7*n wraps, still outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " unit " << c.unit);
        EXPECT_THROW(ShiftDate(c.amount, c.unit, kShiftAdd, c.base), EConvertError);
    }
    // The last days that still fit.
    EXPECT_EQ(ShiftDate(1, kShiftDays, kShiftAdd, D(9999, 12, 30)), D(9999, 12, 31));
    EXPECT_EQ(ShiftDate(1, kShiftDays, kShiftSubtract, D(1, 1, 2)), D(1, 1, 1));
}

TEST(ShiftDateText, WritesTheDateTextOrNothingForAnUnknownUnit) {
    const test::TableLocaleSource source = test::RussianLocale();
    test::ScopedLocale russian(source);
    EXPECT_EQ(ShiftDateText(1, kShiftMonths, kShiftAdd, D(2005, 1, 31)), "28.02.2005");
    EXPECT_EQ(ShiftDateText(1, 4, kShiftAdd, D(2005, 1, 31)), "");
    EXPECT_FALSE(ShiftDate(1, -1, kShiftAdd, D(2005, 1, 31)).has_value());
}

}  // namespace
}  // namespace orv
