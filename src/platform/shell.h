// Starting documents and programs through the shell.
#pragma once

#include <string>

namespace orv::platform {

// Opens a file with the shell's "open" verb and no owner window, as the
// user's double click would; false when the shell could not start it.
bool ShellOpen(const std::string& path);

}  // namespace orv::platform
