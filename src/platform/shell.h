// Starting documents and programs through the shell.
#pragma once

#include <cstdint>
#include <string>

namespace orv::platform {

// The shell's answer to a start: above 32 the file was started (or handed
// to the program that opens it); 32 or less is one of the shell's error
// codes (SE_ERR_FNF, SE_ERR_NOASSOC, ...).
struct ShellResult {
    std::uintptr_t code = 0;
    bool Started() const { return code > 32; }
};

// Opens a file with the shell's "open" verb, as the user's double click
// would: no owner window, no parameters, shown as show_command asks
// (SW_SHOWNORMAL, SW_SHOW, ...). A started program gets this program's
// folder (ProgramFolder) as its current folder, never the current folder
// this program was started in, which may hold anything (DLLs among it).
// Does not wait for what it started.
ShellResult ShellOpen(const std::wstring& path, int show_command);

}  // namespace orv::platform
