// Notes from iCalendar files (RFC 5545): ours (ical_export.h) and other
// programs'.
//
// What the reader takes:
// - The file: UTF-8 (a byte order mark in front is passed over), lines
//   ending in CR LF, LF or CR; a line that begins with a space or a tab
//   continues the one before (the line break and that one blank go). Lines
//   are joined as bytes before any text is decoded, so a fold may fall
//   inside a UTF-8 sequence (inside a Cyrillic letter). Empty lines are
//   passed over.
// - Content lines "NAME;PARAM=value,value;PARAM=\"quoted\":value"; names of
//   properties, parameters and components whatever the letter case.
// - The file must begin with BEGIN:VCALENDAR, every BEGIN must have its END
//   in order, nothing may stand outside a VCALENDAR (several one after
//   another are read), and every line must be a content line. Otherwise the
//   file is no iCalendar file: an error, and nothing of it is taken.
// - Each VEVENT right inside a VCALENDAR is an event (other components, and
//   what is nested in them, are passed over). Per event:
//   - the date: DTSTART as a DATE (yyyymmdd), a DATE-TIME with Z (UTC: the
//     caller's conversion gives the local date and time, and the event is on
//     that local date), or a DATE-TIME without Z, floating or with a TZID
//     (the date as written: it is the date in the event's own zone);
//   - the text: SUMMARY, or, when that is missing or empty, DESCRIPTION;
//     escapes undone (\\ \; \, \n \N; any other backslash pair gives its
//     second character); line breaks and other control characters become
//     spaces (the notes file keeps a note on one line), blanks around it go;
//   - yearly: an RRULE with FREQ=YEARLY that repeats the date itself every
//     year (INTERVAL 1 or none; BYMONTH and BYMONTHDAY, if any, naming the
//     start's month and day, or BYMONTHDAY=-1 on the last day of a month but
//     28 February); COUNT or UNTIL are dropped (said so). Any other rule
//     keeps only the first date (said so);
//   - more dates: RDATE values (DATE or DATE-TIME lists, several RDATE lines)
//     become notes of one day each with the same text and reminder; PERIOD
//     values are passed over (said so). EXDATE values take dates out of the
//     start and the RDATE dates of an event that is not yearly; those of a
//     yearly one are dropped (said so);
//   - the reminder: the VALARM (any action) whose TRIGGER comes earliest. A
//     duration (-P2D, -P1W, -PT12H, -P1DT6H, PT0S...) is counted from the
//     event's start (RELATED=END: from its end: DTEND, or DTSTART plus
//     DURATION, or the next day's midnight for an all-day event, or the start
//     itself), an absolute TRIGGER;VALUE=DATE-TIME is taken as it stands
//     (converted when in UTC); the reminder starts as many days before the
//     event's date as the alarm's local day lies before it: -PT1H on an
//     all-day event rings the evening before, 1 day; -PT1H on an event at
//     10:00 rings the same day, 0 days. An alarm after the start is 0 days,
//     one more than kMostRemindDays before is kMostRemindDays (said so). No
//     VALARM: no reminder (Remind= empty);
//   - passed over with a reason: no DTSTART, a DTSTART that is no date, a
//     date outside the years 1 to 9999, no text, text that is not UTF-8 or
//     that Windows-1251 cannot hold (the notes file's code page), a
//     cancelled event (STATUS:CANCELLED), a changed single occurrence of
//     another event (RECURRENCE-ID), an event whose every date EXDATE took.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dateengine/clock.h"
#include "notes/ini_file.h"
#include "notes/note_record.h"

namespace orv {

// The local date and time of a moment given in UTC, as the calendar parts of
// a clock reading (milliseconds are 0 in and ignored out). A reading that
// is no date of the years 1 to 9999 puts the event out of range.
using UtcToLocal = std::function<ClockReading(const ClockReading& utc)>;

// A zone of a fixed offset from UTC in minutes (180 for Moscow).
UtcToLocal FixedUtcOffset(int minutes);

struct IcalNote {
    Note note;              // its section is empty: FormatDateText(date)
    std::size_t event = 0;  // 1 for the file's first VEVENT, and so on
};

// Something the import leaves out: a whole event, or a rule, a date or an
// alarm of one.
struct IcalLeftOut {
    std::size_t event = 0;
    std::string what;  // "13.12.2026 «День рождения»", or "Событие 4 «...»"
    std::string why;   // "на эту дату уже есть заметка"
};

struct IcalReadResult {
    bool is_icalendar = false;
    std::string error;              // why not, in Russian, when it is not
    std::size_t events = 0;         // VEVENTs found
    std::vector<IcalNote> notes;    // in file order, several for an event with RDATE
    std::vector<IcalLeftOut> left_out;  // in file order
};

// Reads a file's bytes (the caller reads at most kMaxReadBytes). Nothing
// raises: a file that is no iCalendar file gives is_icalendar false, an
// error, and no notes.
IcalReadResult ReadIcal(std::string_view bytes, const UtcToLocal& utc_to_local);

struct NotesImport {
    std::size_t added = 0;
    std::vector<IcalLeftOut> left_out;  // the reader's and the merge's, by event
};

// Adds the notes read to the notes file, with one replacement of it: only
// those whose date has no note yet (any section whose name reads as that
// date); a date that already has a note keeps it, and of two events of one
// date the first is taken. Each note gets Text, Remind and Yearly. Raises
// what TIniFile::SetValues raises (then nothing is added); nothing is
// written when nothing is to be added.
NotesImport AddImportedNotes(TIniFile& store, const IcalReadResult& read);

// The one text of the box after an import: how many notes were added, then
// what was left out and why, one line each, the first most_lines of them
// and then how many more. For a file that is no iCalendar file, that, and
// that nothing changed.
std::string ImportReportText(const IcalReadResult& read, const NotesImport& import, std::size_t most_lines = 20);

}  // namespace orv
