#include "ui/form.h"

#include <algorithm>
#include <optional>

#include "ui/dark_menu.h"
#include "ui/palette.h"
#include <vector>

namespace orv::ui {
namespace {

std::vector<const Form*>& Forms() {
    static std::vector<const Form*> forms;
    return forms;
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

    const int client_width = Scale(args.client_width);
    const int client_height = Scale(args.client_height);
    RECT frame{0, 0, client_width, client_height};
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
    CreateOf(args.class_name, w);

    skin_provider_ = std::make_unique<TsSkinProvider>(Handle());
    skin_provider_->TitleButton = args.title_button;
    skin_provider_->ScreenSnap = args.screen_snap;
    dialog_keys_ = args.dialog_keys;

    if (args.menu != nullptr) {
        MakeMenuDark(args.menu);
        SetMenu(Handle(), args.menu);
        // The menu bar can wrap onto two lines: keep the client area the
        // layout's size.
        RECT client;
        GetClientRect(Handle(), &client);
        if (client.bottom != client_height) {
            RECT window;
            GetWindowRect(Handle(), &window);
            SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left,
                         window.bottom - window.top + client_height - client.bottom,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

LRESULT Form::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    if (skin_provider_) {
        if (const std::optional<LRESULT> result = skin_provider_->Handle(message, wparam, lparam)) {
            return *result;
        }
    }
    if (message == WM_COMMAND && lparam == 0 && Commands.Run(LOWORD(wparam))) {
        return 0;  // a menu item or a shortcut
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
