// Start-up of Orvanta.
#include <windows.h>

#include "app/main_form.h"
#include "app/orvanta_app.h"
#include "platform/text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    // One instance: a second start brings the running one forward and ends.
    const HWND running = FindWindowW(orv::kMainFormClass, orv::platform::Widen(orv::kMainFormCaption).c_str());
    if (running != nullptr) {
        // The running instance comes into view itself (out of the tray as
        // well); it may take the foreground that this start was given.
        DWORD process = 0;
        GetWindowThreadProcessId(running, &process);
        AllowSetForegroundWindow(process);
        PostMessageW(running, orv::ShowInstanceMessage(), 0, 0);
        if (IsWindowVisible(running)) {
            SetForegroundWindow(running);
        }
        return 0;
    }
    orv::OrvantaApp app;
    app.Show(show);
    app.Run();
    return 0;
}
