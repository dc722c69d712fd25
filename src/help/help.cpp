#include "help/help.h"

#include <windows.h>
#include <shellapi.h>

#include "help/help_texts.h"
#include "platform/files.h"
#include "ui/message_box.h"

namespace orv {

HelpShell::HelpShell(std::wstring folder)
    : folder_(folder.empty() ? platform::ProgramFolder() : std::move(folder)) {}

platform::ShellResult HelpShell::Open(const std::wstring& path, int show_command) {
    return platform::ShellOpen(path, show_command);
}

platform::ProgramStart HelpShell::OpenInNotepad(const std::wstring& path, int show_command) {
    return platform::StartSystemProgram(kNotepadFileName, path, show_command);
}

std::wstring HistoryPath(const HelpShell& shell) {
    return shell.Folder() + kHistoryFileName;
}

std::wstring TimeSyncPath(const HelpShell& shell) {
    return shell.Folder() + kTimeSyncFileName;
}

std::wstring ProductionCalendarPath(const HelpShell& shell) {
    return shell.Folder() + PathFromUtf8(prodcal::kUserFileName);
}

std::string ProductionCalendarInfoText(const HelpShell& shell, const prodcal::ProductionCalendar& calendar) {
    std::string text = kProductionCalendarYears + prodcal::YearRangesText(calendar.TableYears()) + ".\r";
    if (calendar.UserFile()) {
        text += kProductionCalendarUserFile + DisplayPath(*calendar.UserFile()) + "\r";
        text += kProductionCalendarUserYears + prodcal::YearRangesText(calendar.UserFileYears()) + ".\r";
    } else {
        text += std::string(kProductionCalendarBuiltIn) + "\r";
    }
    text += std::string(kProductionCalendarRules) + "\r\r";
    text += kProductionCalendarHowTo;
    text += "\r\r";
    text += kProductionCalendarFile + DisplayPath(ProductionCalendarPath(shell));
    return text;
}

void ShowProductionCalendarInfo(const HelpShell& shell, const prodcal::ProductionCalendar& calendar) {
    ui::ShowMessageBox(kProductionCalendarTitle, ProductionCalendarInfoText(shell, calendar),
                       ui::MessageKind::Information);
}

bool TimeSyncInstalled(const HelpShell& shell) {
    return platform::FileExists(TimeSyncPath(shell));
}

void ShowAbout() {
    ui::ShowMessageBox(kAboutTitle, kAboutText, ui::MessageKind::Information);
}

void OpenVersionHistory(HelpShell& shell) {
    const std::wstring path = HistoryPath(shell);
    // A missing file goes to neither: the shell would answer for it in its
    // own words, and Notepad would offer to make it.
    if (platform::FileExists(path)) {
        const platform::ShellResult opened = shell.Open(path, SW_SHOWNORMAL);
        if (opened.Started()) {
            return;
        }
        const bool gone = opened.code == SE_ERR_FNF || opened.code == SE_ERR_PNF;
        if (!gone && shell.OpenInNotepad(path, SW_SHOWNORMAL).Started()) {
            return;
        }
    }
    ui::ShowMessageBox(kLaunchErrorTitle, HistoryErrorText(path), ui::MessageKind::Error);
}

void StartTimeSync(HelpShell& shell) {
    if (!shell.Open(TimeSyncPath(shell), SW_SHOW).Started()) {
        ui::ShowMessageBox(kLaunchErrorTitle, kLaunchErrorText, ui::MessageKind::Error);
    }
}

}  // namespace orv
