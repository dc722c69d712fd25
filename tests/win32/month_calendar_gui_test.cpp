// The month calendar control in a window of its own, driven with real mouse
// and keyboard input: which actions move the date, which report a click,
// the year/month menu, the popup menu, the today button and the first
// weekday of the user's locale.
#include "ui/month_calendar.h"

#include <algorithm>
#include <atomic>
#include <commctrl.h>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dateengine/date_text.h"
#include "dateengine/locale_settings.h"
#include "support/fixed_clock.h"
#include "ui/font_cache.h"
#include "support/gui_input.h"
#include "support/test_host.h"
#include "ui/palette.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace orv::ui {
// The calendar's parts by name in the tests' messages.
void PrintTo(TsMonthCalendar::Part part, std::ostream* os) {
    static constexpr const char* kNames[] = {"None", "Frame", "Title", "PrevYear", "PrevMonth",
                                             "NextMonth", "NextYear", "Grid", "TodayButton"};
    *os << kNames[static_cast<int>(part)];
}
}  // namespace orv::ui

namespace orv {
namespace {

using test::FixedClock;
using ui::TsMonthCalendar;
using Part = TsMonthCalendar::Part;

constexpr UINT kNoteCommand = 101;

TDateTime D(int year, int month, int day) { return MakeDate(year, month, day); }

std::string Text(TDateTime date) {
    const DateParts p = SplitDate(date);
    return std::to_string(p.day) + "." + std::to_string(p.month) + "." + std::to_string(p.year);
}

class MonthCalendarGui : public testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::InstallPlatformSources();
        platform::RereadLocaleDateSettings();
    }

    void SetUp() override {
        // The grid follows the user's first weekday; the tests start from a
        // Monday and put the user's own setting back afterwards.
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, saved_first_weekday_, 4);
        SetFirstWeekday(L"0");
        SetClockSource(&clock_);
        popup_ = CreatePopupMenu();
        AppendMenuW(popup_, MF_STRING, kNoteCommand, L"Заметка");
        host_ = std::make_unique<test::TestHost>(test::TestHostArgs{.caption = "calendar",
                                                                     .window_width = ui::Scale(260),
                                                                     .window_height = ui::Scale(280)});
        TsMonthCalendar::Args args;
        args.parent = host_->Handle();
        args.x = 10;
        args.y = 10;
        args.show_today_btn = true;
        args.weekends = ui::kSaturdayBit | ui::kSundayBit;
        args.popup_menu = popup_;
        args.popup_owner = host_->Handle();
        calendar_ = std::make_unique<TsMonthCalendar>(args);
        calendar_->OnClick = [this] { ++clicks_; };
        calendar_->OnChange = [this] { ++changes_; };
        calendar_->OnContextPopup = [this](POINT screen, bool& handled) {
            popup_points_.push_back(screen);
            handled = keep_popup_closed_;
        };
        // Real input reaches only the foreground window; another program of
        // the session may still hold the foreground for a moment.
        ASSERT_TRUE(test::PumpUntil([this] {
            test::Activate(host_->Handle());
            return GetForegroundWindow() == host_->Handle();
        })) << "the test window did not come to the foreground";
        calendar_->FocusGrid();
        test::PumpMessages(50);
    }

    void TearDown() override {
        calendar_.reset();
        host_.reset();
        DestroyMenu(popup_);
        SetClockSource(nullptr);
        SetFirstWeekday(saved_first_weekday_);
    }

    static void SetFirstWeekday(const wchar_t* digit) {
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, digit));
    }

    HWND Calendar() const { return calendar_->Handle(); }

    // Moves the calendar and forgets what that reported.
    void Start(TDateTime date) {
        calendar_->SetCalendarDate(date);
        test::PumpMessages(20);
        clicks_ = changes_ = 0;
    }

    POINT CentreOfDay(int day) const { return test::CentreOf(calendar_->CellRect(calendar_->Layout().CellOf(day))); }

    wchar_t saved_first_weekday_[4] = L"0";
    FixedClock clock_{2026, 4, 15};
    HMENU popup_ = nullptr;
    std::unique_ptr<test::TestHost> host_;
    std::unique_ptr<TsMonthCalendar> calendar_;
    int clicks_ = 0;
    int changes_ = 0;
    bool keep_popup_closed_ = false;
    std::vector<POINT> popup_points_;
};

// ------------------------------------------------------------ creation

