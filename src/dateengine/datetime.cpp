#include "dateengine/datetime.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "dateengine/errors.h"

namespace orv {
namespace {

// Day numbers are converted through a calendar whose years start on 1 March,
// so that February, with its leap day, is the last month of a year (the
// method of Neri and Schneider, "Euclidean affine functions and their
// application to calendar algorithms", 2021). kMarchShift is the number of
// days from 1 March of year 0 to 30 December 1899.
constexpr std::int64_t kMarchShift = 693899;
// Last day whose year fits the 16-bit year part: 31 December 65535.
constexpr std::int64_t kLastSplittableDay = 23242572;

constexpr std::uint8_t kMonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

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

static_assert(DayNumber(1900, 1, 1) == 2);
static_assert(DayNumber(2000, 1, 1) == 36526);
static_assert(DayNumber(1, 1, 1) == -693593);
static_assert(DayNumber(9999, 12, 31) == 2958465);
static_assert(DayNumber(65535, 12, 31) == kLastSplittableDay);

// Calendar parts of a day number between 1 January of year 1 and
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

static_assert(PartsOfDay(2) == DateParts{1900, 1, 1});
static_assert(PartsOfDay(-693593) == DateParts{1, 1, 1});
static_assert(PartsOfDay(kLastSplittableDay) == DateParts{65535, 12, 31});

// The splitting rule: the value rounded to whole milliseconds, ties to even.
// Values too large for 64-bit milliseconds, and NaN, give no date.
struct SplitMs {
    bool valid;
    std::int64_t day;      // whole days, toward zero
    std::int32_t time_ms;  // time of day, never negative
};

inline SplitMs SplitMilliseconds(TDateTime value) {
    const double ms = value * static_cast<double>(kMsPerDay);
    if (!(std::fabs(ms) < 9.0e18)) {
        return {false, 0, 0};
    }
    const std::int64_t total = std::llrint(ms);
    const std::int64_t day = total / kMsPerDay;
    const std::int64_t rest = total % kMsPerDay;
    return {true, day, static_cast<std::int32_t>(rest < 0 ? -rest : rest)};
}

// The fraction of a value, taken as a positive amount.
inline double PositiveFraction(TDateTime value) {
    return std::fabs(value - std::trunc(value));
}

}  // namespace

bool YearIsLeap(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int MonthLength(int year, int month) {
    if (month < 1 || month > 12) {
        return 0;
    }
    return kMonthDays[YearIsLeap(year) ? 1 : 0][month - 1];
}

int MonthLengthOf(TDateTime date) {
    const DateParts p = SplitDate(date);
    return MonthLength(p.year, p.month);
}

int YearLengthOf(TDateTime date) {
    return YearIsLeap(SplitDate(date).year) ? 366 : 365;
}

bool TryMakeDate(int year, int month, int day, TDateTime& date) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > MonthLength(year, month)) {
        return false;
    }
    date = DayNumber(static_cast<std::uint32_t>(year), static_cast<std::uint32_t>(month),
                     static_cast<std::uint32_t>(day));
    return true;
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
    const std::int32_t ms = hour * 3600000 + minute * 60000 + second * 1000 + millisecond;
    return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

DateParts SplitDate(TDateTime date) {
    const SplitMs s = SplitMilliseconds(date);
    if (!s.valid || s.day + kDateDelta < 1 || s.day > kLastSplittableDay) {
        return {};
    }
    return PartsOfDay(s.day);
}

TimeParts SplitTime(TDateTime date) {
    const SplitMs s = SplitMilliseconds(date);
    const std::int32_t ms = s.time_ms;
    TimeParts t;
    t.hour = static_cast<std::uint16_t>(ms / 3600000);
    t.minute = static_cast<std::uint16_t>(ms / 60000 % 60);
    t.second = static_cast<std::uint16_t>(ms / 1000 % 60);
    t.millisecond = static_cast<std::uint16_t>(ms % 1000);
    return t;
}

std::int64_t WholePart(double x) {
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
    const SplitMs s = SplitMilliseconds(date);
    const std::int64_t r = (s.day + kDateDelta) % 7;
    return static_cast<int>(r < 0 ? r + 7 : r);
}

TDateTime AddDays(TDateTime date, std::int32_t n) {
    return date + n;
}

TDateTime AddWeeks(TDateTime date, std::int32_t n) {
    // 7*n is formed as a 32-bit integer and wraps like one.
    const auto days = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) * 7u);
    return date + days;
}

TDateTime AddMonths(TDateTime date, std::int32_t n) {
    const DateParts p = SplitDate(date);
    std::int64_t year = p.year + n / 12;
    std::int64_t month = p.month + n % 12;
    if (month < 1 || month > 12) {
        const int s = n < 0 ? -1 : 1;
        year += s;
        month -= 12 * s;
    }
    if (year < 1 || year > 9999) {
        throw EConvertError("Invalid argument to date encode");
    }
    // A day that the target month lacks becomes its last day; a month that
    // is still out of range has no days and fails below.
    const int last = MonthLength(static_cast<int>(year), static_cast<int>(month));
    const int day = p.day < last ? p.day : last;
    const TDateTime r = MakeDate(static_cast<int>(year), static_cast<int>(month), day);
    const double f = PositiveFraction(date);
    return r >= 0 ? r + f : r - f;
}

TDateTime AddYears(TDateTime date, std::int32_t n) {
    // 12*n is formed as a 32-bit integer and wraps like one.
    return AddMonths(date, static_cast<std::int32_t>(static_cast<std::uint32_t>(n) * 12u));
}

double SpanInDays(TDateTime a, TDateTime b) {
    return a < b ? b - a : a - b;
}

namespace {
// A count is used as a 32-bit signed integer: its low 32 bits.
inline std::int32_t Low32(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}
}  // namespace

std::int32_t CountWholeYears(TDateTime a, TDateTime b) {
    return Low32(WholePart(SpanInDays(a, b) / 365.25));
}

std::int32_t CountWholeMonths(TDateTime a, TDateTime b) {
    return Low32(WholePart(SpanInDays(a, b) / 30.4375));
}

std::int32_t CountWholeWeeks(TDateTime a, TDateTime b) {
    return Low32(WholePart(SpanInDays(a, b) / 7));
}

std::int32_t CountWholeDays(TDateTime a, TDateTime b) {
    return Low32(WholePart(SpanInDays(a, b)));
}

std::int64_t CountWholeSeconds(TDateTime a, TDateTime b) {
    return WholePart(SpanInDays(a, b) * 86400);
}

int CompareDays(TDateTime a, TDateTime b) {
    if (WholePart(a) == WholePart(b)) {
        return 0;
    }
    return a < b ? -1 : 1;
}

std::string FormatWholeNumber(std::int32_t n) {
    return std::to_string(n);
}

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
            if (wide > 2147483648ull) {
                throw fail();
            }
        }
        if (wide == 2147483648ull && !negative) {
            throw fail();
        }
        value = static_cast<std::uint32_t>(wide);
        if (negative) {
            value = 0u - value;
        }
    }
    if (digits == 0 || i != n) {
        throw fail();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace orv
