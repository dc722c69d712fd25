/*
 * Holds one date and turns grid, key, wheel, button and menu actions into changes of it, each
 * reported as a CalendarOutcome. The date is kept twice: date_ with its time of day and parts_
 * with its year, month and day. Every change goes through SetDate, which updates both, so the two
 * always agree. Grid positions come from LayOutCells, rebuilt from parts_ and first_weekday_ at
 * each call, and LayOutMonth adds the locale's header names and title. Actions that pick a new day
 * build it from parts through SetParts, which carries the old time of day over.
 */
#include "dateengine/month_calendar_model.h"

#include <algorithm>
#include <cmath>

#include "dateengine/clock.h"
#include "dateengine/date_text.h"

namespace orv {
namespace {

// Monday-first weekday (0 .. 6) of a date.
int MondayFirstWeekday(TDateTime date) {
    // Shifts each weekday back by one, wrapping 0 round to 6.
    return (WeekdayOf(date) + 6) % 7;
}

MonthLayout LayOutCells(int year, int month, int first_weekday) {
    MonthLayout layout;
    layout.year = year;
    layout.month = month;
    layout.first_weekday = first_weekday;
    layout.days = MonthLength(year, month);
    TDateTime first = 0;
    if (TryMakeDate(year, month, 1, first)) {
        // Adding 7 keeps the difference non-negative before the remainder: day 1 on a Wednesday
        // (2) with Sunday (6) first gives (2 - 6 + 7) % 7 = 3. A month that TryMakeDate rejects
        // keeps column 0.
        layout.first_column = (MondayFirstWeekday(first) - first_weekday + 7) % 7;
    }
    return layout;
}

}  // namespace

int MonthLayout::DayAt(GridCell cell) const {
    if (cell.row < 1 || cell.row > kCalendarWeekRows || cell.col < 0 || cell.col >= kCalendarColumns) {
        return 0;
    }
    // Counts cells from row 1, column 0, and takes away the empty leading cells: with first_column
    // 3, row 1 column 2 gives 0 and row 2 column 0 gives 5.
    const int day = (cell.row - 1) * kCalendarColumns + cell.col - first_column + 1;
    return day >= 1 && day <= days ? day : 0;
}

GridCell MonthLayout::CellOf(int day) const {
    // Unchecked: a day outside 1..days gives a cell off the month. With first_column 6, day 31 has
    // index 36, so row 6, column 1.
    const int index = first_column + day - 1;
    return {1 + index / kCalendarColumns, index % kCalendarColumns};
}

MonthLayout LayOutMonth(int year, int month, int first_weekday, const LocaleDateSettingsRecord& settings) {
    MonthLayout layout = LayOutCells(year, month, first_weekday);
    // With first_weekday 0, column 0 takes DayAbbreviations[1] and column 6 takes
    // DayAbbreviations[0].
    for (int i = 0; i < kCalendarColumns; ++i) {
        // The names begin with Sunday, the columns count from Monday.
        layout.header[static_cast<std::size_t>(i)] =
            settings.DayAbbreviations[static_cast<std::size_t>((first_weekday + i + 1) % 7)];
    }
    // A month outside 1..12 leaves the title empty instead of indexing past MonthFullNames.
    if (month >= 1 && month <= 12) {
        layout.title = settings.MonthFullNames[static_cast<std::size_t>(month - 1)] + " " + std::to_string(year);
    }
    return layout;
}

MonthCalendarModel::MonthCalendarModel(TDateTime initial) : date_(initial), parts_(SplitDate(initial)) {}

bool MonthCalendarModel::SetDate(TDateTime date) {
    // NaN never equals itself, so it would get past the first test without the isnan check.
    if (date == date_ || std::isnan(date)) {
        return false;
    }
    const DateParts parts = SplitDate(date);
    TDateTime check = 0;
    // The round trip through TryMakeDate rejects values whose parts make no date, which the header
    // gives as the years outside 1 to 9999.
    if (!TryMakeDate(parts.year, parts.month, parts.day, check)) {
        return false;
    }
    date_ = date;
    parts_ = parts;
    return true;
}

void MonthCalendarModel::SetFirstWeekday(int weekday) {
    first_weekday_ = weekday >= 0 && weekday <= 6 ? weekday : 0;
}

MonthLayout MonthCalendarModel::Layout(const LocaleDateSettingsRecord& settings) const {
    return LayOutMonth(parts_.year, parts_.month, first_weekday_, settings);
}

MonthLayout MonthCalendarModel::Layout() const {
    return Layout(LocaleDateSettings);
}

GridCell MonthCalendarModel::SelectedCell() const {
    return LayOutCells(parts_.year, parts_.month, first_weekday_).CellOf(parts_.day);
}

bool MonthCalendarModel::SetParts(int year, int month, int day) {
    TDateTime whole = 0;
    if (!TryMakeDate(year, month, day, whole)) {
        return false;
    }
    // The time of day stays, as when shifting by months.
    const double fraction = std::fabs(date_ - static_cast<double>(WholePart(date_)));
    return SetDate(whole >= 0 ? whole + fraction : whole - fraction);
}

CalendarOutcome MonthCalendarModel::MoveToCell(GridCell target) {
    // An unchanged or off-grid target gives no click at all, which is where MoveRows stops at row
    // 1 and row 6; a grid cell without a day reports a click but no change.
    if (target == SelectedCell() || target.row < 1 || target.row > kCalendarWeekRows || target.col < 0 ||
        target.col >= kCalendarColumns) {
        return {};  // no other cell is asked for
    }
    CalendarOutcome outcome{true, 0};
    const int day = LayOutCells(parts_.year, parts_.month, first_weekday_).DayAt(target);
    if (day != 0 && SetParts(parts_.year, parts_.month, day)) {
        outcome.changes = 1;
    }
    return outcome;
}

CalendarOutcome MonthCalendarModel::MoveRows(int rows) {
    CalendarOutcome total;
    const int step = rows < 0 ? -1 : 1;
    // One row per pass, each from the cell the last pass reached; rows 0 does nothing. Clicks
    // combine by or, and changes add up.
    for (int i = 0; i != rows; i += step) {
        const GridCell from = SelectedCell();
        const CalendarOutcome one = MoveToCell({from.row + step, from.col});
        total.click = total.click || one.click;
        total.changes += one.changes;
    }
    return total;
}

CalendarOutcome MonthCalendarModel::StepDay(int n) {
    TDateTime whole = 0;
    // Rebuilding the whole day from parts_ drops the time of day before adding n, and SetParts
    // puts it back. The outcome never reports a click.
    if (!TryMakeDate(parts_.year, parts_.month, parts_.day, whole)) {
        return {};
    }
    const DateParts target = SplitDate(whole + n);
    return {false, SetParts(target.year, target.month, target.day) ? 1 : 0};
}

CalendarOutcome MonthCalendarModel::StepMonths(int n) {
    int year = parts_.year;
    int month = parts_.month + n;
    // Brings month into 1..12 and moves the year with it: January with n = -1 gives month 0, so
    // December of the year before.
    while (month < 1) {
        month += 12;
        --year;
    }
    while (month > 12) {
        month -= 12;
        ++year;
    }
    if (year < 1 || year > 9999) {
        return {};
    }
    // Clamps the day to the target month: 31 March 2023 minus one month becomes 28 February.
    const int day = std::min<int>(parts_.day, MonthLength(year, month));
    return {false, SetParts(year, month, day) ? 1 : 0};
}

CalendarOutcome MonthCalendarModel::ReleaseOnCell(GridCell cell) {
    CalendarOutcome outcome{true, 0};
    const int day = LayOutCells(parts_.year, parts_.month, first_weekday_).DayAt(cell);
    if (day != 0 && SetParts(parts_.year, parts_.month, day)) {
        outcome.changes = 1;
    }
    return outcome;
}

CalendarOutcome MonthCalendarModel::ClickFrame() {
    return {true, 0};
}

CalendarOutcome MonthCalendarModel::Wheel(int steps) {
    // Positive steps, away from the user, move the selection up by that many rows.
    return MoveRows(-steps);
}

CalendarOutcome MonthCalendarModel::Press(CalendarKey key, bool shift, bool ctrl) {
    // at is the cell before the key. Home, End and modified Left/Right stay in its row, so they
    // reach nothing past column 0 or 6.
    const GridCell at = SelectedCell();
    switch (key) {
    case CalendarKey::Up:
        return MoveRows(-1);
    case CalendarKey::Down:
        return MoveRows(1);
    case CalendarKey::Home:
        return MoveToCell({at.row, 0});
    case CalendarKey::End:
        return MoveToCell({at.row, kCalendarColumns - 1});
    case CalendarKey::Left:
        // Plain Left and Right step a day and may cross into another month; with shift or ctrl
        // they stay in the row and stop at its ends.
        return shift || ctrl ? MoveToCell({at.row, at.col - 1}) : StepDay(-1);
    case CalendarKey::Right:
        return shift || ctrl ? MoveToCell({at.row, at.col + 1}) : StepDay(1);
    case CalendarKey::NumpadMinus:
        return StepDay(-1);
    case CalendarKey::NumpadPlus:
        return StepDay(1);
    case CalendarKey::PageUp:
        return ctrl ? PreviousYear() : PreviousMonth();
    case CalendarKey::PageDown:
        return ctrl ? NextYear() : NextMonth();
    }
    return {};
}

CalendarOutcome MonthCalendarModel::Type(char32_t character) {
    return character == U'T' || character == U't' ? Today() : CalendarOutcome{};
}

CalendarOutcome MonthCalendarModel::PreviousMonth() {
    return StepMonths(-1);
}

CalendarOutcome MonthCalendarModel::NextMonth() {
    return StepMonths(1);
}

CalendarOutcome MonthCalendarModel::PreviousYear() {
    // 29 February becomes 28, so the step stays in February instead of failing in a year without
    // that day.
    const int day = parts_.month == 2 && parts_.day == 29 ? 28 : parts_.day;
    return {false, SetParts(parts_.year - 1, parts_.month, day) ? 1 : 0};
}

CalendarOutcome MonthCalendarModel::NextYear() {
    const int day = parts_.month == 2 && parts_.day == 29 ? 28 : parts_.day;
    return {false, SetParts(parts_.year + 1, parts_.month, day) ? 1 : 0};
}

CalendarOutcome MonthCalendarModel::Today() {
    return {false, SetDate(ClockDate()) ? 1 : 0};
}

const YearMonthMenu& MonthCalendarModel::OpenYearMonthMenu() {
    if (!menu_) {
        // kYears / 2 is 5, so the menu runs from five years before to five after: built in 2024 it
        // lists 2019 to 2029, and it keeps those years as the date moves.
        menu_ = YearMonthMenu{parts_.year - YearMonthMenu::kYears / 2, parts_.year, parts_.month};
    }
    return *menu_;
}

CalendarOutcome MonthCalendarModel::ChooseYearMonth(int year, int month) {
    CalendarOutcome outcome;
    if (month < 1 || month > 12) {
        return outcome;
    }
    // A day the chosen year lacks (29 February) keeps the year as it is.
    if (year != parts_.year && SetParts(year, parts_.month, parts_.day)) {
        ++outcome.changes;
    }
    // Clamps against parts_.year as it stands after the year step: from 29 February 2024, choosing
    // April 2023 leaves the year, then lands on 29 April 2024 with one change.
    const int day = std::min<int>(parts_.day, MonthLength(parts_.year, month));
    if (SetParts(parts_.year, month, day)) {
        ++outcome.changes;
    }
    return outcome;
}

std::string TodayCaption(std::string_view platform_text, const LocaleDateSettingsRecord& settings) {
    std::string caption = platform_text.empty() ? std::string("Today: ") : std::string(platform_text);
    // The date part always uses this fixed pattern, not settings.LongDatePattern; settings go with
    // it to ApplyDatePattern.
    return caption + ApplyDatePattern(" mmmm d, yyyy", ClockDate(), settings);
}

std::string TodayCaption(std::string_view platform_text) {
    return TodayCaption(platform_text, LocaleDateSettings);
}

}  // namespace orv
