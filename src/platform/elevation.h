// Starting this program again with administrator rights (the shell's
// "runas" verb: the system asks the user to agree), and the system's own
// date and time settings.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/protected_path.h"

namespace orv::platform {

enum class ElevatedStartStatus {
    kStarted,
    kCancelled,
    kFailed,
    kRefused,  // not started: the program is no longer what was checked
};

struct ElevatedStart {
    ElevatedStartStatus status = ElevatedStartStatus::kFailed;
    HANDLE process = nullptr;  // kStarted: the new process, the caller's to close (may be null)
    unsigned long error = 0;
};

// The shell's ShellExecuteExW, which tests replace.
using ShellExecuteFn = BOOL (*)(SHELLEXECUTEINFOW*);

// Starts the program at path with the arguments (UTF-8, already quoted as
// the command line wants them), elevated, owned by the window, in the
// program's own folder.
ElevatedStart StartElevated(HWND owner, const std::wstring& path, const std::string& arguments,
                            ShellExecuteFn execute = nullptr);

// This program started again elevated, from the very file that was found
// to lie where only administrators can change it. The place is checked at
// the program's final path (links, junctions, substituted drives and short
// names followed), and that path, never the module's own, is what the shell
// is asked to start: the user's confirmation comes in between, and a link
// on the way could be pointed elsewhere meanwhile. A module path that leads
// anywhere else than it reads (through a link, a junction or a substituted
// drive) is refused outright: the running program may not be the file that
// would be checked and started.
class SelfElevation {
public:
    // Whether only administrators can change the program at this final
    // path; tests replace it.
    using PlaceCheck = bool (*)(const std::wstring& resolved_path);

    // module: this program's path as it was started (GetModuleFileNameW).
    explicit SelfElevation(std::wstring module, PlaceCheck place = nullptr, ShellExecuteFn execute = nullptr);

    ~SelfElevation();
    SelfElevation(const SelfElevation&) = delete;
    SelfElevation& operator=(const SelfElevation&) = delete;

    // Resolves the module's path, compares it with the module's path
    // (short names expanded, letter case ignored) and checks the place;
    // remembers what was checked and holds the file open without sharing
    // writing or deletion, so that it cannot be replaced, renamed or
    // deleted until the start. Whether an elevated start may be offered.
    bool Check();
    // The final path Check() approved; empty when none.
    const std::wstring& Checked() const { return checked_.path; }
    // Starts exactly the approved path, when the module's path still leads
    // to the same file there (a folder on the way may have been swapped)
    // and the place still passes; kRefused with nothing started otherwise
    // (also without an approval). Lets the file go afterwards.
    ElevatedStart Start(HWND owner, const std::string& arguments);

private:
    void Release();

    std::wstring module_;
    PlaceCheck place_;
    ShellExecuteFn execute_;
    ResolvedProgram checked_;
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

// Opens the system's date and time settings: control.exe of the system
// folder with timedate.cpl, not elevated (the panel asks for rights when the
// user changes the time), started in the system folder. False when it could
// not be started.
bool OpenSystemTimeSettings();

// A command-line argument in quotes, with inner quotes and the backslashes
// before them escaped as CommandLineToArgvW reads them.
std::string QuoteArgument(const std::string& argument);

}  // namespace orv::platform
