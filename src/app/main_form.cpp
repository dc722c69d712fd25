#include "app/main_form.h"

#include "app/res/resource.h"

namespace orv {

TMainForm* MainForm = nullptr;

namespace {
constexpr int kClientWidth = 530;
constexpr int kClientHeight = 203;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
}  // namespace

TMainForm::TMainForm() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    ui::WindowClassArgs cls;
    cls.name = kMainFormClass;
    cls.icon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_ORVANTA));
    cls.small_icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_ORVANTA), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0));
    cls.background = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassOnce(cls);

    RECT frame{0, 0, ui::Scale(kClientWidth), ui::Scale(kClientHeight)};
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    ui::WindowArgs args;
    args.caption = kMainFormCaption;
    args.style = kStyle;
    args.width = frame.right - frame.left;
    args.height = frame.bottom - frame.top;
    args.x = (GetSystemMetrics(SM_CXSCREEN) - args.width) / 2;
    args.y = (GetSystemMetrics(SM_CYSCREEN) - args.height) / 2;
    CreateOf(kMainFormClass, args);
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefaultHandling(message, wparam, lparam);
    }
}

}  // namespace orv
