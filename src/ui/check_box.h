// TsCheckBox: a check box in the dark skin (window class "TsCheckBox").
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/control_paint.h"
#include "ui/clickable_control.h"

namespace orv::ui {

class TsCheckBox final : public ClickableControl {
public:
    struct Args {
        HWND parent = nullptr;
        UINT id = 0;
        int x = 0, y = 0, width = 0, height = 0;  // pixels at 96 DPI
        std::string caption;
        bool enabled = true;
        bool checked = false;
    };

    explicit TsCheckBox(const Args& args);
    ~TsCheckBox() override;

    bool Checked() const { return checked_; }
    // Never raises OnClick.
    void SetChecked(bool checked);


protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    // OnClick: after the user toggled it (mouse click, Space, BM_CLICK).
    void Click() override;
    void Paint() override;

    bool checked_ = false;
};

}  // namespace orv::ui