TEST_F(MonthCalendarGui, StartsOnTodayUnderItsOwnClassAndReportsNothing) {
    wchar_t name[64] = {};
    GetClassNameW(Calendar(), name, 64);
    EXPECT_STREQ(name, L"TsMonthCalendar");
    EXPECT_EQ(calendar_->CalendarDate(), D(2026, 4, 15));
    EXPECT_TRUE(calendar_->GridHasFocus());

    calendar_->SetCalendarDate(D(2024, 3, 13));
    EXPECT_EQ(changes_, 1);
    calendar_->SetCalendarDate(D(2024, 3, 13));
    calendar_->SetCalendarDate(D(1, 1, 1) - 1);
    EXPECT_EQ(changes_, 1) << "equal and impossible dates are ignored";
    EXPECT_EQ(clicks_, 0) << "setting the date is never a click";
}

int TextWidth(HFONT font, const wchar_t* text) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

// The title's labels are drawn with an ellipsis when they do not fit: at
// every DPI the arrows and every month's caption, in the user's language,
// have their room (a long one in the regular weight), in a calendar as narrow as the main window's right one.
TEST_F(MonthCalendarGui, TitleLabelsFitAtEveryDpi) {
    for (const int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        const ui::LayoutDpiScope scope(dpi);
        test::TestHost host(test::TestHostArgs{.caption = "calendar at a DPI",
                                               .window_width = ui::Scale(260, dpi),
                                               .window_height = ui::Scale(280, dpi)});
        TsMonthCalendar::Args args;
        args.parent = host.Handle();
        args.x = 10;
        args.y = 10;
        args.width = 192;
        TsMonthCalendar calendar(args);
        ASSERT_EQ(ui::WindowDpi(calendar.Handle()), dpi);
        const HFONT bold = ui::ControlFont(dpi, true);
        const HFONT regular = ui::ControlFont(dpi);

        const struct {
            Part part;
            const wchar_t* label;
        } kArrows[] = {{Part::PrevYear, L"<<"}, {Part::PrevMonth, L"<"}, {Part::NextMonth, L">"}, {Part::NextYear, L">>"}};
        for (const auto& arrow : kArrows) {
            const RECT r = calendar.PartRect(arrow.part);
            EXPECT_LE(TextWidth(bold, arrow.label), r.right - r.left) << platform::Narrow(arrow.label);
            EXPECT_GE(r.right - r.left, ui::Scale(10, dpi)) << "a button too small to hit";
        }
        const int room = calendar.PartRect(Part::NextMonth).left - calendar.PartRect(Part::PrevMonth).right;
        for (int month = 1; month <= 12; ++month) {
            calendar.SetCalendarDate(D(2026, month, 1));
            const std::string title = calendar.Layout().title;
            // In bold where it fits, else in the regular weight.
            const std::wstring wide = platform::Widen(title);
            EXPECT_LE(std::min(TextWidth(bold, wide.c_str()), TextWidth(regular, wide.c_str())), room) << title;
        }
    }
}

bool UserLanguageIs(LANGID language) {
    return PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())) == language;
}

TEST_F(MonthCalendarGui, RussianWeekStartsOnMonday) {
    if (!UserLanguageIs(LANG_RUSSIAN)) GTEST_SKIP() << "needs a Russian user locale";
    EXPECT_EQ(calendar_->FirstWeekday(), 0);
    const MonthLayout layout = calendar_->Layout();
    EXPECT_EQ(layout.header[0], "пн");
    EXPECT_EQ(layout.header[6], "вс");
    Start(D(2024, 9, 10));
    EXPECT_EQ(calendar_->Layout().CellOf(1), (GridCell{1, 6})) << "1 September 2024 is a Sunday";
}

TEST_F(MonthCalendarGui, FirstColumnFollowsTheUserSettingAtOnce) {
    Start(D(2024, 9, 10));
    SetFirstWeekday(L"6");
    EXPECT_EQ(calendar_->FirstWeekday(), 6);
    EXPECT_EQ(calendar_->Layout().header[0], LocaleDateSettings.DayAbbreviations[0]);
    EXPECT_EQ(calendar_->Layout().CellOf(1), (GridCell{1, 0}));
    test::PressKey(VK_END);
    EXPECT_EQ(Text(calendar_->CalendarDate()), "14.9.2024") << "the row runs from Sunday 8 to Saturday 14";

    SetFirstWeekday(L"2");
    EXPECT_EQ(calendar_->Layout().header[0], LocaleDateSettings.DayAbbreviations[3]) << "Wednesday";
    test::PressKey(VK_HOME);
    EXPECT_EQ(Text(calendar_->CalendarDate()), "11.9.2024");
}

