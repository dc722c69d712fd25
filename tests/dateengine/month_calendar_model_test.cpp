// The month calendar's logic: the set rule, the layout of a month, the
// actions of mouse, keys and buttons, the year/month menu and the today
// caption.
#include "dateengine/month_calendar_model.h"

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "dateengine/datetime.h"
#include "support/fixed_clock.h"
#include "support/test_locales.h"

namespace orv {
namespace {

using test::EnglishSettings;
using test::FixedClock;
using test::RussianSettings;
using test::ScopedClock;

// First-weekday values count Monday as 0, while WeekdayOf counts Sunday as 0.
constexpr int kMonday = 0;
constexpr int kSunday = 6;

TDateTime D(int year, int month, int day) { return MakeDate(year, month, day); }

// Formats a value as day.month.year without padding; comparing these texts ignores the time of
// day.
std::string Text(TDateTime date) {
    const DateParts p = SplitDate(date);
    return std::to_string(p.day) + "." + std::to_string(p.month) + "." + std::to_string(p.year);
}

// Builds a model on the date and sets the first weekday, Monday unless given.
MonthCalendarModel CalendarAt(TDateTime date, int first_weekday = kMonday) {
    MonthCalendarModel model(date);
    model.SetFirstWeekday(first_weekday);
    return model;
}

// ------------------------------------------------------------ setting the date

TEST(MonthCalendarSetDate, KeepsValidValuesExactlyAndIgnoresOthers) {
    MonthCalendarModel model(D(2024, 3, 15));

    // SetDate returns true only when the stored value changes.
    EXPECT_FALSE(model.SetDate(D(2024, 3, 15))) << "an equal value is no change";

    const TDateTime with_time = D(2025, 7, 4) + 0.75;
    EXPECT_TRUE(model.SetDate(with_time));
    // The whole value is stored, time of day included.
    EXPECT_EQ(model.Date(), with_time) << "the time of day stays in the stored value";
    EXPECT_EQ(model.Month(), 7);
    EXPECT_EQ(model.Day(), 4);

    // Values outside years 1 to 9999 are refused, and the previous value stays.
    for (const TDateTime outside : {D(1, 1, 1) - 1, D(9999, 12, 31) + 1, -1e9, 1e9}) {
        EXPECT_FALSE(model.SetDate(outside)) << outside;
        EXPECT_EQ(model.Date(), with_time);
    }
    // Both ends of the range are accepted.
    EXPECT_TRUE(model.SetDate(D(1, 1, 1)));
    EXPECT_TRUE(model.SetDate(D(9999, 12, 31)));
}

// ------------------------------------------------------------------ layout

TEST(MonthCalendarLayout, RussianWeekStartsOnMondayWithNamesAndTitle) {
    // The header holds the settings' day abbreviations in column order, and the title is the full
    // month name followed by the year.
    const MonthLayout layout = LayOutMonth(2024, 3, kMonday, RussianSettings());
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(layout.header[i], test::kRussianDayAbbreviationsMondayFirst[i]) << i;
    }
    EXPECT_EQ(layout.title, "март 2024");
    // Under a Monday start the column index equals the Monday-based weekday.
    EXPECT_EQ(layout.WeekdayOfColumn(5), 5) << "Saturday";
    EXPECT_EQ(layout.WeekdayOfColumn(6), 6) << "Sunday";
}

TEST(MonthCalendarLayout, SundayStartShiftsNamesAndColumns) {
    // Under a Sunday start, column 0 holds weekday 6, Sunday.
    const MonthLayout layout = LayOutMonth(2024, 3, kSunday, EnglishSettings());
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(layout.header[i], test::kEnglishDayAbbreviationsSundayFirst[i]) << i;
    }
    EXPECT_EQ(layout.title, "March 2024");
    EXPECT_EQ(layout.WeekdayOfColumn(0), 6);
    // 1 March 2024 is a Friday: the sixth column when Sunday comes first.
    EXPECT_EQ(layout.CellOf(1), (GridCell{1, 5}));
}

