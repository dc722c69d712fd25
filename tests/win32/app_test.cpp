// Starts Orvanta.exe from this test's folder and checks its windows from
// outside, as a user's tools would see them.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/single_instance.h"
#include "support/gui_input.h"
#include "support/tray_area.h"
#include "version/orvanta_version.h"

namespace {

// Polls the condition until it holds or the time is up; its last answer.
template <class Condition>
bool WaitFor(Condition condition, int timeout_ms = 10000) {
    for (int waited = 0; waited < timeout_ms; waited += 20) {
        if (condition()) {
            return true;
        }
        Sleep(20);
    }
    return condition();
}

std::wstring ProgramPath() {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    path.resize(path.find_last_of(L"\\/") + 1);
    return path + L"Orvanta.exe";
}

// A started Orvanta process, ended on destruction if still running.
class RunningProgram {
public:
    explicit RunningProgram(int show = -1) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (show >= 0) {
            si.dwFlags = STARTF_USESHOWWINDOW;
            si.wShowWindow = static_cast<WORD>(show);
        }
        std::wstring command = L"\"" + ProgramPath() + L"\"";
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                                  &pi_) != FALSE;
    }
    ~RunningProgram() {
        if (started_) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(pi_.hProcess, 1);
            }
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
    }
    bool Started() const { return started_; }
    HANDLE Process() const { return pi_.hProcess; }
    DWORD Id() const { return pi_.dwProcessId; }

    // The main window, once the program has shown it.
    HWND WaitForMainWindow(DWORD timeout_ms = 30000) const {
        HWND hwnd = nullptr;
        WaitFor([&] {
            hwnd = FindWindowW(L"TMainForm", L"Orvanta v" ORVANTA_VERSION_TEXT);
            return hwnd != nullptr && IsWindowVisible(hwnd);
        }, static_cast<int>(timeout_ms));
        return hwnd != nullptr && IsWindowVisible(hwnd) ? hwnd : nullptr;
    }

private:
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

