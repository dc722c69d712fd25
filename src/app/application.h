// The application window: an invisible, zero-sized window that carries the
// program's taskbar button ("Orvanta") and owns the main window, so that the
// main window's title bar and the taskbar button can read differently.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tray/tray_icon.h"
#include "ui/window.h"

namespace orv {

inline constexpr wchar_t kApplicationClass[] = L"TApplication";
// The application title: the taskbar button's text, and the title of the
// boxes that report an unexpected error.
inline constexpr char kApplicationTitle[] = "Orvanta";

class TApplication final : public ui::Window, public TrayApplication {
public:
    TApplication();

    void SetTitle(const std::string& title);
    std::string Title() const override;
    // Makes the taskbar button appear (after the main window, which the user
    // waits for).
    void ShowTaskbarButton();
    // Minimises the whole program: the main window is hidden, the taskbar
    // button shows the minimised application, and then OnMinimize runs.
    void Minimize() override;
    void Restore() override;
    bool Minimized() const override { return minimized_; }

    // Runs each time the application is minimised; the tray icon installs
    // its handler here.
    std::function<void()> OnMinimize;
    void SetMinimizeHandler(std::function<void()> handler) override { OnMinimize = std::move(handler); }
    HWND TaskbarWindow() const override { return Handle(); }

    // The form activated when the application window itself is activated
    // (a click on the taskbar button).
    void SetMainWindow(HWND hwnd) { main_window_ = hwnd; }

    // The system announced changed settings (WM_SETTINGCHANGE) or the shell
    // made a new taskbar ("TaskbarCreated").
    std::function<void()> OnSettingsChange;

    // The clock or the time zone was changed (WM_TIMECHANGE), or the
    // computer woke from sleep: the day may be another one now.
    std::function<void()> OnClockChange;
    // The day timer ran out.
    std::function<void()> OnDayTimer;
    // One timer, replacing the one set before: OnDayTimer runs once, after
    // about this many milliseconds (10 at least; a message loop that is
    // busy delays it).
    void SetDayTimer(std::uint32_t milliseconds);
    void KillDayTimer();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    bool IsForm() const override { return false; }

private:
    HWND main_window_ = nullptr;
    bool minimized_ = false;
};

}  // namespace orv
