/*
 * Disables the calling thread's visible, enabled top-level windows for the scope's lifetime,
 * remembering them along with the active and focus windows, and restores all three in the
 * destructor.
 */
#include "ui/program_modal.h"

namespace orv::ui {

ProgramModalScope::ProgramModalScope() : active_(GetActiveWindow()), focus_(GetFocus()) {
    EnumThreadWindows(GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(&disabled_));
    for (const HWND w : disabled_) {
        EnableWindow(w, FALSE);
    }
}

ProgramModalScope::~ProgramModalScope() {
    // Re-enabled in reverse order; any window destroyed meanwhile is skipped.
    for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it) {
        if (IsWindow(*it)) {
            EnableWindow(*it, TRUE);
        }
    }
    if (active_ != nullptr && IsWindow(active_) && IsWindowVisible(active_)) {
        SetActiveWindow(active_);
    }
    if (focus_ != nullptr && IsWindow(focus_) && IsWindowVisible(focus_)) {
        SetFocus(focus_);
    }
}

BOOL CALLBACK ProgramModalScope::Collect(HWND hwnd, LPARAM list) {
    if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    }
    return TRUE;
}

}  // namespace orv::ui
