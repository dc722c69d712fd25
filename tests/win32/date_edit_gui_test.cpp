// The date field TsDateEdit and its drop-down calendar, hosted in a window of
// the test and driven with real keys and clicks.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dateengine/clock.h"
#include "dateengine/datetime.h"
#include "dateengine/locale_settings.h"
#include "support/fixed_clock.h"
#include "support/gui_input.h"
#include "support/test_host.h"
#include "support/test_locales.h"
#include "ui/date_edit.h"
#include "platform/platform.h"
#include "ui/popup_calendar.h"
#include "ui/window.h"

namespace orv {
namespace {

using test::PressKey;
using test::PumpMessages;
using test::PumpUntil;
using test::TextOf;
using test::TypeText;

// Short form for the expected dates that are compared with Date() and CalendarDate().
TDateTime D(int year, int month, int day) { return MakeDate(year, month, day); }

// Pumps messages until a top-level window of class TsPopupCalendar exists and is visible, and
// returns its handle.
HWND OpenPopupWindow() {
    HWND popup = nullptr;
    PumpUntil([&] {
        popup = FindWindowW(L"TsPopupCalendar", nullptr);
        return popup != nullptr && IsWindowVisible(popup);
    });
    // The result of PumpUntil is not used, so the check is made again: if the wait ends with no
    // visible drop-down, the caller gets nullptr and its ASSERT_NE stops the test.
    return popup != nullptr && IsWindowVisible(popup) ? popup : nullptr;
}

// Counts the drop-down as closed whether its window was destroyed or only hidden, and returns
// false if neither happens while PumpUntil waits.
bool PopupClosed() {
    return PumpUntil([] {
        const HWND popup = FindWindowW(L"TsPopupCalendar", nullptr);
        return popup == nullptr || !IsWindowVisible(popup);
    });
}

// GetWindowRect gives the outer rectangle in screen coordinates, so rectangles of the field and of
// the top-level drop-down can be compared directly.
RECT ScreenRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// Every test starts with a clock fixed at 15 June 2026 10:00, the table locale giving dd.MM.yyyy,
// an activated host window, and one field that has a today button and holds the keyboard focus
// with the caret at its start.
class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown calls this again to restore the platform sources after this test's fixed clock
        // and locale.
        platform::InstallPlatformSources();
        SetClockSource(&clock_);
        locale_ = std::make_unique<test::ScopedLocale>(russian_);  // dd.MM.yyyy, whatever Wine's locale
        host_ = std::make_unique<test::TestHost>(test::TestHostArgs{.caption = "Поля дат",
                                                                     .style = WS_OVERLAPPEDWINDOW,
                                                                     .x = 300,
                                                                     .y = 100,
                                                                     .window_width = 420,
                                                                     .window_height = 160});
        // The host must exist first, because each field is created as a child of the host's
        // handle.
        field_ = MakeField(20, 20, true);
        test::Activate(host_->Handle());
        Focus();
    }
    // Fields are cleared before the host is reset, so that each TsDateEdit is destroyed while its
    // parent window still exists. Pending messages are pumped before the locale goes.
    void TearDown() override {
        fields_.clear();
        host_.reset();
        PumpMessages(30);
        locale_.reset();
        platform::InstallPlatformSources();
        // Undoes direct assignments to LocaleDateSettings, such as those in the RenewPattern test,
        // so that the next test starts from the locale again.
        platform::RereadLocaleDateSettings();
    }

    // Control ids run 100, 101, … in order of creation, so each field in the host has its own id.
    // fields_ owns the field, and the returned pointer stays valid until TearDown.
    ui::TsDateEdit* MakeField(int x, int y, bool today_button) {
        ui::TsDateEdit::Args args;
        args.parent = host_->Handle();
        args.id = static_cast<UINT>(100 + fields_.size());
        args.x = x;
        args.y = y;
        args.show_today_btn = today_button;
        args.weekends = ui::kSaturdayBit | ui::kSundayBit;
        args.start_of_week = 0;  // Monday, passed on to the drop-down
        fields_.push_back(std::make_unique<ui::TsDateEdit>(args));
        return fields_.back().get();
    }