// GridCell is {row, column}: row 0 is the header, so day rows start at 1.
struct LayoutCase {
    int year, month, first_weekday;
    GridCell first_day, last_day;
    int last_week_row;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.month << "/" << c.year << " starting on " << c.first_weekday;
}

class MonthCalendarLayoutCells : public testing::TestWithParam<LayoutCase> {};

// Walks every cell of the header and the six day rows.
TEST_P(MonthCalendarLayoutCells, PlacesFirstAndLastDayAndLeavesOtherCellsEmpty) {
    const LayoutCase& c = GetParam();
    const MonthLayout layout = LayOutMonth(c.year, c.month, c.first_weekday, RussianSettings());
    EXPECT_EQ(layout.CellOf(1), c.first_day);
    EXPECT_EQ(layout.CellOf(layout.days), c.last_day);
    EXPECT_EQ(layout.LastWeekRow(), c.last_week_row);

    int seen = 0;
    for (int row = 0; row <= 6; ++row) {
        for (int col = 0; col < 7; ++col) {
            // DayAt gives 0 for the header and for empty cells.
            const int day = layout.DayAt({row, col});
            if (day == 0) {
                continue;
            }
            ++seen;
            EXPECT_EQ(layout.CellOf(day), (GridCell{row, col})) << "day " << day;
            TDateTime date = 0;
            ASSERT_TRUE(TryMakeDate(c.year, c.month, day, date));
            // WeekdayOf counts from Sunday; adding 6 modulo 7 turns that into the Monday-based
            // count, so Sunday 0 becomes 6.
            EXPECT_EQ(layout.WeekdayOfColumn(col), (WeekdayOf(date) + 6) % 7) << "day " << day;
        }
    }
    // The number of filled cells must equal the month's length, so each day appears exactly once.
    EXPECT_EQ(seen, MonthLength(c.year, c.month)) << "every day once, nothing in the header or beyond";
}

// The expected cells follow from the first day's column c: day d is at row 1 + (c + d - 1) / 7 and
// column (c + d - 1) % 7. Example: March 2024 under a Wednesday start has c = 2, so day 31 gives
// 32, which is row 5, column 4.
INSTANTIATE_TEST_SUITE_P(
    Months, MonthCalendarLayoutCells,
    testing::Values(
        // 1 September 2024 is a Sunday: the last column under a Monday start,
        // and the month needs all six week rows.
        LayoutCase{2024, 9, kMonday, {1, 6}, {6, 0}, 6},
        LayoutCase{2024, 9, kSunday, {1, 0}, {5, 1}, 5},
        // February 2021 starts on a Monday and fills exactly four rows.
        LayoutCase{2021, 2, kMonday, {1, 0}, {4, 6}, 4},
        LayoutCase{2024, 2, kMonday, {1, 3}, {5, 3}, 5},
        // Wednesday as the first weekday.
        LayoutCase{2024, 3, 2, {1, 2}, {5, 4}, 5},
        LayoutCase{1, 1, kMonday, {1, 0}, {5, 2}, 5},
        LayoutCase{9999, 12, kMonday, {1, 2}, {5, 4}, 5}));

// ----------------------------------------------------------------- actions

struct ActionCase {
    // Label printed for the case.
    const char* name;
    TDateTime start;
    // Performs the action on the model and returns its outcome.
    std::function<CalendarOutcome(MonthCalendarModel&)> act;
    TDateTime expected;
    // Whether the action reports a click.
    bool click;
};

void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class MonthCalendarActions : public testing::TestWithParam<ActionCase> {};

