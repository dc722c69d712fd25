#include "ui/check_box.h"

#include "ui/palette.h"

namespace orv::ui {
namespace {
constexpr wchar_t kClassName[] = L"TsCheckBox";
}

TsCheckBox::TsCheckBox(const Args& args) : checked_(args.checked) {
    RegisterClassOnce({.name = kClassName, .style = CS_DBLCLKS});
    font_ = palette::CreateFontOf(palette::kArialFace, 11, false, RUSSIAN_CHARSET);
    auto window = ChildArgs(args.parent, args.id, args.x, args.y, args.width, args.height,
                            WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | (args.enabled ? 0 : WS_DISABLED));
    window.caption = args.caption;
    CreateOf(kClassName, window);
}

TsCheckBox::~TsCheckBox() {
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
    DeleteObject(font_);
}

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
    const HWND self = Handle();
    if (OnClick) {
        OnClick();
    }
    if (IsWindow(self)) {
        paint::NotifyParent(self, BN_CLICKED);
    }
}

void TsCheckBox::Paint() {
    paint::BufferedPaint p(Handle());
    const HDC dc = p.Dc();
    const RECT& client = p.Client();
    const bool enabled = IsWindowEnabled(Handle()) != FALSE;
    const bool focused = GetFocus() == Handle();
    paint::Fill(dc, client, palette::kWindow);

    const int size = Scale(13);
    const int top = (client.bottom - size) / 2;
    const RECT box{0, top, size, top + size};
    paint::CheckGlyph(dc, box, paint::Glyph::kCheckBox, checked_, enabled && (press_.hot || focused),
                      enabled && press_.Pressed(), enabled);

    RECT text_area{size + Scale(5), 0, client.right - 1, client.bottom};
    const RECT text = paint::SideCaption(dc, text_area, font_, paint::CaptionOf(Handle()),
                                         enabled ? palette::kText : palette::kTextDim);
    if (focused) {
        RECT dots = text;
        InflateRect(&dots, Scale(2), 1);
        paint::DottedFrame(dc, dots, palette::kFocusFrame);
    }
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
    case WM_SETTEXT: {
        const LRESULT result = DefaultHandling(message, wparam, lparam);
        InvalidateRect(Handle(), nullptr, FALSE);
        return result;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        break;
    }
    if (paint::HandlePress(Handle(), press_, message, wparam, lparam,
                           [](void* self) { static_cast<TsCheckBox*>(self)->Click(); }, this)) {
        return 0;
    }
    return DefaultHandling(message, wparam, lparam);
}

}  // namespace orv::ui
