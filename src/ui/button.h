// TsButton: a push button in the dark skin (window class "TsButton").
#pragma once

#include <windows.h>

#include "ui/clickable_control.h"

namespace orv::ui {

class TsButton final : public ClickableControl {
public:
    struct Args : ControlArgs {
        bool default_button = false;  // drawn with a thicker frame; Enter's button
    };

    explicit TsButton(const Args& args);

    void SetEnabled(bool enabled);
    bool Enabled() const;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    // OnClick: a click, Space or Enter on the focused button, BM_CLICK;
    // only while the button is enabled.
    void Click() override;
    void Paint() override;

    bool default_ = false;
};

}  // namespace orv::ui
