// The system's common controls (comctl32), loaded on first use: the first
// window needs none of them, and loading the library at start (it registers
// all its window classes then) costs a noticeable part of the start-up.
#pragma once

namespace orv::ui {

// Loads the common controls (version 6, as the program's manifest asks)
// from the system and registers their classes, once per process; call it
// before making a window of one of their classes (the tooltip). Whether
// they are there.
bool LoadCommonControls();

}  // namespace orv::ui
