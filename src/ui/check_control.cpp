/*
 * Keeps the checked state that the check box and the radio button share. It redraws and raises
 * OnChange only when the state really changes. It answers BM_GETCHECK, BM_SETCHECK and
 * WM_GETDLGCODE and leaves clicks and painting messages to ClickableControl.
 */
#include "ui/check_control.h"

namespace orv::ui {

CheckControl::CheckControl(bool checked, paint::Glyph glyph, LRESULT dialog_code)
    : checked_(checked), glyph_(glyph), dialog_code_(dialog_code) {}

void CheckControl::SetState(bool checked) {
    if (checked_ != checked) {
        checked_ = checked;
        Invalidate();
        if (OnChange) {
            OnChange();
        }
    }
}

void CheckControl::Paint() {
    paint::PaintCheckControl(Handle(), font_, glyph_, checked_, press_);
}

LRESULT CheckControl::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE:
        return dialog_code_;
    case BM_GETCHECK:
        return checked_ ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        // Goes through the virtual SetChecked so a subclass's own rules apply; BST_INDETERMINATE
        // counts as unchecked.
        SetChecked(wparam == BST_CHECKED);
        return 0;
    default:
        return ClickableControl::HandleMessage(message, wparam, lparam);
    }
}

}  // namespace orv::ui
