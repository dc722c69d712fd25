// The about box, the version history and the time-sync utility: what the
// main window's help commands do, and the one place they reach the shell.
#pragma once

#include <string>

#include "platform/program_start.h"
#include "platform/shell.h"
#include "prodcal/production_calendar.h"

namespace orv {

// Where the version history and the utility are looked for, where the
// user's files are, and how they are started and shown. The program uses
// its own folder, its data folder, the system's shell and the system's
// Notepad; tests point it to folders of their own and watch (or answer) the
// starts.
class HelpShell {
public:
    // folder: with a trailing separator; empty: the program's folder.
    // data_folder: where the user's files live (platform::DataFolder), with
    // a trailing separator; empty: the same as folder.
    explicit HelpShell(std::wstring folder = {}, std::wstring data_folder = {});
    virtual ~HelpShell() = default;
    HelpShell(const HelpShell&) = delete;
    HelpShell& operator=(const HelpShell&) = delete;

    const std::wstring& Folder() const { return folder_; }
    const std::wstring& DataFolder() const { return data_folder_; }

    // The shell's "open" of a file: no owner window, no parameters, the
    // program's folder as the started program's current folder
    // (platform::ShellOpen).
    virtual platform::ShellResult Open(const std::wstring& path, int show_command);

    // The file in the system's Notepad, for where the shell has no program
    // for it: notepad.exe of the system folder only, started directly with
    // the path as its argument and the program's folder as its current
    // folder (platform::StartSystemProgram).
    virtual platform::ProgramStart OpenInNotepad(const std::wstring& path, int show_command);

private:
    std::wstring folder_;
    std::wstring data_folder_;
};

// The version history beside the program (not in the current folder, which
// is wherever the program was started from).
std::wstring HistoryPath(const HelpShell& shell);
// The time-sync utility, in its own subfolder of the program's folder.
std::wstring TimeSyncPath(const HelpShell& shell);

// The user's production calendar: the data folder's file where there is
// one, else the one beside the program where there is one, else the data
// folder's (where a new one goes).
// Each country has a file of its own (prodcal::UserFileName).
std::wstring ProductionCalendarPath(const HelpShell& shell, prodcal::Country country = prodcal::Country::kRussia);
// Where a new file of the user's production calendar goes.
std::wstring NewProductionCalendarPath(const HelpShell& shell, prodcal::Country country = prodcal::Country::kRussia);

// Whether the utility can be offered: a file (not a folder) is at its path.
bool TimeSyncInstalled(const HelpShell& shell);

// "О программе...": the about box, which names the data folder.
void ShowAbout(const HelpShell& shell);
std::string AboutText(const HelpShell& shell);
// "Папка данных...": the data folder in the shell's file window; a folder
// not made yet is made first. A failure is reported in an error box that
// names the folder.
void OpenDataFolder(HelpShell& shell);
// "&История версий...": the history in the shell's viewer for text files;
// where the shell refuses (no program for ".txt", as in a fresh Wine
// prefix), in the system's Notepad. A missing file, a file the shell no
// longer finds, or a refusal of both is reported in an error box that names
// the file.
void OpenVersionHistory(HelpShell& shell);
// "Производственный календарь...": the country, the years the calendar
// covers, whether the built-in table or the user's file is in use, the rules
// of the other years, and how to add a year.
void ShowProductionCalendarInfo(const HelpShell& shell, const prodcal::ProductionCalendar& calendar);
std::string ProductionCalendarInfoText(const HelpShell& shell, const prodcal::ProductionCalendar& calendar);

// "&Tikkron...": starts the utility without waiting for it; a failed start
// is reported in an error box.
void StartTimeSync(HelpShell& shell);

}  // namespace orv
