// What the push button, the check box and the radio button share: their
// font, the press tracking of the mouse and Space, and the messages they
// answer alike.
#pragma once

#include <windows.h>

#include <functional>

#include "ui/control_args.h"
#include "ui/control_paint.h"
#include "ui/window.h"

namespace orv::ui {

class ClickableControl : public Window {
public:
    // Raised after the user clicked the control (mouse, Space, BM_CLICK).
    std::function<void()> OnClick;

protected:
    ClickableControl();

    // Registers the class and creates the window; for the constructor of
    // the final class, so that the window's messages find it complete.
    void Create(const wchar_t* class_name, const ControlArgs& args, DWORD style);

    // A completed press (release over the control, Space, BM_CLICK).
    virtual void Click() = 0;
    // Tells of a click: OnClick, then BN_CLICKED to the parent unless the
    // handler destroyed the control.
    void ReportClick();
    virtual void Paint() = 0;
    void DpiChanged() override;

    // Caption changes, the font, painting, presses and BM_CLICK; the rest
    // goes to the default handling.
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

    HFONT font_ = nullptr;  // shared, not ours to delete
    paint::PressState press_;
};

}  // namespace orv::ui
