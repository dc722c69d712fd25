// The month calendar without its window: the date it holds, how a month is
// laid out in the day grid, and what each user action does to the date.
//
// The Win32 control (ui/month_calendar) turns mouse and keys into the
// operations below and raises OnClick and OnChange as each result says.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dateengine/datetime.h"
#include "dateengine/locale_settings.h"

namespace orv {

// Weekdays of the calendar are numbered from Monday 0 to Sunday 6.
inline constexpr int kCalendarColumns = 7;
inline constexpr int kCalendarWeekRows = 6;  // week rows below the header row

// A cell of the day grid: row 0 is the header, rows 1 to 6 the weeks.
struct GridCell {
    int row = 0;
    int col = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// One month as the day grid shows it.
struct MonthLayout {
    int year = 0;
    int month = 0;
    int first_weekday = 0;  // weekday of column 0, Monday 0 .. Sunday 6
    int first_column = 0;   // column of day 1
    int days = 0;           // length of the month
    std::array<std::string, kCalendarColumns> header;  // day abbreviations
    std::string title;                                 // "<month name> <year>"

    // Weekday (Monday 0) of a column.
    int WeekdayOfColumn(int col) const { return (first_weekday + col) % kCalendarColumns; }
    // The day in a cell, 0 for a cell without a day (and for the header).
    int DayAt(GridCell cell) const;
    // The cell of a day of this month.
    GridCell CellOf(int day) const;
    // The last week row that holds a day.
    int LastWeekRow() const { return CellOf(days).row; }
};

MonthLayout LayOutMonth(int year, int month, int first_weekday, const LocaleDateSettingsRecord& settings);

// What an action did: whether the calendar reports a click, and how often
// the date changed (choosing from the year/month menu can change it twice).
struct CalendarOutcome {
    bool click = false;
    int changes = 0;
    bool changed() const { return changes > 0; }
    friend bool operator==(const CalendarOutcome&, const CalendarOutcome&) = default;
};

// Keys of the day grid.
enum class CalendarKey { Up, Down, Home, End, Left, Right, PageUp, PageDown, NumpadMinus, NumpadPlus };

// The year/month menu: eleven years around the year shown when it was first
// opened, each with the twelve months; the year and month shown then are
// marked.
struct YearMonthMenu {
    static constexpr int kYears = 11;
    int first_year = 0;
    int marked_year = 0;
    int marked_month = 0;
    int YearAt(int index) const { return first_year + index; }
};

class MonthCalendarModel {
public:
    // The calendar starts at the given date (the control passes ClockDate()).
    explicit MonthCalendarModel(TDateTime initial);

    TDateTime Date() const { return date_; }
    // Equal values and values outside the years 1 to 9999 are ignored;
    // otherwise the value is kept as given, time of day included. Returns
    // whether the date changed.
    bool SetDate(TDateTime date);

    // Weekday of the first column (Monday 0 .. Sunday 6); values outside that
    // range count as Monday.
    void SetFirstWeekday(int weekday);
    int FirstWeekday() const { return first_weekday_; }

    int Year() const { return parts_.year; }
    int Month() const { return parts_.month; }
    int Day() const { return parts_.day; }

    MonthLayout Layout(const LocaleDateSettingsRecord& settings) const;
    MonthLayout Layout() const;  // with the process-wide LocaleDateSettings
    GridCell SelectedCell() const;

    // Mouse.
    // Release of the left button over a cell of the grid (the header row and
    // cells without a day leave the date as it is).
    CalendarOutcome ReleaseOnCell(GridCell cell);
    // A click on the frame around the parts.
    CalendarOutcome ClickFrame();
    // Wheel steps: positive away from the user (a row up each).
    CalendarOutcome Wheel(int steps);

    // Keys; shift and ctrl tell which modifiers are held.
    CalendarOutcome Press(CalendarKey key, bool shift = false, bool ctrl = false);
    // A typed character (T or t: today).
    CalendarOutcome Type(char32_t character);

    // Buttons.
    CalendarOutcome PreviousYear();   // "<<"
    CalendarOutcome PreviousMonth();  // "<"
    CalendarOutcome NextMonth();      // ">"
    CalendarOutcome NextYear();       // ">>"
    CalendarOutcome Today();          // the today button and T

    // The year/month menu, built at the first call from the month shown then
    // and kept unchanged afterwards.
    const YearMonthMenu& OpenYearMonthMenu();
    const std::optional<YearMonthMenu>& YearMonthMenuIfBuilt() const { return menu_; }
    // A month chosen in that menu: the year first (skipped when the selected
    // day does not exist in it), then the month, day clamped.
    CalendarOutcome ChooseYearMonth(int year, int month);

private:
    CalendarOutcome MoveToCell(GridCell target);
    CalendarOutcome MoveRows(int rows);
    CalendarOutcome StepDay(int n);
    CalendarOutcome StepMonths(int n);
    // Sets year, month and day, keeping the time of day; false when the parts
    // make no date or the date is the same.
    bool SetParts(int year, int month, int day);

    TDateTime date_;
    DateParts parts_;
    int first_weekday_ = 0;
    std::optional<YearMonthMenu> menu_;
};

// The today button's caption: the given text (the platform's own word for
// "today", empty when it has none) followed by today's date, or "Today: "
// followed by the date when the text is empty.
std::string TodayCaption(std::string_view platform_text);
std::string TodayCaption(std::string_view platform_text, const LocaleDateSettingsRecord& settings);

}  // namespace orv
