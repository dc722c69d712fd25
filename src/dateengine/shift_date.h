// Shifting a date by an amount of a unit, as the Add/Subtract window does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dateengine/datetime.h"

namespace orv {

enum ShiftUnit : int { kShiftDays = 0, kShiftWeeks = 1, kShiftMonths = 2, kShiftYears = 3 };
enum ShiftOperation : int { kShiftAdd = 0, kShiftSubtract = 1 };

// base shifted by amount units forward (operation 0) or backward
// (operation 1); any other operation shifts by 0. amount times the sign is a
// checked 32-bit product (EIntOverflow). A result outside the years 1 to 9999
// raises EConvertError, whatever the unit. An unknown unit gives no date.
std::optional<TDateTime> ShiftDate(std::int32_t amount, int unit, int operation, TDateTime base);

// The shifted date as date text; the empty text for an unknown unit.
std::string ShiftDateText(std::int32_t amount, int unit, int operation, TDateTime base);

}  // namespace orv