    // The keyboard focus in the field, with the caret at its start.
    void Focus(ui::TsDateEdit* field = nullptr) {
        field = field ? field : field_;
        SetFocus(field->Handle());
        // The focus messages are handled before Home is sent, so the caret move reaches the field
        // that now has the focus.
        PumpMessages(20);
        PressKey(VK_HOME);
    }

    std::string Text(ui::TsDateEdit* field = nullptr) const { return TextOf((field ? field : field_)->Handle()); }

    // Every expected "today" below is 15.06.2026 because of this clock, and numpad + on a text
    // that is no date gives 16.06.2026.
    test::FixedClock clock_{2026, 6, 15, 10, 0};
    // Supplies the dd.MM.yyyy pattern with '.' as the separator that the expected texts use.
    test::TableLocaleSource russian_ = test::RussianLocale();
    std::unique_ptr<test::ScopedLocale> locale_;
    std::unique_ptr<test::TestHost> host_;
    std::vector<std::unique_ptr<ui::TsDateEdit>> fields_;
    // The field made in SetUp; fields_ owns it.
    ui::TsDateEdit* field_ = nullptr;
};

// ------------------------------------------------------------ text and keys

TEST_F(DateEditTest, ShowsTodayAtCreationAndAnswersTextMessages) {
    wchar_t class_name[32] = {};
    GetClassNameW(field_->Handle(), class_name, 32);
    EXPECT_STREQ(class_name, L"TsDateEdit");
    EXPECT_TRUE(GetWindowLongW(field_->Handle(), GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(Text(), "15.06.2026");
    // The mask writes separators as '/' whatever the locale shows, as the texts with '.' and,
    // later, '-' confirm.
    EXPECT_EQ(field_->Pattern(), "DD/MM/YYYY");
    EXPECT_EQ(field_->EditMask(), "!99/99/9999;1; ");

    // A short year is padded with two blanks to the full 10 characters, and WM_GETTEXTLENGTH
    // counts the padding. The field still reads "24" as 2024.
    SendMessageW(field_->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"05.03.24"));
    EXPECT_EQ(Text(), "05.03.24  ");
    EXPECT_EQ(SendMessageW(field_->Handle(), WM_GETTEXTLENGTH, 0, 0), 10);
    EXPECT_EQ(field_->Date(), D(2024, 3, 5));
    // A 4-character buffer takes 3 characters plus the terminator. The return value counts only
    // the characters copied.
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(SendMessageW(field_->Handle(), WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)), 3);
    EXPECT_STREQ(small, L"05.");

    // 31 February is no date, so Date() falls back to today while the text is kept as written.
    // SetDate(0) then writes today.
    SendMessageW(field_->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"31.02.2024"));
    EXPECT_EQ(field_->Date(), D(2026, 6, 15)) << "no date reads as today";
    EXPECT_EQ(Text(), "31.02.2024") << "reading leaves the text";
    field_->SetDate(0);
    EXPECT_EQ(Text(), "15.06.2026");
}

