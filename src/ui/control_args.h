// What every child control is created with: its parent, id, place, caption
// and whether it is enabled. Each control's own Args adds what is its own:
//
//     TsCheckBox::Args args;
//     args.parent = form; args.x = 9; args.caption = "Левый"; args.checked = true;
//     TsCheckBox::Args{{.parent = form, .x = 9, .caption = "Левый"}, /*checked=*/true};
#pragma once

#include <windows.h>

#include <string>

#include "ui/window.h"

namespace orv::ui {

struct ControlArgs {
    HWND parent = nullptr;
    UINT id = 0;
    int x = 0, y = 0, width = 0, height = 0;  // pixels at 96 DPI
    // The window text; the initial text of the controls that hold text (the
    // edit fields, the memo).
    std::string caption{};  // {}: designated initializers may leave it out
    bool enabled = true;
};

// The window arguments of a child control: WS_CHILD and the given style,
// WS_DISABLED unless enabled, the bounds scaled from 96 DPI, the caption.
WindowArgs ChildArgs(const ControlArgs& args, DWORD style);

}  // namespace orv::ui
