#include "ui/check_box.h"

#include "ui/palette.h"

namespace orv::ui {
namespace {
constexpr wchar_t kClassName[] = L"TsCheckBox";
}

TsCheckBox::TsCheckBox(const Args& args) : checked_(args.checked) {
    RegisterClassOnce({.name = kClassName, .style = CS_DBLCLKS});
    auto window = ChildArgs(args.parent, args.id, args.x, args.y, args.width, args.height,
                            WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | (args.enabled ? 0 : WS_DISABLED));
    window.caption = args.caption;
    CreateOf(kClassName, window);
}

TsCheckBox::~TsCheckBox() = default;

void TsCheckBox::SetChecked(bool checked) {
    if (checked_ != checked) {
        checked_ = checked;
        InvalidateRect(Handle(), nullptr, FALSE);
    }
}

void TsCheckBox::Click() {
    if (!IsWindowEnabled(Handle())) {
        return;
    }
    SetChecked(!checked_);
    ReportClick();
}

void TsCheckBox::Paint() {
    paint::PaintCheckControl(Handle(), font_, paint::Glyph::kCheckBox, checked_, press_);
}

LRESULT TsCheckBox::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_BUTTON;
    case BM_GETCHECK:
        return checked_ ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        SetChecked(wparam == BST_CHECKED);
        return 0;
    case BM_CLICK:
        Click();
        return 0;
    default:
        break;
    }
    return ClickableControl::HandleMessage(message, wparam, lparam);
}

}  // namespace orv::ui
