// Reading the date and time conventions from the locale.
#include "dateengine/locale_settings.h"

#include <array>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/test_locales.h"

namespace orv {
namespace {

using test::EnglishLocale;
using test::RussianLocale;
using test::TableLocaleSource;

// English name tables from the test support, which the record falls back to.
const std::array<std::string, 12> kEnglishMonths = test::kEnglishMonthNames;
const std::array<std::string, 12> kEnglishMonthsShort = test::kEnglishMonthAbbreviations;
const std::array<std::string, 7> kEnglishDays = test::kEnglishDayNamesSundayFirst;
const std::array<std::string, 7> kEnglishDaysShort = test::kEnglishDayAbbreviationsSundayFirst;

// Checks every field of the record against the built-in English values.
void ExpectDefaults(const LocaleDateSettingsRecord& r) {
    EXPECT_EQ(r.ShortDatePattern, "m/d/yy");
    EXPECT_EQ(r.LongDatePattern, "mmmm d, yyyy");
    EXPECT_EQ(r.DateSeparatorChar, "/");
    EXPECT_EQ(r.TimeSeparatorChar, ":");
    EXPECT_EQ(r.AmDesignator, "am");
    EXPECT_EQ(r.PmDesignator, "pm");
    // The default time patterns carry the AMPM marker after the time.
    EXPECT_EQ(r.ShortTimePattern, "h:mm AMPM");
    EXPECT_EQ(r.LongTimePattern, "h:mm:ss AMPM");
    EXPECT_EQ(r.MonthFullNames, kEnglishMonths);
    EXPECT_EQ(r.MonthAbbreviations, kEnglishMonthsShort);
    EXPECT_EQ(r.DayFullNames, kEnglishDays);
    EXPECT_EQ(r.DayAbbreviations, kEnglishDaysShort);
}

TEST(LocaleSettings, DefaultsAreTheEnglishConventions) {
    // The built-in defaults use lower-case pattern letters, such as m/d/yy.
    ExpectDefaults(LocaleDateSettingsRecord::Defaults());
}

TEST(LocaleSettings, SourceInWhichEveryQueryFailsGivesTheDefaults) {
    // A default-built TableLocaleSource holds no entries, so every query fails.
    ExpectDefaults(ReadLocaleDateSettingsFrom(TableLocaleSource()));
}

TEST(LocaleSettings, Russian) {
    const LocaleDateSettingsRecord r = ReadLocaleDateSettingsFrom(RussianLocale());
    // The locale's own patterns replace the defaults word for word, including quoted text.
    EXPECT_EQ(r.ShortDatePattern, "dd.MM.yyyy");
    EXPECT_EQ(r.LongDatePattern, "d MMMM yyyy 'г.'");
    EXPECT_EQ(r.DateSeparatorChar, ".");
    EXPECT_EQ(r.TimeSeparatorChar, ":");
    // An empty answer is kept as the empty text.
    EXPECT_EQ(r.AmDesignator, "");
    EXPECT_EQ(r.PmDesignator, "");
    EXPECT_EQ(r.ShortTimePattern, "h:mm");
    EXPECT_EQ(r.LongTimePattern, "h:mm:ss");
    // The month arrays are taken in the locale's order, January first.
    EXPECT_EQ(r.MonthFullNames, test::kRussianMonthNames);
    EXPECT_EQ(r.MonthAbbreviations, test::kRussianMonthAbbreviations);
    // Day names start on Sunday, which the locale numbers 7.
    const std::array<std::string, 7> days = {"воскресенье", "понедельник", "вторник", "среда",
                                             "четверг",     "пятница",     "суббота"};
    // Abbreviations follow the same Sunday-first order as the full names.
    const std::array<std::string, 7> days_short = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
    EXPECT_EQ(r.DayFullNames, days);
    EXPECT_EQ(r.DayAbbreviations, days_short);
}

TEST(LocaleSettings, English) {
    const LocaleDateSettingsRecord r = ReadLocaleDateSettingsFrom(EnglishLocale());
    // English patterns from the locale differ from the built-in defaults, such as M/d/yyyy against
    // m/d/yy.
    EXPECT_EQ(r.ShortDatePattern, "M/d/yyyy");
    EXPECT_EQ(r.LongDatePattern, "dddd, MMMM d, yyyy");
    EXPECT_EQ(r.DateSeparatorChar, "/");
    EXPECT_EQ(r.AmDesignator, "AM");
    EXPECT_EQ(r.PmDesignator, "PM");
    EXPECT_EQ(r.ShortTimePattern, "h:mm AMPM");
    EXPECT_EQ(r.LongTimePattern, "h:mm:ss AMPM");
    EXPECT_EQ(r.DayAbbreviations, kEnglishDaysShort);
    EXPECT_EQ(r.DayFullNames, kEnglishDays);
    EXPECT_EQ(r.MonthFullNames, kEnglishMonths);
}

TEST(LocaleSettings, TheProcessWideRecordReadsTheInstalledSource) {
    // Declared outside the block so it outlives the ScopedLocale that points at it.
    const TableLocaleSource russian = RussianLocale();
    {
        test::ScopedLocale installed(russian);
        // The installed source is held by address: the pointer compares equal to &russian.
        EXPECT_EQ(CurrentLocaleSource(), &russian);
        // LocaleDateSettings shows the installed source's values while it is installed.
        EXPECT_EQ(LocaleDateSettings.ShortDatePattern, "dd.MM.yyyy");
        EXPECT_EQ(LocaleDateSettings.LongTimePattern, "h:mm:ss");
        EXPECT_EQ(LocaleDateSettings.DayAbbreviations[0], "Вс");
    }
    // Without a source every query fails.
    ExpectDefaults(LocaleDateSettings);
}

TEST(LocaleSettings, SeparatorsMustFitOneCharacter) {
    struct Case {
        std::optional<std::string> answer;
        std::string date_separator, time_separator;
    };
    // The same answer goes to both separators: longer than one character or failing gives the
    // default; one character, or an empty answer, is kept.
    const Case cases[] = {
        {"--", "/", ":"},    // two characters do not fit
        {std::nullopt, "/", ":"},
        {"-", "-", "-"},
        {"г", "г", "г"},     // one character, even if UTF-8 takes two bytes for it
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("<failing>"));
        // Each case starts from a fresh Russian source, so earlier cases leave no trace.
        TableLocaleSource source = RussianLocale();
        if (c.answer) {
            source.Set(LocaleItem::DateSeparator, *c.answer);
            source.Set(LocaleItem::TimeSeparator, *c.answer);
        } else {
            source.Remove(LocaleItem::DateSeparator);
            source.Remove(LocaleItem::TimeSeparator);
        }
        const LocaleDateSettingsRecord r = ReadLocaleDateSettingsFrom(source);
        EXPECT_EQ(r.DateSeparatorChar, c.date_separator);
        EXPECT_EQ(r.TimeSeparatorChar, c.time_separator);
    }
}

TEST(LocaleSettings, TextFieldsFallBackOneByOne) {
    TableLocaleSource source = RussianLocale();
    source.Remove(LocaleItem::ShortDate);
    source.Remove(LocaleItem::AmDesignator);
    const LocaleDateSettingsRecord r = ReadLocaleDateSettingsFrom(source);
    // Only the removed items fall back: the short date pattern becomes m/d/yy and the long one
    // stays Russian.
    EXPECT_EQ(r.ShortDatePattern, "m/d/yy");
    EXPECT_EQ(r.LongDatePattern, "d MMMM yyyy 'г.'");
    // AmDesignator falls back to am, while PmDesignator keeps the locale's empty answer.
    EXPECT_EQ(r.AmDesignator, "am");
    EXPECT_EQ(r.PmDesignator, "");

    // Assigning a fresh source undoes the earlier removals.
    source = RussianLocale();
    source.Remove(LocaleItem::LongDate);
    source.Remove(LocaleItem::PmDesignator);
    const LocaleDateSettingsRecord s = ReadLocaleDateSettingsFrom(source);
    EXPECT_EQ(s.ShortDatePattern, "dd.MM.yyyy");
    EXPECT_EQ(s.LongDatePattern, "mmmm d, yyyy");
    EXPECT_EQ(s.PmDesignator, "pm");
}

TEST(LocaleSettings, TextFieldsHaveRoomForTwoHundredFiftyFiveCharacters) {
    // 255 characters and the terminator fill the room exactly.
    const std::string longest = "dd.MM.yyyy" + std::string(245, 'x');
    TableLocaleSource source = RussianLocale();
    source.Set(LocaleItem::ShortDate, longest);
    // One character longer, 256, does not fit, so the default long pattern is used.
    source.Set(LocaleItem::LongDate, longest + "x");
    const LocaleDateSettingsRecord r = ReadLocaleDateSettingsFrom(source);
    EXPECT_EQ(r.ShortDatePattern, longest);
    EXPECT_EQ(r.LongDatePattern, "mmmm d, yyyy");

    // Counted in characters, not bytes: 255 Cyrillic letters fit.
    const std::string cyrillic = [] {
        std::string s;
        // д takes two bytes in UTF-8, so the text is 510 bytes and still fits.
        for (int i = 0; i < 255; ++i) s += "д";
        return s;
    }();
    source.Set(LocaleItem::LongDate, cyrillic);
    EXPECT_EQ(ReadLocaleDateSettingsFrom(source).LongDatePattern, cyrillic);
}

TEST(LocaleSettings, EmptyOrFailingNamesFallBackToEnglish) {
    TableLocaleSource source = RussianLocale();
    // Item numbers are consecutive, so MonthName1 + 2 is the third month.
    source.Set(LocaleItem::MonthName1 + 2, "");          // March
    source.Remove(LocaleItem::AbbrevMonthName1 + 11);    // December
    // DayName1 is Monday in the locale's numbering, so + 6 is Sunday, stored at index 0 of the
    // Sunday-first record.
    source.Remove(LocaleItem::DayName1 + 6);             // Sunday
    source.Set(LocaleItem::AbbrevDayName1, "");          // Monday
    source.Set(LocaleItem::DayName1 + 5, "");            // Saturday
    const LocaleDateSettingsRecord r = ReadLocaleDateSettingsFrom(source);
    // Each name falls back on its own; the next month, April, stays Russian.
    EXPECT_EQ(r.MonthFullNames[2], "March");
    EXPECT_EQ(r.MonthFullNames[3], "апрель");
    EXPECT_EQ(r.MonthAbbreviations[11], "Dec");
    EXPECT_EQ(r.MonthAbbreviations[10], "ноя");
    EXPECT_EQ(r.DayFullNames[0], "Sunday");
    EXPECT_EQ(r.DayFullNames[1], "понедельник");
    // DayName1 + 5, Saturday, lands at index 6.
    EXPECT_EQ(r.DayFullNames[6], "Saturday");
    // AbbrevDayName1, Monday, lands at index 1.
    EXPECT_EQ(r.DayAbbreviations[1], "Mon");
    EXPECT_EQ(r.DayAbbreviations[0], "Вс");
}

// Three answers for the clock settings, where an empty optional means the query fails, and the two
// expected patterns.
struct TimePatternCase {
    std::optional<std::string> leading_zero, time_format, marker_position;
    const char* short_pattern;
    const char* long_pattern;
};

class TimePatterns : public testing::TestWithParam<TimePatternCase> {};

TEST_P(TimePatterns, AreBuiltFromTheClockSettings) {
    const TimePatternCase& c = GetParam();
    TableLocaleSource source = EnglishLocale();
    // Sets the item to the answer, or removes it so the query fails.
    const auto put = [&](LocaleItem item, const std::optional<std::string>& value) {
        if (value) source.Set(item, *value); else source.Remove(item);
    };
    put(LocaleItem::HourLeadingZero, c.leading_zero);
    put(LocaleItem::TimeFormat, c.time_format);
    put(LocaleItem::TimeMarkerPosition, c.marker_position);
    const LocaleDateSettingsRecord r = ReadLocaleDateSettingsFrom(source);
    EXPECT_EQ(r.ShortTimePattern, c.short_pattern);
    EXPECT_EQ(r.LongTimePattern, c.long_pattern);
}

// An empty optional: the query fails.
const std::optional<std::string> kFails;

// A leading-zero value of 0 gives h and a nonzero one gives hh; a time format of 1 drops the
// marker; a marker position of 1 puts AMPM in front. In the last case the failing time format
// counts as 0, so the marker appears, in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimePatterns,
    testing::Values(
        TimePatternCase{"0", "1", "0", "h:mm", "h:mm:ss"},
        TimePatternCase{"1", "1", "0", "hh:mm", "hh:mm:ss"},
        TimePatternCase{"2", "1", "0", "hh:mm", "hh:mm:ss"},
        TimePatternCase{"0", "0", "0", "h:mm AMPM", "h:mm:ss AMPM"},
        TimePatternCase{"1", "0", "0", "hh:mm AMPM", "hh:mm:ss AMPM"},
        TimePatternCase{"0", "0", "1", "AMPM h:mm", "AMPM h:mm:ss"},
        TimePatternCase{"1", "0", "1", "AMPM hh:mm", "AMPM hh:mm:ss"},
        // No marker at all on the 24-hour clock, wherever it would go.
        TimePatternCase{"0", "1", "1", "h:mm", "h:mm:ss"},
        // Failing queries and answers that are no number count as 0.
        TimePatternCase{kFails, kFails, kFails, "h:mm AMPM", "h:mm:ss AMPM"},
        TimePatternCase{"x", "yes", "front", "h:mm AMPM", "h:mm:ss AMPM"},
        TimePatternCase{"", "", "", "h:mm AMPM", "h:mm:ss AMPM"},
        TimePatternCase{"1", kFails, "1", "AMPM hh:mm", "AMPM hh:mm:ss"}));

}  // namespace
}  // namespace orv
