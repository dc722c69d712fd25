// When notes come round and what the program says about them: the next date
// of a (yearly) note, its anniversary, the reminders due today with their
// lines, the nearest coming note for the tray icon's tooltip, and the next
// moment any of this can change. Pure functions of the notes and a given
// day (or moment): no clock is read here.
//
// Dates in the lines are written as the Notes window lists them
// (FormatDateText, the locale's short date): "13.12.2026" in a Russian
// locale. Every text is UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dateengine/datetime.h"
#include "notes/note_record.h"

namespace orv {

// The next date of a note on or after today: a note of one day has only its
// own date (even when it is past); a yearly note has its date while that is
// still to come, and then its anniversary in today's year, or in the next
// year once that one is past. 29 February falls on 28 February in common
// years (the month-end rule of AddYears). nullopt when that anniversary
// would lie past the year 9999, or for a date or today outside the years 1
// to 9999.
std::optional<TDateTime> NextOccurrence(TDateTime date, bool yearly, TDateTime today);

// Which anniversary an occurrence of a note is: the years from the note's
// date to it (0 on the date itself).
int AnniversaryOf(TDateTime date, TDateTime occurrence);

// The memo's line for it: "1-я годовщина", "5-я годовщина", "21-я годовщина"
// (Russian writes every ordinal of "годовщина" with "-я"); "" for 0.
std::string AnniversaryLine(int anniversary);

// Whether the note's reminder is due today: it has a reminder of N days,
// today lies from N days before its next date (NextOccurrence) up to that
// date, and it was not acknowledged today (an acknowledgement of another
// day does not count).
bool ReminderDue(const Note& note, TDateTime today);

struct DueReminder {
    std::size_t note = 0;      // index of the note in the list given
    TDateTime occurrence = 0;  // the date it is due for
    std::int32_t days_left = 0;
    std::string line;          // ReminderLine
};

// "Сегодня, 13.12.2026: День рождения" for the day itself,
// "Через 3 дня, 16.12.2026: Поездка" before it (DaysText's plural: 1 день,
// 2..4 дня, 5..20 дней, 21 день...); a note without text ends after the
// date.
std::string ReminderLine(std::int32_t days_left, TDateTime occurrence, std::string_view text);

// Every reminder due today, nearest first (notes of the same day in their
// order in the list).
std::vector<DueReminder> DueReminders(const std::vector<Note>& notes, TDateTime today);

struct ComingNote {
    std::size_t note = 0;
    TDateTime occurrence = 0;
    std::int32_t days_left = 0;
    std::string line;  // ComingNoteLine
};

// "16.12.2026 (через 3 дня): Поездка", "13.12.2026 (сегодня): День рождения";
// a note without text ends after the bracket.
std::string ComingNoteLine(std::int32_t days_left, TDateTime occurrence, std::string_view text);

// The note whose next date (NextOccurrence) is the nearest on or after
// today, reminder or not; the first in the list of those of that day.
// nullopt when no note is to come.
std::optional<ComingNote> NearestComingNote(const std::vector<Note>& notes, TDateTime today);

// The longest start of the text, whole characters only, that takes at most
// max_units UTF-16 code units (a character past U+FFFF takes two, a
// surrogate pair, and is never split). A broken UTF-8 sequence counts as
// the one unit of U+FFFD it becomes.
std::string CutToUtf16Units(std::string_view utf8, std::size_t max_units);

// The tray icon's tooltip: "Orvanta" and, on a second line after "\n", the
// nearest coming note's line, all of it in at most max_units UTF-16 units
// (the tooltip's room without its terminating NUL: 127 for the shell's 128
// characters). A longer text is cut there by CutToUtf16Units and ends in
// "…" (one unit) instead of its last character.
std::string TrayTooltip(const std::vector<Note>& notes, TDateTime today, std::size_t max_units);

// The next moment due reminders and the nearest note can change by
// themselves: the next local midnight after now (a local date and time),
// as a date; and how many milliseconds from now that is, from 1 to
// 86,400,000 (now is rounded to milliseconds as the engine splits dates).
// A timer set for that long may fire early or late when the clock or the
// zone changes meanwhile (a summer-time change, a clock set by hand): check
// the day when it fires, and set it again from the new now.
TDateTime NextLocalMidnight(TDateTime now);
std::int64_t MillisecondsToNextLocalMidnight(TDateTime now);

}  // namespace orv