// Each action must change the date at most once, so the change count is 1 exactly when the date
// moves.
TEST_P(MonthCalendarActions, GiveDateAndClickAsTheUserExpects) {
    const ActionCase& c = GetParam();
    // The fixed clock makes today 15 April 2026 for the actions that jump to today.
    FixedClock clock(2026, 4, 15);
    ScopedClock scoped(clock);
    MonthCalendarModel model = CalendarAt(c.start);

    const CalendarOutcome outcome = c.act(model);

    EXPECT_EQ(Text(model.Date()), Text(c.expected));
    EXPECT_EQ(outcome.click, c.click);
    EXPECT_EQ(outcome.changes, c.expected == c.start ? 0 : 1);
}

// Forwards to Press, with Shift and Ctrl off unless given.
CalendarOutcome Key(MonthCalendarModel& m, CalendarKey key, bool shift = false, bool ctrl = false) {
    return m.Press(key, shift, ctrl);
}

using K = CalendarKey;

// March 2024 under a Monday start:      September 2024:
//              1  2  3                                     1
//  4  5  6  7  8  9 10                    2  3  4  5  6  7  8
// 11 12 13 14 15 16 17                   ...
// 18 19 20 21 22 23 24                   23 24 25 26 27 28 29
// 25 26 27 28 29 30 31                   30
INSTANTIATE_TEST_SUITE_P(
    DayGrid, MonthCalendarActions,
    testing::Values(
        ActionCase{"release on a day", D(2024, 3, 1), [](auto& m) { return m.ReleaseOnCell({3, 2}); }, D(2024, 3, 13), true},
        ActionCase{"release on the selected day", D(2024, 3, 13), [](auto& m) { return m.ReleaseOnCell({3, 2}); }, D(2024, 3, 13), true},
        ActionCase{"release on an empty cell", D(2024, 3, 13), [](auto& m) { return m.ReleaseOnCell({1, 0}); }, D(2024, 3, 13), true},
        ActionCase{"release on the header", D(2024, 3, 13), [](auto& m) { return m.ReleaseOnCell({0, 3}); }, D(2024, 3, 13), true},
        ActionCase{"frame", D(2024, 3, 13), [](auto& m) { return m.ClickFrame(); }, D(2024, 3, 13), true},
        ActionCase{"Up", D(2024, 3, 8), [](auto& m) { return Key(m, K::Up); }, D(2024, 3, 1), true},
        ActionCase{"Ctrl+Up", D(2024, 3, 8), [](auto& m) { return Key(m, K::Up, false, true); }, D(2024, 3, 1), true},
        ActionCase{"Up in the first week row", D(2024, 3, 1), [](auto& m) { return Key(m, K::Up); }, D(2024, 3, 1), false},
        ActionCase{"Up onto an empty cell", D(2024, 3, 5), [](auto& m) { return Key(m, K::Up); }, D(2024, 3, 5), true},
        ActionCase{"Down", D(2024, 3, 1), [](auto& m) { return Key(m, K::Down); }, D(2024, 3, 8), true},
        ActionCase{"Down into the sixth row", D(2024, 9, 23), [](auto& m) { return Key(m, K::Down); }, D(2024, 9, 30), true},
        ActionCase{"Down onto an empty cell of the last row", D(2024, 9, 24), [](auto& m) { return Key(m, K::Down); }, D(2024, 9, 24), true},
        ActionCase{"Down onto an empty row", D(2024, 3, 29), [](auto& m) { return Key(m, K::Down, false, true); }, D(2024, 3, 29), true},
        ActionCase{"Down in the sixth row", D(2024, 9, 30), [](auto& m) { return Key(m, K::Down); }, D(2024, 9, 30), false},
        ActionCase{"Home", D(2024, 3, 13), [](auto& m) { return Key(m, K::Home); }, D(2024, 3, 11), true},
        ActionCase{"Home onto an empty cell", D(2024, 3, 2), [](auto& m) { return Key(m, K::Home); }, D(2024, 3, 2), true},
        ActionCase{"Home in the first column", D(2024, 3, 11), [](auto& m) { return Key(m, K::Home); }, D(2024, 3, 11), false},
        ActionCase{"End", D(2024, 3, 1), [](auto& m) { return Key(m, K::End); }, D(2024, 3, 3), true},
        ActionCase{"End onto an empty cell", D(2024, 9, 30), [](auto& m) { return Key(m, K::End); }, D(2024, 9, 30), true},
        ActionCase{"Shift+Left", D(2024, 3, 13), [](auto& m) { return Key(m, K::Left, true); }, D(2024, 3, 12), true},
        ActionCase{"Ctrl+Right", D(2024, 3, 13), [](auto& m) { return Key(m, K::Right, false, true); }, D(2024, 3, 14), true},
        ActionCase{"Shift+Left onto an empty cell", D(2024, 3, 1), [](auto& m) { return Key(m, K::Left, true); }, D(2024, 3, 1), true},
        ActionCase{"Ctrl+Left in the first column stays in the row", D(2024, 3, 11), [](auto& m) { return Key(m, K::Left, false, true); }, D(2024, 3, 11), false},
        ActionCase{"Shift+Right in the last column stays in the row", D(2024, 3, 10), [](auto& m) { return Key(m, K::Right, true); }, D(2024, 3, 10), false},
        ActionCase{"wheel up", D(2024, 3, 8), [](auto& m) { return m.Wheel(1); }, D(2024, 3, 1), true},
        ActionCase{"wheel up in the first row", D(2024, 3, 2), [](auto& m) { return m.Wheel(1); }, D(2024, 3, 2), false},
        ActionCase{"wheel down", D(2024, 3, 13), [](auto& m) { return m.Wheel(-1); }, D(2024, 3, 20), true}));

