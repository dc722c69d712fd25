// Date values and calendar arithmetic.
//
// A TDateTime counts days since 30 December 1899 00:00; the whole part is the
// day and the fraction the time of day. Dates can be made for the years 1 to
// 9999 of the proleptic Gregorian calendar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

using TDateTime = double;

// Day ordinal of 30 December 1899 when 1 January of year 1 is day 1.
inline constexpr std::int32_t kDateDelta = 693594;
inline constexpr std::int64_t kMsPerDay = 86400000;

struct DateParts {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    friend bool operator==(const DateParts&, const DateParts&) = default;
};

struct TimeParts {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;
    friend bool operator==(const TimeParts&, const TimeParts&) = default;
};

// Calendar rules.
inline bool YearIsLeap(int year);
// Days of the month; 0 for a month outside 1 to 12.
inline int MonthLength(int year, int month);
int MonthLengthOf(TDateTime date);
int YearLengthOf(TDateTime date);

// Making and splitting.
inline bool TryMakeDate(int year, int month, int day, TDateTime& date);
TDateTime MakeDate(int year, int month, int day);  // raises EConvertError
TDateTime MakeTime(int hour, int minute, int second, int millisecond);  // raises EConvertError
// A value before 1 January of year 1, or after 31 December 65535 (whose year
// does not fit the 16-bit part), splits as 0, 0, 0.
inline DateParts SplitDate(TDateTime date);
TimeParts SplitTime(TDateTime date);
// Truncation toward zero; saturates outside the 64-bit range, NaN gives 0.
std::int64_t WholePart(double x);
// Weekday of the date's day, 0 for Sunday to 6 for Saturday.
int WeekdayOf(TDateTime date);

// Shifting.
TDateTime AddDays(TDateTime date, std::int32_t n);
TDateTime AddWeeks(TDateTime date, std::int32_t n);
TDateTime AddMonths(TDateTime date, std::int32_t n);  // raises EConvertError
TDateTime AddYears(TDateTime date, std::int32_t n);   // raises EConvertError

// Spans and counts.
double SpanInDays(TDateTime a, TDateTime b);
std::int32_t CountWholeYears(TDateTime a, TDateTime b);
std::int32_t CountWholeMonths(TDateTime a, TDateTime b);
std::int32_t CountWholeWeeks(TDateTime a, TDateTime b);
std::int32_t CountWholeDays(TDateTime a, TDateTime b);
std::int64_t CountWholeSeconds(TDateTime a, TDateTime b);
int CompareDays(TDateTime a, TDateTime b);

// Whole numbers.
std::string FormatWholeNumber(std::int32_t n);
std::int32_t ParseWholeNumber(std::string_view text);  // raises EConvertError

}  // namespace orv

#include "dateengine/datetime_inline.h"
