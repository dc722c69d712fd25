#include "tray/tray_icon.h"

#include <algorithm>

#include "platform/shell_functions.h"
#include "platform/text.h"
#include "ui/window.h"

namespace orv {
namespace {

class SystemShell final : public TrayShell {
public:
    bool NotifyIcon(DWORD message, const NOTIFYICONDATAW& data) override {
        return platform::shell::NotifyIcon(message, const_cast<NOTIFYICONDATAW*>(&data)) != FALSE;
    }
};

// Announced by the shell to every top-level window when it has made a new
// taskbar: after a restart of the shell its notification area is empty.
UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

}  // namespace

TrayShell& SystemTrayShell() {
    static SystemShell shell;
    return shell;
}

std::wstring TrayTip(const std::string& hint) {
    constexpr std::size_t kLongest = 127;
    std::wstring tip = platform::Widen(hint);
    if (tip.size() > kLongest) {
        std::size_t length = kLongest;
        if (IS_HIGH_SURROGATE(tip[length - 1])) {
            --length;  // its low half does not fit: the whole character goes
        }
        tip.resize(length);
    }
    return tip;
}

// A top-level window that is never shown: a message-only window would not
// hear the shell's broadcasts ("TaskbarCreated"). Its messages go to the
// tray icon's WndProc once the tray icon holds it.
class TTrayIcon::HiddenWindow final : public ui::Window {
public:
    explicit HiddenWindow(TTrayIcon& tray) : tray_(tray) {
        ui::WindowClassArgs cls;
        cls.name = kTrayIconWindowClass;
        cls.style = 0;
        RegisterClassOnce(cls);
        ui::WindowArgs args;
        args.style = WS_POPUP;
        args.ex_style = WS_EX_TOOLWINDOW;  // no taskbar button, ever
        args.x = 0;
        args.y = 0;
        args.width = 0;
        args.height = 0;
        CreateOf(kTrayIconWindowClass, args);
    }

    LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam) {
        return DefaultHandling(message, wparam, lparam);
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (tray_.window_.get() != this) {
            return DefaultHandling(message, wparam, lparam);  // being made or destroyed
        }
        return tray_.WndProc(message, wparam, lparam);
    }
    // Brought to the foreground for the tray menu, yet no form of the program.
    bool IsForm() const override { return false; }

private:
    TTrayIcon& tray_;
};

TTrayIcon::TTrayIcon(HWND owner, TrayApplication& application, TrayShell& shell)
    : owner_(owner), application_(application), shell_(shell) {
    hint_ = application_.Title();
    visible_ = false;
    // The second form (Windows 2000 on): a 128-character tooltip, whose
    // line breaks start new lines.
    data_.cbSize = NOTIFYICONDATAW_V2_SIZE;
    data_.hWnd = nullptr;  // the hidden window's, once it is made
    data_.uID = 0;
    data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data_.uCallbackMessage = kTrayCallbackMessage;
    PopupMenu = nullptr;
    application_.SetMinimizeHandler([this] { ApplicationMinimized(); });
}

TTrayIcon::~TTrayIcon() {
    if (window_) {
        HideIcon();  // an icon never shown has no window, and nothing to take away
    }
    // Nothing may call into a tray icon that is gone.
    application_.SetMinimizeHandler(nullptr);
    window_.reset();
    if (icon_ != nullptr) {
        DestroyIcon(icon_);
    }
}

HWND TTrayIcon::WindowHandle() {
    if (!window_) {
        window_ = std::make_unique<HiddenWindow>(*this);
        data_.hWnd = window_->Handle();
    }
    return window_->Handle();
}

void TTrayIcon::SetVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    if (visible) {
        ShowIcon();
    } else {
        HideIcon();
    }
}

void TTrayIcon::SetHint(const std::string& hint) {
    if (hint == hint_) {
        return;
    }
    hint_ = hint;
    UpdateIcon();
}

void TTrayIcon::SetIcon(HICON icon) {
    const HICON copy = icon != nullptr ? CopyIcon(icon) : nullptr;
    if (icon_ != nullptr) {
        DestroyIcon(icon_);
    }
    icon_ = copy;
    icon_module_ = nullptr;
    icon_resource_ = 0;
    UpdateIcon();
}

