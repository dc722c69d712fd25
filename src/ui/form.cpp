#include "ui/form.h"

#include <algorithm>
#include <optional>

#include <vector>

#include "ui/dark_menu.h"
#include "ui/palette.h"

namespace orv::ui {
namespace {

std::vector<const Form*>& Forms() {
    static std::vector<const Form*> forms;
    return forms;
}

// A form going out of sight is no longer under the pointer: the
// WM_MOUSELEAVE that it or one of its controls waits for comes now, not
// when the pointer next moves. (Wine would meanwhile check the pointer at
// every hover time-out for as long as it lies within the hidden window's
// rectangle, in the tray too.)
void EndPointerWatch(HWND form) {
    TRACKMOUSEEVENT watch{sizeof watch, TME_QUERY, nullptr, 0};
    if (!TrackMouseEvent(&watch) || watch.hwndTrack == nullptr || (watch.dwFlags & TME_LEAVE) == 0) {
        return;
    }
    const HWND tracked = watch.hwndTrack;
    if (tracked != form && !IsChild(form, tracked)) {
        return;
    }
    const bool nonclient = (watch.dwFlags & TME_NONCLIENT) != 0;
    TRACKMOUSEEVENT cancel{sizeof cancel, TME_CANCEL | (watch.dwFlags & (TME_HOVER | TME_LEAVE | TME_NONCLIENT)),
                           tracked, 0};
    TrackMouseEvent(&cancel);
    SendMessageW(tracked, nonclient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

}  // namespace

Form::Form(std::string name) : name_(std::move(name)) {
    Forms().push_back(this);
}

Form::~Form() {
    auto& forms = Forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

FormArgs ToolWindowArgs(const wchar_t* class_name, std::string caption, int client_width, int client_height,
                        HWND owner) {
    // One brush for every tool window, for the program's lifetime.
    static const HBRUSH background = CreateSolidBrush(palette::kWindow);
    FormArgs args;
    args.class_name = class_name;
    args.caption = std::move(caption);
    args.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    args.ex_style = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
    args.client_width = client_width;
    args.client_height = client_height;
    args.owner = owner;
    args.background = background;
    args.dialog_keys = true;
    return args;
}

void Form::CreateForm(const FormArgs& args) {
    WindowClassArgs cls;
    cls.name = args.class_name;
    cls.icon = args.icon;
    cls.small_icon = args.small_icon;
    cls.background = args.background;
    RegisterClassOnce(cls);

    // A first estimate at the system's metrics; FitClientArea makes it exact.
    const int dpi = NewFormDpi();
    client_width96_ = args.client_width;
    client_height96_ = args.client_height;
    RECT frame{0, 0, Scale(args.client_width, dpi), Scale(args.client_height, dpi)};
    AdjustWindowRectEx(&frame, args.style, args.menu != nullptr, args.ex_style);
    WindowArgs w;
    w.caption = args.caption;
    w.style = args.style;
    w.ex_style = args.ex_style;
    w.width = frame.right - frame.left;
    w.height = frame.bottom - frame.top;
    w.x = (GetSystemMetrics(SM_CXSCREEN) - w.width) / 2;
    w.y = (GetSystemMetrics(SM_CYSCREEN) - w.height) / 2;
    w.parent = args.owner;  // the owner of a top-level window
    if (args.menu != nullptr) {
        // Given with the window, the menu bar is laid out with the frame
        // (SetMenu afterwards would lay the frame out a second time).
        MakeMenuDark(args.menu);
        w.id = reinterpret_cast<UINT_PTR>(args.menu);
    }
    CreateOf(args.class_name, w);  // keeps its DPI from WM_NCCREATE on

    skin_provider_ = std::make_unique<TsSkinProvider>(Handle());
    skin_provider_->TitleButton = args.title_button;
    skin_provider_->ScreenSnap = args.screen_snap;
    dialog_keys_ = args.dialog_keys;

    FitClientArea();
}

void Form::FitClientArea() {
    const int dpi = Dpi();
    const int width = Scale(client_width96_, dpi);
    const int height = Scale(client_height96_, dpi);
    // The frame is what the system draws around the client area; a menu bar
    // can wrap onto two lines. Twice: the second pass catches a menu bar
    // that the first one's width made wrap or unwrap.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client;
        GetClientRect(Handle(), &client);
        if (client.right == width && client.bottom == height) {
            return;
        }
        RECT window;
        GetWindowRect(Handle(), &window);
        SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left + width - client.right,
                     window.bottom - window.top + height - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

namespace {

// A control of the window layer and its place in its parent's client area.
struct PlacedControl {
    HWND hwnd;
    RECT place;
};

BOOL CALLBACK CollectControl(HWND hwnd, LPARAM lparam) {
    // Windows of the system that controls hold inside (the EDIT of a text
    // field) are the holders' to place, when their own size changes.
    if (Window::IsOurs(hwnd)) {
        RECT r;
        GetWindowRect(hwnd, &r);
        MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
        reinterpret_cast<std::vector<PlacedControl>*>(lparam)->push_back({hwnd, r});
    }
    return TRUE;
}

// A coordinate laid out at 96 DPI and scaled to from_dpi, scaled to to_dpi
// instead. Exact (the same as scaling the 96-DPI coordinate) whenever
// from_dpi is at least 96: the rounding up to from_dpi is undone.
int Rescale(int pixels, int from_dpi, int to_dpi) {
    return Scale(MulDiv(pixels, kLayoutDpi, from_dpi), to_dpi);
}

}  // namespace

void Form::MoveToDpi(int dpi, const RECT& suggested) {
    const int old_dpi = Dpi();
    // The controls in their parents, parents before their children, as
    // they lie at the old DPI.
    std::vector<PlacedControl> controls;
    EnumChildWindows(Handle(), &CollectControl, reinterpret_cast<LPARAM>(&controls));

    SetWindowDpi(Handle(), dpi);
    SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The suggested size scales the whole frame; the client area is the
    // layout's, exactly.
    FitClientArea();
    // Edge by edge, as ChildArgs scales them.
    for (const PlacedControl& c : controls) {
        const int left = Rescale(c.place.left, old_dpi, dpi);
        const int top = Rescale(c.place.top, old_dpi, dpi);
        SetWindowPos(c.hwnd, nullptr, left, top, Rescale(c.place.right, old_dpi, dpi) - left,
                     Rescale(c.place.bottom, old_dpi, dpi) - top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (const PlacedControl& c : controls) {
        SendMessageW(c.hwnd, WM_DPICHANGED_AFTERPARENT, 0, 0);
    }
    FormDpiChanged();
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT Form::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        // From the first message on: the menu bar is measured while the
        // window is made.
        SetWindowDpi(Handle(), CreatedFormDpi(Handle()));
    }
    if (message == WM_DPICHANGED && lparam != 0 && LOWORD(wparam) > 0) {
        MoveToDpi(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
        return 0;
    }
    if (skin_provider_) {
        if (const std::optional<LRESULT> result = skin_provider_->Handle(message, wparam, lparam)) {
            return *result;
        }
    }
    if (message == WM_COMMAND && lparam == 0 && Commands.Run(LOWORD(wparam))) {
        return 0;  // a menu item or a shortcut
    }
    if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<const WINDOWPOS*>(lparam)->flags & SWP_HIDEWINDOW) != 0) {
        EndPointerWatch(Handle());
    }
    const LRESULT result = FormMessage(message, wparam, lparam);
    if (message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE && PreviousActiveForm() != Handle()) {
        FormActivated();
    }
    return result;
}

LRESULT Form::FormMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return DefaultHandling(message, wparam, lparam);
}

bool Form::PreTranslate(MSG& msg) {
    if (Handle() == nullptr || !IsWindowEnabled(Handle())) {
        return false;
    }
    if (Commands.Translate(Handle(), msg)) {
        return true;
    }
    return dialog_keys_ && IsDialogMessageW(Handle(), &msg) != FALSE;
}

bool IsFormOpen(const std::string& name) {
    const auto& forms = Forms();
    return std::any_of(forms.rbegin(), forms.rend(), [&](const Form* f) { return f->Name() == name; });
}

}  // namespace orv::ui
