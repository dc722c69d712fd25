/*
 * Implements the out-of-line date arithmetic on TDateTime day counts: building dates and times
 * from parts, splitting the time of day, shifting by days, weeks, months or years, counting whole
 * spans between two values, and reading and writing 32-bit whole numbers. Bad parts raise
 * EConvertError. Time of day and weekday go through detail::SplitMilliseconds, so they round to
 * whole milliseconds the same way SplitDate does. Month and year shifts share one 64-bit helper,
 * so a count near the 32-bit limit cannot overflow before the year range check.
 */
#include "dateengine/datetime.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "dateengine/errors.h"

namespace orv {
namespace {

// The fraction of a value, taken as a positive amount.
inline double PositiveFraction(TDateTime value) {
    // For -1.25, trunc gives -1, so the fraction is 0.25; a negative day keeps its time of day as
    // a magnitude.
    return std::fabs(value - std::trunc(value));
}

}  // namespace

int MonthLengthOf(TDateTime date) {
    const DateParts p = SplitDate(date);
    return MonthLength(p.year, p.month);
}

int YearLengthOf(TDateTime date) {
    return YearIsLeap(SplitDate(date).year) ? 366 : 365;
}

TDateTime MakeDate(int year, int month, int day) {
    TDateTime date = 0;
    if (!TryMakeDate(year, month, day, date)) {
        throw EConvertError("Invalid argument to date encode");
    }
    return date;
}

TDateTime MakeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999) {
        throw EConvertError("Invalid argument to time encode");
    }
    // The largest legal time, 23:59:59.999, is 86399999 ms, so this fits 32 bits and the result
    // stays below 1; 12:00 gives 43200000 / 86400000 = 0.5.
    const std::int32_t ms = hour * 3600000 + minute * 60000 + second * 1000 + millisecond;
    return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

TimeParts SplitTime(TDateTime date) {
    const detail::SplitMs s = detail::SplitMilliseconds(date);
    const std::int32_t ms = s.time_ms;
    TimeParts t;
    // time_ms is below kMsPerDay, so hour is at most 23; a value that rounds up to a whole day
    // moves into the next day with time 0.
    t.hour = static_cast<std::uint16_t>(ms / 3600000);
    t.minute = static_cast<std::uint16_t>(ms / 60000 % 60);
    t.second = static_cast<std::uint16_t>(ms / 1000 % 60);
    t.millisecond = static_cast<std::uint16_t>(ms % 1000);
    return t;
}

std::int64_t WholePart(double x) {
    // 2^63 is exact in a double, so every x at or above it saturates, and -2^63 itself still
    // converts exactly.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (x < -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(x);
}

int WeekdayOf(TDateTime date) {
    const detail::SplitMs s = detail::SplitMilliseconds(date);
    // Day 0, 30 December 1899, gives 693594 % 7 = 6, Saturday; day 2, 1 January 1900, gives 1,
    // Monday. The correction covers ordinals below zero.
    const std::int64_t r = (s.day + kDateDelta) % 7;
    return static_cast<int>(r < 0 ? r + 7 : r);
}

TDateTime AddDays(TDateTime date, std::int32_t n) {
    return date + n;
}

TDateTime AddWeeks(TDateTime date, std::int32_t n) {
    // 7*n needs more than 32 bits from 306783379 weeks on; it is formed in
    // 64 bits, and a double holds any such product exactly.
    const std::int64_t days = std::int64_t{7} * n;
    return date + static_cast<double>(days);
}

namespace {

// AddMonths for any count of months a 32-bit count of years can make.
TDateTime ShiftMonths(TDateTime date, std::int64_t n) {
    const DateParts p = SplitDate(date);
    // Division and remainder truncate toward zero, so month lands in -10..23, and one step of 12
    // in the direction of n brings it back: March minus 5 months gives -2, so the year drops by
    // one and month becomes 10.
    std::int64_t year = p.year + n / 12;
    std::int64_t month = p.month + n % 12;
    if (month < 1 || month > 12) {
        const int s = n < 0 ? -1 : 1;
        year += s;
        month -= 12 * s;
    }
    // The year is checked while still 64 bits wide, before the casts to int.
    if (year < 1 || year > 9999) {
        throw EConvertError("Invalid argument to date encode");
    }
    // A day that the target month lacks becomes its last day; a month that
    // is still out of range has no days and fails below.
    const int last = MonthLength(static_cast<int>(year), static_cast<int>(month));
    const int day = p.day < last ? p.day : last;
    const TDateTime r = MakeDate(static_cast<int>(year), static_cast<int>(month), day);
    const double f = PositiveFraction(date);
    // A negative date carries its time away from zero, so the fraction is subtracted: 29 December
    // 1899 06:00 stays -1.25.
    return r >= 0 ? r + f : r - f;
}

}  // namespace

