// A note as data: its day, its text and its options, and how they sit in the
// note's section of the notes file.
//
// A note is the section named by its date (the locale's short date, as the
// Notes window writes and reads it: FormatDateText and ParseDateText) with
// these keys, each one that other programs and older versions ignore:
//
//   Text=<description>
//   Remind=<N>              remind N days before the (next) date, 0 to 365;
//                           0 is on the day itself
//   Remind=                 (empty) no reminder
//                           no Remind key at all: reminded on the day (0),
//                           so notes written before reminders existed are
//                           reminded on their day; a value that is no whole
//                           number reads the same way, and one past 365
//                           reads as 365
//   Yearly=1                the note comes back every year (any other value,
//                           or none, is a note of one day)
//   Acknowledged=dd.MM.yyyy the day the user last closed the reminder of the
//                           note: on that day it is not shown again. Always
//                           dd.MM.yyyy, whatever the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dateengine/datetime.h"
#include "notes/ini_file.h"

namespace orv {

inline constexpr char kNoteTextKey[] = "Text";
inline constexpr char kNoteRemindKey[] = "Remind";
inline constexpr char kNoteYearlyKey[] = "Yearly";
inline constexpr char kNoteAcknowledgedKey[] = "Acknowledged";

// The most days before its date a note can be reminded: a year.
inline constexpr int kMostRemindDays = 365;

struct Note {
    TDateTime date = 0;   // the day the note was written for (a whole day)
    std::string text;     // UTF-8; "" when the section has no Text
    bool yearly = false;
    // Days before the (next) date the reminder starts; nullopt: none.
    std::optional<int> remind_days = 0;
    // The day its reminder was last acknowledged; nullopt: never.
    std::optional<TDateTime> acknowledged;
    // The section it was read from; empty for a note not read from the file
    // (then it is written to the section FormatDateText(date)).
    std::string section;
};

// The options as the keys hold them (see above).
std::optional<int> ReadRemindValue(const std::optional<std::string>& value);
std::string RemindValue(const std::optional<int>& remind_days);  // "" or "N"
bool ReadYearlyValue(std::string_view value);
// dd.MM.yyyy, and back; nullopt for any other text or a date outside the
// years 1 to 9999.
std::string AcknowledgedValue(TDateTime day);
std::optional<TDateTime> ReadAcknowledgedValue(std::string_view value);

// Every note of the file, from one reading of it, in file order: each
// section whose name reads as a date (ParseDateText) once, as GetValue reads
// it. Sections of other names are not notes and left out. Raises
// EIniFileTooLarge as the store does.
std::vector<Note> ReadNotes(const TIniFile& store);

// The value that reads back as the text: the store drops blanks around a
// value and one pair of quotation marks around it, so a text with blanks
// around it, or one that begins and ends with the same quotation mark, is
// written inside one more pair of double quotation marks; any other text
// as it is.
std::string StoredText(std::string_view text);

// Whether a note of the date can be stored under the current short date
// pattern: its section name, FormatDateText(date), reads back as that date.
// A pattern with a two-digit year writes 05.03.1926 and 05.03.2026 alike;
// of such dates only the one the text reads as can have a note.
bool DateTextReadsBack(TDateTime date);

// Why a note of such a date cannot be stored, for a box: the date with its
// whole year, the pattern, and the date its text would read as.
std::string UnstorableDateText(TDateTime date);

// The note held by the section of the date (FormatDateText(date), matched
// as the store matches names), whatever date that section's text reads as;
// nullopt when the file has no such section. One reading of the file.
std::optional<Note> StoredNoteAt(const TIniFile& store, TDateTime date);

// The changes that store a note in its section over what the section holds
// now (nullptr: it is not in the file). The file keeps the form it has
// always had until an option is set: Text (StoredText) always; Remind only
// when the note is not reminded on its day (no key reads as that), and
// removed when it is; Yearly=1 only for a yearly note, removed otherwise;
// Acknowledged removed when the text changes (a new note is reminded anew),
// else left alone.
std::vector<IniValue> NoteValues(const Note& note, const IniSection* existing = nullptr);

// Writes the notes with one reading and one replacement of the file
// (TIniFile::SetValues), each over its section as the file holds it: all of
// them, or, when the store refuses, none.
void WriteNotes(TIniFile& store, const std::vector<Note>& notes);

// Stores today as the acknowledged day of each of these sections, with one
// replacement of the file.
void AcknowledgeNotes(TIniFile& store, const std::vector<std::string>& sections, TDateTime today);

// The section a note is written to: its own, or FormatDateText(date).
std::string SectionOf(const Note& note);

// The day number of a date (days since 30 December 1899: the whole days of
// the value rounded to milliseconds as the engine splits it), or nullopt
// outside the years 1 to 9999.
std::optional<std::int32_t> DayNumberOf(TDateTime date);

}  // namespace orv