// Steps by day, month or year report no click. Plain Left and Right cross month boundaries,
// whereas the Shift and Ctrl forms in the grid stay in their row; month and year steps clamp the
// day to the target month; at the ends of the range the date stays.
INSTANTIATE_TEST_SUITE_P(
    Steps, MonthCalendarActions,
    testing::Values(
        ActionCase{"Left from the 1st", D(2024, 3, 1), [](auto& m) { return Key(m, K::Left); }, D(2024, 2, 29), false},
        ActionCase{"numpad minus from the 1st", D(2024, 3, 1), [](auto& m) { return Key(m, K::NumpadMinus); }, D(2024, 2, 29), false},
        ActionCase{"Right from the last day", D(2024, 12, 31), [](auto& m) { return Key(m, K::Right); }, D(2025, 1, 1), false},
        ActionCase{"numpad plus from the last day", D(2024, 12, 31), [](auto& m) { return Key(m, K::NumpadPlus); }, D(2025, 1, 1), false},
        ActionCase{"Left on the first day of all", D(1, 1, 1), [](auto& m) { return Key(m, K::Left); }, D(1, 1, 1), false},
        ActionCase{"Right on the last day of all", D(9999, 12, 31), [](auto& m) { return Key(m, K::Right); }, D(9999, 12, 31), false},
        ActionCase{"> clamps the day", D(2025, 1, 31), [](auto& m) { return m.NextMonth(); }, D(2025, 2, 28), false},
        ActionCase{"< into a leap February", D(2024, 3, 31), [](auto& m) { return m.PreviousMonth(); }, D(2024, 2, 29), false},
        ActionCase{"PageDown", D(2024, 1, 31), [](auto& m) { return Key(m, K::PageDown); }, D(2024, 2, 29), false},
        ActionCase{"PageUp across the year", D(2024, 1, 15), [](auto& m) { return Key(m, K::PageUp); }, D(2023, 12, 15), false},
        ActionCase{"PageUp in January of year 1", D(1, 1, 15), [](auto& m) { return Key(m, K::PageUp); }, D(1, 1, 15), false},
        ActionCase{"PageDown in December 9999", D(9999, 12, 15), [](auto& m) { return Key(m, K::PageDown); }, D(9999, 12, 15), false},
        ActionCase{">> from 29 February", D(2024, 2, 29), [](auto& m) { return m.NextYear(); }, D(2025, 2, 28), false},
        ActionCase{"<< from 29 February", D(2024, 2, 29), [](auto& m) { return m.PreviousYear(); }, D(2023, 2, 28), false},
        ActionCase{"Ctrl+PageDown from 29 February", D(2024, 2, 29), [](auto& m) { return Key(m, K::PageDown, false, true); }, D(2025, 2, 28), false},
        ActionCase{"Ctrl+PageUp from 29 February", D(2024, 2, 29), [](auto& m) { return Key(m, K::PageUp, false, true); }, D(2023, 2, 28), false},
        ActionCase{"<< from 29 February of year 4", D(4, 2, 29), [](auto& m) { return m.PreviousYear(); }, D(3, 2, 28), false},
        ActionCase{"<< in year 1", D(1, 6, 15), [](auto& m) { return m.PreviousYear(); }, D(1, 6, 15), false},
        ActionCase{">> in year 9999", D(9999, 6, 15), [](auto& m) { return m.NextYear(); }, D(9999, 6, 15), false},
        ActionCase{"T", D(2024, 3, 1), [](auto& m) { return m.Type(U'T'); }, D(2026, 4, 15), false},
        ActionCase{"t", D(2024, 3, 1), [](auto& m) { return m.Type(U't'); }, D(2026, 4, 15), false},
        ActionCase{"another letter", D(2024, 3, 1), [](auto& m) { return m.Type(U'y'); }, D(2024, 3, 1), false},
        ActionCase{"today button", D(2024, 3, 1), [](auto& m) { return m.Today(); }, D(2026, 4, 15), false},
        ActionCase{"today button on today", D(2026, 4, 15), [](auto& m) { return m.Today(); }, D(2026, 4, 15), false}));

