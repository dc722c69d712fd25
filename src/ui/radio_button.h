// TsRadioButton: a radio button in the dark skin (window class
// "TsRadioButton"). Its group runs among its siblings from the one with
// WS_GROUP (group_start) up to the next one with WS_GROUP.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/control_paint.h"
#include "ui/clickable_control.h"

namespace orv::ui {

class TsRadioButton final : public ClickableControl {
public:
    struct Args {
        HWND parent = nullptr;
        UINT id = 0;
        int x = 0, y = 0, width = 0, height = 0;  // pixels at 96 DPI
        std::string caption;
        bool enabled = true;
        bool checked = false;
        bool group_start = false;  // WS_GROUP: the first of a group
    };

    explicit TsRadioButton(const Args& args);
    ~TsRadioButton() override;

    bool Checked() const { return checked_; }
    // Checking unchecks the other radio buttons of the group; never raises OnClick.
    void SetChecked(bool checked);


protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    // OnClick: after the user checked it (a click, Space, an arrow key
    // moving into it, BM_CLICK); not when it was checked already.
    void Click() override;
    void Paint() override;
    void SetState(bool checked);  // this button alone
    void UpdateGroup();           // siblings unchecked, the tab stop on the checked one

    bool checked_ = false;
};

}  // namespace orv::ui