void TTrayIcon::SetIcon(HINSTANCE module, WORD resource_id) {
    if (icon_ != nullptr) {
        DestroyIcon(icon_);
        icon_ = nullptr;
    }
    icon_module_ = module;
    icon_resource_ = resource_id;
    UpdateIcon();  // a shown icon changes now, a hidden one when it shows
}

void TTrayIcon::FillRecord() {
    if (icon_resource_ != 0) {
        icon_ = static_cast<HICON>(LoadImageW(icon_module_, MAKEINTRESOURCEW(icon_resource_), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        icon_module_ = nullptr;
        icon_resource_ = 0;
    }
    data_.hIcon = icon_;
    const std::wstring tip = TrayTip(hint_);
    std::fill(std::begin(data_.szTip), std::end(data_.szTip), L'\0');
    std::copy(tip.begin(), tip.end(), data_.szTip);
}

bool TTrayIcon::AddIcon() {
    WindowHandle();  // made now, the first time
    FillRecord();
    visible_ = shell_.NotifyIcon(NIM_ADD, data_);
    return visible_;
}

void TTrayIcon::ShowIcon() {
    const bool added = AddIcon();
    // Shown before minimising: the minimise notification that follows finds
    // the icon there and adds no second one.
    showing_ = true;
    application_.Minimize();
    showing_ = false;
    if (added) {
        ShowWindow(application_.TaskbarWindow(), SW_HIDE);  // the icon stands in for the taskbar button
    }
}

void TTrayIcon::HideIcon() {
    shell_.NotifyIcon(NIM_DELETE, data_);  // finds no icon when none is shown, harmlessly
    ShowWindow(application_.TaskbarWindow(), SW_SHOWNA);
    application_.Restore();
    visible_ = false;
}

void TTrayIcon::UpdateIcon() {
    if (visible_) {
        FillRecord();
        shell_.NotifyIcon(NIM_MODIFY, data_);
    }
}

void TTrayIcon::ApplicationMinimized() {
    if (ActOnMinimize && !visible_ && !showing_) {
        ShowIcon();
    }
}

void TTrayIcon::TaskbarCreated() {
    if (visible_) {
        FillRecord();
        // A shell that kept the icon refuses a second one: then it is there.
        if (!shell_.NotifyIcon(NIM_ADD, data_) && !shell_.NotifyIcon(NIM_MODIFY, data_)) {
            visible_ = false;
            ShowWindow(application_.TaskbarWindow(), SW_SHOWNA);  // back on the taskbar
        }
    } else if (ActOnMinimize && application_.Minimized()) {
        ShowIcon();  // minimised while the shell refused the icon
    }
}

void TTrayIcon::ShowPopupMenu() {
    if (PopupMenu == nullptr) {
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // The menu closes when the user clicks elsewhere only if its owner is
    // the foreground window.
    SetForegroundWindow(window_->Handle());
    // Above the pointer, whatever its items' heights: the notification area
    // lies at the screen's bottom.
    TrackPopupMenu(PopupMenu, TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0,
                   window_->Handle(), nullptr);
    // Lets the menu close properly when it is opened again.
    PostMessageW(window_->Handle(), WM_NULL, 0, 0);
}

LRESULT TTrayIcon::WndProc(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kTrayCallbackMessage) {
        switch (LOWORD(lparam)) {
        case WM_LBUTTONDOWN:
            HideIcon();
            break;
        case WM_RBUTTONDOWN:
            ShowPopupMenu();
            break;
        default:
            break;  // moves, releases, double clicks, the middle button
        }
        return 0;
    }
    if (message == TaskbarCreatedMessage() && message != 0) {
        TaskbarCreated();
        return 0;
    }
    if (message == WM_COMMAND && lparam == 0 && owner_ != nullptr) {
        // An item of the tray menu: the menu's commands are the owner's.
        return SendMessageW(owner_, WM_COMMAND, wparam, 0);
    }
    return window_->Default(message, wparam, lparam);
}

}  // namespace orv