TEST_F(DateEditTest, CaptionIsTheInitialTextInsteadOfToday) {
    struct Case {
        const char* caption;
        bool default_today;
        const char* text;
    };
    // A non-empty caption wins over today. An empty caption shows today only when default_today is
    // set, and otherwise shows the blank mask.
    const Case cases[] = {
        {"05.03.2024", true, "05.03.2024"},
        {"", true, "15.06.2026"},
        {"", false, "  .  .    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ui::TsDateEdit::Args args;
        args.parent = host_->Handle();
        args.id = 50;
        args.y = 60;
        args.caption = c.caption;
        args.default_today = c.default_today;
        args.enabled = false;
        // A const local field is destroyed at the end of each pass, so id 50 and the same position
        // can be used again.
        const ui::TsDateEdit field(args);
        EXPECT_EQ(TextOf(field.Handle()), c.text);
        EXPECT_FALSE(IsWindowEnabled(field.Handle()));
    }
}

TEST_F(DateEditTest, TypedDigitsSkipSeparatorsAndOtherCharactersAreRefused) {
    // The caret starts at the day, so four digits fill the day and the month, and the year from
    // today stays.
    TypeText(L"0503");
    EXPECT_EQ(Text(), "05.03.2026");
    TypeText(L"2024");
    EXPECT_EQ(Text(), "05.03.2024");
    // The caret is at the end, so '9' has no room. 'x' is no digit, and '/' is not the locale's
    // separator.
    TypeText(L"9x/");
    EXPECT_EQ(Text(), "05.03.2024") << "no room left, a letter and a foreign separator";

    // Separators jump to the next group, as a user types a short date.
    PressKey('A', test::kCtrl);
    // Ctrl+A then Delete leaves the blank mask for the short typing below.
    PressKey(VK_DELETE);
    // Each '.' ends its group early and leaves blanks, yet the text still reads as 5 March 2024.
    TypeText(L"5.3.24");
    EXPECT_EQ(Text(), "5 .3 .24  ");
    EXPECT_EQ(field_->Date(), D(2024, 3, 5));

    // Shift-selection from the end replaces the year; Backspace blanks.
    field_->SetText("05.03.2024");
    PressKey(VK_END);
    for (int i = 0; i < 4; ++i) PressKey(VK_LEFT, test::kShift);
    TypeText(L"1999");
    EXPECT_EQ(Text(), "05.03.1999");
    // Five Lefts from the end: four pass the year digits, and the fifth jumps over the '.',
    // landing between the month digits. Backspace therefore blanks the 0 of 03.
    PressKey(VK_LEFT);
    PressKey(VK_LEFT);
    PressKey(VK_LEFT);
    PressKey(VK_LEFT);
    PressKey(VK_LEFT);
    PressKey(VK_BACK);
    EXPECT_EQ(Text(), "05. 3.1999") << "the caret crossed the separator going left";
}

TEST_F(DateEditTest, MouseDoubleClickSelectsAllAndClipboardKeysCopyCutAndPaste) {
    RECT client{};
    GetClientRect(field_->Handle(), &client);
    // Two quick clicks at the same point act as a double click, so the single digit then replaces
    // the whole text.
    test::LeftClick(field_->Handle(), test::CentreOf(client));
    test::LeftClick(field_->Handle(), test::CentreOf(client));
    TypeText(L"7");
    EXPECT_EQ(Text(), "7 .  .    ") << "the double click selected the whole text";

    field_->SetText("05.03.2024");
    PressKey('A', test::kCtrl);
    // Ctrl+C keeps "05.03.2024" on the clipboard, and Ctrl+X then blanks the text.
    PressKey('C', test::kCtrl);
    PressKey('X', test::kCtrl);
    EXPECT_EQ(Text(), "  .  .    ");
    field_->SetText("01.01.2000");
    PressKey(VK_END);
    for (int i = 0; i < 4; ++i) PressKey(VK_LEFT, test::kShift);
    // The four selected year positions take the first four pasted digits, 0503. The rest of the
    // clipboard text is dropped.
    PressKey('V', test::kCtrl);
    EXPECT_EQ(Text(), "01.01.0503") << "pasted digits fill what is left, the rest is dropped";
}

TEST_F(DateEditTest, EnterGoesToTheDefaultButtonThenToOnKeyPressOnceAndTheTextStays) {
    const HWND button = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 200, 20,
                                        80, 24, host_->Handle(), reinterpret_cast<HMENU>(7),
                                        GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(button, nullptr);
    std::vector<std::string> log;
    // With the host's log and default_button set, a press of button 7 is logged as "button".
    host_->log = &log;
    host_->default_button = 7;
    // Each entry logs the key code with the text as it was before the key was applied: '3' is 51
    // and arrives on a blank field.
    field_->OnKeyPress = [&](wchar_t& key) {
        log.push_back("key " + std::to_string(static_cast<int>(key)) + " " + field_->Text());
    };
    Focus();
    // Clears to the blank mask, so the typing starts from empty groups.
    SendMessageW(field_->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    TypeText(L"3102");
    PressKey(VK_RETURN);
    const std::vector<std::string> expected{
        "key 51   .  .    ", "key 49 3 .  .    ", "key 48 31.  .    ", "key 50 31.0 .    ",
        "button", "key 13 31.02.    "};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Text(), "31.02.    ") << "Enter leaves the text as typed";
    // "31.02." with a blank year is no date, so Date() gives today.
    EXPECT_EQ(field_->Date(), D(2026, 6, 15));

    // Without a default button only OnKeyPress hears of Enter; the handler
    // may change a key before the field takes it.
    host_->default_button = 0;
    log.clear();
    field_->OnKeyPress = [&](wchar_t& key) {
        log.push_back("key " + std::to_string(static_cast<int>(key)));
        // The handler rewrites '1' as '7'. The caret is back at the start, so '7' overwrites the 3
        // of 31.
        if (key == L'1') key = L'7';
    };
    Focus();
    TypeText(L"1");
    PressKey(VK_RETURN);
    EXPECT_EQ(log, (std::vector<std::string>{"key 49", "key 13"}));
    EXPECT_EQ(Text(), "71.02.    ");
    DestroyWindow(button);
}

TEST_F(DateEditTest, NumpadPlusMinusAndTChangeTheDateSelectAllAndAreNotReported) {
    int reported = 0;
    field_->OnKeyPress = [&](wchar_t&) { ++reported; };
    struct Step {
        WORD vk;
        unsigned modifiers;
        const char* before;
        const char* after;
    };
    // Plain numpad + and - move one day, rolling over years and the 2024 leap day. With Ctrl or
    // Shift, or on the main keys, they change nothing. T, with or without Shift, writes today.
    const Step steps[] = {
        {VK_ADD, test::kNoModifier, "31.12.2024", "01.01.2025"},
        {VK_SUBTRACT, test::kNoModifier, "01.03.2024", "29.02.2024"},
        {VK_ADD, test::kNoModifier, "31.02.2024", "16.06.2026"},  // no date: today + 1
        {VK_ADD, test::kCtrl, "31.12.2024", "31.12.2024"},
        {VK_SUBTRACT, test::kShift, "31.12.2024", "31.12.2024"},
        {VK_OEM_PLUS, test::kShift, "31.12.2024", "31.12.2024"},    // '+' of the main keys
        {VK_OEM_MINUS, test::kNoModifier, "31.12.2024", "31.12.2024"},
        {'T', test::kShift, "05.03.2024", "15.06.2026"},
        {'T', test::kNoModifier, "05.03.2024", "15.06.2026"},
    };
    for (const Step& s : steps) {
        field_->SetText(s.before);
        PressKey(s.vk, s.modifiers);
        EXPECT_EQ(Text(), s.after) << s.before << " key " << s.vk << " modifiers " << s.modifiers;
    }
    // None of the nine key presses reaches OnKeyPress.
    EXPECT_EQ(reported, 0);

    // After numpad + the whole text is selected: a digit replaces it.
    field_->SetText("31.12.2024");
    PressKey(VK_ADD);
    TypeText(L"9");
    EXPECT_EQ(Text(), "9 .  .    ");
}

TEST_F(DateEditTest, RenewPatternReadsUnderTheOldPatternAndWritesUnderTheNew) {
    field_->SetText("05.03.2024");
    // Writes the global settings directly; TearDown rereads them from the locale.
    LocaleDateSettings.ShortDatePattern = "yyyy-MM-dd";
    LocaleDateSettings.DateSeparatorChar = "-";
    // The text is read under the old dd.MM.yyyy order and written again as year-month-day.
    field_->RenewPattern();
    EXPECT_EQ(Text(), "2024-03-05");
    EXPECT_EQ(field_->EditMask(), "!9999/99/99;1; ");
    Focus();
    // Focus put the caret at the start, so the year and the month are overwritten, and the day 05
    // is kept.
    TypeText(L"1999-12");
    EXPECT_EQ(Text(), "1999-12-05");
    EXPECT_EQ(field_->Date(), D(1999, 12, 5));

    LocaleDateSettings.ShortDatePattern = "M/d/yyyy";
    LocaleDateSettings.DateSeparatorChar = "/";
    // Single-letter M and d still come out with two digits, as "12/05/1999" shows.
    field_->RenewPattern();
    EXPECT_EQ(Text(), "12/05/1999");
}

// ------------------------------------------------------------ drop-down

TEST_F(DateEditTest, AltDownOpensTheDropDownBelowTheFieldAndEnterWritesItsDate) {
    field_->SetText("05.03.2024");
    int reported = 0;
    field_->OnKeyPress = [&](wchar_t&) { ++reported; };
    PressKey(VK_DOWN, test::kAlt);
    const HWND popup = OpenPopupWindow();
    ASSERT_NE(popup, nullptr);
    // The drop-down takes the foreground, and the keyboard focus goes to one of its children.
    EXPECT_EQ(GetForegroundWindow(), popup);
    EXPECT_TRUE(IsChild(popup, GetFocus()));
    const RECT f = ScreenRectOf(field_->Handle());
    const RECT p = ScreenRectOf(popup);
    // Below the field with the right edges aligned, and the size is scaled from 197 by 160.
    EXPECT_EQ(p.top, f.bottom);
    EXPECT_EQ(p.right, f.right);
    EXPECT_EQ(p.right - p.left, ui::Scale(197));
    EXPECT_EQ(p.bottom - p.top, ui::Scale(160));
    EXPECT_EQ(field_->Popup()->Calendar().CalendarDate(), D(2024, 3, 5));

    // From 5 March, Right gives 6 March and Down gives 13 March, and Enter writes that date.
    PressKey(VK_RIGHT);  // the calendar's next day
    PressKey(VK_DOWN);   // a week on
    PressKey(VK_RETURN);
    EXPECT_TRUE(PopupClosed());
    EXPECT_EQ(Text(), "13.03.2024");
    EXPECT_EQ(GetFocus(), field_->Handle());
    EXPECT_EQ(reported, 0) << "the window is not told";
}

TEST_F(DateEditTest, EscAndClickingElsewhereCloseTheDropDownWithoutChange) {
    field_->SetText("05.03.2024");
    PressKey(VK_DOWN, test::kAlt);
    ASSERT_NE(OpenPopupWindow(), nullptr);
    PressKey(VK_RIGHT);
    // Esc drops the day moved to with Right and gives the focus back to the field.
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(PopupClosed());
    EXPECT_EQ(Text(), "05.03.2024");
    EXPECT_EQ(GetFocus(), field_->Handle());

    PressKey(VK_DOWN, test::kAlt);
    ASSERT_NE(OpenPopupWindow(), nullptr);
    PressKey(VK_RIGHT);
    // A click on the host away from the field also closes the drop-down without writing.
    test::LeftClick(host_->Handle(), {400, 120});
    EXPECT_TRUE(PopupClosed());
    EXPECT_EQ(Text(), "05.03.2024");
    EXPECT_NE(GetFocus(), field_->Handle()) << "the click took the focus away";

    // It opens again after either.
    Focus();
    PressKey(VK_DOWN, test::kAlt);
    EXPECT_NE(OpenPopupWindow(), nullptr);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(PopupClosed());
}

TEST_F(DateEditTest, ClickingADayOrTheTodayButtonWritesTheDateAndCloses) {
    field_->SetText("10.06.2026");
    PressKey(VK_DOWN, test::kAlt);
    HWND popup = OpenPopupWindow();
    ASSERT_NE(popup, nullptr);
    const HWND calendar = field_->Popup()->Calendar().Handle();
    RECT c{};
    GetClientRect(calendar, &c);
    // The day grid lies inside a scaled 4-pixel inset, below a 23-pixel header and above an
    // 18-pixel strip. It is split into 7 rows and 7 columns, and each click aims at the centre of
    // a cell.
    const int inset = ui::Scale(4);
    const int grid_top = c.top + inset + ui::Scale(23);
    const int grid_bottom = c.bottom - inset - ui::Scale(18);
    const int row = (grid_bottom - grid_top) / 7;
    const int col = (c.right - c.left - 2 * inset) / 7;
    // A frame click is reported by the calendar but is no day.
    test::LeftClick(calendar, {c.left + 1, c.top + 1});
    EXPECT_NE(FindWindowW(L"TsPopupCalendar", nullptr), nullptr);
    EXPECT_TRUE(IsWindowVisible(popup));
    // June 2026 starts on a Monday, the first column: week row 3, third
    // column is 17 June.
    test::LeftClick(calendar, {c.left + inset + 2 * col + col / 2, grid_top + 3 * row + row / 2});
    EXPECT_TRUE(PopupClosed());
    EXPECT_EQ(Text(), "17.06.2026");
    EXPECT_EQ(GetFocus(), field_->Handle());

    field_->SetText("05.03.2024");
    PressKey(VK_DOWN, test::kAlt);
    popup = OpenPopupWindow();
    ASSERT_NE(popup, nullptr);
    // c from the first drop-down still fits, since the same field opens one of the same size. The
    // point is 9 scaled pixels above the inset bottom, inside the 18-pixel strip, and there the
    // click writes today.
    test::LeftClick(field_->Popup()->Calendar().Handle(), {(c.left + c.right) / 2, c.bottom - inset - ui::Scale(9)});
    EXPECT_TRUE(PopupClosed());
    EXPECT_EQ(Text(), "15.06.2026");
}

TEST_F(DateEditTest, DropDownOpensAboveTheFieldNearTheBottomAndStaysOnTheDesktop) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The host moved so that its field sits near the bottom left of the desktop.
    ui::TsDateEdit* low = MakeField(20, 90, false);
    // Puts the field near the bottom of the work area, so a drop-down below it would not fit. Its
    // left edge is also left of the work area.
    SetWindowPos(host_->Handle(), nullptr, work.left - 40, work.bottom - 150, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    // Lets the move settle before the screen rectangles are read.
    PumpMessages(50);
    Focus(low);
    PressKey(VK_DOWN, test::kAlt);
    const HWND popup = OpenPopupWindow();
    ASSERT_NE(popup, nullptr);
    const RECT f = ScreenRectOf(low->Handle());
    const RECT p = ScreenRectOf(popup);
    EXPECT_EQ(p.bottom, f.top) << "above the field";
    EXPECT_EQ(p.bottom - p.top, ui::Scale(144)) << "no today button";
    EXPECT_EQ(p.left, work.left) << "moved right to stay on the desktop";
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(PopupClosed());
}

// Unscaled numbers. The x is the field's right edge minus 197, clamped into 0 to 1000, and the y
// is the field's bottom unless that bottom plus 160 passes 700.
TEST(PopupPlacement, BelowRightAlignedElseAboveAndShiftedIntoTheWorkArea) {
    const RECT work{0, 0, 1000, 700};
    const SIZE size{197, 160};
    struct Case {
        RECT field;
        POINT expected;
    };
    const Case cases[] = {
        {{300, 100, 365, 121}, {168, 121}},   // below, right edges aligned
        {{300, 539, 365, 560}, {168, 379}},   // would end at 720: above
        {{300, 519, 365, 540}, {168, 540}},   // ends exactly at the bottom: below
        {{10, 100, 75, 121}, {0, 121}},       // would start left of the desktop
        {{950, 100, 1015, 121}, {803, 121}},  // would end right of it
    };
    for (const Case& c : cases) {
        const POINT at = ui::TsPopupCalendar::PlaceBelow(c.field, size, work);
        EXPECT_EQ(at.x, c.expected.x) << c.field.left << "," << c.field.top;
        EXPECT_EQ(at.y, c.expected.y) << c.field.left << "," << c.field.top;
    }
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// Not a check: shows two fields and an open drop-down for a screenshot
// (run with --gtest_also_run_disabled_tests and capture the screen).
TEST_F(DateEditTest, DISABLED_Showcase) {
    // Makes the host taller to give the showcase some room.
    SetWindowPos(host_->Handle(), nullptr, 200, 120, 420, 300, SWP_NOZORDER);
    ui::TsDateEdit* second = MakeField(200, 20, false);
    second->SetText("05.03.2024");
    field_->SetText("17.06.2026");
    Focus();
    // Alt+Down on the first field opens its drop-down at 17 June.
    PressKey(VK_RIGHT);
    PressKey(VK_DOWN, test::kAlt);
    // Keeps handling messages so the windows stay drawn while the screen is captured.
    PumpMessages(8000);
}

}  // namespace
}  // namespace orv