TEST_F(MonthCalendarGui, EnglishWeekStartsOnSunday) {
    if (!UserLanguageIs(LANG_ENGLISH)) GTEST_SKIP() << "needs an English (US) user locale";
    SetFirstWeekday(L"6");
    EXPECT_EQ(calendar_->FirstWeekday(), 6);
    EXPECT_EQ(calendar_->Layout().header[0], "Sun");
    Start(D(2024, 9, 10));
    EXPECT_EQ(calendar_->Layout().CellOf(1), (GridCell{1, 0}));
}

// --------------------------------------------------------------- mouse

struct MouseCase {
    const char* name;
    TDateTime start;
    // Where to click: a day of the shown month, or else a cell or a part.
    int day;
    GridCell cell;
    Part part;
    TDateTime expected;
    int clicks;
};

void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class MonthCalendarMouse : public MonthCalendarGui, public testing::WithParamInterface<MouseCase> {};

TEST_P(MonthCalendarMouse, LeftClickGivesDateAndClick) {
    const MouseCase& c = GetParam();
    Start(c.start);
    POINT at{};
    if (c.day != 0) {
        at = CentreOfDay(c.day);
    } else if (c.cell.row >= 0) {
        at = test::CentreOf(calendar_->CellRect(c.cell));
    } else if (c.part == Part::Frame) {
        at = {1, 1};
    } else {
        at = test::CentreOf(calendar_->PartRect(c.part));
    }
    test::LeftClick(Calendar(), at);

    EXPECT_EQ(Text(calendar_->CalendarDate()), Text(c.expected));
    EXPECT_EQ(clicks_, c.clicks);
    EXPECT_EQ(changes_, c.expected == c.start ? 0 : 1);
}

constexpr GridCell kNoCell{-1, -1};

INSTANTIATE_TEST_SUITE_P(
    Clicks, MonthCalendarMouse,
    testing::Values(
        MouseCase{"another day", D(2024, 3, 13), 20, kNoCell, Part::Grid, D(2024, 3, 20), 1},
        MouseCase{"the selected day", D(2024, 3, 13), 13, kNoCell, Part::Grid, D(2024, 3, 13), 1},
        MouseCase{"an empty cell", D(2024, 3, 13), 0, GridCell{1, 0}, Part::Grid, D(2024, 3, 13), 1},
        MouseCase{"the header", D(2024, 3, 13), 0, GridCell{0, 2}, Part::Grid, D(2024, 3, 13), 1},
        MouseCase{"the frame", D(2024, 3, 13), 0, kNoCell, Part::Frame, D(2024, 3, 13), 1},
        MouseCase{"previous month", D(2024, 3, 31), 0, kNoCell, Part::PrevMonth, D(2024, 2, 29), 0},
        MouseCase{"next month", D(2025, 1, 31), 0, kNoCell, Part::NextMonth, D(2025, 2, 28), 0},
        MouseCase{"next year from 29 February", D(2024, 2, 29), 0, kNoCell, Part::NextYear, D(2025, 2, 28), 0},
        MouseCase{"previous year from 29 February", D(2024, 2, 29), 0, kNoCell, Part::PrevYear, D(2023, 2, 28), 0},
        MouseCase{"today button", D(2024, 3, 13), 0, kNoCell, Part::TodayButton, D(2026, 4, 15), 0}));

// Tools outside the program ask the calendar where a day is, instead of
// copying its layout; a click at the answer selects that day.
TEST_F(MonthCalendarGui, TellsToolsWhereADayIsAndAClickThereSelectsIt) {
    Start(MakeDate(2024, 9, 11));  // September 2024: 30 days, starting on a Sunday
    const UINT message = TsMonthCalendar::DayCentreMessage();
    ASSERT_NE(message, 0u);
    EXPECT_EQ(SendMessageW(Calendar(), message, 0, 0), -1);
    EXPECT_EQ(SendMessageW(Calendar(), message, 31, 0), -1);
    for (const int day : {1, 2, 15, 29, 30}) {
        SCOPED_TRACE(day);
        const LRESULT answer = SendMessageW(Calendar(), message, static_cast<WPARAM>(day), 0);
        ASSERT_NE(answer, -1);
        const POINT at{static_cast<short>(LOWORD(answer)), static_cast<short>(HIWORD(answer))};
        EXPECT_EQ(calendar_->PartAt(at), TsMonthCalendar::Part::Grid);
        EXPECT_TRUE(calendar_->CellAt(at) == calendar_->Layout().CellOf(day));
        test::LeftClick(Calendar(), at);
        EXPECT_EQ(calendar_->CalendarDate(), MakeDate(2024, 9, day));
    }
}

