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

// After the about text: where the user's files are; the folder follows.
inline constexpr char kAboutDataFolder[] = "Папка данных:\r";

inline constexpr char kLaunchErrorTitle[] = "ОШИБКА!";
// The data folder could not be shown (under kLaunchErrorTitle); the
// folder follows.
inline constexpr char kDataFolderErrorText[] = "Не удалось открыть папку данных:\r";
inline constexpr char kLaunchErrorText[] = "Ошибка запуска программы...";

// The version history could not be shown (under kLaunchErrorTitle); the
// file's path follows on the next line.
inline constexpr char kHistoryErrorText[] = "Не удалось открыть историю версий:\r";

inline std::string HistoryErrorText(const FilePath& path) {
    return kHistoryErrorText + DisplayPath(path);
}

// "Производственный календарь...".
inline constexpr char kProductionCalendarTitle[] = "Производственный календарь";
inline constexpr char kProductionCalendarYears[] = "Годы производственного календаря: ";
inline constexpr char kProductionCalendarBuiltIn[] =
    "Используется встроенная таблица программы (файла пользователя нет или он не принят).";
inline constexpr char kProductionCalendarUserFile[] = "Используется файл пользователя:\r";
inline constexpr char kProductionCalendarUserYears[] = "Годы из этого файла: ";
inline constexpr char kProductionCalendarCountry[] = "Страна: ";
inline constexpr char kProductionCalendarRules[] =
    "Другие годы считаются по правилам Трудового кодекса (ст. 112 и 95) без переносов выходных, "
    "которые каждый год устанавливает правительство.";
inline constexpr char kProductionCalendarRulesBelarus[] =
    "Другие годы считаются по постоянным правилам: праздники по указу № 157 (Радуница — на девятый день "
    "после православной Пасхи), праздник в выходной ничего не переносит, рабочий день накануне праздника на "
    "час короче; переносы рабочих дней на субботы, которые каждый год устанавливает правительство, не учтены.";
inline constexpr char kProductionCalendarRulesKazakhstan[] =
    "Другие годы считаются по закону о праздниках: праздник в субботу или воскресенье (кроме 7 января и "
    "Курбан айта) переносит выходной на следующий рабочий день; сокращённых дней нет. Переносы, которые каждый "
    "год устанавливает правительство, и Курбан айт (его дата известна только из таблицы) не учтены.";
// How to add a year, with an example a reader of the file takes as it
// stands: each kind of line on a day of the right weekday (01.01.2028 is a
// Saturday, 10.01 a Monday, 28.04 a Friday, 29.04 a Saturday).
// The file's name goes between the two parts.
inline constexpr char kProductionCalendarHowToFile[] =
    "Как добавить год: положите в папку данных (Справка → Папка данных...) текстовый файл (UTF-8) ";
inline constexpr char kProductionCalendarHowTo[] =
    " и перезапустите программу. Год в нём начинается строкой «год», за ней по строке на каждый день, "
    "который отличается от «пн–пт по 8 часов, сб и вс выходные». Например:\r"
    "год 2028\r"
    "01.01 праздник Новый год\r"
    "10.01 перенос с 01.01.2028\r"
    "28.04 короткий\r"
    "29.04 рабочий\r"
    "Год из файла целиком заменяет тот же год встроенной таблицы. Строки с # — комментарии.";
inline constexpr char kProductionCalendarFile[] = "Файл: ";
inline constexpr char kProductionCalendarLoadTitle[] = "Производственный календарь";

// Below the program's folder.
inline constexpr wchar_t kHistoryFileName[] = L"history.txt";
inline constexpr wchar_t kTimeSyncFileName[] = L"Tikkron\\Tikkron.exe";
// In the system folder.
inline constexpr wchar_t kNotepadFileName[] = L"notepad.exe";

}  // namespace orv
