#include "ui/window.h"

#include <optional>
#include <stdexcept>

#include "platform/text.h"
#include "ui/dark_menu.h"

namespace orv::ui {
namespace {

std::function<void(const std::exception&)>& ExceptionHandler() {
    static std::function<void(const std::exception&)> handler;
    return handler;
}

HWND g_active_form = nullptr;
HWND g_previous_active_form = nullptr;

}  // namespace

Window::~Window() {
    if (hwnd_ != nullptr) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void Window::SetExceptionHandler(std::function<void(const std::exception&)> handler) {
    ExceptionHandler() = std::move(handler);
}

HWND Window::ActiveForm() {
    return g_active_form;
}

HWND Window::PreviousActiveForm() {
    return g_previous_active_form;
}

void Window::HandBackActiveForm(HWND form) {
    g_active_form = form;
    g_previous_active_form = form;
}

bool Window::PreTranslateMessage(MSG& msg) {
    if (msg.hwnd == nullptr) {
        return false;
    }
    const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    auto* window = root ? reinterpret_cast<Window*>(GetWindowLongPtrW(root, GWLP_USERDATA)) : nullptr;
    // Only windows of this layer carry a Window in their user data; others
    // (system dialogs) keep theirs to themselves.
    if (window == nullptr || GetClassLongPtrW(root, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&Window::Dispatch)) {
        return false;
    }
    return window->PreTranslate(msg);
}

void Window::RegisterClassOnce(const WindowClassArgs& args) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, args.name, &existing)) {
        return;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = args.style;
    wc.lpfnWndProc = &Window::Dispatch;
    wc.hInstance = instance;
    wc.hIcon = args.icon;
    wc.hIconSm = args.small_icon;
    wc.hCursor = args.cursor ? args.cursor : LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = args.background;
    wc.lpszClassName = args.name;
    if (!RegisterClassExW(&wc)) {
        throw std::runtime_error("RegisterClassEx failed");
    }
}

void Window::CreateOf(const wchar_t* class_name, const WindowArgs& args) {
    const std::wstring caption = platform::Widen(args.caption);
    const HWND hwnd = CreateWindowExW(args.ex_style, class_name, caption.c_str(), args.style, args.x, args.y,
                                      args.width, args.height, args.parent,
                                      reinterpret_cast<HMENU>(args.id), GetModuleHandleW(nullptr), this);
    if (hwnd == nullptr) {
        throw std::runtime_error("CreateWindowEx failed");
    }
    if ((args.style & WS_CHILD) == 0) {
        UseDarkTitleBar(hwnd);
    }
}

LRESULT Window::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return DefaultHandling(message, wparam, lparam);
}

LRESULT Window::DefaultHandling(UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK Window::Dispatch(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr && message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (self == nullptr) {
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    const bool form_activated = message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE &&
                                (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) == 0 && self->IsForm();
    if (form_activated) {
        g_previous_active_form = g_active_form;
        g_active_form = hwnd;
    }
    LRESULT result = 0;
    try {
        // The dark menus' items are drawn here for every window that owns a menu.
        if (const std::optional<LRESULT> menu_result = HandleDarkMenuMessage(hwnd, message, wparam, lparam)) {
            result = *menu_result;
        } else {
            result = self->HandleMessage(message, wparam, lparam);
        }
        // After the window's own look at the popup: items it added or
        // replaced are made dark too. The window menu stays the system's.
        if (message == WM_INITMENUPOPUP && HIWORD(lparam) == 0) {
            MakeMenuDark(reinterpret_cast<HMENU>(wparam));
        }
        // The default handling of these repaints the frame, the menu bar too.
        if (message == WM_NCPAINT || message == WM_NCACTIVATE || message == WM_SETTEXT) {
            PaintMenuBarRest(hwnd);
        }
    } catch (const std::exception& e) {
        if (ExceptionHandler()) {
            ExceptionHandler()(e);
        }
    }
    if (form_activated) {
        g_previous_active_form = g_active_form;
    }
    if (message == WM_NCDESTROY) {
        if (g_active_form == hwnd) {
            g_active_form = nullptr;
        }
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

WindowArgs ChildArgs(HWND parent, UINT_PTR id, int x96, int y96, int width96, int height96, DWORD style) {
    WindowArgs args;
    args.style = WS_CHILD | style;
    args.x = Scale(x96);
    args.y = Scale(y96);
    args.width = Scale(width96);
    args.height = Scale(height96);
    args.parent = parent;
    args.id = id;
    return args;
}

int Scale(int pixels96) {
    static const int dpi = [] {
        const HDC screen = GetDC(nullptr);
        const int value = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return MulDiv(pixels96, dpi, 96);
}

}  // namespace orv::ui
