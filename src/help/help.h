// The about box, the version history and the time-sync utility: what the
// main window's help commands do, and the one place they reach the shell.
#pragma once

#include <string>

#include "platform/shell.h"

namespace orv {

// Where the version history and the utility are looked for, and how they
// are started. The program uses its own folder and the system's shell;
// tests point it to a folder of their own and watch the starts.
class HelpShell {
public:
    // folder: with a trailing separator; empty: the program's folder.
    explicit HelpShell(std::wstring folder = {});
    virtual ~HelpShell() = default;
    HelpShell(const HelpShell&) = delete;
    HelpShell& operator=(const HelpShell&) = delete;

    const std::wstring& Folder() const { return folder_; }

    // The shell's "open" of a file: no owner window, no parameters, the
    // program's folder as the started program's current folder
    // (platform::ShellOpen).
    virtual platform::ShellResult Open(const std::wstring& path, int show_command);

private:
    std::wstring folder_;
};

// The version history beside the program (not in the current folder, which
// is wherever the program was started from).
std::wstring HistoryPath(const HelpShell& shell);
// The time-sync utility, in its own subfolder of the program's folder.
std::wstring TimeSyncPath(const HelpShell& shell);

// Whether the utility can be offered: a file (not a folder) is at its path.
bool TimeSyncInstalled(const HelpShell& shell);

// "О программе...": the about box.
void ShowAbout();
// "&История версий...": the history in the shell's viewer; whatever the
// shell makes of a missing file is the shell's.
void OpenVersionHistory(HelpShell& shell);
// "&Tikkron...": starts the utility without waiting for it; a failed start
// is reported in an error box.
void StartTimeSync(HelpShell& shell);

}  // namespace orv
