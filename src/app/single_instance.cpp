#include "app/single_instance.h"

#include <windows.h>

#include "app/main_form.h"
#include "platform/text.h"

namespace orv {

bool HandOverToRunningInstance(platform::SessionMutex& mutex, const InstanceWait& wait) {
    if (mutex.Owned()) {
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
        // A copy started before this one may still be making its window.
        // One started after it may too (it made the mutex first), but it may
        // as well be waiting for this one, with the mutex or its name held
        // by another program: for that one a second at most. With no other
        // copy running, no window will come.
        if (!platform::AnotherProcessRuns(program, true) &&
            (waited >= wait.unclaimed_ms || !platform::AnotherProcessRuns(program, false))) {
            break;
        }
        if (wait.sleep != nullptr) {
            wait.sleep(wait.step_ms);
        } else {
            Sleep(static_cast<DWORD>(wait.step_ms));
        }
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
