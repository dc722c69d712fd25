#include "ui/clickable_control.h"

#include "ui/palette.h"

namespace orv::ui {

ClickableControl::ClickableControl()
    : font_(palette::CreateFontOf(palette::kArialFace, 11, false, RUSSIAN_CHARSET)) {}

ClickableControl::~ClickableControl() {
    // The window itself goes with the base, which detaches it first, so that
    // no message reaches this half-destroyed object; the font is no longer
    // selected anywhere by then.
    DeleteObject(font_);
}

void ClickableControl::ReportClick() {
    const HWND self = Handle();
    if (OnClick) {
        OnClick();
    }
    if (IsWindow(self)) {
        paint::NotifyParent(self, BN_CLICKED);
    }
}

LRESULT ClickableControl::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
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
                           [](void* self) { static_cast<ClickableControl*>(self)->Click(); }, this)) {
        return 0;
    }
    return DefaultHandling(message, wparam, lparam);
}

}  // namespace orv::ui
