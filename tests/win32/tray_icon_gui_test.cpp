// The tray icon: the component with the program's application window, a
// stand-in main window and the shell's calls recorded on their way to the
// notification area of the taskbar (or refused, as a shell without one
// does); then the main window's own tray icon. Icons are found on the screen
// and pressed with real input.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/main_form.h"
#include "resource.h"
#include "support/gui_input.h"
#include "support/program_windows.h"
#include "support/test_host.h"
#include "support/tray_area.h"
#include "tray/tray_icon.h"

namespace orv {
namespace {

constexpr UINT kStatistics = 1011;
constexpr UINT kExit = 1010;

struct ShellCall {
    DWORD message;
    std::wstring tip;
    HICON icon;
};

// The shell as the tray icon sees it: every call recorded, then passed on
// to the system's notification area, or refused.
class RecordingShell final : public TrayShell {
public:
    bool NotifyIcon(DWORD message, const NOTIFYICONDATAW& data) override {
        calls.push_back({message, data.szTip, data.hIcon});
        last = data;
        return !refuse && SystemTrayShell().NotifyIcon(message, data);
    }

    std::vector<DWORD> Messages(std::size_t from = 0) const {
        std::vector<DWORD> messages;
        for (std::size_t i = from; i < calls.size(); ++i) {
            messages.push_back(calls[i].message);
        }
        return messages;
    }

