// Every text the Add/Subtract window shows, in one place.
#pragma once

namespace orv::pr_ot_texts {

inline constexpr char kCaption[] = "Прибавить/Отнять...";
inline constexpr char kOperations[] = "Параметры:";
inline constexpr char kAdd[] = "Прибавить";
inline constexpr char kSubtract[] = "Отнять";
inline constexpr char kUnits[] = "Величины:";
inline constexpr char kDays[] = "Дни";
inline constexpr char kWeeks[] = "Недели";
inline constexpr char kMonths[] = "Месяцы";
inline constexpr char kYears[] = "Годы";
inline constexpr char kWorkingDays[] = "Рабочие дни";
inline constexpr char kMoveToWorkingDay[] = "Перенос на рабочий день";
// A result on a day off moved to the next working day: this and the date it
// fell on, in the window and on a second line of the result box.
inline constexpr char kMovedFrom[] = "Перенесено с нерабочего дня ";
inline constexpr char kCompute[] = "Подсчитать";
inline constexpr char kShowOnCalendar[] = "Вывести на календарь:";
inline constexpr char kBase[] = "Дата:";
inline constexpr char kLeft[] = "Левый";
inline constexpr char kRight[] = "Правый";
inline constexpr char kOwn[] = "Свое:";

// The result box: kResultText, the date text, kResultEnd.
inline constexpr char kResultTitle[] = "Результат";
inline constexpr char kResultText[] = "Искомая дата: ";
inline constexpr char kResultEnd[] = ";";
inline constexpr char kErrorTitle[] = "ОШИБКА";
inline constexpr char kErrorText[] = "Неправильно введенны данные!";

}  // namespace orv::pr_ot_texts