TEST(MonthCalendarActions, WheelStepsMoveARowEachAndStopAtTheTop) {
    MonthCalendarModel model = CalendarAt(D(2024, 3, 1));
    // CalendarOutcome is {click, changes}: two rows down from 1 March is 15 March, two changes.
    EXPECT_EQ(model.Wheel(-2), (CalendarOutcome{true, 2}));
    EXPECT_EQ(Text(model.Date()), "15.3.2024");
    // Two steps up reach the first row; the third asks for nothing.
    EXPECT_EQ(model.Wheel(3), (CalendarOutcome{true, 2}));
    EXPECT_EQ(Text(model.Date()), "1.3.2024");
}

TEST(MonthCalendarActions, RowMovesFollowTheFirstWeekday) {
    // 3 March 2024 is a Sunday: the end of the first row under a Monday
    // start, the start of the second under a Sunday start.
    MonthCalendarModel monday = CalendarAt(D(2024, 3, 3), kMonday);
    // Home on 3 March goes to the Monday cell of row 1, which is empty, so the date stays but the
    // click is still reported.
    EXPECT_EQ(monday.Press(CalendarKey::Home), (CalendarOutcome{true, 0}));
    // An empty CalendarOutcome: no click and no change.
    EXPECT_EQ(monday.Press(CalendarKey::Up), CalendarOutcome{});

    MonthCalendarModel sunday = CalendarAt(D(2024, 3, 3), kSunday);
    // Under a Sunday start, 3 March begins row 2, so End reaches Saturday 9 March.
    EXPECT_EQ(sunday.Press(CalendarKey::End), (CalendarOutcome{true, 1}));
    EXPECT_EQ(Text(sunday.Date()), "9.3.2024");
}

TEST(MonthCalendarActions, KeepTheTimeOfDay) {
    MonthCalendarModel model = CalendarAt(D(2024, 3, 15) + 0.25);
    model.Press(CalendarKey::Right);
    // A day step keeps the 0.25 fraction.
    EXPECT_DOUBLE_EQ(model.Date(), D(2024, 3, 16) + 0.25);
    model.NextMonth();
    EXPECT_DOUBLE_EQ(model.Date(), D(2024, 4, 16) + 0.25);
    // Layout gives the grid of the current month, here April 2024, so releasing on day 2's cell
    // picks 2 April.
    model.ReleaseOnCell(model.Layout(RussianSettings()).CellOf(2));
    EXPECT_DOUBLE_EQ(model.Date(), D(2024, 4, 2) + 0.25);
}

