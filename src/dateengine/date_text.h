// Dates and times as text in the user's locale.
#pragma once

#include <string>
#include <string_view>

#include "dateengine/datetime.h"
#include "dateengine/locale_settings.h"

namespace orv {

// Writes value by pattern (letters d m y h n s z t c am/pm a/p ampm aaa,
// quoted text, "/" and ":"), using the given conventions.
std::string ApplyDatePattern(std::string_view pattern, TDateTime value,
                             const LocaleDateSettingsRecord& settings);
// The same with the process-wide LocaleDateSettings.
std::string ApplyDatePattern(std::string_view pattern, TDateTime value);

std::string FormatDateText(TDateTime date);   // ShortDatePattern applied
std::string FormatTimeText(TDateTime value);  // LongTimePattern applied

// Reads a date written in the order of ShortDatePattern; raises EConvertError
// "'<text>' is not a valid date". A year of one or two digits is placed by
// PlaceTwoDigitYear with CenturyWindow.
TDateTime ParseDateText(std::string_view text);
TDateTime ParseDateText(std::string_view text, const LocaleDateSettingsRecord& settings);

// The one rule for a year written with two digits or fewer (0 to 99): the
// year of the hundred years that begin window years before current_year
// which ends in the same two digits. Both date text (CenturyWindow) and the
// date field (DateFieldCenturyWindow) read such years with it.
int PlaceTwoDigitYear(int year, int current_year, int window);

}  // namespace orv
