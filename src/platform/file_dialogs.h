// The system's Open and Save As dialogs (comdlg32.dll, loaded from the system
// folder on first use: the first window needs neither).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "dateengine/file_path.h"

namespace orv::platform {

struct FileDialogArgs {
    HWND owner = nullptr;
    std::string title;           // UTF-8
    // Pairs of a description and its patterns, as the dialog's filter wants
    // them: {"Календарь iCalendar (*.ics)", "*.ics", "Все файлы (*.*)", "*.*"}.
    std::vector<std::string> filter;
    std::wstring default_extension;  // added to a name typed without one: L"ics"
    FilePath initial_name;           // the name (and folder) the dialog starts with
};

// The file the user chose, or nullopt when the dialog was cancelled or could
// not be shown (then the last error tells which: 0 for a cancel).
// Save As asks before it lets the user choose a file that exists; Open takes
// only files that exist.
std::optional<FilePath> ChooseFileToSave(const FileDialogArgs& args);
std::optional<FilePath> ChooseFileToOpen(const FileDialogArgs& args);

// Whether comdlg32.dll is in the process now (for tests of the late load).
bool FileDialogsLoaded();

}  // namespace orv::platform