TEST_F(MonthCalendarGui, DayClickTakesTheFocusAndWheelMovesByRows) {
    Start(D(2024, 3, 13));
    SetFocus(host_->Handle());
    EXPECT_FALSE(calendar_->GridHasFocus());
    test::LeftClick(Calendar(), CentreOfDay(21));
    EXPECT_TRUE(calendar_->GridHasFocus());
    EXPECT_EQ(Text(calendar_->CalendarDate()), "21.3.2024");

    test::MouseWheel(Calendar(), CentreOfDay(21), -1);
    EXPECT_EQ(Text(calendar_->CalendarDate()), "28.3.2024");
    test::MouseWheel(Calendar(), CentreOfDay(28), 1);
    EXPECT_EQ(Text(calendar_->CalendarDate()), "21.3.2024");
    EXPECT_EQ(clicks_, 3);
}

// WM_MOUSEWHEEL messages with the given deltas, one after the other: a
// message may carry several notches (a fast wheel, a high-resolution one) or
// part of one.
struct WheelCase {
    const char* name;
    TDateTime start;
    std::vector<int> deltas;
    TDateTime expected;
    int clicks;
    int changes;
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class MonthCalendarWheel : public MonthCalendarGui, public testing::WithParamInterface<WheelCase> {};

TEST_P(MonthCalendarWheel, EveryNotchMovesARowAndReportsAClick) {
    const WheelCase& c = GetParam();
    Start(c.start);
    POINT screen = CentreOfDay(SplitDate(c.start).day);
    ClientToScreen(Calendar(), &screen);
    for (const int delta : c.deltas) {
        SendMessageW(Calendar(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                     MAKELPARAM(screen.x, screen.y));
    }
    EXPECT_EQ(Text(calendar_->CalendarDate()), Text(c.expected));
    EXPECT_EQ(clicks_, c.clicks);
    EXPECT_EQ(changes_, c.changes);
}

// March 2024 under a Monday start: 1 March is a Friday in the first row;
// in September 2024 the fifth row ends on the 29th and the sixth holds
// the 30th alone, in the first column.
INSTANTIATE_TEST_SUITE_P(
    Notches, MonthCalendarWheel,
    testing::Values(
        WheelCase{"three notches down in one message", D(2024, 3, 6), {-3 * WHEEL_DELTA}, D(2024, 3, 27), 3, 3},
        WheelCase{"two notches up in one message", D(2024, 3, 27), {2 * WHEEL_DELTA}, D(2024, 3, 13), 2, 2},
        WheelCase{"down onto cells without a day", D(2024, 9, 17), {-3 * WHEEL_DELTA}, D(2024, 9, 24), 3, 1},
        WheelCase{"up past the first row", D(2024, 3, 8), {3 * WHEEL_DELTA}, D(2024, 3, 1), 1, 1},
        WheelCase{"up in the first row", D(2024, 3, 1), {WHEEL_DELTA}, D(2024, 3, 1), 0, 0},
        WheelCase{"part of a notch", D(2024, 3, 13), {40}, D(2024, 3, 13), 0, 0},
        WheelCase{"parts that add up to a notch", D(2024, 3, 13), {40, 80}, D(2024, 3, 6), 1, 1},
        WheelCase{"parts in opposite directions", D(2024, 3, 13), {-80, 40, -80}, D(2024, 3, 20), 1, 1},
        WheelCase{"a notch and a half, then a half", D(2024, 3, 13), {-180, -60}, D(2024, 3, 27), 2, 2}));

// ---------------------------------------------------------------- keys

struct KeyCase {
    const char* name;
    TDateTime start;
    WORD vk;
    unsigned modifiers;
    TDateTime expected;
    int clicks;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class MonthCalendarKeys : public MonthCalendarGui, public testing::WithParamInterface<KeyCase> {};

TEST_P(MonthCalendarKeys, KeyGivesDateAndClick) {
    const KeyCase& c = GetParam();
    Start(c.start);
    test::PressKey(c.vk, c.modifiers);
    EXPECT_EQ(Text(calendar_->CalendarDate()), Text(c.expected));
    EXPECT_EQ(clicks_, c.clicks);
    EXPECT_EQ(changes_, c.expected == c.start ? 0 : 1);
}

// March 2024 under a Monday start: 1 March is a Friday in the first row;
// September 2024 needs six rows, 30 September alone in the last.
INSTANTIATE_TEST_SUITE_P(
    Keys, MonthCalendarKeys,
    testing::Values(
        KeyCase{"Up", D(2024, 3, 8), VK_UP, test::kNoModifier, D(2024, 3, 1), 1},
        KeyCase{"Up in the first row", D(2024, 3, 1), VK_UP, test::kNoModifier, D(2024, 3, 1), 0},
        KeyCase{"Down", D(2024, 3, 13), VK_DOWN, test::kNoModifier, D(2024, 3, 20), 1},
        KeyCase{"Down onto an empty cell", D(2024, 9, 24), VK_DOWN, test::kNoModifier, D(2024, 9, 24), 1},
        KeyCase{"End", D(2024, 3, 13), VK_END, test::kNoModifier, D(2024, 3, 17), 1},
        KeyCase{"Shift+Left", D(2024, 3, 13), VK_LEFT, test::kShift, D(2024, 3, 12), 1},
        KeyCase{"Left", D(2024, 3, 1), VK_LEFT, test::kNoModifier, D(2024, 2, 29), 0},
        KeyCase{"Right", D(2024, 12, 31), VK_RIGHT, test::kNoModifier, D(2025, 1, 1), 0},
        KeyCase{"numpad minus", D(2024, 3, 1), VK_SUBTRACT, test::kNoModifier, D(2024, 2, 29), 0},
        KeyCase{"numpad plus", D(2024, 12, 31), VK_ADD, test::kNoModifier, D(2025, 1, 1), 0},
        KeyCase{"PageUp", D(2024, 3, 31), VK_PRIOR, test::kNoModifier, D(2024, 2, 29), 0},
        KeyCase{"PageDown", D(2025, 1, 31), VK_NEXT, test::kNoModifier, D(2025, 2, 28), 0},
        KeyCase{"Ctrl+PageDown", D(2024, 2, 29), VK_NEXT, test::kCtrl, D(2025, 2, 28), 0},
        KeyCase{"Ctrl+PageUp", D(2024, 2, 29), VK_PRIOR, test::kCtrl, D(2023, 2, 28), 0},
        KeyCase{"T", D(2024, 3, 13), 'T', test::kNoModifier, D(2026, 4, 15), 0}));

// ---------------------------------------------------------- today button

TEST_F(MonthCalendarGui, TodayCaptionStaysWhileTodayMovesOn) {
    const std::string date_text = ApplyDatePattern(" mmmm d, yyyy", D(2026, 4, 15));
    const std::string caption = calendar_->TodayCaption();
    ASSERT_GT(caption.size(), date_text.size());
    EXPECT_EQ(caption.substr(caption.size() - date_text.size()), date_text) << caption;

    clock_.reading.day = 16;  // past midnight
    Start(D(2024, 3, 13));
    test::PressKey('T');
    EXPECT_EQ(Text(calendar_->CalendarDate()), "16.4.2026");
    Start(D(2024, 3, 13));
    test::LeftClick(Calendar(), test::CentreOf(calendar_->PartRect(Part::TodayButton)));
    EXPECT_EQ(Text(calendar_->CalendarDate()), "16.4.2026");
    EXPECT_EQ(calendar_->TodayCaption(), caption);
    EXPECT_EQ(clicks_, 0);
}

// ------------------------------------------------------ year/month menu

std::string ItemText(HMENU menu, UINT position) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    return platform::Narrow(text);
}

bool Checked(HMENU menu, UINT position) {
    return (GetMenuState(menu, position, MF_BYPOSITION) & MF_CHECKED) != 0;
}

TEST_F(MonthCalendarGui, YearMonthMenuOpensAboveThePointerAndKeepsItsYears) {
    Start(D(2024, 3, 13));
    const POINT on_title{calendar_->PartRect(Part::Title).left + 60, 20};
    POINT screen = on_title;
    ClientToScreen(Calendar(), &screen);
    RECT shown{};
    std::thread escape = test::WhenPopupMenuShows([&](HWND menu) {
        if (menu != nullptr) {
            GetWindowRect(menu, &shown);
            test::PressKey(VK_ESCAPE);
        }
    });
    test::LeftClick(Calendar(), on_title);
    escape.join();

    const HMENU menu = calendar_->YearMonthMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(shown.top, std::max<LONG>(screen.y - ui::Scale(120), 0));
    EXPECT_EQ(shown.left, screen.x);
    ASSERT_EQ(GetMenuItemCount(menu), 11);
    EXPECT_EQ(ItemText(menu, 0), "2019");
    EXPECT_EQ(ItemText(menu, 10), "2029");
    for (UINT i = 0; i < 11; ++i) {
        EXPECT_EQ(Checked(menu, i), i == 5) << i;
    }
    EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 5u);
    const HMENU months = GetSubMenu(menu, 5);
    ASSERT_EQ(GetMenuItemCount(months), 12);
    EXPECT_EQ(ItemText(months, 0), LocaleDateSettings.MonthFullNames[0]);
    for (UINT i = 0; i < 12; ++i) {
        EXPECT_EQ(Checked(months, i), i == 2) << i;
        EXPECT_FALSE(Checked(GetSubMenu(menu, 4), i)) << i;
    }
    EXPECT_EQ(GetMenuDefaultItem(months, TRUE, 0), 2u);
    EXPECT_EQ(Text(calendar_->CalendarDate()), "13.3.2024");

    // From 29 February, 2023 lacks the day: only the month changes.
    Start(D(2024, 2, 29));
    std::thread choose = test::WhenPopupMenuShows([&](HWND) {
        test::ClickMenuItem(menu, 4);
        test::ClickMenuItem(GetSubMenu(menu, 4), 2);
    });
    test::LeftClick(Calendar(), on_title);
    choose.join();
    EXPECT_EQ(Text(calendar_->CalendarDate()), "29.3.2024");
    EXPECT_EQ(changes_, 1);

    // A right press on the title opens the same menu, still from 2019.
    Start(D(2028, 11, 30));
    std::thread choose_again = test::WhenPopupMenuShows([&](HWND) {
        test::ClickMenuItem(menu, 10);
        test::ClickMenuItem(GetSubMenu(menu, 10), 1);
    });
    test::RightClick(Calendar(), on_title);
    choose_again.join();
    EXPECT_EQ(ItemText(menu, 0), "2019");
    EXPECT_EQ(Text(calendar_->CalendarDate()), "28.2.2029");
    EXPECT_EQ(changes_, 2) << "the year, then the month";
    EXPECT_EQ(clicks_, 0);
    EXPECT_TRUE(popup_points_.empty()) << "the title does not open the popup menu";
}

// ----------------------------------------------------------- popup menu

TEST_F(MonthCalendarGui, RightClickAsksThenOpensThePopupMenu) {
    Start(D(2024, 3, 13));
    const POINT at = CentreOfDay(20);
    POINT screen = at;
    ClientToScreen(Calendar(), &screen);
    std::thread choose = test::WhenPopupMenuShows([&](HWND) { test::ClickMenuItem(popup_, 0); });
    test::RightClick(Calendar(), at);
    choose.join();
    test::PumpMessages(50);

    ASSERT_EQ(popup_points_.size(), 1u);
    EXPECT_EQ(popup_points_[0].x, screen.x);
    EXPECT_EQ(popup_points_[0].y, screen.y);
    EXPECT_EQ(host_->commands, std::vector<UINT>{kNoteCommand});
    EXPECT_EQ(Text(calendar_->CalendarDate()), "13.3.2024") << "a right click selects nothing";
    EXPECT_EQ(clicks_, 0);

    keep_popup_closed_ = true;
    std::atomic<bool> opened{false};
    std::thread watch = test::WhenPopupMenuShows(
        [&](HWND menu) {
            if (menu != nullptr) {
                opened = true;
                test::PressKey(VK_ESCAPE);
            }
        },
        1000);
    test::RightClick(Calendar(), at);
    watch.join();
    EXPECT_EQ(popup_points_.size(), 2u);
    EXPECT_FALSE(opened) << "a handled popup stays closed";
}

// ------------------------------------------------------ the pointer over it

// Only the navigation buttons and the today button light up under the
// pointer, and only while one of them is lit does the calendar ask the
// system to tell it when the pointer leaves: that watch costs a wake-up at
// every hover time-out under Wine for as long as the pointer rests within
// the window, so a pointer resting on the days, where a window may well open
// under it, must leave none behind.

class MonthCalendarPointer : public MonthCalendarGui {
protected:
    POINT OnScreen(POINT client) const {
        ClientToScreen(Calendar(), &client);
        return client;
    }
    // The pointer onto a part until it is lit and watched (or not, for None).
    bool PointUntilLit(POINT client, Part part) {
        return test::MoveCursorUntil(OnScreen(client),
                                     [&] { return calendar_->HotPart() == part && Watched() == (part != Part::None); });
    }
    POINT CentreOf(Part part) const { return test::CentreOf(calendar_->PartRect(part)); }
    bool Watched() const { return test::LeaveWatchedWindow() == Calendar(); }
};

TEST_F(MonthCalendarPointer, APointerRestingOnTheDaysLightsNothingAndIsNotWatched) {
    Start(D(2024, 3, 13));
    test::MouseMoves moves(Calendar());
    // The days, the title between the buttons, the frame: no lit look there.
    for (const POINT at : {CentreOfDay(20), CentreOf(Part::Title), POINT{1, 1}}) {
        SCOPED_TRACE(testing::PrintToString(calendar_->PartAt(at)));
        // Until the calendar has handled a WM_MOUSEMOVE there last (the
        // moves of the pointer, a pixel away and back included, are what a
        // window that appears under a pointer at rest gets too).
        ASSERT_TRUE(test::MoveCursorUntil(OnScreen(at), [&] { return moves.LastAt(at); }));
        EXPECT_EQ(calendar_->HotPart(), Part::None);
        EXPECT_FALSE(Watched());
    }
}

TEST_F(MonthCalendarPointer, AButtonIsLitAndWatchedOnlyWhileThePointerIsOnIt) {
    Start(D(2024, 3, 13));
    for (const Part part : {Part::PrevYear, Part::PrevMonth, Part::NextMonth, Part::NextYear, Part::TodayButton}) {
        SCOPED_TRACE(testing::PrintToString(part));
        EXPECT_TRUE(PointUntilLit(CentreOf(part), part));
        // Onto the days: the light goes out and so does the watch.
        EXPECT_TRUE(PointUntilLit(CentreOfDay(20), Part::None));
    }
    // Off the calendar, onto its window's background, from a lit button.
    ASSERT_TRUE(PointUntilLit(CentreOf(Part::NextYear), Part::NextYear));
    RECT client;
    GetClientRect(host_->Handle(), &client);
    POINT outside{client.right - 2, client.bottom - 2};
    ClientToScreen(host_->Handle(), &outside);
    test::MoveCursorTo(outside);
    EXPECT_TRUE(test::PumpUntil([&] { return calendar_->HotPart() == Part::None && !Watched(); }));
    EXPECT_EQ(Text(calendar_->CalendarDate()), "13.3.2024");
    EXPECT_EQ(clicks_, 0);
}

TEST_F(MonthCalendarPointer, AWindowHiddenUnderTheRestingPointerEndsTheWatch) {
    Start(D(2024, 3, 13));
    ASSERT_TRUE(PointUntilLit(CentreOf(Part::NextMonth), Part::NextMonth));

    // The pointer does not move; its window goes (as into the tray).
    ShowWindow(host_->Handle(), SW_HIDE);
    test::PumpMessages(50);
    EXPECT_EQ(calendar_->HotPart(), Part::None);
    EXPECT_FALSE(Watched());

    // Shown again under it: the button lights up once the pointer moves.
    ShowWindow(host_->Handle(), SW_SHOW);
    test::PumpMessages(50);
    EXPECT_TRUE(PointUntilLit(CentreOf(Part::NextMonth), Part::NextMonth));
}

// ------------------------------------------------- days as the looks say

// Looks of a few days; every other day by its weekday.
class FewDayLooks final : public ui::DayLooks {
public:
    std::map<TDateTime, ui::DayLook> days;
    ui::DayLook LookOf(TDateTime day) const override {
        if (const auto it = days.find(day); it != days.end()) {
            return it->second;
        }
        ui::DayLook look;
        const int weekday = WeekdayOf(day);
        look.day_off = weekday == 0 || weekday == 6;
        return look;
    }
};

class MonthCalendarLooks : public MonthCalendarPointer {
protected:
    void SetUp() override {
        MonthCalendarPointer::SetUp();
        using ui::DayMark;
        // March 2024: the 4th a Monday, the 9th a Saturday.
        looks_.days[D(2024, 3, 4)] = {true, DayMark::kNone, "Выходной понедельник"};
        looks_.days[D(2024, 3, 5)] = {false, DayMark::kShort, "Сокращённый рабочий день"};
        looks_.days[D(2024, 3, 6)] = {false, DayMark::kDecree, "Нерабочий день по указу"};
        looks_.days[D(2024, 3, 9)] = {false, DayMark::kNone, "Рабочая суббота"};
        calendar_->SetDayLooks(&looks_);
        Start(D(2024, 3, 20));
        UpdateWindow(Calendar());
    }
    void TearDown() override {
        calendar_->SetDayLooks(nullptr);
        MonthCalendarPointer::TearDown();
    }
    RECT CellOfDay(int day) const { return calendar_->CellRect(calendar_->Layout().CellOf(day)); }
    int Pixels(int day, COLORREF colour) const {
        return test::CountPixels(Calendar(), CellOfDay(day), colour);
    }
    // The tooltip's current text, empty while it shows none.
    std::string TooltipText() const {
        const HWND tip = calendar_->TooltipHandle();
        if (tip == nullptr || !IsWindowVisible(tip)) {
            return {};
        }
        wchar_t text[256] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.lpszText = text;
        if (SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) == 0) {
            return {};
        }
        return platform::Narrow(text);
    }