    bool refuse = false;
    std::vector<ShellCall> calls;
    NOTIFYICONDATAW last{};
};

using Messages = std::vector<DWORD>;

// Counts the popup menus that show while it watches, and closes each.
class MenuWatcher {
public:
    MenuWatcher()
        : thread_([this] {
              while (!stop_) {
                  if (test::ShownPopupMenu() != nullptr) {
                      ++shown;
                      test::PressKey(VK_ESCAPE);
                      while (test::ShownPopupMenu() != nullptr && !stop_) {
                          Sleep(10);
                      }
                  }
                  Sleep(10);
              }
          }) {}
    ~MenuWatcher() {
        stop_ = true;
        thread_.join();
    }
    std::atomic<int> shown{0};

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Mouse button events at a screen point, in one batch, not handled yet.
void SendButtons(POINT point, std::initializer_list<DWORD> buttons) {
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    std::vector<INPUT> inputs;
    for (const DWORD button : buttons) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dx = static_cast<LONG>((point.x * 65535LL + (width - 1) / 2) / (width - 1));
        in.mi.dy = static_cast<LONG>((point.y * 65535LL + (height - 1) / 2) / (height - 1));
        in.mi.dwFlags = button | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
        inputs.push_back(in);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The shell's announcement of a new taskbar, to every top-level window.
void AnnounceNewTaskbar() {
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    test::PumpMessages(150);
}

// What the menu looked like when it showed, and where the pointer was.
struct MenuSeen {
    RECT rect{};
    POINT cursor{};
    bool shown = false;
};

// A right press on the icon with real input; act then handles the menu
// from another thread while this one runs the menu.
MenuSeen RightPressWithMenu(POINT icon, const std::function<void()>& act) {
    MenuSeen seen;
    std::thread helper = test::WhenPopupMenuShows([&](HWND menu) {
        seen.shown = menu != nullptr;
        if (menu != nullptr) {
            GetWindowRect(menu, &seen.rect);
            GetCursorPos(&seen.cursor);
            act();
        }
    });
    // A press soon after the last one at the same place would be a double click.
    test::PumpMessages(static_cast<int>(GetDoubleClickTime()) + 50);
    test::MoveCursorTo(icon);
    SendButtons(icon, {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
    test::PumpUntil([&] { return seen.shown && test::ShownPopupMenu() == nullptr; }, 6000);
    helper.join();
    return seen;
}

class TrayTest : public ::testing::Test {
protected:
    TrayTest() {
        test::TestHostArgs args;
        args.caption = "Main";
        args.x = 250;
        args.y = 200;
        main_ = std::make_unique<test::TestHost>(args);
        // Owned by the application window, as the main window is: no
        // taskbar button of its own.
        SetWindowLongPtrW(main_->Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(app_.Handle()));
        app_.SetMainWindow(main_->Handle());
        app_.ShowTaskbarButton();
        menu_ = CreatePopupMenu();
        AppendMenuW(menu_, MF_STRING, kStatistics, L"&Статистика...");
        AppendMenuW(menu_, MF_STRING, kExit, L"&Выход...");
        icon_ = LoadIconW(nullptr, IDI_INFORMATION);
        test::WaitForTaskbar();
        test::Activate(main_->Handle());
    }

    ~TrayTest() override {
        spy_.reset();
        tray_.reset();
        DestroyMenu(menu_);
        test::PumpMessages(20);
    }

    // A tray icon set up as the main window's is.
    TTrayIcon& MakeTray() {
        spy_.reset();
        tray_ = std::make_unique<TTrayIcon>(main_->Handle(), app_, shell_);
        tray_->ActOnMinimize = true;
        tray_->SetHint("Orvanta");
        tray_->SetIcon(icon_);
        tray_->PopupMenu = menu_;
        spy_.emplace(tray_->WindowHandle(), kTrayCallbackMessage);
        shell_.calls.clear();
        return *tray_;
    }

    // The main window's minimise button minimises the application.
    void Minimise() {
        SendMessageW(app_.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        test::PumpMessages(50);
    }

    bool InTray() const {
        return tray_->Visible() && IsIconic(app_.Handle()) && !IsWindowVisible(app_.Handle()) &&
               !IsWindowVisible(main_->Handle());
    }
    bool OnTaskbarMinimised() const {
        return !tray_->Visible() && IsIconic(app_.Handle()) && IsWindowVisible(app_.Handle()) &&
               !IsWindowVisible(main_->Handle());
    }
    bool Restored() const {
        return !(tray_ && tray_->Visible()) && !IsIconic(app_.Handle()) && IsWindowVisible(app_.Handle()) &&
               IsWindowVisible(main_->Handle());
    }

    std::optional<POINT> FindIcon() {
        return test::FindTrayIcon([this] { return spy_->TakeMove(); });
    }

    TApplication app_;
    std::unique_ptr<test::TestHost> main_;
    HMENU menu_ = nullptr;
    HICON icon_ = nullptr;
    RecordingShell shell_;
    std::unique_ptr<TTrayIcon> tray_;
    std::optional<test::TrayCallbackSpy> spy_;
};

TEST_F(TrayTest, MinimisingPutsTheApplicationIntoTheTrayWithOneIcon) {
    app_.SetTitle("Заголовок");
    {
        // Made with the application's title for a hint and nothing else.
        TTrayIcon fresh(main_->Handle(), app_, shell_);
        EXPECT_EQ(fresh.Hint(), "Заголовок");
        EXPECT_FALSE(fresh.Visible());
        EXPECT_FALSE(fresh.ActOnMinimize);
        EXPECT_EQ(fresh.Icon(), nullptr);
        EXPECT_EQ(fresh.PopupMenu, nullptr);
        // A top-level window that is never shown: it hears the shell's
        // broadcasts, as a message-only window would not.
        const HWND hidden = fresh.WindowHandle();
        ASSERT_NE(hidden, nullptr);
        EXPECT_EQ(GetAncestor(hidden, GA_PARENT), GetDesktopWindow());
        EXPECT_FALSE(IsWindowVisible(hidden));
    }
    app_.SetTitle("Orvanta");
    MakeTray();
    EXPECT_FALSE(tray_->Visible());
    EXPECT_TRUE(shell_.calls.empty());

    Minimise();
    EXPECT_TRUE(InTray());
    ASSERT_EQ(shell_.Messages(), Messages{NIM_ADD});
    const NOTIFYICONDATAW& record = shell_.last;
    EXPECT_EQ(record.cbSize, NOTIFYICONDATAW_V2_SIZE);
    EXPECT_EQ(record.hWnd, tray_->WindowHandle());
    EXPECT_EQ(record.uID, 0u);
    EXPECT_EQ(record.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(record.uCallbackMessage, 0x401u);
    EXPECT_EQ(shell_.calls[0].tip, L"Orvanta");
    EXPECT_EQ(shell_.calls[0].icon, tray_->Icon());
    EXPECT_NE(tray_->Icon(), nullptr);
    EXPECT_TRUE(test::ShellHasIcon(tray_->WindowHandle()));

    // Another minimise notification, and the minimise button again, add none.
    app_.OnMinimize();
    Minimise();
    EXPECT_EQ(shell_.Messages(), Messages{NIM_ADD});
    EXPECT_TRUE(InTray());

    // On the screen, where the shell's tooltip names it.
    const std::optional<POINT> icon = FindIcon();
    ASSERT_TRUE(icon) << "the icon is nowhere on the taskbar";
    EXPECT_EQ(test::TrayTooltipAt(*icon), L"Orvanta");
}

TEST_F(TrayTest, ALeftPressOnTheIconRestoresTheApplicationAndTheRestOfTheClickIsIgnored) {
    MakeTray();
    for (const int clicks : {1, 2}) {  // a click, a double click
        SCOPED_TRACE(clicks);
        Minimise();
        ASSERT_TRUE(InTray());
        const std::optional<POINT> icon = FindIcon();
        ASSERT_TRUE(icon);
        const std::size_t before = shell_.calls.size();
        spy_->events.clear();

        test::LeftClicksInOneBatch(GetDesktopWindow(), *icon, clicks);
        EXPECT_TRUE(test::PumpUntil([&] { return Restored(); }));
        test::PumpMessages(300);  // the rest of the click
        EXPECT_TRUE(Restored());
        EXPECT_EQ(shell_.Messages(before), Messages{NIM_DELETE});
        EXPECT_FALSE(test::ShellHasIcon(tray_->WindowHandle()));
        EXPECT_EQ(GetForegroundWindow(), main_->Handle());
        std::vector<UINT> presses;
        for (const UINT event : spy_->events) {
            if (event != WM_MOUSEMOVE) presses.push_back(event);
        }
        ASSERT_FALSE(presses.empty());
        EXPECT_EQ(presses.front(), static_cast<UINT>(WM_LBUTTONDOWN));
    }
}

TEST_F(TrayTest, OnlyPressesOfTheLeftAndRightButtonsAct) {
    MakeTray();
    Minimise();
    ASSERT_TRUE(InTray());
    const HWND hidden = tray_->WindowHandle();
    MenuWatcher watcher;

    // A release over the icon from the user: pressed beside it, moved onto it.
    const std::optional<POINT> icon = FindIcon();
    ASSERT_TRUE(icon);
    spy_->events.clear();
    test::MoveCursorTo({icon->x - 40, icon->y});
    SendButtons({icon->x - 40, icon->y}, {MOUSEEVENTF_LEFTDOWN});
    test::PumpMessages(50);
    test::MoveCursorTo(*icon);
    SendButtons(*icon, {MOUSEEVENTF_LEFTUP});
    test::PumpMessages(300);
    EXPECT_NE(std::find(spy_->events.begin(), spy_->events.end(), static_cast<UINT>(WM_LBUTTONUP)),
              spy_->events.end());
    EXPECT_TRUE(InTray());

    // Every other mouse event the shell reports.
    const UINT ignored[] = {WM_MOUSEMOVE,   WM_LBUTTONUP,   WM_LBUTTONDBLCLK, WM_RBUTTONUP,
                            WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP,     WM_MBUTTONDBLCLK};
    for (const UINT event : ignored) {
        SCOPED_TRACE(event);
        SendMessageW(hidden, kTrayCallbackMessage, 0, event);
        test::PumpMessages(30);
        EXPECT_TRUE(InTray());
    }
    // Without a menu a right press does nothing.
    tray_->PopupMenu = nullptr;
    SendMessageW(hidden, kTrayCallbackMessage, 0, WM_RBUTTONDOWN);
    test::PumpMessages(200);
    EXPECT_TRUE(InTray());
    EXPECT_EQ(watcher.shown, 0);
    EXPECT_EQ(shell_.Messages(), Messages{NIM_ADD});

    SendMessageW(hidden, kTrayCallbackMessage, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(Restored());
}

TEST_F(TrayTest, ARightPressOpensTheTrayMenuAboveThePointerWithTheOwnersCommands) {
    MakeTray();
    Minimise();
    const std::optional<POINT> icon = FindIcon();
    ASSERT_TRUE(icon);

    const MenuSeen first = RightPressWithMenu(*icon, [&] { test::ClickMenuItem(menu_, 0); });
    ASSERT_TRUE(first.shown);
    // Above the pointer, its bottom near the pointer's height.
    EXPECT_LT(first.rect.top, first.cursor.y);
    EXPECT_LE(std::abs(first.rect.bottom - first.cursor.y), GetSystemMetrics(SM_CYMENUSIZE))
        << "menu " << first.rect.top << ".." << first.rect.bottom << ", pointer at " << first.cursor.y;
    test::PumpMessages(100);
    EXPECT_EQ(main_->commands, std::vector<UINT>{kStatistics});
    EXPECT_TRUE(InTray());

    // A click elsewhere closes the menu without a command (it would stay
    // open if its owner were not the foreground window).
    bool closed_by_click = false;
    const MenuSeen closed = RightPressWithMenu(*icon, [&] {
        const POINT away{200, 150};
        SendButtons(away, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
        for (int waited = 0; waited < 2000 && test::ShownPopupMenu() != nullptr; waited += 10) {
            Sleep(10);
        }
        closed_by_click = test::ShownPopupMenu() == nullptr;
        if (const HWND still = test::ShownPopupMenu()) {
            PostMessageW(still, WM_CANCELMODE, 0, 0);  // so that the test goes on
        }
    });
    ASSERT_TRUE(closed.shown);
    EXPECT_TRUE(closed_by_click);
    test::PumpMessages(100);
    EXPECT_EQ(main_->commands, std::vector<UINT>{kStatistics});

    // Esc closes it too.
    bool closed_by_escape = false;
    const MenuSeen escaped = RightPressWithMenu(*icon, [&] {
        test::PressKey(VK_ESCAPE);
        for (int waited = 0; waited < 2000 && test::ShownPopupMenu() != nullptr; waited += 10) {
            Sleep(10);
        }
        closed_by_escape = test::ShownPopupMenu() == nullptr;
        if (const HWND still = test::ShownPopupMenu()) {
            PostMessageW(still, WM_CANCELMODE, 0, 0);
        }
    });
    ASSERT_TRUE(escaped.shown);
    EXPECT_TRUE(closed_by_escape);

    const MenuSeen exit = RightPressWithMenu(*icon, [&] { test::ClickMenuItem(menu_, 1); });
    ASSERT_TRUE(exit.shown);
    test::PumpMessages(100);
    EXPECT_EQ(main_->commands, (std::vector<UINT>{kStatistics, kExit}));
    EXPECT_TRUE(InTray());
    EXPECT_EQ(shell_.Messages(), Messages{NIM_ADD});
}

TEST_F(TrayTest, AnImageFromTheResourcesIsLoadedAtTheAreasSizeWhenTheIconFirstShows) {
    MakeTray();
    const HINSTANCE module = GetModuleHandleW(nullptr);
    tray_->SetIcon(module, IDI_ORVANTA);
    // Hidden: nothing loaded, not even when the hint changes.
    EXPECT_EQ(tray_->Icon(), nullptr);
    tray_->SetHint("Подсказка");
    EXPECT_EQ(tray_->Icon(), nullptr);
    EXPECT_TRUE(shell_.calls.empty());

    Minimise();
    ASSERT_TRUE(InTray());
    ASSERT_EQ(shell_.Messages(), Messages{NIM_ADD});
    ASSERT_NE(tray_->Icon(), nullptr);
    EXPECT_EQ(shell_.calls[0].icon, tray_->Icon());
    EXPECT_EQ(shell_.calls[0].tip, L"Подсказка");
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(tray_->Icon(), &info));
    BITMAP mask{};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, GetSystemMetrics(SM_CXSMICON));
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) {
        DeleteObject(info.hbmColor);
    }

    // Shown: a new image reaches the shell at once.
    tray_->SetIcon(module, IDI_ORVANTA);
    EXPECT_EQ(shell_.Messages(), (Messages{NIM_ADD, NIM_MODIFY}));
    EXPECT_NE(tray_->Icon(), nullptr);
    EXPECT_EQ(shell_.calls.back().icon, tray_->Icon());
}

TEST_F(TrayTest, AHintChangeReachesTheShownIconOnlyAndItsTooltipAtOnce) {
    MakeTray();
    tray_->SetHint("Orvanta");  // its own text: nothing happens
    tray_->SetHint("Скрытая подсказка");  // no icon to change
    EXPECT_TRUE(shell_.calls.empty());

    Minimise();
    ASSERT_EQ(shell_.Messages(), Messages{NIM_ADD});
    EXPECT_EQ(shell_.calls[0].tip, L"Скрытая подсказка");
    const std::optional<POINT> icon = FindIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(test::TrayTooltipAt(*icon), L"Скрытая подсказка");

    tray_->SetHint("Скрытая подсказка");
    EXPECT_EQ(shell_.calls.size(), 1u);
    tray_->SetHint("Новая подсказка");
    ASSERT_EQ(shell_.Messages(), (Messages{NIM_ADD, NIM_MODIFY}));
    EXPECT_EQ(shell_.calls[1].tip, L"Новая подсказка");
    EXPECT_TRUE(test::PumpUntil([] { return test::ShownTrayTooltip() == L"Новая подсказка"; }, 2000))
        << "the tooltip shows " << testing::PrintToString(test::ShownTrayTooltip());

    // A hint longer than the shell takes shows as its first 127 characters,
    // a line break among them.
    const std::string long_hint =
        "Orvanta\nПодсказка длиннее, чем сто двадцать семь знаков: её конец не "
        "виден никому, потому что оболочка берёт только начало, а остальное теряется";
    const std::wstring shown =
        L"Orvanta\nПодсказка длиннее, чем сто двадцать семь знаков: её конец не "
        L"виден никому, потому что оболочка берёт только начало, а о";
    ASSERT_EQ(shown.size(), 127u);
    tray_->SetHint(long_hint);
    EXPECT_EQ(tray_->Hint(), long_hint);
    EXPECT_EQ(shell_.calls.back().tip, shown);
    EXPECT_EQ(test::TrayTooltipAt(*icon), shown);

    // A new image is copied, and the shown icon changes too.
    const std::size_t before = shell_.calls.size();
    tray_->SetIcon(LoadIconW(nullptr, IDI_WARNING));
    EXPECT_EQ(shell_.Messages(before), (Messages{NIM_MODIFY}));
    EXPECT_EQ(shell_.calls.back().icon, tray_->Icon());
    EXPECT_NE(tray_->Icon(), LoadIconW(nullptr, IDI_WARNING));
}

TEST(TrayTip, CutsTo127UnitsAndNeverBetweenTheHalvesOfAPair) {
    const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 units
    const struct {
        std::string hint;
        std::wstring tip;
    } cases[] = {
        {"", L""},
        {std::string(127, 'a'), std::wstring(127, L'a')},
        {std::string(128, 'a'), std::wstring(127, L'a')},
        {std::string(300, 'b'), std::wstring(127, L'b')},
        {"Орванта: " + std::string(130, 'x'), L"Орванта: " + std::wstring(118, L'x')},
        {std::string(125, 'c') + smile, std::wstring(125, L'c') + L"\U0001F600"},      // ends at 127
        {std::string(126, 'd') + smile, std::wstring(126, L'd')},                       // would split it
        {std::string(125, 'e') + smile + "f", std::wstring(125, L'e') + L"\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(TrayTip(c.hint), c.tip);
    }
}

TEST_F(TrayTest, WhenTheShellRefusesTheIconTheTaskbarButtonStays) {
    MakeTray();
    shell_.refuse = true;
    Minimise();
    EXPECT_EQ(shell_.Messages(), Messages{NIM_ADD});
    EXPECT_TRUE(OnTaskbarMinimised());

    // The taskbar button brings it back.
    SendMessageW(app_.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    test::PumpMessages(50);
    EXPECT_TRUE(Restored());

    // Shown from code: the same.
    tray_->SetVisible(true);
    EXPECT_TRUE(OnTaskbarMinimised());

    // A new taskbar that takes the icon: the minimised application goes
    // into the tray after all.
    shell_.refuse = false;
    AnnounceNewTaskbar();
    EXPECT_TRUE(InTray());
    EXPECT_TRUE(test::ShellHasIcon(tray_->WindowHandle()));
}

TEST_F(TrayTest, ANewTaskbarGetsTheShownIconAgain) {
    MakeTray();
    AnnounceNewTaskbar();  // no icon shown: nothing to add
    EXPECT_TRUE(shell_.calls.empty());
    EXPECT_TRUE(Restored());

    Minimise();
    ASSERT_TRUE(InTray());
    // The shell kept the icon: it stays, the only one.
    AnnounceNewTaskbar();
    EXPECT_TRUE(InTray());
    EXPECT_TRUE(test::ShellHasIcon(tray_->WindowHandle()));

    // A restarted shell lost it: it comes back.
    NOTIFYICONDATAW lost{};
    lost.cbSize = NOTIFYICONDATAW_V1_SIZE;
    lost.hWnd = tray_->WindowHandle();
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &lost));
    const std::size_t before = shell_.calls.size();
    AnnounceNewTaskbar();
    EXPECT_EQ(shell_.Messages(before), Messages{NIM_ADD});
    EXPECT_EQ(shell_.calls.back().tip, L"Orvanta");
    EXPECT_TRUE(test::ShellHasIcon(tray_->WindowHandle()));
    EXPECT_TRUE(InTray());

    // A new shell that refuses it: the taskbar button comes back instead.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &lost));
    shell_.refuse = true;
    AnnounceNewTaskbar();
    EXPECT_TRUE(OnTaskbarMinimised());
}

TEST_F(TrayTest, VisibleFromCodeShowsAndRestoresAndDestructionAlwaysRemovesTheIcon) {
    MakeTray();
    tray_->SetVisible(true);
    EXPECT_TRUE(InTray());
    EXPECT_EQ(shell_.Messages(), Messages{NIM_ADD});  // its minimise notification added none
    tray_->SetVisible(true);
    EXPECT_EQ(shell_.Messages(), Messages{NIM_ADD});
    tray_->SetVisible(false);
    EXPECT_TRUE(Restored());
    EXPECT_EQ(shell_.Messages(), (Messages{NIM_ADD, NIM_DELETE}));
    EXPECT_FALSE(test::ShellHasIcon(tray_->WindowHandle()));

    // Destroyed with no icon: the delete request goes all the same, and the
    // application is shown and restored.
    tray_->ActOnMinimize = false;
    Minimise();
    EXPECT_TRUE(OnTaskbarMinimised());
    shell_.calls.clear();
    spy_.reset();
    tray_.reset();
    EXPECT_EQ(shell_.Messages(), Messages{NIM_DELETE});
    EXPECT_TRUE(Restored());
    // Minimising reaches no tray icon any more.
    Minimise();
    EXPECT_TRUE(IsIconic(app_.Handle()) && IsWindowVisible(app_.Handle()));
    SendMessageW(app_.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);

    // Destroyed while shown: the icon goes, the application comes back.
    MakeTray();
    Minimise();
    ASSERT_TRUE(InTray());
    shell_.calls.clear();
    spy_.reset();
    tray_.reset();
    EXPECT_EQ(shell_.Messages(), Messages{NIM_DELETE});
    EXPECT_TRUE(Restored());
}

// Handles this thread's messages until WM_QUIT comes or the time is up.
bool PumpUntilQuit(int timeout_ms) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
    while (static_cast<LONG>(GetTickCount() - end) < 0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                return true;
            }
            if (!ui::Window::PreTranslateMessage(msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        Sleep(5);
    }
    return false;
}

TEST(MainFormTray, MinimisedIntoTheTrayBroughtBackByASecondStartEndedFromTheTrayMenu) {
    test::ProgramWindows program;
    TMainForm& main = *program.main;
    const HWND app = program.app->Handle();
    ASSERT_NE(main.TrayIcon1, nullptr);
    TTrayIcon& tray = *main.TrayIcon1;
    EXPECT_TRUE(tray.ActOnMinimize);
    EXPECT_FALSE(tray.Visible());
    EXPECT_EQ(tray.Hint(), "Orvanta");
    EXPECT_EQ(tray.Icon(), nullptr);  // the program's icon, loaded when it is first shown
    ASSERT_EQ(tray.PopupMenu, main.PopupMenu2);
    ASSERT_EQ(GetMenuItemCount(tray.PopupMenu), 2);
    wchar_t caption[64];
    GetMenuStringW(tray.PopupMenu, 0, caption, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(caption), L"&Статистика...");
    GetMenuStringW(tray.PopupMenu, 1, caption, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(caption), L"&Выход...");
    test::TrayCallbackSpy spy(tray.WindowHandle(), kTrayCallbackMessage);

    const auto in_tray = [&] {
        return tray.Visible() && !IsWindowVisible(app) && !IsWindowVisible(main.Handle());
    };
    const auto minimise = [&] {
        test::WaitForTaskbar();
        SendMessageW(main.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);  // the title bar's button
        test::PumpMessages(50);
    };
    minimise();
    EXPECT_TRUE(in_tray());
    EXPECT_NE(tray.Icon(), nullptr);  // which this test carries too

    // A second start of the program asks it back into view.
    PostMessageW(main.Handle(), ShowInstanceMessage(), 0, 0);
    EXPECT_TRUE(test::PumpUntil([&] { return IsWindowVisible(main.Handle()) != FALSE; }));
    EXPECT_FALSE(tray.Visible());
    EXPECT_TRUE(IsWindowVisible(app));
    EXPECT_FALSE(IsIconic(app));
    EXPECT_FALSE(test::ShellHasIcon(tray.WindowHandle()));
    EXPECT_EQ(GetForegroundWindow(), main.Handle());
    // Not in the tray, behind a window of another program: it comes forward.
    const HWND other = CreateWindowExW(0, L"STATIC", L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 250,
                                       300, 200, nullptr, nullptr, nullptr, nullptr);
    test::Activate(other);
    EXPECT_EQ(GetForegroundWindow(), other);
    PostMessageW(main.Handle(), ShowInstanceMessage(), 0, 0);
    EXPECT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == main.Handle(); }));
    DestroyWindow(other);

    // Into the tray again, and out of the program through the tray menu.
    minimise();
    ASSERT_TRUE(in_tray());
    const std::optional<POINT> icon = test::FindTrayIcon([&] { return spy.TakeMove(); });
    ASSERT_TRUE(icon);
    EXPECT_EQ(test::TrayTooltipAt(*icon), L"Orvanta");

    // "&Статистика..." from the tray menu: the box shows while the main
    // window stays hidden, and afterwards the icon is still in its place.
    {
        std::atomic<bool> box_seen{false};
        std::atomic<bool> main_hidden_meanwhile{false};
        std::thread closer([&] {
            for (int waited = 0; waited < 10000 && !box_seen; waited += 20) {
                const HWND box = FindWindowW(L"#32770", L"Статистика");
                if (box != nullptr && IsWindowVisible(box)) {
                    main_hidden_meanwhile = !IsWindowVisible(main.Handle());
                    box_seen = true;
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                }
                Sleep(20);
            }
        });
        std::thread chooser = test::WhenPopupMenuShows([&](HWND menu) {
            if (menu != nullptr) test::ClickMenuItem(tray.PopupMenu, 0);
        });
        test::MoveCursorTo(*icon);
        SendButtons(*icon, {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
        test::PumpUntil([&] { return box_seen.load(); }, 12000);
        chooser.join();
        closer.join();
        test::PumpMessages(100);
        EXPECT_TRUE(box_seen) << "no statistics box";
        EXPECT_TRUE(main_hidden_meanwhile);
        EXPECT_TRUE(in_tray());
        EXPECT_TRUE(test::ShellHasIcon(tray.WindowHandle()));
        // The next press must not count as the second of a double click.
        test::PumpMessages(static_cast<int>(GetDoubleClickTime()) + 100);
    }

    bool quit = false;
    std::thread chooser = test::WhenPopupMenuShows([&](HWND menu) {
        if (menu != nullptr) test::ClickMenuItem(tray.PopupMenu, 1);
    });
    test::MoveCursorTo(*icon);
    SendButtons(*icon, {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
    quit = PumpUntilQuit(8000);
    chooser.join();
    EXPECT_TRUE(quit) << "\"&Выход...\" did not end the message loop";
    EXPECT_TRUE(in_tray());  // until the windows are destroyed
    const HWND hidden = tray.WindowHandle();
    EXPECT_TRUE(test::ShellHasIcon(hidden));
    program.program.reset();
    EXPECT_FALSE(test::ShellHasIcon(hidden));
}

}  // namespace
}  // namespace orv
