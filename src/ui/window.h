// A small window layer over Win32: one C++ object per window, with a virtual
// message handler.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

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
    HCURSOR cursor = nullptr;  // nullptr: the arrow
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
    // Whether this window counts as a form when it is a top-level window.
    virtual bool IsForm() const { return true; }
    // A top-level window's look at a message bound for it or its controls.
    virtual bool PreTranslate(MSG&) { return false; }
    LRESULT DefaultHandling(UINT message, WPARAM wparam, LPARAM lparam);

private:
    static LRESULT CALLBACK Dispatch(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    HWND hwnd_ = nullptr;
};

// Pixels at 96 DPI scaled to the system's setting.
int Scale(int pixels96);

// The arguments of a child control laid out in pixels at 96 DPI, scaled.
WindowArgs ChildArgs(HWND parent, UINT_PTR id, int x96, int y96, int width96, int height96, DWORD style);

}  // namespace orv::ui
