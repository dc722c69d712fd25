#include "app/single_instance.h"

#include <windows.h>

#include "app/main_form.h"
#include "platform/text.h"

namespace orv {

bool HandOverToRunningInstance(platform::SessionMutex& mutex, const InstanceWait& wait) {
    if (!mutex.Existed()) {
        return false;
    }
    const std::wstring program = platform::ProgramFile();
    const std::wstring caption = platform::Widen(kMainFormCaption);
    HWND running = nullptr;
    for (int waited = 0;; waited += wait.step_ms) {
        running = platform::FindWindowOfProgram(kMainFormClass, caption, program);
        // Taken over: the copy that held the mutex has ended.
        if (running != nullptr || mutex.TakeOver() || waited >= wait.timeout_ms) {
            break;
        }
        Sleep(static_cast<DWORD>(wait.step_ms));
    }
    if (running == nullptr) {
        return false;
    }
    // The running copy comes into view itself (out of the tray as well); it
    // may take the foreground that this start was given.
    DWORD process = 0;
    GetWindowThreadProcessId(running, &process);
    AllowSetForegroundWindow(process);
    PostMessageW(running, ShowInstanceMessage(), 0, 0);
    if (IsWindowVisible(running)) {
        SetForegroundWindow(running);
    }
    return true;
}

}  // namespace orv
