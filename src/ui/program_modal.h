// What makes a window modal to the whole program rather than only to its
// owner: the message boxes and the prompt dialog open inside one of these.
#pragma once

#include <windows.h>

#include <vector>

namespace orv::ui {

// For its lifetime every visible, enabled top-level window of the calling
// thread is disabled (the modal window itself does not exist yet when it is
// made). At its end the windows are enabled again, the window that was active
// is activated and the keyboard focus goes back where it was.
class ProgramModalScope {
public:
    ProgramModalScope();
    ~ProgramModalScope();
    ProgramModalScope(const ProgramModalScope&) = delete;
    ProgramModalScope& operator=(const ProgramModalScope&) = delete;

private:
    static BOOL CALLBACK Collect(HWND hwnd, LPARAM list);

    HWND active_ = nullptr;
    HWND focus_ = nullptr;
    std::vector<HWND> disabled_;
};

}  // namespace orv::ui
