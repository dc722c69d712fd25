// Starting a program directly (CreateProcessW), not through the shell: for
// the system's own programs, by their place in the system folder.
#pragma once

#include <cstdint>
#include <string>

namespace orv::platform {

// The answer to a direct start.
struct ProgramStart {
    std::uint32_t process_id = 0;  // the started process; 0: none
    std::uint32_t error = 0;       // the system's error code when none started
    bool Started() const { return process_id != 0; }
};

// The system folder (GetSystemDirectoryW) with a trailing separator; empty
// when it cannot be had.
std::wstring SystemFolder();

// Starts the program at its full path (never searched for) with one
// argument, quoted as the command line wants it (none when empty), shown as
// show_command asks (SW_SHOWNORMAL, ...). The started program gets this
// program's folder (ProgramFolder) as its current folder, never the current
// folder this program was started in. Does not wait for it; its handles are
// closed at once.
ProgramStart StartProgram(const std::wstring& program, const std::wstring& argument, int show_command);

// The same for a program of the system folder by its file name
// ("notepad.exe"); ERROR_PATH_NOT_FOUND when the system folder cannot be had.
ProgramStart StartSystemProgram(const std::wstring& file_name, const std::wstring& argument, int show_command);

// A command-line argument in quotes, with inner quotes and the backslashes
// before them (and before the closing quote) escaped as CommandLineToArgvW
// reads them.
std::wstring QuoteArgument(const std::wstring& argument);

}  // namespace orv::platform
