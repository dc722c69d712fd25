// Every text the Notes window and the quick note show, in one place.
#pragma once

namespace orv::praz_day_texts {

inline constexpr char kCaption[] = "Заметки...";
inline constexpr char kNewNote[] = "Новая заметка:";
inline constexpr char kDate[] = "Дата:";
inline constexpr char kDescription[] = "Краткое описание:";
inline constexpr char kAdd[] = "Добавить...";
inline constexpr char kRemindBefore[] = "Напомнить за";
inline constexpr char kDaysShort[] = "дн.";
inline constexpr char kYearly[] = "Ежегодно";
inline constexpr char kErase[] = "Удалить...";

// The note's key in the notes file and the description of a note without it.
inline constexpr char kTextKey[] = "Text";
inline constexpr char kNoDescription[] = "Описание отсутствует...";

// The memo: description line, day line, clock lines.
inline constexpr char kDescriptionLine[] = "Описание: ";
inline constexpr char kTheDayHasCome[] = "!!!ДЕНЬ НАСТУПИЛ!!!";
inline constexpr char kTimeLeft[] = "Осталось времени: [";
inline constexpr char kTimePassed[] = "Прошло времени: [";
inline constexpr char kSinceStartOfDay[] = "Прошло с начала дня: [";
inline constexpr char kClockEnd[] = "]";

// The quick note's prompt.
inline constexpr char kPromptCaption[] = "Ввод описания";
inline constexpr char kPromptText[] = "Введите описание даты:";

// A note for a date that has one with another text, and a date the date
// pattern cannot tell from another: the boxes' title and question.
inline constexpr char kBoxTitle[] = "Заметки";
inline constexpr char kReplaceAt[] = "На ";
inline constexpr char kReplaceHas[] = " уже есть заметка:";
inline constexpr char kReplaceQuestion[] = "Заменить её новой?";

inline constexpr char kNoTimers[] = "Not enough timers available";

}  // namespace orv::praz_day_texts
