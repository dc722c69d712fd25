// The notes as an iCalendar file (RFC 5545), for other calendar programs.
//
// The file: UTF-8 without a byte order mark, every line ending in CR LF,
// every line longer than 75 octets folded (RFC 5545 3.1: CR LF and one space,
// the continuation counting the space) before a character, never inside a
// UTF-8 sequence. One VCALENDAR (VERSION:2.0, PRODID kIcalProductId,
// CALSCALE:GREGORIAN) with one all-day VEVENT per note, in the order given:
//
//   UID:<yyyymmdd>@orvanta.notes      stable for the date; a second note of
//                                     the same date (two spellings of its
//                                     section) gets <yyyymmdd>-2@..., and so on
//   DTSTAMP:<yyyymmddThhmmssZ>        the moment given, in UTC
//   DTSTART;VALUE=DATE:<yyyymmdd>
//   DTEND;VALUE=DATE:<the next day>   (DURATION:P1D for 31 December 9999,
//                                     whose next day has no four-digit year)
//   SUMMARY:<text>                    escaped (EscapeIcalText)
//   TRANSP:TRANSPARENT                a note does not make the day busy
//   RRULE:FREQ=YEARLY                 for a yearly note; for 29 February
//                                     RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1,
//                                     the last day of February, which is
//                                     where the program puts it in common years
//   BEGIN:VALARM ... END:VALARM       for a note with a reminder:
//                                     ACTION:DISPLAY, DESCRIPTION:<text>,
//                                     TRIGGER:-P<N>D, or TRIGGER:PT0S on the
//                                     day (a reminder at the start of the
//                                     all-day event, its midnight)
//
// Notes whose date lies outside the years 1 to 9999 are left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dateengine/datetime.h"
#include "notes/note_record.h"

namespace orv {

inline constexpr char kIcalProductId[] = "-//Orvanta//Orvanta notes//RU";
inline constexpr char kIcalUidDomain[] = "@orvanta.notes";

// The iCalendar file of the notes. stamp_utc is the moment of the export in
// UTC (DTSTAMP); raises EConvertError when it lies outside the years 1 to
// 9999.
std::string ExportIcal(const std::vector<Note>& notes, TDateTime stamp_utc);

// TEXT as RFC 5545 3.3.11 writes it: "\" as "\\", ";" as "\;", "," as "\,",
// a line break (CR LF, LF or CR) as "\n". Other control characters, which
// TEXT cannot hold, become spaces (the tab stays).
std::string EscapeIcalText(std::string_view text);

// One content line folded as above, every piece ending in CR LF.
std::string FoldIcalLine(std::string_view line);

}  // namespace orv
