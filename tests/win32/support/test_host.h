// The one top-level window that GUI tests put controls into: a form of the
// program's scaffold, placed where the test says, that records what reaches
// it and can pretend to be a dialog with a default button.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/form.h"

namespace orv::test {

struct TestHostArgs {
    std::string caption = "test";
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD ex_style = 0;
    int x = 100, y = 100;             // screen position of the window
    int client_width = 300;           // pixels at 96 DPI, scaled
    int client_height = 200;
    int window_width = 0;             // when set: the whole window's size in
    int window_height = 0;            // screen pixels, instead of the client's
    HBRUSH background = GetSysColorBrush(COLOR_BTNFACE);
    bool dialog_keys = false;         // Tab, arrows, Enter as in a dialog
};

class TestHost final : public ui::Form {
public:
    explicit TestHost(const TestHostArgs& args = {});

    // Ids of the WM_COMMAND messages from menus and shortcuts, in order.
    std::vector<UINT> commands;
    // When set: "button" for each BN_CLICKED a child reports.
    std::vector<std::string>* log = nullptr;
    // When set: answered to DM_GETDEFID, as a dialog with that default button.
    UINT default_button = 0;

protected:
    LRESULT FormMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
};

}  // namespace orv::test
