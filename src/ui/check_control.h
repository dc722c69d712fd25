// What the check box and the radio button share: the checked state, the
// BM_GETCHECK/BM_SETCHECK messages, their dialog code and their look (a
// glyph beside the caption). Each adds what a click does.
#pragma once

#include <windows.h>

#include <functional>

#include "ui/clickable_control.h"
#include "ui/control_paint.h"

namespace orv::ui {

class CheckControl : public ClickableControl {
public:
    bool Checked() const { return checked_; }
    // Never raises OnClick.
    virtual void SetChecked(bool checked) { SetState(checked); }

    // Raised after the checked state changed, however it changed: the
    // user's click or keys, SetChecked, BM_SETCHECK from outside, or another
    // radio button of the group being checked.
    std::function<void()> OnChange;

protected:
    // dialog_code: the answer to WM_GETDLGCODE.
    CheckControl(bool checked, paint::Glyph glyph, LRESULT dialog_code);

    // This control's state alone, redrawn when it changes.
    void SetState(bool checked);

    // BM_GETCHECK, BM_SETCHECK and WM_GETDLGCODE; the rest as any clickable control.
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void Paint() final;

    bool checked_;
    const paint::Glyph glyph_;
    const LRESULT dialog_code_;
};

}  // namespace orv::ui
