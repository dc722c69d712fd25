/*
 * Binds each Win32 window of this layer to its C++ Window object and sends its messages to the
 * object's virtual handler, through one window procedure that every registered class shares.
 * Dispatch finds the object in the window's user data, which it sets at WM_NCCREATE from the
 * create parameter and clears at WM_NCDESTROY; the destructor clears it too. Dispatch also records
 * the active and previous form, draws the dark menus and keeps exceptions inside the callback.
 * Each top-level window's DPI is kept in a window property, with a per-thread cache of the last
 * one read and a per-thread layout DPI that LayoutDpiScope sets.
 */
#include "ui/window.h"

#include <optional>
#include <stdexcept>

#include "platform/system_library.h"
#include "platform/text.h"
#include "ui/dark_menu.h"

namespace orv::ui {
namespace {

// A function-local static, so the handler exists before the first message is dispatched whatever
// the order of static initialisation.
std::function<void(const std::exception&)>& ExceptionHandler() {
    static std::function<void(const std::exception&)> handler;
    return handler;
}

HWND g_active_form = nullptr;
HWND g_previous_active_form = nullptr;

// The property a top-level window keeps its DPI in.
constexpr wchar_t kDpiProperty[] = L"Orvanta.Dpi";
// Thread-local, so a LayoutDpiScope on one thread does not change forms made on another.
thread_local int t_layout_dpi = 0;  // 0: the system DPI
// The last window's kept DPI, read without asking the system for the
// property again (a layout asks for it once for each control and size).
struct KeptDpi {
    HWND root = nullptr;
    int dpi = 0;
};
// Cleared when its window is destroyed (WM_NCDESTROY) or gets a DPI from another thread, so it
// never answers for a stale handle.
thread_local KeptDpi t_kept_dpi;

// user32 functions that older systems lack, looked up once.
template <class Fn>
Fn User32Function(const char* name) {
    const HMODULE user32 = platform::LoadSystemLibrary(L"user32.dll");
    if (user32 == nullptr) {
        return nullptr;
    }
    // GetProcAddress gives nullptr when this user32 lacks the function; callers then fall back.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

// A system cursor by its id (IDC_ARROW, ...). The system shares these, so
// the ones the controls use are looked up once.
HCURSOR SystemCursor(const wchar_t* id) {
    // The ids are resource pointers, so they are compared by value; only the arrow and I-beam are
    // cached, others are loaded on each call.
    if (id == IDC_ARROW) {
        static const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
        return arrow;
    }
    if (id == IDC_IBEAM) {
        static const HCURSOR ibeam = LoadCursorW(nullptr, IDC_IBEAM);
        return ibeam;
    }
    return LoadCursorW(nullptr, id);
}

}  // namespace

Window::~Window() {
    if (hwnd_ != nullptr) {
        // Clearing the user data first makes every message during DestroyWindow go to
        // DefWindowProcW, not to the virtual handler of an object being destroyed.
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
    // Both are set, so an activation that follows finds form as the previous active form too.
    g_previous_active_form = form;
}

bool Window::IsOurs(HWND hwnd) {
    // Another window's user data could hold any value, so the class's window procedure must be
    // Dispatch as well.
    return hwnd != nullptr && GetWindowLongPtrW(hwnd, GWLP_USERDATA) != 0 &&
           GetClassLongPtrW(hwnd, GCLP_WNDPROC) == reinterpret_cast<ULONG_PTR>(&Window::Dispatch);
}

int Window::Dpi() const {
    return WindowDpi(hwnd_);
}

bool Window::PreTranslateMessage(MSG& msg) {
    if (msg.hwnd == nullptr) {
        return false;
    }
    // Messages of controls go to their top-level window, which owns the shortcuts and Tab
    // navigation.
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
    // A class already registered in this module is kept as it is, so the first arguments a name
    // was registered with win.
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
    wc.hCursor = SystemCursor(args.cursor != nullptr ? args.cursor : IDC_ARROW);
    wc.hbrBackground = args.background;
    wc.lpszClassName = args.name;
    if (!RegisterClassExW(&wc)) {
        throw std::runtime_error("RegisterClassEx failed");
    }
}

void Window::CreateOf(const wchar_t* class_name, const WindowArgs& args) {
    const std::wstring caption = platform::Widen(args.caption);
    // this becomes lpCreateParams, which Dispatch picks up at WM_NCCREATE; messages before that go
    // to DefWindowProcW.
    const HWND hwnd = CreateWindowExW(args.ex_style, class_name, caption.c_str(), args.style, args.x, args.y,
                                      args.width, args.height, args.parent,
                                      reinterpret_cast<HMENU>(args.id), GetModuleHandleW(nullptr), this);
    if (hwnd == nullptr) {
        throw std::runtime_error("CreateWindowEx failed");
    }
    if ((args.style & WS_CHILD) == 0) {
        // Only top-level windows have a title bar to darken.
        UseDarkTitleBar(hwnd);
    }
}

void Window::Invalidate() const {
    if (IsWindowVisible(hwnd_)) {
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

LRESULT Window::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return DefaultHandling(message, wparam, lparam);
}

LRESULT Window::DefaultHandling(UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK Window::Dispatch(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Runs before the object is looked up, because a destructor that cleared the user data first
    // leaves self null here.
    if (message == WM_NCDESTROY && t_kept_dpi.root == hwnd) {
        t_kept_dpi = {};  // also when the object let go of the window first
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // WM_NCCREATE is the first message that carries the create parameters, so the object and its
    // handle are bound there.
    if (self == nullptr && message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (self == nullptr) {
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    // Only a top-level window whose IsForm() is true changes the active form; child windows and
    // opted-out windows leave it.
    const bool form_activated = message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE &&
                                (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) == 0 && self->IsForm();
    if (form_activated) {
        g_previous_active_form = g_active_form;
        g_active_form = hwnd;
    }
    LRESULT result = 0;
    try {
        if (message == WM_DPICHANGED_AFTERPARENT) {
            // Runs before the handler sees the message, as the header promises.
            self->DpiChanged();
        }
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
        RemovePropW(hwnd, kDpiProperty);
        if (g_active_form == hwnd) {
            g_active_form = nullptr;
        }
        // The window is gone after WM_NCDESTROY; clearing both sides leaves no stale handle in the
        // object and no object in a handle that could be reused.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

int SystemDpi() {
    // Computed once per process: GetDpiForSystem where it exists, else the screen DC's LOGPIXELSY,
    // else 96.
    static const int dpi = [] {
        const auto get_dpi_for_system = User32Function<GetDpiForSystemFn>("GetDpiForSystem");
        if (get_dpi_for_system != nullptr) {
            if (const UINT value = get_dpi_for_system(); value > 0) {
                return static_cast<int>(value);
            }
        }
        const HDC screen = GetDC(nullptr);
        const int value = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return value > 0 ? value : kLayoutDpi;
    }();
    return dpi;
}

int WindowDpi(HWND hwnd) {
    const HWND root = hwnd != nullptr ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    if (root == nullptr) {
        return SystemDpi();
    }
    // The cache answers without GetPropW; it only ever holds windows of this thread, because only
    // their thread changes their DPI.
    if (root == t_kept_dpi.root) {
        return t_kept_dpi.dpi;
    }
    // The property holds the DPI cast to a handle; 0 (no property) means none is kept.
    if (const auto kept = reinterpret_cast<INT_PTR>(GetPropW(root, kDpiProperty)); kept > 0) {
        if (GetWindowThreadProcessId(root, nullptr) == GetCurrentThreadId()) {
            t_kept_dpi = {root, static_cast<int>(kept)};  // its thread is the one that changes it
        }
        return static_cast<int>(kept);
    }
    static const auto get_dpi_for_window = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (get_dpi_for_window != nullptr) {
        if (const UINT dpi = get_dpi_for_window(root); dpi > 0) {
            return static_cast<int>(dpi);
        }
    }
    return SystemDpi();
}

void SetWindowDpi(HWND top_level, int dpi) {
    // The DPI is stored in the handle value itself, so nothing is allocated and nothing needs
    // freeing besides RemovePropW.
    SetPropW(top_level, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi)));
    if (GetWindowThreadProcessId(top_level, nullptr) == GetCurrentThreadId()) {
        t_kept_dpi = {top_level, dpi};
    } else if (t_kept_dpi.root == top_level) {
        t_kept_dpi = {};
    }
}

int NewFormDpi() {
    return t_layout_dpi > 0 ? t_layout_dpi : SystemDpi();
}

int CreatedFormDpi(HWND form) {
    return t_layout_dpi > 0 ? t_layout_dpi : WindowDpi(form);
}

LayoutDpiScope::LayoutDpiScope(int dpi) : previous_(t_layout_dpi) {
    // The old value is saved, so nested scopes restore one another in reverse order.
    t_layout_dpi = dpi;
}

LayoutDpiScope::~LayoutDpiScope() {
    t_layout_dpi = previous_;
}

int Scale(int pixels96) {
    return Scale(pixels96, SystemDpi());
}

int SystemMetricFor(HWND hwnd, int index) {
    const int dpi = WindowDpi(hwnd);
    static const auto for_dpi = User32Function<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    // At the system DPI the plain call gives the same metrics, without the newer function.
    if (dpi == SystemDpi() || for_dpi == nullptr) {
        return GetSystemMetrics(index);
    }
    return for_dpi(index, static_cast<UINT>(dpi));
}

WindowArgs ChildArgs(HWND parent, UINT_PTR id, int x96, int y96, int width96, int height96, DWORD style) {
    const int dpi = WindowDpi(parent);
    WindowArgs args;
    args.style = WS_CHILD | style;
    // The edges are scaled, so that controls that meet or end together at
    // 96 DPI still do.
    args.x = Scale(x96, dpi);
    args.y = Scale(y96, dpi);
    // Scaling the far edge rather than the width keeps shared edges shared. Example at 144 DPI:
    // x96 5 and width96 5 give x = MulDiv(5,144,96) = 8 and right = 15, width 7; a neighbour at
    // x96 10 starts at 15 too, whereas a scaled width of 8 would overlap it.
    args.width = Scale(x96 + width96, dpi) - args.x;
    args.height = Scale(y96 + height96, dpi) - args.y;
    args.parent = parent;
    args.id = id;
    return args;
}

}  // namespace orv::ui
