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
// - Each VEVENT right inside a VCALENDAR is an event, each VTIMEZONE there
//   a zone (other components, and what is nested in them, are passed over;
//   a zone serves the events of the whole file, before it or after it). Per
//   event:
//   - the date: DTSTART as a DATE (yyyymmdd: the date as written), a
//     DATE-TIME with Z (UTC), or one with a TZID: the time in that zone, as
//     the file's VTIMEZONE of that TZID defines it (below) or, for a zone
//     the file does not define, as the caller's ZoneTimeToUtc gives it,
//     made UTC; a UTC time then goes through the caller's conversion, and
//     the event is on that local date (23:00 in New York on 13 December is
//     14 December in Moscow). A DATE-TIME without Z or TZID (floating) is on
//     the date as written, and so is one of a zone neither knows (said so,
//     once per zone). DTEND, RDATE, EXDATE and an absolute TRIGGER are
//     taken the same way, each with its own TZID;
//   - a VTIMEZONE (RFC 5545 3.6.5): its TZID and STANDARD and DAYLIGHT
//     parts, each with DTSTART (the local time of its first onset, in the
//     offset before it), TZOFFSETFROM, TZOFFSETTO, and the further onsets:
//     an RRULE of FREQ=YEARLY with BYMONTH, BYDAY (SU, 2SU, -1SU),
//     BYMONTHDAY, INTERVAL, COUNT or UNTIL, and RDATE values. A local time
//     is in the part whose latest onset lies at or before it; a time that
//     a change skips (the hour lost in spring) is read with the offset
//     before the change, one that comes twice (autumn) as the first of the
//     two; a time before every onset with the first onset's TZOFFSETFROM.
//     A zone the reader cannot take (a part without its offsets, a rule of
//     another kind, a part past kIcalMostZoneParts, onsets past
//     kIcalMostZoneOnsets) counts as unknown,
//     with its reason;
//   - the text: SUMMARY, or, when that is missing or empty, DESCRIPTION;
//     escapes undone (\\ \; \, \n \N; any other backslash pair gives its
//     second character); line breaks and other control characters become
//     spaces (the notes file keeps a note on one line), blanks around it go;
//     more than kIcalMostTextChars characters are cut there (said so);
//   - yearly: an RRULE with FREQ=YEARLY that repeats the date itself every
//     year (INTERVAL 1 or none; BYMONTH and BYMONTHDAY, if any, naming the
//     start's month and day, or BYMONTHDAY=-1 on the last day of a month but
//     28 February); COUNT or UNTIL are dropped (said so). Any other rule
//     keeps only the first date (said so);
//   - more dates: RDATE values (DATE or DATE-TIME lists, several RDATE lines)
//     become notes of one day each with the same text and reminder (the
//     notes of an event share one copy of the text); PERIOD
//     values are passed over (said so). EXDATE values take dates out of the
//     start and the RDATE dates of an event that is not yearly; those of a
//     yearly one are dropped (said so);
//   - the reminder: the VALARM (any action) whose TRIGGER comes earliest. A
//     duration (-P2D, -P1W, -PT12H, -P1DT6H, PT0S...) is counted from the
//     event's start (RELATED=END: from its end: DTEND, or DTSTART plus
//     DURATION, or the next day's midnight for an all-day event, or the start
//     itself), an absolute TRIGGER;VALUE=DATE-TIME is taken as DTSTART is
//     (its local date); the reminder starts as many days before the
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
//
// Bounds. The reader runs on the window's thread, so a file within the
// bounds is read in a fraction of a second whatever its content; the
// bounds lie far beyond real files (a large export of Google Calendar or
// Outlook has some thousands of events, a list of birthdays a few hundred;
// an event lists at most some hundred extra or excluded dates, a line a
// handful of parameters). What lies beyond a bound is not read and the
// report says so in one line; a line past a parameter bound makes the
// file no iCalendar file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dateengine/clock.h"
#include "notes/ini_file.h"
#include "notes/note_record.h"

