// A small window layer over Win32: one C++ object per window, with a virtual
// message handler.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

// The DPI messages, which the headers declare only for newer systems.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_DPICHANGED_AFTERPARENT
#define WM_DPICHANGED_AFTERPARENT 0x02E3
#endif

namespace orv::ui {

// What a window is created with.
struct WindowArgs {
    std::string caption;
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD ex_style = 0;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
    HWND parent = nullptr;  // parent of a child window, owner of a top-level one
    UINT_PTR id = 0;        // control id of a child window
};

// How a window class is registered.
struct WindowClassArgs {
    const wchar_t* name = nullptr;
    UINT style = CS_DBLCLKS;
    HICON icon = nullptr;
    HICON small_icon = nullptr;
    const wchar_t* cursor = IDC_ARROW;  // one of the system's, loaded when the class is registered
    HBRUSH background = nullptr;
};

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle() const { return hwnd_; }

    // Called with every exception that escapes a message handler; the
    // message loop carries on afterwards.
    static void SetExceptionHandler(std::function<void(const std::exception&)> handler);

    // The program's forms are its top-level windows of this layer, but for
    // those that opt out (the application window, modal prompts). The active
    // form changes only when another form becomes active: switching to
    // another program and back, or closing a message box, keeps it.
    static HWND ActiveForm();
    // While a WM_ACTIVATE handler of a form runs: the form that was active
    // before (nullptr at the first activation).
    static HWND PreviousActiveForm();
    // Makes form the active form again without an activation: for a
    // transient window (a drop-down) that closes because the user switched
    // to another program, so that the return to the program is no
    // activation of the form it belongs to.
    static void HandBackActiveForm(HWND form);

    // For the message loop: offers a message to the top-level window of ours
    // that it is bound for (its shortcuts, Tab navigation) before it is
    // translated and dispatched; true when that window used it.
    static bool PreTranslateMessage(MSG& msg);

protected:
    // Registers the class once per process; later calls do nothing.
    static void RegisterClassOnce(const WindowClassArgs& args);
    // Creates the window of a registered class; throws std::runtime_error on failure.
    void CreateOf(const wchar_t* class_name, const WindowArgs& args);

    virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
    // The window's form moved to another DPI and placed this window anew:
    // fonts and sizes taken at the old DPI are taken again (Dpi() is the
    // new one). Runs before the message handler sees
    // WM_DPICHANGED_AFTERPARENT.
    virtual void DpiChanged() {}
    // The DPI this window is laid out at: that of its top-level window.
    int Dpi() const;
    // The client area to be painted again. Nothing while the window is not
    // on screen: it is painted whole when it shows.
    void Invalidate() const;
    // Whether this window counts as a form when it is a top-level window.
    virtual bool IsForm() const { return true; }
    // A top-level window's look at a message bound for it or its controls.
    virtual bool PreTranslate(MSG&) { return false; }
    LRESULT DefaultHandling(UINT message, WPARAM wparam, LPARAM lparam);

public:
    // Whether hwnd is a window of this layer (it carries a Window).
    static bool IsOurs(HWND hwnd);

private:
    static LRESULT CALLBACK Dispatch(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    HWND hwnd_ = nullptr;
};

// DPI. Every layout is written in pixels at 96 DPI and scaled to the DPI of
// the top-level window it lies in. A form keeps its own DPI: the system's
// when it is made, the one WM_DPICHANGED brings when it moves to a monitor
// of another DPI.
inline constexpr int kLayoutDpi = 96;

// The DPI of the primary screen (the one the system's metrics are made for).
int SystemDpi();
// The DPI a window is laid out at: the one its top-level window keeps, else
// the one the system gives that window (GetDpiForWindow where the system
// has it), else the system DPI.
int WindowDpi(HWND hwnd);
// Records the DPI a top-level window is laid out at.
void SetWindowDpi(HWND top_level, int dpi);
// The DPI a form made now is laid out at: the system DPI unless a
// LayoutDpiScope says otherwise.
int NewFormDpi();
// The DPI a form just made is laid out at: the one a LayoutDpiScope gives,
// else the one of the monitor the system placed it on.
int CreatedFormDpi(HWND form);

// While it lives, forms made on this thread are laid out at the given DPI
// instead of the system's: a form made fresh at a DPI, to set beside one
// that moved there.
class LayoutDpiScope {
public:
    explicit LayoutDpiScope(int dpi);
    ~LayoutDpiScope();
    LayoutDpiScope(const LayoutDpiScope&) = delete;
    LayoutDpiScope& operator=(const LayoutDpiScope&) = delete;

private:
    int previous_;
};

// Pixels at 96 DPI scaled to the given DPI.
inline int Scale(int pixels96, int dpi) {
    return MulDiv(pixels96, dpi, kLayoutDpi);
}
// Pixels at 96 DPI scaled to the system DPI.
int Scale(int pixels96);

// A system metric at a window's DPI: GetSystemMetricsForDpi where the
// system has it and the DPI is not the system's own.
int SystemMetricFor(HWND hwnd, int index);

// The arguments of a child control laid out in pixels at 96 DPI, scaled to
// the DPI of its parent.
WindowArgs ChildArgs(HWND parent, UINT_PTR id, int x96, int y96, int width96, int height96, DWORD style);

}  // namespace orv::ui
