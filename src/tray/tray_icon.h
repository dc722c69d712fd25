// TTrayIcon: the application's stand-in in the shell's notification area.
// Minimising the application adds the icon and takes the taskbar button
// away; a left press on the icon removes it and restores the application, a
// right press opens the tray menu above the pointer.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>

namespace orv {

// What the tray icon needs of the application.
class TrayApplication {
public:
    // The window that carries the taskbar button.
    virtual HWND TaskbarWindow() const = 0;
    virtual std::string Title() const = 0;
    virtual bool Minimized() const = 0;
    // Minimising calls the minimise handler; both do nothing when the
    // application is minimised (restored) already.
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    // The one handler called each time the application is minimised; it
    // replaces the one installed before (empty: none).
    virtual void SetMinimizeHandler(std::function<void()> handler) = 0;

protected:
    ~TrayApplication() = default;
};

// The shell's notification area: Shell_NotifyIconW, or a stand-in in tests.
class TrayShell {
public:
    // NIM_ADD, NIM_MODIFY or NIM_DELETE; false when the shell refused.
    virtual bool NotifyIcon(DWORD message, const NOTIFYICONDATAW& data) = 0;

protected:
    ~TrayShell() = default;
};

// The system's notification area.
TrayShell& SystemTrayShell();

// The tooltip the shell is given: the hint in UTF-16 cut to 127 units (the
// record's 128 with the closing zero), never between the two halves of a
// surrogate pair. A line break ("\n") starts a second line.
std::wstring TrayTip(const std::string& hint);

// The callback message the icon's mouse events arrive with at the hidden
// window; its lParam is the mouse message (WM_LBUTTONDOWN, ...).
inline constexpr UINT kTrayCallbackMessage = WM_USER + 1;
// The hidden window's class.
inline constexpr wchar_t kTrayIconWindowClass[] = L"TTrayIconWindow";

class TTrayIcon {
public:
    // Menu commands chosen in PopupMenu reach owner as WM_COMMAND. Installs
    // the minimise handler of application.
    TTrayIcon(HWND owner, TrayApplication& application, TrayShell& shell = SystemTrayShell());
    virtual ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    // The icon is in the notification area. True shows it and minimises the
    // application; false removes it and restores the application. An icon
    // the shell refuses leaves it false, the taskbar button in place.
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // Minimising the application shows the icon.
    bool ActOnMinimize = false;

    // The tooltip; a change reaches a shown icon at once.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);

    // The icon's image, owned here: a copy of the one given, or the
    // resource's (below) once loaded.
    HICON Icon() const { return icon_; }
    void SetIcon(HICON icon);
    // The image from a resource of the module, loaded at the notification
    // area's size when the icon is first shown (nothing to load for a
    // program that is never minimised to the tray).
    void SetIcon(HINSTANCE module, WORD resource_id);

    // Opened by the right button; not owned.
    HMENU PopupMenu = nullptr;

    // The hidden window that the shell reports the icon's mouse events to,
    // made now if it was not yet: it is made when the icon is first shown,
    // not with the tray icon (the first window need not wait for it).
    HWND WindowHandle();

protected:
    // Every message of the hidden window.
    virtual LRESULT WndProc(UINT message, WPARAM wparam, LPARAM lparam);

private:
    class HiddenWindow;

    void ShowIcon();
    void HideIcon();
    void UpdateIcon();
    void ShowPopupMenu();
    void ApplicationMinimized();
    // Hint and icon into the record.
    void FillRecord();
    // NIM_ADD; when the shell refuses, the icon counts as not shown and the
    // taskbar button stays, so that the program never becomes unreachable.
    bool AddIcon();
    // The shell made a new notification area, empty.
    void TaskbarCreated();

    HWND owner_;
    TrayApplication& application_;
    TrayShell& shell_;
    bool visible_ = false;
    bool showing_ = false;  // ShowIcon is minimising the application
    std::string hint_;
    HICON icon_ = nullptr;
    HINSTANCE icon_module_ = nullptr;  // with icon_resource_: the image still to load
    WORD icon_resource_ = 0;
    std::unique_ptr<HiddenWindow> window_;
    NOTIFYICONDATAW data_{};
};

}  // namespace orv
