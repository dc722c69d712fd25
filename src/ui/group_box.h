// TsGroupBox: a captioned frame that holds other controls (window class
// "TsGroupBox"). Controls are created with it as their parent; Tab and the
// arrow keys reach them (WS_EX_CONTROLPARENT).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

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

// The width, in pixels at 96 DPI, a group frame needs to show this caption
// whole in the controls' font, measured at 96 DPI, so that a layout made
// with it is the same at every DPI; a little to spare for the text's
// rounding at other DPIs.
int GroupFrameWidthFor(const std::string& caption);

}  // namespace orv::ui
