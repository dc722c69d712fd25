// Every text Tikkron shows, in one place.
#pragma once

namespace orv::tikkron_texts {

inline constexpr char kCaption[] = "Tikkron — точное время";
inline constexpr char kBoxTitle[] = "Tikkron";
// A public pool name: one name standing for many servers, so kResolving's step may find a
// different address each time.
inline constexpr char kDefaultServer[] = "pool.ntp.org";

inline constexpr char kServerLabel[] = "Сервер времени:";
inline constexpr char kCheck[] = "Проверить";
inline constexpr char kSetTime[] = "Установить время";
inline constexpr char kCancel[] = "Отмена";
inline constexpr char kResultGroup[] = "Ответ сервера";

// The names of the result group's rows; kNoValue fills a row that has no value yet.
inline constexpr char kAddressName[] = "Сервер:";
inline constexpr char kStratumName[] = "Слой (stratum):";
inline constexpr char kOffsetName[] = "Поправка:";
inline constexpr char kRoundTripName[] = "Задержка:";
inline constexpr char kExactTimeName[] = "Точное время:";
inline constexpr char kLocalTimeName[] = "Ваши часы:";
inline constexpr char kNoValue[] = "—";

inline constexpr char kIdle[] = "Нажмите «Проверить», чтобы узнать, насколько точны ваши часы.";
inline constexpr char kResolving[] = "Поиск адреса сервера…";
// kAsking, the request's number, kOf, their count, " (", the address, kAskingEnd
inline constexpr char kAsking[] = "Запрос ";
// Example: "Запрос 2 из 4 (" + the address + ")…".
inline constexpr char kOf[] = " из ";
inline constexpr char kAskingEnd[] = ")…";
inline constexpr char kCancelling[] = "Отмена…";
// kReceived, the count, a word for "ответ", kReceivedEnd
inline constexpr char kReceived[] = "Время получено: выбран лучший из ";
inline constexpr char kReceivedEnd[] = " по наименьшей задержке.";
// Follows the delay value, to make clear it is the time there and back.
inline constexpr char kRoundTripSuffix[] = " (туда и обратно)";

// The offset goes between kClockSet and kClockSetEnd.
inline constexpr char kClockSet[] = "Системное время установлено по серверу (поправка ";
inline constexpr char kClockSetEnd[] = ").";
inline constexpr char kClockSetWords[] = "ваши часы установлены по серверу";
inline constexpr char kSetRefused[] = "Система не изменила время (ошибка ";
inline constexpr char kSetRefusedEnd[] = "). Часы не тронуты.";

inline constexpr char kNoRights[] = "Для установки системного времени нужны права администратора.";
// Its first paragraph is kNoRights; "\r\r" parts paragraphs, as in every box text here.
inline constexpr char kAskElevation[] =
    "Для установки системного времени нужны права администратора.\r\r"
    "Запустить Tikkron от имени администратора? Он заново запросит время у сервера и установит его.";
inline constexpr char kNotChanged[] = "Время не изменено.";
// Reported by the elevated instance itself when it still lacks the right to set the clock.
inline constexpr char kNoRightsElevated[] =
    "Не удалось установить время: у программы нет прав администратора. Время не изменено.";
inline constexpr char kElevatedStarted[] =
    "Tikkron запущен с правами администратора: он заново запросит время и установит его.";
// The offset shown before the elevated start is stale after it, hence the call to check again.
inline constexpr char kElevatedDone[] =
    "Tikkron с правами администратора установил время. Нажмите «Проверить», чтобы увидеть новую поправку.";
inline constexpr char kElevatedNotDone[] = "Tikkron с правами администратора не установил время.";
// Asked whenever an instance that can set the clock is about to: kConfirmServer,
// the server, "\r", kConfirmOffset, the offset, " — ", the offset in words,
// kConfirmQuestion.
inline constexpr char kConfirmServer[] = "Сервер: ";
inline constexpr char kConfirmOffset[] = "Поправка: ";
inline constexpr char kConfirmQuestion[] = ".\r\rУстановить системное время по этому серверу?";
// A change of more than a minute, asked again: [kUnusual] kLargeChange, the
// offset in words, kLargeNewTime, the new date and time, kLargeServer, the
// server, kLargeQuestion.
inline constexpr char kUnusualChange[] =
    "Внимание: перевод часов больше чем на 15 часов необычен, служба времени Windows сама так далеко часы не "
    "переводит. Он нужен, например, если в компьютере села батарейка часов. Если вы не уверены, ответьте «Нет»: "
    "ответ сервера мог быть подделан.\r\r";
inline constexpr char kLargeChange[] = "Большая поправка (больше минуты): ";
inline constexpr char kLargeNewTime[] = ".\r\rНовое системное время: ";
inline constexpr char kLargeServer[] = " (по серверу ";
inline constexpr char kLargeQuestion[] = ").\r\rПеревести часы на это время?";
inline constexpr char kDeclined[] = "Время не изменено: перевод часов не подтверждён.";
// Setting the clock needs rights, and this copy of Tikkron lies where it
// must not start itself elevated.
inline constexpr char kAskSystemSettings[] =
    "Для установки системного времени нужны права администратора.\r\r"
    "Tikkron не запускает себя с правами администратора из этой папки: её могут изменить программы, работающие "
    "без этих прав. Чтобы Tikkron мог сам устанавливать время, поместите папку программы в «Program Files».\r\r"
    "Открыть настройки даты и времени Windows, чтобы установить время там?";
inline constexpr char kSystemSettingsOpened[] = "Открыты настройки даты и времени Windows. Tikkron время не менял.";
inline constexpr char kSystemSettingsFailed[] =
    "Не удалось открыть настройки даты и времени Windows. Время не изменено.";
// Begins with a space because it is appended to another status text.
inline constexpr char kUntrustedForSetting[] = " Установить время по этому ответу нельзя.";
// The program file changed between the folder check and the elevated start.
inline constexpr char kElevationRefused[] =
    "Tikkron не запущен с правами администратора: его файл изменился после проверки. Время не изменено.";
inline constexpr char kElevationCancelled[] = "Запуск с правами администратора отменён. Время не изменено.";
// The error code goes between kElevationFailed and kElevationFailedEnd.
inline constexpr char kElevationFailed[] = "Не удалось запустить Tikkron с правами администратора (ошибка ";
inline constexpr char kElevationFailedEnd[] = "). Время не изменено.";

}  // namespace orv::tikkron_texts
