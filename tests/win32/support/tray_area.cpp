/*
 * Finds where the shell draws a tray icon by moving the pointer along the taskbar's middle line,
 * asking a caller's heard() after each move whether the icon's window was told of the pointer.
 * Tooltip text is read from a visible tooltips window of the taskbar's process. ProbeTrayIcon puts
 * an icon of a hidden window of its own into the tray. TrayCallbackSpy subclasses that window to
 * record its callback messages, and Find passes the spy's TakeMove as heard().
 */
#include "support/tray_area.h"

#include <shellapi.h>

#include <algorithm>

#include "support/gui_input.h"

namespace orv::test {
namespace {

constexpr wchar_t kSpyProperty[] = L"OrvTrayCallbackSpy";
constexpr UINT kProbeCallback = WM_APP + 17;

// The middle line of the taskbar and its ends.
struct TaskbarLine {
    int left = 0;
    int right = 0;
    int y = 0;
};

std::optional<TaskbarLine> Line() {
    const HWND taskbar = WaitForTaskbar();
    if (taskbar == nullptr) {
        return std::nullopt;
    }
    RECT bar{};
    GetWindowRect(taskbar, &bar);
    return TaskbarLine{bar.left, bar.right, (bar.top + bar.bottom) / 2};
}

// Moves the pointer and waits a little for the shell's word to arrive.
bool HeardAt(POINT point, const std::function<bool()>& heard) {
    // The answer is dropped so that only a report caused by this move counts; with TakeMove this
    // catches moves_seen_ up with the moves already recorded.
    heard();  // forget what came before
    MoveCursorTo(point);
    // At most 150 ms per point, so a sweep of many points takes seconds.
    return PumpUntil(heard, 150);
}

struct TooltipSearch {
    DWORD process = 0;
    HWND found = nullptr;
};

BOOL CALLBACK FindShownTooltip(HWND hwnd, LPARAM l) {
    auto* search = reinterpret_cast<TooltipSearch*>(l);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    // Enumeration stops at the first visible tooltips window of the shell's process.
    if (process == search->process && std::wstring(cls) == L"tooltips_class32" && IsWindowVisible(hwnd)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND ShownTooltipWindow() {
    const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (taskbar == nullptr) {
        return nullptr;
    }
    TooltipSearch search;
    GetWindowThreadProcessId(taskbar, &search.process);
    EnumWindows(&FindShownTooltip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring TextOfOtherProcessWindow(HWND hwnd) {
    wchar_t text[256] = {};
    DWORD_PTR copied = 0;
    // SMTO_ABORTIFHUNG with 2 s keeps a hung shell from blocking the test. The zeroed buffer gives
    // an empty string when the call fails, and at most 255 characters are read.
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied);
    return text;
}

}  // namespace

HWND WaitForTaskbar(int timeout_ms) {
    HWND taskbar = nullptr;
    // The assignment inside the condition keeps the last handle found, nullptr on timeout.
    PumpUntil([&] { return (taskbar = FindWindowW(L"Shell_TrayWnd", nullptr)) != nullptr; }, timeout_ms);
    return taskbar;
}

std::optional<POINT> FindTrayIcon(const std::function<bool()>& heard) {
    const std::optional<TaskbarLine> line = Line();
    if (!line) {
        return std::nullopt;
    }
    const int farthest = std::max(line->left, line->right - 300);
    for (int x = line->right - 2; x >= farthest; x -= 4) {
        if (!HeardAt({x, line->y}, heard)) {
            continue;
        }
        // Its extent along the line, one pixel at a time.
        int right = x;
        // Edges are refined one pixel at a time, each step with its own move and wait.
        while (right + 1 < line->right && HeardAt({right + 1, line->y}, heard)) {
            ++right;
        }
        int left = x;
        while (left - 1 >= line->left && HeardAt({left - 1, line->y}, heard)) {
            --left;
        }
        // Example: an icon heard from 1000 to 1015 gives x 1007.
        return POINT{(left + right) / 2, line->y};
    }
    return std::nullopt;
}

std::wstring TrayTooltipAt(POINT icon) {
    // Two icon widths to the left: the bare notification area.
    MoveCursorTo({icon.x - 40, icon.y});
    // The pause lets the shell take the pointer as being off the icon before it arrives.
    PumpMessages(100);
    MoveCursorTo({icon.x - 1, icon.y});
    MoveCursorTo(icon);
    HWND tooltip = nullptr;
    PumpUntil([&] { return (tooltip = ShownTooltipWindow()) != nullptr; }, 5000);
    return tooltip != nullptr ? TextOfOtherProcessWindow(tooltip) : std::wstring();
}

std::wstring ShownTrayTooltip() {
    const HWND tooltip = ShownTooltipWindow();
    return tooltip != nullptr ? TextOfOtherProcessWindow(tooltip) : std::wstring();
}

bool ShellHasIcon(HWND window, UINT id) {
    NOTIFYICONDATAW data{};
    // The version-1 size with no flags asks the shell to change nothing about the icon.
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = window;
    data.uID = id;
    data.uFlags = 0;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

TrayCallbackSpy::TrayCallbackSpy(HWND window, UINT callback_message)
    : window_(window), callback_message_(callback_message) {
    // The property is set before subclassing, so Proc finds the spy from the first message it
    // handles.
    SetPropW(window_, kSpyProperty, this);
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TrayCallbackSpy::Proc)));
}

TrayCallbackSpy::~TrayCallbackSpy() {
    // A destroyed window already had its procedure and property restored in Proc at WM_NCDESTROY.
    if (IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        RemovePropW(window_, kSpyProperty);
    }
}

bool TrayCallbackSpy::TakeMove() {
    // Counts every recorded move and compares with the count at the last call. Example: 3 moves
    // against moves_seen_ 2 gives true and stores 3; a second call with no new move gives false.
    const std::size_t moves = static_cast<std::size_t>(std::count(events.begin(), events.end(), WM_MOUSEMOVE));
    const bool moved = moves > moves_seen_;
    moves_seen_ = moves;
    return moved;
}

LRESULT CALLBACK TrayCallbackSpy::Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* spy = static_cast<TrayCallbackSpy*>(GetPropW(hwnd, kSpyProperty));
    if (spy == nullptr) {
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    if (message == spy->callback_message_) {
        // LOWORD of lParam holds the mouse message the shell reports.
        spy->events.push_back(LOWORD(lparam));
    }
    if (message == WM_NCDESTROY) {
        // The window goes before the spy: hand it its own procedure back.
        const WNDPROC original = spy->original_;
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(hwnd, kSpyProperty);
        return CallWindowProcW(original, hwnd, message, wparam, lparam);
    }
    return CallWindowProcW(spy->original_, hwnd, message, wparam, lparam);
}

ProbeTrayIcon::ProbeTrayIcon(const std::wstring& tip) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = &DefWindowProcW;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"OrvProbeTrayIcon";
    RegisterClassW(&cls);  // fails harmlessly when registered already
    // A zero-sized popup without WS_VISIBLE, so it never shows; it only receives the icon's
    // callback messages.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, cls.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              cls.hInstance, nullptr);
    // Without a window or a taskbar, added_ stays false and Find gives nullopt.
    if (window_ == nullptr || WaitForTaskbar() == nullptr) {
        return;
    }
    spy_.emplace(window_, kProbeCallback);
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = window_;
    data.uID = 0;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kProbeCallback;
    data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    // lstrcpynW counts the terminator within 64, so at most 63 characters of tip are kept.
    lstrcpynW(data.szTip, tip.c_str(), 64);
    added_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

ProbeTrayIcon::~ProbeTrayIcon() {
    if (added_) {
        NOTIFYICONDATAW data{};
        data.cbSize = NOTIFYICONDATAW_V1_SIZE;
        data.hWnd = window_;
        data.uID = 0;
        Shell_NotifyIconW(NIM_DELETE, &data);
    }
    // The spy goes before the window, so its destructor puts the original procedure back while the
    // window still exists.
    spy_.reset();
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

std::optional<POINT> ProbeTrayIcon::Find() {
    if (!added_) {
        return std::nullopt;
    }
    return FindTrayIcon([this] { return spy_->TakeMove(); });
}

}  // namespace orv::test
