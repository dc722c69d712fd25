// The main window built inside the test process, driven with real input.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "app/application.h"
#include "app/main_form.h"
#include "dateengine/clock.h"
#include "dateengine/date_text.h"
#include "dateengine/errors.h"
#include "dateengine/span_report.h"
#include "support/gui_input.h"
#include "support/program_windows.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/month_calendar.h"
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

// Timer callbacks that act on a message box while it runs its own loop.
void CALLBACK CloseNoteBox(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (const HWND box = FindWindowW(L"#32770", L"Note")) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

std::string g_error_box_text;

void CALLBACK ReadAndCloseErrorBox(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (const HWND box = FindWindowW(L"#32770", L"Orvanta")) {
        g_error_box_text = test::TextOf(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

std::string ReportText(TDateTime left, TDateTime right) {
    std::string text;
    for (const std::string& line : BuildSpanReport(left, right)) {
        text += text.empty() ? line : "\r\n" + line;
    }
    return text;
}

// Another form of the program, standing in for the Add/Subtract window.
class OtherForm final : public ui::Form {
public:
    explicit OtherForm(HWND owner) : ui::Form("OtherForm") {
        ui::WindowClassArgs cls;
        cls.name = L"TOtherTestForm";
        RegisterClassOnce(cls);
        ui::WindowArgs args;
        args.caption = "Other";
        args.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
        args.x = 50;
        args.y = 50;
        args.width = 200;
        args.height = 120;
        args.parent = owner;
        CreateOf(L"TOtherTestForm", args);
    }
};

class MainFormTest : public ::testing::Test {
protected:

    std::string DateMText() const { return test::TextOf(form_->DateM->Handle()); }
    TDateTime Left() const { return form_->Calendar1->CalendarDate(); }
    TDateTime Right() const { return form_->Calendar2->CalendarDate(); }

    // Focus into a date field with a text, then Enter as typed.
    void EnterInField(ui::TsDateEdit& field, const std::string& text) {
        field.SetText(text);
        SetFocus(field.Handle());
        test::PumpMessages(20);
        test::PressKey(VK_RETURN);
        test::PumpMessages(50);
    }

    test::ProgramWindows program_;
    TApplication* app_ = program_.app;
    TMainForm* form_ = program_.main;
};

TEST_F(MainFormTest, StartsOnTodayWithTheReportAndTheFocusInTheLeftCalendar) {
    const TDateTime today = ClockDate();
    EXPECT_EQ(Left(), today);
    EXPECT_EQ(Right(), today);
    EXPECT_EQ(test::TextOf(form_->sDateEdit1->Handle()), FormatDateText(today));
    EXPECT_EQ(test::TextOf(form_->sDateEdit2->Handle()), FormatDateText(today));
    EXPECT_EQ(DateMText(), ReportText(today, today));
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus == form_->Calendar1->Handle() || IsChild(form_->Calendar1->Handle(), focus));

    EXPECT_EQ(test::TextOf(form_->Handle()), "Orvanta v" ORVANTA_VERSION_TEXT);
    EXPECT_EQ(GetWindow(form_->Handle(), GW_OWNER), app_->Handle());
    EXPECT_EQ(test::TextOf(app_->Handle()), "Orvanta");
    RECT client;
    GetClientRect(form_->Handle(), &client);
    EXPECT_EQ(client.right, ui::Scale(530));
    EXPECT_EQ(client.bottom, ui::Scale(203));
    EXPECT_FALSE(GetWindowLongW(form_->Handle(), GWL_STYLE) & WS_MAXIMIZEBOX);
}

TEST_F(MainFormTest, EnterInAFieldMovesItsCalendarAndRecomputesTheReport) {
    const TDateTime today = ClockDate();
    EnterInField(*form_->sDateEdit1, "05.03.2024");
    EXPECT_EQ(Left(), MakeDate(2024, 3, 5));
    EXPECT_EQ(DateMText(), ReportText(MakeDate(2024, 3, 5), today));

    // A text that is no date reads as today; the text stays as typed.
    EnterInField(*form_->sDateEdit1, "31.02.2024");
    EXPECT_EQ(Left(), today);
    EXPECT_EQ(test::TextOf(form_->sDateEdit1->Handle()), "31.02.2024");
    EXPECT_EQ(DateMText(), ReportText(today, today));

    // An empty year group lies in the window that starts 60 years back.
    EnterInField(*form_->sDateEdit2, "05.03.    ");
    EXPECT_EQ(Right(), MakeDate(1999, 3, 5));
    EXPECT_EQ(DateMText(), ReportText(today, MakeDate(1999, 3, 5)));
}

TEST_F(MainFormTest, CalendarChangesWithoutAClickWaitForTheNextActivationFromAnotherForm) {
    const TDateTime today = ClockDate();
    const std::string before = DateMText();
    form_->Calendar1->SetCalendarDate(MakeDate(2020, 6, 15));
    test::PumpMessages(50);
    EXPECT_EQ(DateMText(), before);

    // A message box closing is no activation of the form.
    SetTimer(nullptr, 0, 200, &CloseNoteBox);
    ui::ShowMessageBox("Note", "text", ui::MessageKind::Information);
    test::PumpMessages(100);
    EXPECT_EQ(DateMText(), before);
    EXPECT_EQ(GetActiveWindow(), form_->Handle());

    // Focus coming back from another form of the program is one.
    {
        OtherForm other(form_->Handle());
        ShowWindow(other.Handle(), SW_SHOW);
        test::Activate(other.Handle());
        EXPECT_EQ(ui::Window::ActiveForm(), other.Handle());
        ShowWindow(other.Handle(), SW_HIDE);
        test::PumpUntil([&] { return GetActiveWindow() == form_->Handle(); }, 2000);
    }
    EXPECT_EQ(DateMText(), ReportText(MakeDate(2020, 6, 15), today));
    EXPECT_EQ(test::TextOf(form_->sDateEdit1->Handle()), FormatDateText(today));
}

TEST_F(MainFormTest, AClickOnTheFrameCopiesTheDateAndThe1899NullDateIsWrittenAsToday) {
    const TDateTime today = ClockDate();
    form_->Calendar2->SetCalendarDate(MakeDate(2011, 11, 11));
    test::LeftClick(form_->Calendar2->Handle(), POINT{1, 100});
    EXPECT_EQ(test::TextOf(form_->sDateEdit2->Handle()), FormatDateText(MakeDate(2011, 11, 11)));
    EXPECT_EQ(DateMText(), ReportText(today, MakeDate(2011, 11, 11)));

    form_->Calendar2->SetCalendarDate(0);  // 30 December 1899
    test::LeftClick(form_->Calendar2->Handle(), POINT{1, 100});
    EXPECT_EQ(Right(), 0);
    EXPECT_EQ(test::TextOf(form_->sDateEdit2->Handle()), FormatDateText(today));
    EXPECT_EQ(DateMText(), ReportText(today, 0));
}

TEST_F(MainFormTest, RightClickRemembersTheCalendarAndOpensThePopupMenu) {
    EXPECT_EQ(form_->ContextCalendar, 0);
    bool menu_shown = false;
    std::thread closer = test::WhenPopupMenuShows([&](HWND menu) {
        menu_shown = menu != nullptr;
        test::PressKey(VK_ESCAPE);
    });
    test::RightClick(form_->Calendar2->Handle(), POINT{100, 100});
    closer.join();
    test::PumpMessages(100);
    EXPECT_TRUE(menu_shown);
    EXPECT_EQ(form_->ContextCalendar, 2);
}

TEST_F(MainFormTest, IsFormOpenFindsFormsByExactNameVisibleOrHidden) {
    EXPECT_TRUE(ui::IsFormOpen("MainForm"));
    EXPECT_FALSE(ui::IsFormOpen("mainform"));
    EXPECT_FALSE(ui::IsFormOpen("OtherForm"));
    {
        OtherForm other(form_->Handle());  // created hidden
        EXPECT_TRUE(ui::IsFormOpen("OtherForm"));
    }
    EXPECT_FALSE(ui::IsFormOpen("OtherForm"));
}

TEST_F(MainFormTest, TabVisitsTheControlsInLayoutOrder) {
    form_->Calendar1->FocusGrid();
    const HWND order[] = {form_->Calendar2->Handle(), form_->DateM->Handle(), form_->sDateEdit1->Handle(),
                          form_->sDateEdit2->Handle(), form_->Calendar1->Handle()};
    for (HWND expected : order) {
        test::PressKey(VK_TAB);
        const HWND focus = GetFocus();
        EXPECT_TRUE(focus == expected || IsChild(expected, focus)) << "focus on " << focus;
    }
}

TEST_F(MainFormTest, AnExceptionInAHandlerIsShownAndTheProgramCarriesOn) {
    form_->Calendar1->OnClick = [] { throw EConvertError("'x' is not a valid date"); };
    g_error_box_text.clear();
    SetTimer(nullptr, 0, 300, &ReadAndCloseErrorBox);
    test::LeftClick(form_->Calendar1->Handle(), POINT{1, 100});
    test::PumpMessages(200);
    EXPECT_EQ(g_error_box_text, "'x' is not a valid date.");
    EXPECT_TRUE(IsWindowEnabled(form_->Handle()));
}

// What the system does with a settings broadcast: every top-level window of
// the program gets it.
BOOL CALLBACK SendToWindow(HWND hwnd, LPARAM m) {
    const auto* msg = reinterpret_cast<const MSG*>(m);
    SendMessageW(hwnd, msg->message, msg->wParam, msg->lParam);
    return TRUE;
}

void BroadcastToProgram(UINT message, WPARAM wparam, LPARAM lparam) {
    MSG msg{nullptr, message, wparam, lparam, 0, {}};
    EnumThreadWindows(GetCurrentThreadId(), &SendToWindow, reinterpret_cast<LPARAM>(&msg));
}

// Sets the user's short date pattern for the test's length.
class ScopedShortDate {
public:
    explicit ScopedShortDate(const wchar_t* pattern) {
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, original_, 80);
        ok_ = SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, pattern) != FALSE;
    }
    ~ScopedShortDate() {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, original_);
        BroadcastToProgram(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    }
    bool ok() const { return ok_; }
    const wchar_t* original() const { return original_; }

private:
    wchar_t original_[80] = {};
    bool ok_ = false;
};

TEST_F(MainFormTest, AChangeOfRegionalSettingsRewritesTheFieldsInTheNewOrder) {
    form_->sDateEdit1->SetDate(MakeDate(2024, 3, 5));
    ASSERT_EQ(test::TextOf(form_->sDateEdit1->Handle()), "05.03.2024");
    std::string month_first;
    TDateTime read_back = 0;
    std::wstring original;
    {
        ScopedShortDate month_day(L"MM.dd.yyyy");
        ASSERT_TRUE(month_day.ok());
        original = month_day.original();
        BroadcastToProgram(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
        month_first = test::TextOf(form_->sDateEdit1->Handle());
        read_back = form_->sDateEdit1->Date();
    }
    EXPECT_EQ(month_first, "03.05.2024");
    EXPECT_EQ(read_back, MakeDate(2024, 3, 5));
    EXPECT_EQ(test::TextOf(form_->sDateEdit1->Handle()), "05.03.2024");
    EXPECT_EQ(LocaleDateSettings.ShortDatePattern, platform::Narrow(original));
}

TEST_F(MainFormTest, AnUnrelatedSettingsBroadcastKeepsTextTypedButNotConfirmed) {
    form_->sDateEdit1->SetText("05.03.    ");
    form_->sDateEdit2->SetText("7.11.2023");
    const std::string left = test::TextOf(form_->sDateEdit1->Handle());
    const std::string right = test::TextOf(form_->sDateEdit2->Handle());
    BroadcastToProgram(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    BroadcastToProgram(WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    BroadcastToProgram(RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(test::TextOf(form_->sDateEdit1->Handle()), left);
    EXPECT_EQ(test::TextOf(form_->sDateEdit2->Handle()), right);
}

TEST_F(MainFormTest, ANewTaskbarRereadsTheLocaleSettings) {
    form_->sDateEdit2->SetDate(MakeDate(2024, 3, 5));
    ScopedShortDate month_day(L"MM.dd.yyyy");
    ASSERT_TRUE(month_day.ok());
    // The shell announces a new taskbar to the top-level windows.
    BroadcastToProgram(RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(LocaleDateSettings.ShortDatePattern, "MM.dd.yyyy");
    EXPECT_EQ(test::TextOf(form_->sDateEdit2->Handle()), "03.05.2024");
}

// A top-level window of another thread, with its own message loop: to this
// thread's windows it is another program.
class OtherProgramWindow {
public:
    OtherProgramWindow() {
        thread_ = std::thread([this] {
            const HWND hwnd = CreateWindowExW(0, L"STATIC", L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              600, 420, 240, 120, nullptr, nullptr, nullptr, nullptr);
            thread_id_ = GetCurrentThreadId();
            hwnd_ = hwnd;
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            DestroyWindow(hwnd);
        });
        while (hwnd_ == nullptr) {
            Sleep(10);
        }
    }
    ~OtherProgramWindow() {
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND Handle() const { return hwnd_; }

private:
    std::thread thread_;
    std::atomic<DWORD> thread_id_{0};
    std::atomic<HWND> hwnd_{nullptr};
};

TEST_F(MainFormTest, ADropDownClosedBySwitchingToAnotherProgramMakesTheReturnNoActivation) {
    const TDateTime today = ClockDate();
    const auto drop_down_shown = [] {
        const HWND popup = FindWindowW(L"TsPopupCalendar", nullptr);
        return popup != nullptr && IsWindowVisible(popup);
    };
    SetFocus(form_->sDateEdit1->Handle());
    test::PressKey(VK_DOWN, test::kAlt);
    ASSERT_TRUE(test::PumpUntil(drop_down_shown, 3000));
    {
        OtherProgramWindow other;
        test::Activate(other.Handle());
        EXPECT_TRUE(test::PumpUntil([&] { return !drop_down_shown(); }, 3000));
        form_->Calendar1->SetCalendarDate(MakeDate(2020, 6, 15));  // no click: the pane waits
        const std::string before = DateMText();
        test::Activate(form_->Handle());
        test::PumpMessages(100);
        EXPECT_EQ(DateMText(), before);
        EXPECT_EQ(ui::Window::ActiveForm(), form_->Handle());
    }
    // Closed inside the program (Esc), the focus coming back counts.
    test::Activate(form_->Handle());
    SetFocus(form_->sDateEdit1->Handle());
    test::PressKey(VK_DOWN, test::kAlt);
    ASSERT_TRUE(test::PumpUntil(drop_down_shown, 3000));
    test::PressKey(VK_ESCAPE);
    test::PumpUntil([&] { return !drop_down_shown() && GetActiveWindow() == form_->Handle(); }, 3000);
    test::PumpMessages(50);
    EXPECT_EQ(DateMText(), ReportText(MakeDate(2020, 6, 15), today));
}

TEST_F(MainFormTest, SnapsToTheWorkAreaAtNineButNotTenPixels) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(form_->Handle(), MONITOR_DEFAULTTONEAREST), &info);
    SetWindowPos(form_->Handle(), nullptr, info.rcWork.left + 9, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(form_->Handle(), &r);
    EXPECT_EQ(r.left, info.rcWork.left);
    SetWindowPos(form_->Handle(), nullptr, info.rcWork.left + 10, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(form_->Handle(), &r);
    EXPECT_EQ(r.left, info.rcWork.left + 10);
}

// A window that comes back from the tray under a pointer at rest, and one
// that goes into the tray from under it, leave the system no watch of the
// pointer's leaving: under Wine the watch wakes the program at every hover
// time-out for as long as the pointer rests within the window's rectangle,
// hidden in the tray too. A program started with the system, with the
// pointer wherever it happens to lie, sits exactly there.
TEST_F(MainFormTest, UnderARestingPointerNothingWatchesThePointerShownOrInTheTray) {
    ui::TsMonthCalendar& right = *form_->Calendar2;
    const auto in_main_window = [this](HWND hwnd) {
        return hwnd != nullptr && (hwnd == form_->Handle() || IsChild(form_->Handle(), hwnd));
    };
    const auto on_screen = [&right](POINT client) {
        ClientToScreen(right.Handle(), &client);
        return client;
    };

    // Into the tray; the pointer to where the right calendar's days lie.
    SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(test::PumpUntil([this] { return !IsWindowVisible(form_->Handle()); }));
    const LRESULT day = SendMessageW(right.Handle(), ui::TsMonthCalendar::DayCentreMessage(), 15, 0);
    ASSERT_NE(day, -1);
    const POINT at{static_cast<short>(LOWORD(day)), static_cast<short>(HIWORD(day))};
    test::MoveCursorTo(on_screen(at));
    {
        // Back, under the resting pointer, until the calendar has handled a
        // WM_MOUSEMOVE there last.
        test::MouseMoves moves(right.Handle());
        PostMessageW(form_->Handle(), ShowInstanceMessage(), 0, 0);
        ASSERT_TRUE(test::PumpUntil([this] { return IsWindowVisible(form_->Handle()) != FALSE; }));
        test::Activate(form_->Handle());
        ASSERT_TRUE(test::MoveCursorUntil(on_screen(at), [&] { return moves.LastAt(at); }));
    }
    EXPECT_FALSE(in_main_window(test::LeaveWatchedWindow()));
    EXPECT_EQ(right.HotPart(), ui::TsMonthCalendar::Part::None);

    // On a button, lit and watched; into the tray from under the pointer.
    ASSERT_TRUE(test::MoveCursorUntil(on_screen(test::CentreOf(right.PartRect(ui::TsMonthCalendar::Part::NextMonth))),
                                      [&right] {
                                          return right.HotPart() == ui::TsMonthCalendar::Part::NextMonth &&
                                                 test::LeaveWatchedWindow() == right.Handle();
                                      }));
    SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(test::PumpUntil([this] { return !IsWindowVisible(form_->Handle()); }));
    test::PumpMessages(50);
    EXPECT_FALSE(in_main_window(test::LeaveWatchedWindow()));
    EXPECT_EQ(right.HotPart(), ui::TsMonthCalendar::Part::None);

    PostMessageW(form_->Handle(), ShowInstanceMessage(), 0, 0);
    EXPECT_TRUE(test::PumpUntil([this] { return IsWindowVisible(form_->Handle()) != FALSE; }));
}

}  // namespace
}  // namespace orv
