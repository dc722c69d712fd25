// Starting this program again with administrator rights (the shell's
// "runas" verb: the system asks the user to agree).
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
// the command line wants them), elevated, owned by the window.
ElevatedStart StartElevated(HWND owner, const std::string& path, const std::string& arguments);

// A command-line argument in quotes, with inner quotes and the backslashes
// before them escaped as CommandLineToArgvW reads them.
std::string QuoteArgument(const std::string& argument);

}  // namespace orv::platform