TDateTime AddMonths(TDateTime date, std::int32_t n) {
    // n is widened to 64 bits for ShiftMonths.
    return ShiftMonths(date, n);
}

TDateTime AddYears(TDateTime date, std::int32_t n) {
    // 12*n needs more than 32 bits from 178956971 years on.
    return ShiftMonths(date, std::int64_t{12} * n);
}

double SpanInDays(TDateTime a, TDateTime b) {
    // The span never goes negative, so the counts below ignore argument order.
    return a < b ? b - a : a - b;
}

namespace {
// A count is used as a 32-bit signed integer: its low 32 bits.
inline std::int32_t Low32(std::int64_t v) {
    // A count of 4294967301 becomes 5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}
}  // namespace

std::int32_t CountWholeYears(TDateTime a, TDateTime b) {
    // 365.25 is the mean year: 730.5 days count 2 years, 730 days count 1.
    return Low32(WholePart(SpanInDays(a, b) / 365.25));
}

std::int32_t CountWholeMonths(TDateTime a, TDateTime b) {
    // 30.4375 is 365.25 / 12: 60 days count 1 month.
    return Low32(WholePart(SpanInDays(a, b) / 30.4375));
}

std::int32_t CountWholeWeeks(TDateTime a, TDateTime b) {
    return Low32(WholePart(SpanInDays(a, b) / 7));
}

std::int32_t CountWholeDays(TDateTime a, TDateTime b) {
    return Low32(WholePart(SpanInDays(a, b)));
}

std::int64_t CountWholeSeconds(TDateTime a, TDateTime b) {
    // Seconds keep all 64 bits; 1.5 days give 129600.
    return WholePart(SpanInDays(a, b) * 86400);
}

int CompareDays(TDateTime a, TDateTime b) {
    // Whole parts truncate toward zero, so 0.2 and 0.9 are the same day, and so are -0.5 and 0.5;
    // only differing days fall through to a plain comparison.
    if (WholePart(a) == WholePart(b)) {
        return 0;
    }
    return a < b ? -1 : 1;
}

std::string FormatWholeNumber(std::int32_t n) {
    return std::to_string(n);
}

// Accepts leading spaces, one sign, then decimal digits, or hex digits after '$', 'x', 'X', "0x"
// or "0X"; no digits, or anything after them including spaces, raises "'<text>' is not a valid
// integer value".
std::int32_t ParseWholeNumber(std::string_view text) {
    const auto fail = [&]() -> EConvertError {
        return EConvertError(QuotedMessage(text, " is not a valid integer value"));
    };
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const auto is_x = [](char c) { return c == 'x' || c == 'X'; };
    std::uint32_t value = 0;
    std::size_t digits = 0;
    // A '0' starts a hex prefix only when an 'x' follows, so "0" and "012" are read as decimal.
    if (i < n && (text[i] == '$' || is_x(text[i]) || (text[i] == '0' && i + 1 < n && is_x(text[i + 1])))) {
        i += text[i] == '0' ? 2 : 1;
        for (; i < n; ++i, ++digits) {
            const char c = text[i];
            std::uint32_t d;
            if (c >= '0' && c <= '9') {
                d = static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                d = static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                d = static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                break;
            }
            // The test comes before the shift, so up to eight significant hex digits pass:
            // "$FFFFFFFF" gives -1 and "-$1" gives -1 too.
            if (value > 0x0FFFFFFFu) {
                throw fail();
            }
            value = value * 16 + d;
        }
        if (negative) {
            value = 0u - value;
        }
    } else {
        std::uint64_t wide = 0;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            wide = wide * 10 + static_cast<std::uint64_t>(text[i] - '0');
            // 2147483648 is let through only as the magnitude of the most negative value:
            // "-2147483648" passes, while "2147483648" fails just below.
            if (wide > 2147483648ull) {
                throw fail();
            }
        }
        if (wide == 2147483648ull && !negative) {
            throw fail();
        }
        value = static_cast<std::uint32_t>(wide);
        if (negative) {
            // Negation is done unsigned, so a magnitude of 2147483648 stays 2147483648u and
            // converts to the most negative int32.
            value = 0u - value;
        }
    }
    // A bare "$" or "0x" counts no digits and fails here, like an empty text.
    if (digits == 0 || i != n) {
        throw fail();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace orv