    FewDayLooks looks_;
};

TEST_F(MonthCalendarLooks, DaysOffInTheWeekendColourWorkingDaysInTheOrdinaryOneAndTheirMarks) {
    const struct {
        int day;
        bool red, silver, short_mark, decree_mark;
    } cases[] = {
        {4, true, false, false, false},   // a Monday off
        {5, false, true, true, false},    // shortened
        {6, false, true, false, true},    // by decree, working time
        {7, false, true, false, false},   // an ordinary Thursday
        {9, false, true, false, false},   // a Saturday made working
        {10, true, false, false, false},  // an ordinary Sunday
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day);
        EXPECT_EQ(Pixels(c.day, ui::palette::kRed) > 0, c.red);
        EXPECT_EQ(Pixels(c.day, ui::palette::kSilver) > 0, c.silver);
        EXPECT_EQ(Pixels(c.day, ui::palette::kShortDayMark) > 0, c.short_mark);
        EXPECT_EQ(Pixels(c.day, ui::palette::kDecreeDayMark) > 0, c.decree_mark);
    }
    // Without looks the weekend columns are the days off again.
    calendar_->SetDayLooks(nullptr);
    UpdateWindow(Calendar());
    EXPECT_GT(Pixels(9, ui::palette::kRed), 0);
    EXPECT_EQ(Pixels(4, ui::palette::kRed), 0);
    EXPECT_EQ(Pixels(5, ui::palette::kShortDayMark), 0);
}

