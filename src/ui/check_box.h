// TsCheckBox: a check box in the dark skin (window class "TsCheckBox").
#pragma once

#include <windows.h>

#include "ui/check_control.h"

namespace orv::ui {

class TsCheckBox final : public CheckControl {
public:
    struct Args : ControlArgs {
        bool checked = false;
    };

    explicit TsCheckBox(const Args& args);

private:
    // Toggles, then OnClick (mouse click, Space, BM_CLICK); only while enabled.
    void Click() override;
};

}  // namespace orv::ui
