// The shell's notification area as tests see it. Wine's shell tells no
// icon's rectangle (Shell_NotifyIconGetRect answers E_NOTIMPL) and draws its
// icons inside the taskbar window "Shell_TrayWnd", with no window of their
// own; so an icon is found by moving the pointer along the taskbar until the
// icon's window hears of the pointer through the icon's callback message.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv::test {

// The shell's taskbar window once the shell has made it, or nullptr.
HWND WaitForTaskbar(int timeout_ms = 15000);

// Moves the pointer along the middle of the taskbar from its right end
// leftwards; after each move, with this thread's messages handled,
// heard() tells whether the icon's window heard of the pointer since it was
// last asked. Gives the centre of the icon so found, or nullopt.
std::optional<POINT> FindTrayIcon(const std::function<bool()>& heard);

// The text of the tooltip the shell shows for the icon at point: the
// pointer comes from the bare taskbar beside the icon, so that the shell
// takes it as a new arrival. Empty when no tooltip shows.
std::wstring TrayTooltipAt(POINT icon);
// The text of the tooltip the shell showed last (while it is on the screen).
std::wstring ShownTrayTooltip();

// Whether the shell holds an icon of this window and id: a modification
// that changes nothing succeeds only for an icon that is there.
bool ShellHasIcon(HWND window, UINT id = 0);

// Records the tray callback messages that reach a window of this thread
// (its lParam: the mouse message), before its own handler sees them.
class TrayCallbackSpy {
public:
    TrayCallbackSpy(HWND window, UINT callback_message);
    ~TrayCallbackSpy();
    TrayCallbackSpy(const TrayCallbackSpy&) = delete;
    TrayCallbackSpy& operator=(const TrayCallbackSpy&) = delete;

    std::vector<UINT> events;
    // Whether a pointer move arrived since the last call.
    bool TakeMove();

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    HWND window_;
    UINT callback_message_;
    WNDPROC original_;
    std::size_t moves_seen_ = 0;
};

// An icon of the test's own in the notification area, with a tooltip;
// removed with the object. It shows where the shell puts an icon.
class ProbeTrayIcon {
public:
    explicit ProbeTrayIcon(const std::wstring& tip = L"probe");
    ~ProbeTrayIcon();
    ProbeTrayIcon(const ProbeTrayIcon&) = delete;
    ProbeTrayIcon& operator=(const ProbeTrayIcon&) = delete;

    bool Added() const { return added_; }
    // Where the shell shows it.
    std::optional<POINT> Find();

private:
    HWND window_ = nullptr;
    bool added_ = false;
    std::optional<TrayCallbackSpy> spy_;
};

}  // namespace orv::test