TEST_F(MonthCalendarLooks, AHoveredDayShowsItsTooltipAndTheRestingPointerIsNotWatched) {
    const struct {
        int day;
        const char* tooltip;
    } cases[] = {
        {4, "Выходной понедельник"},
        {20, ""},  // no entry: the tip goes
        {9, "Рабочая суббота"},
        {6, "Нерабочий день по указу"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day);
        // The tip shows once the pointer has rested on the day a while.
        const POINT at = test::CentreOf(CellOfDay(c.day));
        EXPECT_TRUE(test::RestCursorUntil(Calendar(), at, [&] { return TooltipText() == c.tooltip; }))
            << "shows '" << TooltipText() << "', tip " << calendar_->TooltipHandle() << " tools "
            << SendMessageW(calendar_->TooltipHandle(), TTM_GETTOOLCOUNT, 0, 0) << " visible "
            << IsWindowVisible(calendar_->TooltipHandle());
        // The calendar itself watches the pointer only over a lit button.
        EXPECT_FALSE(Watched());
    }
    // Off the calendar: the tip goes.
    RECT client;
    GetClientRect(host_->Handle(), &client);
    POINT outside{client.right - 2, client.bottom - 2};
    ClientToScreen(host_->Handle(), &outside);
    test::MoveCursorTo(outside);
    EXPECT_TRUE(test::PumpUntil([&] { return TooltipText().empty(); }));
    EXPECT_FALSE(Watched());
    // And nothing of the tip ticks on with the pointer away: the tooltip
    // holds no timer (KillTimer finds none to end).
    for (UINT_PTR id = 1; id <= 16; ++id) {
        EXPECT_FALSE(KillTimer(calendar_->TooltipHandle(), id)) << "timer " << id;
    }
}

}  // namespace
}  // namespace orv