// ------------------------------------------------------- year/month menu

TEST(MonthCalendarYearMonthMenu, IsBuiltAtTheFirstOpeningAndKept) {
    MonthCalendarModel model = CalendarAt(D(2024, 3, 10));
    // No menu exists before the first opening.
    EXPECT_FALSE(model.YearMonthMenuIfBuilt().has_value());

    // For a date in 2024 the menu's years run from 2019 to 2029, with the current year and month
    // marked.
    const YearMonthMenu first = model.OpenYearMonthMenu();
    EXPECT_EQ(first.YearAt(0), 2019);
    EXPECT_EQ(first.YearAt(YearMonthMenu::kYears - 1), 2029);
    EXPECT_EQ(first.marked_year, 2024);
    EXPECT_EQ(first.marked_month, 3);

    // Later openings return the menu built the first time, unchanged by the new date.
    model.SetDate(D(2031, 8, 1));
    const YearMonthMenu later = model.OpenYearMonthMenu();
    EXPECT_EQ(later.first_year, 2019);
    EXPECT_EQ(later.marked_year, 2024);
    EXPECT_EQ(later.marked_month, 3);
}

// A start date, the chosen year and month, the expected date, and how many steps changed it.
struct ChoiceCase {
    TDateTime start;
    int year, month;
    TDateTime expected;
    int changes;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << Text(c.start) << " -> " << c.month << "/" << c.year;
}

class MonthCalendarMenuChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(MonthCalendarMenuChoice, SetsYearThenMonth) {
    const ChoiceCase& c = GetParam();
    MonthCalendarModel model = CalendarAt(c.start);
    // The year is applied first, then the month; the outcome never reports a click.
    const CalendarOutcome outcome = model.ChooseYearMonth(c.year, c.month);
    EXPECT_EQ(Text(model.Date()), Text(c.expected));
    EXPECT_EQ(outcome, (CalendarOutcome{false, c.changes}));
}

// A month step clamps the day, so 31 January moved to April becomes 30 April. A year step that
// would make no date is skipped, which is why 29 February 2024 with 2023 keeps 2024 and year -2
// leaves year 3 alone. Each step that changes the date counts once.
INSTANTIATE_TEST_SUITE_P(
    Choices, MonthCalendarMenuChoice,
    testing::Values(
        // 29 February keeps its year when the chosen year is common.
        ChoiceCase{D(2024, 2, 29), 2023, 3, D(2024, 3, 29), 1},
        ChoiceCase{D(2024, 2, 29), 2023, 2, D(2024, 2, 29), 0},
        ChoiceCase{D(2024, 2, 29), 2028, 3, D(2028, 3, 29), 2},
        ChoiceCase{D(2024, 1, 31), 2025, 4, D(2025, 4, 30), 2},
        ChoiceCase{D(2024, 1, 31), 2024, 2, D(2024, 2, 29), 1},
        ChoiceCase{D(2024, 5, 10), 2024, 5, D(2024, 5, 10), 0},
        ChoiceCase{D(3, 5, 10), -2, 7, D(3, 7, 10), 1}));

// ------------------------------------------------------------ today caption

TEST(MonthCalendarTodayCaption, PlatformWordOrTodayThenTheDate) {
    // The fixed clock makes today 5 April 2026.
    FixedClock clock(2026, 4, 5);
    ScopedClock scoped(clock);
    // The word is followed by the full month name, the day and the year, in that order for both
    // locales.
    EXPECT_EQ(TodayCaption("Сегодня:", RussianSettings()), "Сегодня: апрель 5, 2026");
    // An empty word is replaced by Today:.
    EXPECT_EQ(TodayCaption("", EnglishSettings()), "Today:  April 5, 2026");
}

}  // namespace
}  // namespace orv