TEST(Program, ShowsMainWindowAndEndsWithExitCodeZeroWhenClosed) {
    RunningProgram program;
    ASSERT_TRUE(program.Started()) << "CreateProcess failed: " << GetLastError();
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "no visible TMainForm window titled with the program's caption";

    DWORD owner_process = 0;
    GetWindowThreadProcessId(main, &owner_process);
    EXPECT_EQ(owner_process, program.Id());

    RECT client{};
    GetClientRect(main, &client);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(client.right, MulDiv(672, dpi, 96));
    EXPECT_EQ(client.bottom, MulDiv(300, dpi, 96));

    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(program.Process(), 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(program.Process(), &code);
    EXPECT_EQ(code, 0u);
}

BOOL CALLBACK CountMainWindow(HWND hwnd, LPARAM counter) {
    wchar_t cls[64];
    GetClassNameW(hwnd, cls, 64);
    if (std::wstring(cls) == L"TMainForm") {
        ++*reinterpret_cast<int*>(counter);
    }
    return TRUE;
}

int CountMainWindows() {
    int count = 0;
    EnumWindows(&CountMainWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

std::wstring TextOf(HWND hwnd) {
    wchar_t text[512] = {};
    SendMessageW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

TEST(Program, ASecondStartEndsAtOnceAndLeavesTheRunningWindow) {
    RunningProgram first;
    ASSERT_TRUE(first.Started());
    const HWND main = first.WaitForMainWindow();
    ASSERT_NE(main, nullptr);

    RunningProgram second;
    ASSERT_TRUE(second.Started());
    ASSERT_EQ(WaitForSingleObject(second.Process(), 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(second.Process(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(CountMainWindows(), 1);
    EXPECT_TRUE(IsWindow(main));

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(first.Process(), 30000), WAIT_OBJECT_0);
}

TEST(Program, ExitFromTheMenuEndsWithExitCodeZero) {
    RunningProgram program;
    ASSERT_TRUE(program.Started());
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_COMMAND, 1002, 0);  // "&Выход..."
    ASSERT_EQ(WaitForSingleObject(program.Process(), 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(program.Process(), &code);
    EXPECT_EQ(code, 0u);
}

// The main window, shown or not, once the program has created it.
HWND WaitForMainWindowCreated() {
    HWND hwnd = nullptr;
    WaitFor([&] { return (hwnd = FindWindowW(L"TMainForm", L"Orvanta v" ORVANTA_VERSION_TEXT)) != nullptr; }, 30000);
    return hwnd;
}

// The hidden window of the program's tray icon, once the program made it.
struct ProcessWindowSearch {
    DWORD process;
    const wchar_t* cls;
    bool visible_only;
    HWND found;
};

BOOL CALLBACK FindProcessWindow(HWND hwnd, LPARAM l) {
    auto* search = reinterpret_cast<ProcessWindowSearch*>(l);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (owner == search->process && std::wstring(cls) == search->cls &&
        (!search->visible_only || IsWindowVisible(hwnd))) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForProcessWindow(DWORD process, const wchar_t* cls, bool visible_only, int timeout_ms = 10000) {
    ProcessWindowSearch search{process, cls, visible_only, nullptr};
    WaitFor([&] {
        EnumWindows(&FindProcessWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    }, timeout_ms);
    return search.found;
}

TEST(Program, StartedMinimisedItGoesToTheTrayAndASecondStartBringsItBack) {
    ASSERT_NE(orv::test::WaitForTaskbar(), nullptr);
    RunningProgram program(SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(program.Started());
    const HWND main = WaitForMainWindowCreated();
    ASSERT_NE(main, nullptr);
    const HWND application = GetWindow(main, GW_OWNER);
    const HWND tray = WaitForProcessWindow(program.Id(), L"TTrayIconWindow", false);
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(WaitFor([&] { return orv::test::ShellHasIcon(tray); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(application); }, 5000)) << "the taskbar button stayed";
    EXPECT_TRUE(IsIconic(application));
    EXPECT_FALSE(IsWindowVisible(main));

    // The second start ends at once, and the first comes out of the tray.
    RunningProgram second;
    ASSERT_TRUE(second.Started());
    ASSERT_EQ(WaitForSingleObject(second.Process(), 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(second.Process(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(CountMainWindows(), 1);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000));
    EXPECT_TRUE(IsWindowVisible(application));
    EXPECT_FALSE(IsIconic(application));
    EXPECT_FALSE(orv::test::ShellHasIcon(tray));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == main; }, 5000));

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(program.Process(), 30000), WAIT_OBJECT_0);
}

// Whether the process has a module of this file name loaded.
bool HasModule(DWORD process, const wchar_t* name) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
    if (snapshot == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "no module list of process " << process << ": " << GetLastError();
        return false;
    }
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Module32FirstW(snapshot, &entry); more && !found; more = Module32NextW(snapshot, &entry)) {
        found = _wcsicmp(entry.szModule, name) == 0;
    }
    CloseHandle(snapshot);
    return found;
}

// Nor are the common controls: the first window has none (the result pane
// draws its lines itself until it is used); a click into the pane brings
// its EDIT, and with it the common controls, from the manifest's version.
TEST(Program, TheCommonControlsAreLoadedOnlyOnFirstUse) {
    // The pointer away from where the window shows (over a calendar it
    // would bring the day tooltips, which are common controls too).
    orv::test::MoveCursorTo(POINT{1, 1});
    RunningProgram program;
    ASSERT_TRUE(program.Started());
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(HasModule(program.Id(), L"user32.dll"));
    EXPECT_FALSE(HasModule(program.Id(), L"comctl32.dll"));
    const HWND pane = FindWindowExW(main, nullptr, L"TsMemo", nullptr);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(FindWindowExW(pane, nullptr, nullptr, nullptr), nullptr) << "no EDIT in the pane yet";
    const std::wstring report = TextOf(pane);
    EXPECT_NE(report.find(L"Дней: 0"), std::wstring::npos);

    orv::test::LeftClick(pane, POINT{20, 20});
    EXPECT_TRUE(WaitFor([&] { return FindWindowExW(pane, nullptr, nullptr, nullptr) != nullptr; }, 5000));
    EXPECT_TRUE(HasModule(program.Id(), L"comctl32.dll"));
    EXPECT_EQ(TextOf(FindWindowExW(pane, nullptr, nullptr, nullptr)), report);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(program.Process(), 30000), WAIT_OBJECT_0);
}

// The shell is not needed for the first window: it is loaded when the tray
// icon is first shown.
TEST(Program, TheShellIsLoadedOnlyOnFirstUse) {
    RunningProgram program;
    ASSERT_TRUE(program.Started());
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(HasModule(program.Id(), L"user32.dll"));  // the module list is readable at all
    EXPECT_FALSE(HasModule(program.Id(), L"shell32.dll"));
    // Nor the tray icon's hidden window: it is made with the icon.
    EXPECT_EQ(WaitForProcessWindow(program.Id(), L"TTrayIconWindow", false, 0), nullptr);

    PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    const HWND tray = WaitForProcessWindow(program.Id(), L"TTrayIconWindow", false);
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(WaitFor([&] { return HasModule(program.Id(), L"shell32.dll"); }, 5000));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(program.Process(), 30000), WAIT_OBJECT_0);
}

// A started squatter (squatter.cpp): another program with a window of the
// main window's class and caption, shown.
// What else of the instance mutex's name the squatter holds.
enum class Squat { kWindowOnly, kMutex, kEvent };

class RunningSquatter {
public:
    explicit RunningSquatter(Squat squat) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring command = L"\"" + ProgramPath();
        command.resize(command.size() - std::wstring(L"Orvanta.exe").size());
        command += L"squatter.exe\"";
        if (squat == Squat::kMutex) {
            command += L" /mutex";
        } else if (squat == Squat::kEvent) {
            command += L" /event";
        }
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                                  &pi_) != FALSE;
        if (started_) {
            window_ = WaitForProcessWindow(pi_.dwProcessId, L"TMainForm", true);
        }
    }
    ~RunningSquatter() {
        if (started_) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(pi_.hProcess, 1);
            }
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
    }
    HWND Window() const { return window_; }

    // Closes its window; its exit code: 0 when it was closed, 3 when it had
    // been handed a start of Orvanta (and ended on that), -1 if it hung.
    long CloseAndWait() const {
        if (IsWindow(window_)) {
            PostMessageW(window_, WM_CLOSE, 0, 0);
        }
        if (WaitForSingleObject(pi_.hProcess, 30000) != WAIT_OBJECT_0) {
            return -1;
        }
        DWORD code = 1;
        GetExitCodeProcess(pi_.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
    HWND window_ = nullptr;
};

// A window like the main window does not keep the program from starting,
// nor does the instance mutex held by another program, nor an event made
// under the mutex's name, which keeps the mutex from being made at all. And
// with each of them there, a second start still hands over to the first.
TEST(Program, AnotherProgramsLookAlikeWindowOrObjectOfTheNameKeepsNeitherTheStartNorTheHandOver) {
    const struct {
        const char* what;
        Squat squat;
    } cases[] = {
        {"window only", Squat::kWindowOnly},
        {"with the instance mutex held by the squatter", Squat::kMutex},
        {"with an event of the mutex's name", Squat::kEvent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunningSquatter squatter(c.squat);
        ASSERT_NE(squatter.Window(), nullptr) << "the squatter showed no window";

        RunningProgram program;
        ASSERT_TRUE(program.Started());
        const HWND main = WaitForProcessWindow(program.Id(), L"TMainForm", true, 40000);
        ASSERT_NE(main, nullptr) << "the program showed no main window of its own";
        EXPECT_EQ(WaitForSingleObject(program.Process(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program ended";
        EXPECT_EQ(CountMainWindows(), 2);

        RunningProgram second;
        ASSERT_TRUE(second.Started());
        ASSERT_EQ(WaitForSingleObject(second.Process(), 30000), WAIT_OBJECT_0) << "the second start kept running";
        DWORD second_code = 1;
        GetExitCodeProcess(second.Process(), &second_code);
        EXPECT_EQ(second_code, 0u);
        EXPECT_EQ(CountMainWindows(), 2) << "the second start made a window of its own";

        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_EQ(WaitForSingleObject(program.Process(), 30000), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(program.Process(), &code);
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(squatter.CloseAndWait(), 0) << "the squatter was handed the start";
    }
}

// Counted instead of slept: how long a start would have waited.
int g_waited_ms = 0;
void CountWait(int ms) { g_waited_ms += ms; }

constexpr wchar_t kCopyReleaseEvent[] = L"Local\\OrvantaAppTests.CopyRelease";

// Another copy of this test program that makes no window and waits to be
// released: what another start of the same program file looks like while
// it makes its window or waits for another's.
TEST(SingleInstance, DISABLED_CopyThatWaitsToBeReleased) {
    const HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, kCopyReleaseEvent);
    ASSERT_NE(release, nullptr);
    WaitForSingleObject(release, 60000);
    CloseHandle(release);
}

class RunningCopy {
public:
    RunningCopy() {
        release_ = CreateEventW(nullptr, TRUE, FALSE, kCopyReleaseEvent);
        wchar_t self[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(self, n) +
                               L"\" --gtest_also_run_disabled_tests --gtest_filter=SingleInstance.DISABLED_*";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_) !=
                   FALSE;
    }
    ~RunningCopy() {
        SetEvent(release_);
        if (started_) {
            WaitForSingleObject(pi_.hProcess, 30000);
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
        CloseHandle(release_);
    }
    bool Started() const { return started_; }

private:
    HANDLE release_ = nullptr;
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

// The start's decision itself, in this process: another program's mutex of
// the name, or an event of the name, keeps a start from running at most a
// second, and never hands it over to the squatter's look-alike window. With
// no other copy of this program file running it does not wait at all; with
// one started after it that makes no window (it may be waiting for this
// one) it waits that second, and no more.
TEST(SingleInstance, AnotherProgramsObjectOfTheNameDelaysAStartASecondAtMost) {
    for (const Squat squat : {Squat::kMutex, Squat::kEvent}) {
        SCOPED_TRACE(squat == Squat::kMutex ? "mutex" : "event");
        RunningSquatter squatter(squat);
        ASSERT_NE(squatter.Window(), nullptr);
        orv::platform::SessionMutex mutex(orv::kInstanceMutexName);
        if (squat == Squat::kMutex) {
            EXPECT_TRUE(mutex.Existed());
        } else {
            EXPECT_TRUE(mutex.Failed());
        }
        EXPECT_FALSE(mutex.Owned());
        orv::InstanceWait wait;
        wait.timeout_ms = 60000;
        wait.sleep = &CountWait;

        g_waited_ms = 0;
        EXPECT_FALSE(orv::HandOverToRunningInstance(mutex, wait));
        EXPECT_EQ(g_waited_ms, 0);

        RunningCopy copy;
        ASSERT_TRUE(copy.Started());
        g_waited_ms = 0;
        EXPECT_FALSE(orv::HandOverToRunningInstance(mutex, wait));
        EXPECT_EQ(g_waited_ms, wait.unclaimed_ms);

        EXPECT_EQ(squatter.CloseAndWait(), 0) << "the squatter was handed the start";
    }
}

// A second start hands over to the running program's window (which comes
// out of the tray), not to a look-alike window above it.
TEST(Program, ASecondStartHandsOverToTheRunningProgramNotToALookAlikeWindow) {
    ASSERT_NE(orv::test::WaitForTaskbar(), nullptr);
    RunningProgram first(SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(first.Started());
    const HWND main = WaitForProcessWindow(first.Id(), L"TMainForm", false);
    ASSERT_NE(main, nullptr);
    const HWND tray = WaitForProcessWindow(first.Id(), L"TTrayIconWindow", false);
    ASSERT_NE(tray, nullptr);
    ASSERT_TRUE(WaitFor([&] { return orv::test::ShellHasIcon(tray) && !IsWindowVisible(main); }, 5000));

    // Made later and shown, the look-alike is above the hidden main window.
    RunningSquatter squatter(Squat::kWindowOnly);
    ASSERT_NE(squatter.Window(), nullptr);
    ASSERT_EQ(FindWindowW(L"TMainForm", L"Orvanta v" ORVANTA_VERSION_TEXT), squatter.Window());

    RunningProgram second;
    ASSERT_TRUE(second.Started());
    ASSERT_EQ(WaitForSingleObject(second.Process(), 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(second.Process(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000)) << "the running program stayed hidden";
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == main; }, 5000));
    EXPECT_EQ(CountMainWindows(), 2);
    EXPECT_EQ(squatter.CloseAndWait(), 0) << "the squatter was handed the start (exit code 3) or hung (-1)";

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(first.Process(), 30000), WAIT_OBJECT_0);
}

// Ends the program from the tray: "&Выход..." in the tray menu, or the main
// window closed (as the system does at log-off) while that menu is open.
TEST(Program, EndedFromTheTrayWithExitCodeZeroItTakesTheIconAway) {
    // Where the shell puts an icon when it has none, found with one of ours.
    std::optional<POINT> slot;
    {
        orv::test::ProbeTrayIcon probe;
        ASSERT_TRUE(probe.Added());
        slot = probe.Find();
    }
    ASSERT_TRUE(slot) << "the probe icon is nowhere on the taskbar";

    for (const bool choose_exit : {true, false}) {
        SCOPED_TRACE(choose_exit ? "\"&Выход...\"" : "closed with the menu open");
        RunningProgram program;
        ASSERT_TRUE(program.Started());
        const HWND main = program.WaitForMainWindow();
        ASSERT_NE(main, nullptr);
        PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        const HWND tray = WaitForProcessWindow(program.Id(), L"TTrayIconWindow", false);
        ASSERT_NE(tray, nullptr);
        ASSERT_TRUE(WaitFor([&] { return orv::test::ShellHasIcon(tray) && !IsWindowVisible(main); }));
        // The program's icon took the place, as its tooltip tells.
        EXPECT_EQ(orv::test::TrayTooltipAt(*slot), L"Orvanta");

        // A right press opens the tray menu above the pointer; its lower
        // item is "&Выход...".
        Sleep(GetDoubleClickTime());  // no double click with an earlier press
        orv::test::MoveCursorTo(*slot);
        orv::test::MouseEventAt(*slot, MOUSEEVENTF_RIGHTDOWN);
        orv::test::MouseEventAt(*slot, MOUSEEVENTF_RIGHTUP);
        const HWND menu = WaitForProcessWindow(program.Id(), L"#32768", true);
        ASSERT_NE(menu, nullptr);
        RECT r{};
        GetWindowRect(menu, &r);
        EXPECT_LT(r.top, slot->y);
        if (choose_exit) {
            const POINT exit{(r.left + r.right) / 2, r.bottom - (r.bottom - r.top) / 4};
            orv::test::MoveCursorTo(exit);
            orv::test::MouseEventAt(exit, MOUSEEVENTF_LEFTDOWN);
            orv::test::MouseEventAt(exit, MOUSEEVENTF_LEFTUP);
        } else {
            PostMessageW(main, WM_CLOSE, 0, 0);
        }

        ASSERT_EQ(WaitForSingleObject(program.Process(), 30000), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(program.Process(), &code);
        EXPECT_EQ(code, 0u);
        EXPECT_FALSE(orv::test::ShellHasIcon(tray));
    }
}

// What tools outside the program read: window classes, the taskbar
// window's title, the result pane's and the fields' texts.
TEST(Program, WindowsAreReadableFromOutside) {
    RunningProgram program;
    ASSERT_TRUE(program.Started());
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);

    const HWND owner = GetWindow(main, GW_OWNER);
    wchar_t cls[64];
    GetClassNameW(owner, cls, 64);
    EXPECT_EQ(std::wstring(cls), L"TApplication");
    EXPECT_EQ(TextOf(owner), L"Orvanta");

    const HWND memo = FindWindowExW(main, nullptr, L"TsMemo", nullptr);
    ASSERT_NE(memo, nullptr);
    // The span report's eleven lines, then the production calendar's for
    // today, which is a working day or not.
    const std::wstring pane = TextOf(memo);
    EXPECT_TRUE(pane.starts_with(L"В величинах:\r\nЛет: 0\r\nМесяцев: 0\r\nНедель: 0\r\nДней: 0\r\n"
                                 L"------------------------\r\nТочная дата:\r\nЛет: 0\r\nМесяцев: 0\r\nНедель: 0\r\nДней: 0"
                                 L"\r\n------------------------\r\nПроизводственный календарь (обе даты включительно):"
                                 L"\r\nРабочих дней: "))
        << pane.size();
    EXPECT_TRUE(pane.ends_with(L"\r\nРабочих часов (40 ч в неделю): 0") ||
                pane.ends_with(L"\r\nРабочих часов (40 ч в неделю): 7") ||
                pane.ends_with(L"\r\nРабочих часов (40 ч в неделю): 8"));

    int calendars = 0;
    for (HWND c = FindWindowExW(main, nullptr, L"TsMonthCalendar", nullptr); c != nullptr;
         c = FindWindowExW(main, c, L"TsMonthCalendar", nullptr)) {
        ++calendars;
    }
    EXPECT_EQ(calendars, 2);

    const HWND field = FindWindowExW(main, nullptr, L"TsDateEdit", nullptr);
    ASSERT_NE(field, nullptr);
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t today[16];
    swprintf(today, 16, L"%02u.%02u.%04u", now.wDay, now.wMonth, now.wYear);
    EXPECT_EQ(TextOf(field), today);
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"05.03.2024"));
    EXPECT_EQ(TextOf(field), L"05.03.2024");

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(program.Process(), 30000), WAIT_OBJECT_0);
}

// The visible top-level windows of a process.
struct WindowSearch {
    DWORD process;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectVisibleWindow(HWND hwnd, LPARAM l) {
    auto* search = reinterpret_cast<WindowSearch*>(l);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == search->process && IsWindowVisible(hwnd)) {
        search->found.push_back(hwnd);
    }
    return TRUE;
}

std::vector<HWND> VisibleWindowsOf(DWORD process) {
    WindowSearch search{process, {}};
    EnumWindows(&CollectVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    return cls;
}


// A message box is modal to the whole program: with the Add/Subtract window
// open, its error box leaves no window of the program usable, so that
// "Подсчитать" cannot be pressed again nor the window closed under it.
TEST(Program, WhileAMessageBoxIsOpenEveryWindowOfTheProgramIsDisabled) {
    RunningProgram program;
    ASSERT_TRUE(program.Started());
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_COMMAND, 1006, 0);  // "&Прибавить/Отнять..."
    HWND window = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (window = FindWindowW(L"TPrOt", nullptr)) != nullptr && IsWindowVisible(window); }));

    // A blank amount: the computation fails with the error box.
    const HWND amount = FindWindowExW(window, nullptr, L"TsEdit", nullptr);
    const HWND compute = FindWindowExW(window, nullptr, L"TsButton", nullptr);
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(compute, nullptr);
    SendMessageW(amount, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L" "));
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(compute) != FALSE; }));
    PostMessageW(compute, BM_CLICK, 0, 0);

    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (const HWND w : VisibleWindowsOf(program.Id())) {
            if (ClassOf(w) == L"#32770") box = w;
        }
        return box != nullptr;
    }));
    Sleep(200);
    const std::vector<HWND> windows = VisibleWindowsOf(program.Id());
    std::vector<std::wstring> classes;
    for (const HWND w : windows) {
        if (w == box) continue;
        classes.push_back(ClassOf(w));
        EXPECT_FALSE(IsWindowEnabled(w)) << "enabled while the box is open: " << testing::PrintToString(ClassOf(w));
    }
    EXPECT_EQ(std::count(classes.begin(), classes.end(), L"TPrOt"), 1);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), L"TMainForm"), 1);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), L"TApplication"), 1);

    // Closed: the windows are as before, the Add/Subtract window active again.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(window) != FALSE; }));
    EXPECT_FALSE(IsWindowEnabled(main));  // still, while the Add/Subtract window is open
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == window; }));

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(main) != FALSE; }));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(program.Process(), 30000), WAIT_OBJECT_0);
}

}  // namespace
