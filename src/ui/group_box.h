// TsGroupBox: a captioned frame that holds other controls (window class
// "TsGroupBox"). Controls are created with it as their parent; Tab and the
// arrow keys reach them (WS_EX_CONTROLPARENT).
#pragma once

#include <windows.h>

#include <optional>

#include "ui/control_args.h"
#include "ui/window.h"

namespace orv::ui {

class TsGroupBox final : public Window {
public:
    using Args = ControlArgs;

    explicit TsGroupBox(const Args& args);
    ~TsGroupBox() override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
};

// What TsGroupBox and TsRadioGroup share. The window of a group frame that
// holds controls: a container that Tab and the arrow keys reach into.
WindowArgs GroupFrameArgs(const ControlArgs& args);
// The messages of a group frame: painting, and the notifications of the
// controls inside passed on to the parent. The answer, or nullopt for a
// message left to the default handling.
std::optional<LRESULT> HandleGroupFrameMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace orv::ui
