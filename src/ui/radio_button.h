// TsRadioButton: a radio button in the dark skin (window class
// "TsRadioButton"). Its group runs among its siblings from the one with
// WS_GROUP (group_start) up to the next one with WS_GROUP.
#pragma once

#include <windows.h>

#include "ui/check_control.h"

namespace orv::ui {

class TsRadioButton final : public CheckControl {
public:
    struct Args : ControlArgs {
        bool checked = false;
        bool group_start = false;  // WS_GROUP: the first of a group
    };

    explicit TsRadioButton(const Args& args);

    // Checking unchecks the other radio buttons of the group; never raises OnClick.
    void SetChecked(bool checked) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    // OnClick: after the user checked it (a click, Space, an arrow key
    // moving into it, BM_CLICK); not when it was checked already.
    void Click() override;
    void UpdateGroup();  // siblings unchecked, the tab stop on the checked one
};

}  // namespace orv::ui
