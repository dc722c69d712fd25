// Starting this program again with administrator rights (the shell's
// "runas" verb: the system asks the user to agree), and the system's own
// date and time settings.
#pragma once

#include <windows.h>

#include <string>

namespace orv::platform {

enum class ElevatedStartStatus { kStarted, kCancelled, kFailed };

struct ElevatedStart {
    ElevatedStartStatus status = ElevatedStartStatus::kFailed;
    HANDLE process = nullptr;  // kStarted: the new process, the caller's to close (may be null)
    unsigned long error = 0;
};

// Starts the program at path with the arguments (UTF-8, already quoted as
// the command line wants them), elevated, owned by the window, in the
// program's own folder.
ElevatedStart StartElevated(HWND owner, const std::wstring& path, const std::string& arguments);

// Opens the system's date and time settings: control.exe of the system
// folder with timedate.cpl, not elevated (the panel asks for rights when the
// user changes the time), started in the system folder. False when it could
// not be started.
bool OpenSystemTimeSettings();

// A command-line argument in quotes, with inner quotes and the backslashes
// before them escaped as CommandLineToArgvW reads them.
std::string QuoteArgument(const std::string& argument);

}  // namespace orv::platform