namespace orv {

// VEVENTs read from one file; later ones are counted but not read.
inline constexpr std::size_t kIcalMostEvents = 10000;
// RDATE and EXDATE values read for one event, together; the rest of its
// lists is not read.
inline constexpr std::size_t kIcalMostDatesPerEvent = 1000;
// RDATE and EXDATE values read from the whole file (events and zones),
// together. With kIcalMostEvents it bounds the notes of a file to 20,000.
inline constexpr std::size_t kIcalMostDates = 10000;
// VALARMs read for one event.
inline constexpr std::size_t kIcalMostAlarms = 10;
// Characters of a note's text (as many as the quick note takes); a longer
// text is cut.
inline constexpr std::size_t kIcalMostTextChars = 255;
// STANDARD and DAYLIGHT parts of the file's VTIMEZONEs, together; a zone
// with a part past it counts as unknown.
inline constexpr std::size_t kIcalMostZoneParts = 100;
// Onsets of the zones' parts listed through the year 9999, for the file's
// zones together: a zone with summer time has two a year, 20,000 in all. A
// zone whose onsets would pass it counts as unknown.
inline constexpr std::size_t kIcalMostZoneOnsets = 400000;
// Parameters of one content line, and values of one parameter.
inline constexpr std::size_t kIcalMostParams = 100;
inline constexpr std::size_t kIcalMostParamValues = 100;

// The local date and time of a moment given in UTC, as the calendar parts of
// a clock reading (milliseconds are 0 in and ignored out). A reading that
// is no date of the years 1 to 9999 puts the event out of range.
using UtcToLocal = std::function<ClockReading(const ClockReading& utc)>;

// The UTC moment of a local time in a zone the file names by a TZID but does
// not define, or defines in a way the reader cannot take (the system's
// zones: "Europe/Moscow", "Russian Standard Time"...), or nullopt for a zone
// it does not know. Asked once for each such time of the file: an answer
// that costs much is worth keeping by the caller.
using ZoneTimeToUtc = std::function<std::optional<ClockReading>(const std::string& tzid, const ClockReading& local)>;

// A zone of a fixed offset from UTC in minutes (180 for Moscow).
UtcToLocal FixedUtcOffset(int minutes);

// What the notes of one event share: the text and the reminder.
struct IcalEventNotes {
    std::size_t event = 0;  // 1 for the file's first VEVENT, and so on
    std::string text;
    std::optional<int> remind_days;
};

// A note of an event: one per date.
struct IcalNote {
    TDateTime date = 0;
    bool yearly = false;
    std::size_t event = 0;   // as in IcalEventNotes
    std::size_t shared = 0;  // its IcalReadResult::shared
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
    std::vector<IcalEventNotes> shared;  // one for each event that gave notes
    std::vector<IcalNote> notes;    // in file order, several for an event with RDATE
    std::vector<IcalLeftOut> left_out;  // in file order

    const std::string& TextOf(const IcalNote& note) const { return shared[note.shared].text; }
    // The note for the notes file (its section empty: FormatDateText(date)).
    Note NoteOf(const IcalNote& note) const;
};

// Reads a file's bytes (the caller reads at most kMaxReadBytes). Nothing
// raises: a file that is no iCalendar file gives is_icalendar false, an
// error, and no notes.
IcalReadResult ReadIcal(std::string_view bytes, const UtcToLocal& utc_to_local,
                        const ZoneTimeToUtc& zone_time_to_utc = {});

struct NotesImport {
    std::size_t added = 0;
    std::vector<IcalLeftOut> left_out;  // the reader's and the merge's, by event
};

// Adds the notes read to the notes file, with one replacement of it: only
// those whose date has no note yet. A date has a note when the file holds
// its section (FormatDateText(date), matched as the store matches names),
// whatever date that section's name reads as under the current pattern, or
// a section that reads as the same day; the note there is kept. Of two
// events of one date the first is taken. A date whose text does not read
// back as that date (a two-digit year: 05.03.1926 and 05.03.2026 are both
// 05.03.26; or a text that reads as no date) cannot have a note of its own
// under the pattern and is left out, with the pattern named. Each note gets Text, Remind and Yearly.
// Raises what TIniFile::SetValues raises (then nothing is added); nothing is
// written when nothing is to be added.
NotesImport AddImportedNotes(TIniFile& store, const IcalReadResult& read);

// The one text of the box after an import: how many notes were added, then
// what was left out and why, one line each, the first most_lines of them
// and then how many more. For a file that is no iCalendar file, that, and
// that nothing changed.
std::string ImportReportText(const IcalReadResult& read, const NotesImport& import, std::size_t most_lines = 20);

}  // namespace orv
