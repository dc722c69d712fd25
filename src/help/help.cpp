#include "help/help.h"

#include <windows.h>

#include "help/help_texts.h"
#include "platform/files.h"
#include "ui/message_box.h"

namespace orv {

HelpShell::HelpShell(std::wstring folder)
    : folder_(folder.empty() ? platform::ProgramFolder() : std::move(folder)) {}

platform::ShellResult HelpShell::Open(const std::wstring& path, int show_command) {
    return platform::ShellOpen(path, show_command);
}

std::wstring HistoryPath(const HelpShell& shell) {
    return shell.Folder() + kHistoryFileName;
}

std::wstring TimeSyncPath(const HelpShell& shell) {
    return shell.Folder() + kTimeSyncFileName;
}

bool TimeSyncInstalled(const HelpShell& shell) {
    return platform::FileExists(TimeSyncPath(shell));
}

void ShowAbout() {
    ui::ShowMessageBox(kAboutTitle, kAboutText, ui::MessageKind::Information);
}

void OpenVersionHistory(HelpShell& shell) {
    shell.Open(HistoryPath(shell), SW_SHOWNORMAL);
}

void StartTimeSync(HelpShell& shell) {
    if (!shell.Open(TimeSyncPath(shell), SW_SHOW).Started()) {
        ui::ShowMessageBox(kLaunchErrorTitle, kLaunchErrorText, ui::MessageKind::Error);
    }
}

}  // namespace orv
