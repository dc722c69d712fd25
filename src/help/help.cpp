/*
 * Carries out the help menu's commands through a HelpShell, which holds the program's folder and
 * the data folder and is the only route to the shell and Notepad. Path helpers join those folders
 * with fixed file names. The Show functions pass the text of their matching Text function to a
 * message box. The Open and Start functions report a failed start in an error box.
 */
#include "help/help.h"

#include <windows.h>
#include <shellapi.h>

#include "help/help_texts.h"
#include "platform/data_folder.h"
#include "platform/files.h"
#include "ui/message_box.h"

namespace orv {

// data_folder_ falls back to folder_, not to the argument, so this relies on folder_ being
// declared first: with both arguments empty, both members hold the program's folder.
HelpShell::HelpShell(std::wstring folder, std::wstring data_folder)
    : folder_(folder.empty() ? platform::ProgramFolder() : std::move(folder)),
      data_folder_(data_folder.empty() ? folder_ : std::move(data_folder)) {}

// Both starts are virtual, so a derived shell can record or answer them without starting anything.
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

std::wstring NewProductionCalendarPath(const HelpShell& shell, prodcal::Country country) {
    return shell.DataFolder() + PathFromUtf8(prodcal::UserFileName(country));
}

// The data folder's file wins whenever it exists; the one beside the program is used only when the
// data folder has none and it does, and with neither the data folder's path is returned.
std::wstring ProductionCalendarPath(const HelpShell& shell, prodcal::Country country) {
    const std::wstring in_data_folder = NewProductionCalendarPath(shell, country);
    const std::wstring beside_program = shell.Folder() + PathFromUtf8(prodcal::UserFileName(country));
    if (!platform::FileExists(in_data_folder) && platform::FileExists(beside_program)) {
        return beside_program;
    }
    return in_data_folder;
}

// Lines are separated by bare carriage returns. The closing line names the data folder's path even
// when a file beside the program is the one loaded.
std::string ProductionCalendarInfoText(const HelpShell& shell, const prodcal::ProductionCalendar& calendar) {
    const prodcal::Country country = calendar.GetCountry();
    std::string text = kProductionCalendarCountry + std::string(prodcal::CountryName(country)) + ".\r";
    text += kProductionCalendarYears + prodcal::YearRangesText(calendar.TableYears()) + ".\r";
    if (calendar.UserFile()) {
        text += kProductionCalendarUserFile + DisplayPath(*calendar.UserFile()) + "\r";
        text += kProductionCalendarUserYears + prodcal::YearRangesText(calendar.UserFileYears()) + ".\r";
    } else {
        text += std::string(kProductionCalendarBuiltIn) + "\r";
    }
    // Belarus and Kazakhstan have rules texts of their own; every other country gets the general
    // one.
    text += std::string(country == prodcal::Country::kBelarus      ? kProductionCalendarRulesBelarus
                        : country == prodcal::Country::kKazakhstan ? kProductionCalendarRulesKazakhstan
                                                                   : kProductionCalendarRules) +
            "\r\r";
    text += kProductionCalendarHowToFile + std::string(prodcal::UserFileName(country)) + kProductionCalendarHowTo;
    text += "\r\r";
    text += kProductionCalendarFile + DisplayPath(NewProductionCalendarPath(shell, country));
    return text;
}

void ShowProductionCalendarInfo(const HelpShell& shell, const prodcal::ProductionCalendar& calendar) {
    ui::ShowMessageBox(kProductionCalendarTitle, ProductionCalendarInfoText(shell, calendar),
                       ui::MessageKind::Information);
}

bool TimeSyncInstalled(const HelpShell& shell) {
    return platform::FileExists(TimeSyncPath(shell));
}

std::string AboutText(const HelpShell& shell) {
    return std::string(kAboutText) + "\r\r" + kAboutDataFolder +
           DisplayPath(platform::WithoutSeparator(shell.DataFolder()));
}

void ShowAbout(const HelpShell& shell) {
    ui::ShowMessageBox(kAboutTitle, AboutText(shell), ui::MessageKind::Information);
}

void OpenDataFolder(HelpShell& shell) {
    const std::wstring& folder = shell.DataFolder();
    // Because of short-circuiting, a folder that cannot be made is reported without calling the
    // shell.
    if (!platform::MakeFolder(folder) || !shell.Open(folder, SW_SHOWNORMAL).Started()) {
        ui::ShowMessageBox(kLaunchErrorTitle, kDataFolderErrorText + DisplayPath(platform::WithoutSeparator(folder)),
                           ui::MessageKind::Error);
    }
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
        // A file-not-found or path-not-found code means the file vanished after the existence
        // check. Notepad is skipped then, and the error box follows.
        const bool gone = opened.code == SE_ERR_FNF || opened.code == SE_ERR_PNF;
        if (!gone && shell.OpenInNotepad(path, SW_SHOWNORMAL).Started()) {
            return;
        }
    }
    ui::ShowMessageBox(kLaunchErrorTitle, HistoryErrorText(path), ui::MessageKind::Error);
}

void StartTimeSync(HelpShell& shell) {
    // Unlike the history, the path is not checked first; a missing utility shows up only as a
    // failed start.
    if (!shell.Open(TimeSyncPath(shell), SW_SHOW).Started()) {
        ui::ShowMessageBox(kLaunchErrorTitle, kLaunchErrorText, ui::MessageKind::Error);
    }
}

}  // namespace orv
