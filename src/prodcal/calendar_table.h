// The production calendar's table as text: the built-in ones
// (<code>-production-calendar.txt for each country, compiled in) and the
// user's files of the same form. The header of each table describes the form
// for people; in short:
//
//   # comment
//   год 2026
//   01.01 праздник Новогодние каникулы
//   09.01 перенос с 03.01.2026
//   27.04 рабочий
//   30.04 короткий
//   30.03 указ Нерабочая неделя
//   30.04 указ-короткий Нерабочие дни
//
// UTF-8 (a byte order mark is allowed), LF or CR LF line ends, blanks and
// tabs between the words, lines that are blank or start with '#' ignored.
//
// The reader takes a text whole or not at all: the first line it cannot take
// is the error, with its number (from 1) and the reason in Russian. Errors:
// - a line that is no year line, no day line and no comment;
// - bytes that are not UTF-8, control characters other than the tab;
// - a year line without a year of 1 to 9999, with text after the year, or of
//   a year the text already had; a year without any day line (at its line);
// - a day line before the first year line; a date that is not ДД.ММ
//   (two digits each; a year in it is refused too) or that the year does not
//   have (29.02 of a common year); a date the year already listed;
// - no kind, an unknown kind, text after a kind that takes none;
// - a kind that contradicts the weekday: "рабочий" on a weekday, "перенос" on
//   a Saturday or Sunday (that day is off anyway), "указ-короткий" on a
//   Saturday or Sunday (no working time to shorten);
// - "праздник" without its name; "перенос" followed by anything but
//   "с ДД.ММ.ГГГГ", a date of the years 1 to 9999 that is a Saturday or a
//   Sunday (days off are moved from the weekend). A day off the law had
//   moved onto a weekday and a decree moved on again (Kazakhstan, 08.05.2020
//   from Monday 11.05.2020) is written "перенос" without its source: the
//   source is then an ordinary working day of the table, and the counts need
//   no source.
// A text without any year line (empty, or comments only) is no error: it
// lists no years.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dateengine/datetime.h"
#include "prodcal/country.h"

namespace orv::prodcal {

// What a day is. The table's kinds are kHoliday to kDecreeShort; kOrdinary and
// kWeekend are the days no line mentions.
enum class DayKind : std::uint8_t {
    kOrdinary,        // Monday to Friday, a working day of 8 hours
    kWeekend,         // Saturday or Sunday, a day off
    kHoliday,         // public holiday (art. 112 of the Labour Code), a day off
    kMovedDayOff,     // a weekday made a day off: a weekend day moved onto it
    kWorkingWeekend,  // Saturday or Sunday made a working day of 8 hours
    kShort,           // a working day of 7 hours (art. 95); on a Saturday or
                      // Sunday, one made working
    kDecree,          // paid non-working day by presidential decree (2020,
                      // 2021): working time of 8 hours on a weekday, a day
                      // off on a Saturday or Sunday
    kDecreeShort,     // the same on a weekday before a holiday: 7 hours
};

// The table's word for a kind ("праздник"); empty for kOrdinary and kWeekend.
std::string_view KindWord(DayKind kind);

struct TableDay {
    int month = 0;
    int day = 0;
    DayKind kind = DayKind::kOrdinary;
    // The holiday's name, the decree day's note (may be empty); empty for the
    // other kinds.
    std::string note;
    // For kMovedDayOff: the Saturday or Sunday the day off was moved from,
    // when the line names it.
    std::optional<TDateTime> moved_from;
    int line = 0;  // where the text has it

    friend bool operator==(const TableDay&, const TableDay&) = default;
};

struct TableYear {
    int year = 0;
    int line = 0;                // its "год" line
    std::vector<TableDay> days;  // in date order, at least one

    friend bool operator==(const TableYear&, const TableYear&) = default;
};

struct TableText {
    std::vector<TableYear> years;  // in the order of the years; empty on an error
    int error_line = 0;            // 0 when the text was taken
    std::string error;             // the reason, in Russian

    bool Taken() const { return error_line == 0; }
    // "строка 12: неизвестный вид дня «xyz»"; empty when taken.
    std::string ErrorText() const;
};

// Reads a table from its bytes. Never throws but std::bad_alloc.
TableText ReadCalendarTable(std::string_view bytes);

// The text of a country's built-in table, as compiled in from
// <code>-production-calendar.txt; without a country, Russia's.
std::string_view BuiltInTableText(Country country);
std::string_view BuiltInTableText();

}  // namespace orv::prodcal
