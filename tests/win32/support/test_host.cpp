/*
 * Builds the test host form from TestHostArgs, places it and shows it without activating it. Its
 * message handler then plays a dialog's part for DM_GETDEFID when default_button is set. It
 * records the ids of commands from menus and shortcuts in commands, and notes each BN_CLICKED from
 * a child in log. Every message except control-less WM_COMMAND reaches the form's default
 * handling.
 */
#include "support/test_host.h"

namespace orv::test {

TestHost::TestHost(const TestHostArgs& args) : ui::Form("TestHost") {
    ui::FormArgs form;
    form.class_name = L"OrvTestHost";
    form.caption = args.caption;
    form.style = args.style;
    form.ex_style = args.ex_style;
    form.client_width = args.client_width;
    form.client_height = args.client_height;
    form.background = args.background;
    form.dialog_keys = args.dialog_keys;
    form.screen_snap = false;  // tests put it anywhere, edges included
    CreateForm(form);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    // With either window size at zero or below, SWP_NOSIZE keeps the size CreateForm gave from the
    // client size, and only the position changes.
    if (args.window_width <= 0 || args.window_height <= 0) {
        flags |= SWP_NOSIZE;
    }
    SetWindowPos(Handle(), nullptr, args.x, args.y, args.window_width, args.window_height, flags);
    ShowWindow(Handle(), SW_SHOW);
}

LRESULT TestHost::FormMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case DM_GETDEFID:
        if (default_button != 0) {
            return MAKELRESULT(default_button, DC_HASDEFID);
        }
        break;
    case WM_COMMAND:
        // An lParam of 0 means no control sent it. The id is recorded and the message goes no
        // further.
        if (lparam == 0) {
            commands.push_back(LOWORD(wparam));
            return 0;
        }
        if (log != nullptr && HIWORD(wparam) == BN_CLICKED) {
            log->push_back("button");
        }
        break;
    default:
        break;
    }
    return DefaultHandling(message, wparam, lparam);
}

}  // namespace orv::test
