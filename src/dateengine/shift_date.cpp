#include "dateengine/shift_date.h"

#include "dateengine/date_text.h"
#include "dateengine/errors.h"

namespace orv {

std::optional<TDateTime> ShiftDate(std::int32_t amount, int unit, int operation, TDateTime base) {
    const std::int32_t sign = operation == kShiftAdd ? 1 : (operation == kShiftSubtract ? -1 : 0);
    std::int32_t n = 0;
    if (__builtin_mul_overflow(amount, sign, &n)) {
        throw EIntOverflow();
    }
    TDateTime result = 0;
    switch (unit) {
    case kShiftDays:
        result = AddDays(base, n);
        break;
    case kShiftWeeks:
        result = AddWeeks(base, n);
        break;
    case kShiftMonths:
        result = AddMonths(base, n);
        break;
    case kShiftYears:
        result = AddYears(base, n);
        break;
    default:
        return std::nullopt;
    }
    // Days and weeks can carry a date out of the calendar; such a date is
    // no result (it could not be written or read back as date text).
    const DateParts p = SplitDate(result);
    TDateTime check = 0;
    if (!TryMakeDate(p.year, p.month, p.day, check)) {
        throw EConvertError("Invalid argument to date encode");
    }
    return result;
}

std::string ShiftDateText(std::int32_t amount, int unit, int operation, TDateTime base) {
    const std::optional<TDateTime> date = ShiftDate(amount, unit, operation, base);
    return date ? FormatDateText(*date) : std::string();
}

}  // namespace orv
