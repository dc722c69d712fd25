// The program's icon, loaded once for the windows that show it: the
// application window's class (the taskbar button) and the main window's.
#pragma once

#include <windows.h>

namespace orv {

struct ProgramIcons {
    HICON large = nullptr;  // at the system's icon size (shared, never destroyed)
    HICON small = nullptr;  // at the small icon size, kept for the whole run
};

// From this module's resources; null handles where it has none.
const ProgramIcons& LoadProgramIcons();

}  // namespace orv
