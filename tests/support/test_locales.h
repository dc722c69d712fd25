// Locale tables for the date engine's tests.
//
// TableLocaleSource answers queries from a map, the way GetLocaleInfo does:
// nothing for an unknown item, and nothing when the answer plus its
// terminator needs more characters than the caller made room for. Characters
// are counted as code points, since Windows counts UTF-16 units and every
// character used here is one unit there.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "dateengine/locale_settings.h"

namespace orv::test {

class TableLocaleSource : public LocaleSource {
public:
    TableLocaleSource() = default;
    explicit TableLocaleSource(std::map<LocaleItem, std::string> entries);

    std::optional<std::string> Query(LocaleItem item, int room) const override;

    // Sets or replaces one answer.
    void Set(LocaleItem item, std::string value);
    // Makes the query for the item fail.
    void Remove(LocaleItem item);

private:
    std::map<LocaleItem, std::string> entries_;
};

// Russian (Russia): dd.MM.yyyy, 24-hour clock without a leading zero.
TableLocaleSource RussianLocale();
// English (United States): M/d/yyyy, 12-hour clock with AM/PM behind.
TableLocaleSource EnglishLocale();

// Names as the tables give them; days Monday first, as Windows numbers them.
extern const std::array<std::string, 12> kRussianMonthNames;
extern const std::array<std::string, 12> kRussianMonthAbbreviations;
extern const std::array<std::string, 7> kRussianDayNamesMondayFirst;
extern const std::array<std::string, 7> kRussianDayAbbreviationsMondayFirst;
extern const std::array<std::string, 12> kEnglishMonthNames;
extern const std::array<std::string, 12> kEnglishMonthAbbreviations;
extern const std::array<std::string, 7> kEnglishDayNamesSundayFirst;
extern const std::array<std::string, 7> kEnglishDayAbbreviationsSundayFirst;

// The settings records the two tables stand for, written out by hand so that
// formatting tests do not depend on reading the locale.
LocaleDateSettingsRecord RussianSettings();
LocaleDateSettingsRecord EnglishSettings();

// Number of Unicode code points in a UTF-8 text.
std::size_t CountCodePoints(std::string_view utf8);

// Installs a locale source and reads the process-wide settings from it; on
// destruction removes the source and reads the settings again (defaults).
class ScopedLocale {
public:
    explicit ScopedLocale(const LocaleSource& source);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
};

}  // namespace orv::test
