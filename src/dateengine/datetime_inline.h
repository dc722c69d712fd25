// Inline definitions of the calendar conversions, which sit on every hot
// path (splitting, making and shifting dates). Included by datetime.h.
#pragma once

#include <cmath>
#include <cstdint>

namespace orv {
namespace detail {

// Day numbers are converted through a calendar whose years start on 1 March,
// so that February, with its leap day, is the last month of a year (the
// method of Neri and Schneider, "Euclidean affine functions and their
// application to calendar algorithms", 2021). kMarchShift is the number of
// days from 1 March of year 0 to 30 December 1899.
inline constexpr std::int64_t kMarchShift = 693899;
// Last day whose year fits the 16-bit year part: 31 December 65535.
inline constexpr std::int64_t kLastSplittableDay = 23242572;

// Days since 30 December 1899 of a valid calendar date.
constexpr std::int32_t DayNumber(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
    const std::uint32_t jan_feb = month <= 2;
    const std::uint32_t y = year - jan_feb;
    const std::uint32_t m = jan_feb ? month + 12 : month;
    const std::uint32_t century = y / 100;
    const std::uint32_t year_days = 1461 * y / 4 - century + century / 4;
    const std::uint32_t month_days = (979 * m - 2919) / 32;
    return static_cast<std::int32_t>(year_days + month_days + day - 1) -
           static_cast<std::int32_t>(kMarchShift);
}

// Calendar parts of a day number from 1 January of year 1 to
// kLastSplittableDay.
constexpr DateParts PartsOfDay(std::int64_t day_number) {
    const std::uint32_t n = static_cast<std::uint32_t>(day_number + kMarchShift);
    const std::uint32_t n1 = 4 * n + 3;
    const std::uint32_t century = n1 / 146097;
    const std::uint32_t day_of_century = n1 % 146097 / 4;
    const std::uint32_t n2 = 4 * day_of_century + 3;
    const std::uint64_t p2 = std::uint64_t{2939745} * n2;
    const std::uint32_t year_of_century = static_cast<std::uint32_t>(p2 >> 32);
    const std::uint32_t day_of_year = static_cast<std::uint32_t>(p2) / 2939745 / 4;
    const std::uint32_t n3 = 2141 * day_of_year + 197913;
    const std::uint32_t month = n3 >> 16;
    const std::uint32_t day = (n3 & 0xFFFF) / 2141 + 1;
    const std::uint32_t jan_feb = day_of_year >= 306;
    DateParts parts;
    parts.year = static_cast<std::uint16_t>(100 * century + year_of_century + jan_feb);
    parts.month = static_cast<std::uint16_t>(jan_feb ? month - 12 : month);
    parts.day = static_cast<std::uint16_t>(day);
    return parts;
}

static_assert(DayNumber(1900, 1, 1) == 2);
static_assert(DayNumber(2000, 1, 1) == 36526);
static_assert(DayNumber(1, 1, 1) == -693593);
static_assert(DayNumber(9999, 12, 31) == 2958465);
static_assert(DayNumber(65535, 12, 31) == kLastSplittableDay);
static_assert(PartsOfDay(2) == DateParts{1900, 1, 1});
static_assert(PartsOfDay(-693593) == DateParts{1, 1, 1});
static_assert(PartsOfDay(kLastSplittableDay) == DateParts{65535, 12, 31});

// The splitting rule: the value rounded to whole milliseconds, ties to even.
struct SplitMs {
    bool valid;
    std::int64_t day;      // whole days, toward zero
    std::int32_t time_ms;  // time of day, never negative
};

// Values too large for 64-bit milliseconds, and NaN, give no date.
inline SplitMs SplitMillisecondsSlow(double ms) {
    if (!(std::fabs(ms) < 9.0e18)) {
        return {false, 0, 0};
    }
    const std::int64_t total = std::llrint(ms);
    const std::int64_t rest = total % kMsPerDay;
    return {true, total / kMsPerDay, static_cast<std::int32_t>(rest < 0 ? -rest : rest)};
}

inline SplitMs SplitMilliseconds(double value) {
    const double ms = value * static_cast<double>(kMsPerDay);
    // Adding and taking away 2^52 (with the sign of ms) rounds to a whole
    // number in the default rounding mode, to nearest with ties to even, for
    // |ms| < 2^52 (some 52 million days): no call and no branch on the sign.
    constexpr double kShift = 4503599627370496.0;  // 2^52
    if (!(std::fabs(ms) < kShift)) {
        return SplitMillisecondsSlow(ms);
    }
    const double shift = std::copysign(kShift, ms);
    const auto total = static_cast<std::int64_t>((ms + shift) - shift);
    const std::int64_t rest = total % kMsPerDay;
    return {true, total / kMsPerDay, static_cast<std::int32_t>(rest < 0 ? -rest : rest)};
}

}  // namespace detail

inline bool YearIsLeap(int year) {
    // Divisible by 4, and not by 100 unless by 400: given the first, "by 100"
    // is "by 25" and "by 400" is "by 16". Written without short circuits so
    // that it compiles without branches.
    return ((year & 3) == 0) & (((year % 25) != 0) | ((year & 15) == 0));
}

inline int MonthLength(int year, int month) {
    if (static_cast<unsigned>(month - 1) >= 12u) {
        return 0;
    }
    // 31 for January, March, May, July, August, October, December, else 30.
    return month == 2 ? 28 + YearIsLeap(year) : 30 | (month ^ (month >> 3));
}

inline bool TryMakeDate(int year, int month, int day, TDateTime& date) {
    if (static_cast<unsigned>(year - 1) >= 9999u || static_cast<unsigned>(month - 1) >= 12u ||
        static_cast<unsigned>(day - 1) >= static_cast<unsigned>(MonthLength(year, month))) {
        return false;
    }
    date = detail::DayNumber(static_cast<std::uint32_t>(year), static_cast<std::uint32_t>(month),
                             static_cast<std::uint32_t>(day));
    return true;
}

inline DateParts SplitDate(TDateTime date) {
    const detail::SplitMs s = detail::SplitMilliseconds(date);
    if (!s.valid || s.day + kDateDelta < 1 || s.day > detail::kLastSplittableDay) {
        return {};
    }
    return detail::PartsOfDay(s.day);
}

}  // namespace orv
