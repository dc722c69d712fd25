/*
 * Implements the invisible application window that carries the taskbar button and owns the main
 * form. The constructor registers the class and creates a zero-sized popup; Minimize and Restore
 * hide and show the main window around the application window's own minimised state, kept in
 * minimized_. HandleMessage turns system broadcasts (changed settings, a new taskbar, clock
 * changes, waking from sleep, the one-shot day timer) into the optional callbacks, each checked
 * for being set before it runs, and routes taskbar-button commands and activation to the main
 * window.
 */
#include "app/application.h"

#include <algorithm>

#include "app/program_icons.h"
#include "platform/text.h"

namespace orv {
namespace {

// Id of the only timer this window sets; WM_TIMER with any other id falls through to default
// handling.
constexpr UINT_PTR kDayTimer = 1;

}  // namespace

TApplication::TApplication() {
    ui::WindowClassArgs cls;
    cls.name = kApplicationClass;
    cls.icon = LoadProgramIcons().large;
    cls.small_icon = LoadProgramIcons().small;
    RegisterClassOnce(cls);

    ui::WindowArgs args;
    args.caption = kApplicationTitle;
    args.style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
    args.x = GetSystemMetrics(SM_CXSCREEN) / 2;
    args.y = GetSystemMetrics(SM_CYSCREEN) / 2;
    // Zero width and height: the window has a taskbar button but nothing on screen.
    args.width = 0;
    args.height = 0;
    CreateOf(kApplicationClass, args);
}

void TApplication::ShowTaskbarButton() {
    // Shown at no size: the taskbar lists it, the user never sees it.
    ShowWindow(Handle(), minimized_ ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
}

void TApplication::SetTitle(const std::string& title) {
    if (title == Title()) {
        return;  // the window has it already: no need to ask the system
    }
    SetWindowTextW(Handle(), platform::Widen(title).c_str());
}

std::string TApplication::Title() const {
    const int length = GetWindowTextLengthW(Handle());
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The text can shrink between the two calls, so the string is cut to the count actually
    // copied; a failing call copies 0 characters and the title reads as empty.
    text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), length + 1)));
    return platform::Narrow(text);
}

void TApplication::Minimize() {
    // Repeated calls do nothing, so OnMinimize runs once per minimise, not once per request.
    if (minimized_) {
        return;
    }
    minimized_ = true;
    if (main_window_ != nullptr) {
        // The main window is hidden before the application window minimises, so only the taskbar
        // button remains.
        ShowWindow(main_window_, SW_HIDE);
    }
    ShowWindow(Handle(), SW_SHOWMINNOACTIVE);
    if (OnMinimize) {
        OnMinimize();
    }
}

void TApplication::Restore() {
    if (!minimized_) {
        return;
    }
    // Order is the reverse of Minimize: the application window comes back first, then the main
    // window is shown and brought to the foreground.
    minimized_ = false;
    ShowWindow(Handle(), SW_RESTORE);
    if (main_window_ != nullptr) {
        ShowWindow(main_window_, SW_SHOW);
        SetForegroundWindow(main_window_);
    }
}

void TApplication::SetDayTimer(std::uint32_t milliseconds) {
    // Reusing the same id makes this replace the earlier timer; the delay is raised to
    // USER_TIMER_MINIMUM, so 0 ms becomes 10 ms.
    SetTimer(Handle(), kDayTimer, std::max<std::uint32_t>(milliseconds, USER_TIMER_MINIMUM), nullptr);
}

void TApplication::KillDayTimer() {
    KillTimer(Handle(), kDayTimer);
}

LRESULT TApplication::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    // Registered once per process; a failed registration returns 0, and the != 0 check keeps
    // WM_NULL, whose value is 0, from counting as a new taskbar.
    static const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
    if (message == WM_SETTINGCHANGE || (message == taskbar_created && taskbar_created != 0)) {
        if (OnSettingsChange) {
            OnSettingsChange();
        }
        return 0;
    }
    switch (message) {
    case WM_TIMECHANGE:
        if (OnClockChange) {
            OnClockChange();
        }
        return 0;
    case WM_POWERBROADCAST:
        // PBT_APMRESUMEAUTOMATIC comes after every wake; PBT_APMRESUMESUSPEND
        // too, when the user woke the computer.
        if ((wparam == PBT_APMRESUMEAUTOMATIC || wparam == PBT_APMRESUMESUSPEND) && OnClockChange) {
            OnClockChange();
        }
        // Returning TRUE answers the broadcast as handled, also for events other than the two
        // resume notices.
        return TRUE;
    case WM_TIMER:
        if (wparam == kDayTimer) {
            // System timers repeat; killing it first makes OnDayTimer a one-shot, and the handler
            // can set a new timer.
            KillDayTimer();
            if (OnDayTimer) {
                OnDayTimer();
            }
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are used by the system, so they are masked off
        // before comparing.
        switch (wparam & 0xFFF0) {
        case SC_MINIMIZE:
            Minimize();
            return 0;
        case SC_RESTORE:
            Restore();
            return 0;
        case SC_CLOSE:
            if (main_window_ != nullptr) {
                // Closing from the taskbar button closes the main window, whose WM_CLOSE destroys
                // it and then ends the message loop.
                PostMessageW(main_window_, WM_CLOSE, 0, 0);
            }
            return 0;
        default:
            break;
        }
        break;
    case WM_ACTIVATE:
        // A click on the taskbar button activates this window: hand the
        // activation on to the form the user was working in.
        if (LOWORD(wparam) != WA_INACTIVE && !minimized_) {
            HWND form = ui::Window::ActiveForm();
            if (form == nullptr || !IsWindowVisible(form)) {
                form = main_window_;
            }
            if (form != nullptr && IsWindowEnabled(form)) {
                SetActiveWindow(form);
            }
            return 0;
        }
        break;
    // Focus is not passed to default handling: this window has no controls of its own.
    case WM_SETFOCUS:
        return 0;
    default:
        break;
    }
    return DefaultHandling(message, wparam, lparam);
}

}  // namespace orv
