// The words of a note's countdown: the time left or gone as a clock, and the
// Russian words around a count of days ("Осталось 3 дня...",
// "Прошел 21 день..."). Every result is UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "dateengine/datetime.h"

namespace orv {

// A span of seconds as hours:minutes:seconds. Hours are never folded into
// days and take as many digits as they need; each part below 10 has one
// leading zero: 0 -> "00:00:00", 86400 -> "24:00:00", 360000 -> "100:00:00".
// A negative span is written as its magnitude after a "-": -61 ->
// "-00:01:01" (the whole 64-bit range, the least value included).
std::string ClockText(std::int64_t seconds);

// The whole seconds between a clock reading and the start of a day, for the
// countdown's clock: the span is first rounded to whole milliseconds (what a
// clock reading holds), so that the error of the floating-point values never
// takes a second off: at 22:00:00 the start of yesterday is 46:00:00 away,
// not 45:59:59. Never negative.
std::int64_t ClockSpanSeconds(TDateTime now, TDateTime day_start);

// " день...", " дня..." or " дней..." as Russian agrees with the count:
// 11..14 in the last two digits take " дней...", otherwise a last digit 1
// takes " день...", 2..4 take " дня...", 0 and 5..9 take " дней...".
// Empty for a negative count.
std::string DayWord(std::int32_t days);

// A count of days with its noun as Russian agrees with the count, by the
// rule of DayWord: "1 день", "3 дня", "5 дней", "11 дней", "21 день".
// Empty for a negative count.
std::string DaysText(std::int32_t days);

// "Остался " before a count ending in 1 but not in 11 (1, 21, 101),
// "Осталось " before any other (0, 2..20, 111); empty for a negative count.
std::string RemainWord(std::int32_t days);

// "Прошел " or "Прошло " by the same rule as RemainWord.
std::string PassedWord(std::int32_t days);

}  // namespace orv
