/*
 * Builds the Russian and English locale tables that the date engine's tests read. It also builds
 * the settings records those tables should produce. Day names are stored Monday first, the order
 * the locale items use, and are turned Sunday first for the records. Query refuses an answer that
 * would not fit the caller's room. ScopedLocale pairs installing a source with a fresh read of the
 * process-wide settings, and undoes both in the same order.
 */
#include "support/test_locales.h"

#include <utility>

namespace orv::test {

// Month arrays run January to December; the day arrays run Monday to Sunday, matching DayName1
// onward.
const std::array<std::string, 12> kRussianMonthNames = {
    "январь", "февраль", "март",     "апрель",  "май",    "июнь",
    "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
const std::array<std::string, 12> kRussianMonthAbbreviations = {
    "янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"};
const std::array<std::string, 7> kRussianDayNamesMondayFirst = {
    "понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};
const std::array<std::string, 7> kRussianDayAbbreviationsMondayFirst = {
    "Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
const std::array<std::string, 12> kEnglishMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
const std::array<std::string, 12> kEnglishMonthAbbreviations = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<std::string, 7> kEnglishDayNamesSundayFirst = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const std::array<std::string, 7> kEnglishDayAbbreviationsSundayFirst = {
    "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

namespace {

// Windows numbers the day names from Monday (1) to Sunday (7).
std::array<std::string, 7> MondayFirst(const std::array<std::string, 7>& sunday_first) {
    std::array<std::string, 7> out;
    // Index i takes day i+1 of the Sunday-first list, wrapping: out[0] is sunday_first[1]
    // (Monday), and out[6] is sunday_first[0] (Sunday).
    for (int i = 0; i < 7; ++i) out[i] = sunday_first[(i + 1) % 7];
    return out;
}

std::array<std::string, 7> SundayFirst(const std::array<std::string, 7>& monday_first) {
    std::array<std::string, 7> out;
    // The inverse of MondayFirst: out[0] is monday_first[6] (Sunday), and out[1] is
    // monday_first[0] (Monday).
    for (int i = 0; i < 7; ++i) out[i] = monday_first[(i + 6) % 7];
    return out;
}

void AddNames(std::map<LocaleItem, std::string>& entries,
              const std::array<std::string, 12>& months,
              const std::array<std::string, 12>& month_abbreviations,
              const std::array<std::string, 7>& days_monday_first,
              const std::array<std::string, 7>& day_abbreviations_monday_first) {
    for (int i = 0; i < 12; ++i) {
        // Item i places after MonthName1 gets month i, so the twelve month items and the twelve
        // abbreviation items are filled in calendar order.
        entries[LocaleItem::MonthName1 + i] = months[i];
        entries[LocaleItem::AbbrevMonthName1 + i] = month_abbreviations[i];
    }
    for (int i = 0; i < 7; ++i) {
        entries[LocaleItem::DayName1 + i] = days_monday_first[i];
        entries[LocaleItem::AbbrevDayName1 + i] = day_abbreviations_monday_first[i];
    }
}

}  // namespace

TableLocaleSource::TableLocaleSource(std::map<LocaleItem, std::string> entries)
    : entries_(std::move(entries)) {}

std::optional<std::string> TableLocaleSource::Query(LocaleItem item, int room) const {
    const auto found = entries_.find(item);
    if (found == entries_.end()) return std::nullopt;
    // The room must cover the answer's code points plus one for the terminator. For example, a
    // six-letter Cyrillic name is twelve UTF-8 bytes but needs room 7; room 6 yields nothing. A
    // zero or negative room always fails.
    if (static_cast<long long>(CountCodePoints(found->second)) + 1 > room) return std::nullopt;
    return found->second;
}

void TableLocaleSource::Set(LocaleItem item, std::string value) {
    // Overwrites any earlier answer for the item.
    entries_[item] = std::move(value);
}

// Removing an item that is not there leaves the table unchanged.
void TableLocaleSource::Remove(LocaleItem item) { entries_.erase(item); }

TableLocaleSource RussianLocale() {
    // TimeFormat "1" with empty AM/PM designators gives the 24-hour clock; HourLeadingZero "0"
    // drops the hour's leading zero.
    std::map<LocaleItem, std::string> e = {
        {LocaleItem::ShortDate, "dd.MM.yyyy"},
        {LocaleItem::LongDate, "d MMMM yyyy 'г.'"},
        {LocaleItem::DateSeparator, "."},
        {LocaleItem::TimeSeparator, ":"},
        {LocaleItem::AmDesignator, ""},
        {LocaleItem::PmDesignator, ""},
        {LocaleItem::HourLeadingZero, "0"},
        {LocaleItem::TimeFormat, "1"},
        {LocaleItem::TimeMarkerPosition, "0"},
        {LocaleItem::FirstDayOfWeek, "0"},
    };
    AddNames(e, kRussianMonthNames, kRussianMonthAbbreviations, kRussianDayNamesMondayFirst,
             kRussianDayAbbreviationsMondayFirst);
    return TableLocaleSource(std::move(e));
}

TableLocaleSource EnglishLocale() {
    std::map<LocaleItem, std::string> e = {
        {LocaleItem::ShortDate, "M/d/yyyy"},
        {LocaleItem::LongDate, "dddd, MMMM d, yyyy"},
        {LocaleItem::DateSeparator, "/"},
        {LocaleItem::TimeSeparator, ":"},
        {LocaleItem::AmDesignator, "AM"},
        {LocaleItem::PmDesignator, "PM"},
        {LocaleItem::HourLeadingZero, "0"},
        {LocaleItem::TimeFormat, "0"},
        {LocaleItem::TimeMarkerPosition, "0"},
        {LocaleItem::FirstDayOfWeek, "6"},
    };
    // The English day lists are kept Sunday first, so they are rotated to Monday first before
    // filling the day items.
    AddNames(e, kEnglishMonthNames, kEnglishMonthAbbreviations,
             MondayFirst(kEnglishDayNamesSundayFirst),
             MondayFirst(kEnglishDayAbbreviationsSundayFirst));
    return TableLocaleSource(std::move(e));
}

// These values mirror what RussianLocale's table holds, except that the day arrays are kept Sunday
// first.
LocaleDateSettingsRecord RussianSettings() {
    LocaleDateSettingsRecord r;
    r.ShortDatePattern = "dd.MM.yyyy";
    r.LongDatePattern = "d MMMM yyyy 'г.'";
    r.DateSeparatorChar = ".";
    r.TimeSeparatorChar = ":";
    r.AmDesignator = "";
    r.PmDesignator = "";
    r.ShortTimePattern = "h:mm";
    r.LongTimePattern = "h:mm:ss";
    r.MonthAbbreviations = kRussianMonthAbbreviations;
    r.MonthFullNames = kRussianMonthNames;
    // Rotated from the Monday-first constants; index 0 is Sunday here.
    r.DayAbbreviations = SundayFirst(kRussianDayAbbreviationsMondayFirst);
    r.DayFullNames = SundayFirst(kRussianDayNamesMondayFirst);
    return r;
}

LocaleDateSettingsRecord EnglishSettings() {
    LocaleDateSettingsRecord r;
    r.ShortDatePattern = "M/d/yyyy";
    r.LongDatePattern = "dddd, MMMM d, yyyy";
    r.DateSeparatorChar = "/";
    r.TimeSeparatorChar = ":";
    r.AmDesignator = "AM";
    r.PmDesignator = "PM";
    r.ShortTimePattern = "h:mm AMPM";
    r.LongTimePattern = "h:mm:ss AMPM";
    r.MonthAbbreviations = kEnglishMonthAbbreviations;
    r.MonthFullNames = kEnglishMonthNames;
    r.DayAbbreviations = kEnglishDayAbbreviationsSundayFirst;
    r.DayFullNames = kEnglishDayNamesSundayFirst;
    return r;
}

std::size_t CountCodePoints(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        // Continuation bytes (10xxxxxx) belong to the code point before them.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

ScopedLocale::ScopedLocale(const LocaleSource& source) {
    // The source is installed first so that the read takes its values from this table.
    SetLocaleSource(&source);
    ReadLocaleDateSettings();
}

ScopedLocale::~ScopedLocale() {
    // The settings are read again after removal, so values from this table do not outlive the
    // guard.
    SetLocaleSource(nullptr);
    ReadLocaleDateSettings();
}

}  // namespace orv::test
