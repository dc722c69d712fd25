/*
 * The shared base of the skinned controls. Create registers the class with double clicks and takes
 * the control font at the parent's DPI. HandleMessage paints, redraws after a text change and
 * hands presses to paint::HandlePress, which calls back into the virtual Click. A subclass's Click
 * then calls ReportClick: OnClick first, BN_CLICKED to the parent after.
 */
#include "ui/clickable_control.h"

#include "ui/font_cache.h"

namespace orv::ui {

ClickableControl::ClickableControl() = default;

void ClickableControl::Create(const wchar_t* class_name, const ControlArgs& args, DWORD style) {
    RegisterClassOnce({.name = class_name, .style = CS_DBLCLKS});
    font_ = ControlFont(WindowDpi(args.parent));
    CreateOf(class_name, ChildArgs(args, style));
}

void ClickableControl::ReportClick() {
    // Taken before OnClick runs, so that a window OnClick has destroyed is found by IsWindow and
    // gets no notification.
    const HWND self = Handle();
    if (OnClick) {
        OnClick();
    }
    if (IsWindow(self)) {
        paint::NotifyParent(self, BN_CLICKED);
    }
}

void ClickableControl::DpiChanged() {
    font_ = ControlFont(Dpi());
    Invalidate();
}

LRESULT ClickableControl::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETTEXT: {
        const LRESULT result = DefaultHandling(message, wparam, lparam);
        Invalidate();
        return result;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case BM_CLICK:
        Click();
        return 0;
    default:
        break;
    }
    if (const auto result = paint::HandlePress(
            Handle(), press_, message, wparam, lparam,
            [](void* self) { static_cast<ClickableControl*>(self)->Click(); }, this)) {
        return *result;
    }
    return DefaultHandling(message, wparam, lparam);
}

}  // namespace orv::ui
