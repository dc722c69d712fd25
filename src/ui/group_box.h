// TsGroupBox: a captioned frame that holds other controls (window class
// "TsGroupBox"). Controls are created with it as their parent; Tab and the
// arrow keys reach them (WS_EX_CONTROLPARENT).
#pragma once

#include <windows.h>

#include <string>

#include "ui/window.h"

namespace orv::ui {

class TsGroupBox final : public Window {
public:
    struct Args {
        HWND parent = nullptr;
        UINT id = 0;
        int x = 0, y = 0, width = 0, height = 0;  // pixels at 96 DPI
        std::string caption;
        bool enabled = true;
    };

    explicit TsGroupBox(const Args& args);
    ~TsGroupBox() override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    HFONT font_ = nullptr;
};

// What TsGroupBox and TsRadioGroup share: the messages of a group frame that
// holds controls (painting, and their notifications passed on to the parent).
// Sets handled when it answered the message.
LRESULT HandleGroupFrameMessage(HWND hwnd, HFONT font, UINT message, WPARAM wparam, LPARAM lparam, bool& handled);

}  // namespace orv::ui
