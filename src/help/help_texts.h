// The texts of the about box, the version history and the time-sync
// utility's launch, and the files they use.
#pragma once

#include <string>

#include "dateengine/file_path.h"
#include "version/orvanta_version.h"

namespace orv {

inline constexpr char kAboutTitle[] = "О программе...";
// Ten lines; a carriage return starts each next one.
inline constexpr char kAboutText[] =
    "Программа: Orvanta;\r"
    "Версия: " ORVANTA_VERSION_TEXT ";\r"
    "Автор: Кервальд (Dr. Kervald);\r"
    "\r"
    "Доп. информация:\r"
    "Это не последняя версия программы! Планируются дальнейшие улучшения...\r"
    "\r"
    "ВНИМАНИЕ!!!\r"
    "P.S. Ваше системное время может быть неточным!\r"
    "Чтобы установить в системе точное время, воспользуйтесь программой Tikkron...";

inline constexpr char kLaunchErrorTitle[] = "ОШИБКА!";
inline constexpr char kLaunchErrorText[] = "Ошибка запуска программы...";

// The version history could not be shown (under kLaunchErrorTitle); the
// file's path follows on the next line.
inline constexpr char kHistoryErrorText[] = "Не удалось открыть историю версий:\r";

inline std::string HistoryErrorText(const FilePath& path) {
    return kHistoryErrorText + DisplayPath(path);
}

// Below the program's folder.
inline constexpr wchar_t kHistoryFileName[] = L"history.txt";
inline constexpr wchar_t kTimeSyncFileName[] = L"Tikkron\\Tikkron.exe";
// In the system folder.
inline constexpr wchar_t kNotepadFileName[] = L"notepad.exe";

}  // namespace orv
