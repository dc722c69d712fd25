// The countries: their codes (kept in the settings file), names and user's
// files, each country's built-in table, and Orthodox Easter, on which
// Belarus's Radunitsa depends.
#include "prodcal/country.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "prodcal/production_calendar.h"
#include "support/expect_error.h"

namespace orv::prodcal {
namespace {

TDateTime D(int y, int m, int d) { return MakeDate(y, m, d); }

TEST(Country, CodesNamesAndFilesOfEachCountry) {
    const struct {
        Country country;
        const char* code;
        const char* name;
        const char* file;
    } cases[] = {
        {Country::kRussia, "ru", "Россия", "production-calendar.txt"},
        {Country::kBelarus, "by", "Беларусь", "production-calendar-by.txt"},
        {Country::kKazakhstan, "kz", "Казахстан", "production-calendar-kz.txt"},
    };
    ASSERT_EQ(std::size(kCountries), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.code);
        EXPECT_EQ(kCountries[i], c.country);
        EXPECT_EQ(CountryCode(c.country), c.code);
        EXPECT_EQ(CountryFromCode(c.code), c.country);
        EXPECT_EQ(CountryName(c.country), c.name);
        EXPECT_EQ(UserFileName(c.country), c.file);
    }
    EXPECT_EQ(UserFileName(Country::kRussia), kUserFileName);
}

TEST(Country, CodesAreTakenInEitherCaseAndNothingElse) {
    const struct {
        const char* code;
        std::optional<Country> country;
    } cases[] = {
        {"RU", Country::kRussia},  {"By", Country::kBelarus}, {"kZ", Country::kKazakhstan},
        {"", std::nullopt},        {" ru", std::nullopt},     {"ru ", std::nullopt},
        {"r", std::nullopt},       {"rus", std::nullopt},     {"ua", std::nullopt},
        {"Россия", std::nullopt},  {"k\tz", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CountryFromCode(c.code), c.country) << c.code;
    EXPECT_EQ(CountryFromCode(std::string_view("by\0", 3)), std::nullopt);
}

// Each country's table is compiled in whole, its own, and read by the
// calendar of that country; the default calendar is Russia's.
TEST(Country, EachCountryHasItsOwnBuiltInTable) {
    const struct {
        Country country;
        int first, last;
        const char* first_line;
    } cases[] = {
        {Country::kRussia, 2013, 2027, "# Производственный календарь России"},
        {Country::kBelarus, 2015, 2027, "# Производственный календарь Беларуси"},
        {Country::kKazakhstan, 2015, 2027, "# Производственный календарь Казахстана"},
    };
    std::set<std::string_view> texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(CountryCode(c.country));
        const std::string_view text = BuiltInTableText(c.country);
        EXPECT_TRUE(text.starts_with(c.first_line));
        texts.insert(text);
        const TableText t = ReadCalendarTable(text);
        ASSERT_TRUE(t.Taken()) << t.ErrorText();
        ASSERT_EQ(t.years.size(), static_cast<std::size_t>(c.last - c.first + 1));
        for (std::size_t i = 0; i < t.years.size(); ++i) EXPECT_EQ(t.years[i].year, c.first + static_cast<int>(i));
        const ProductionCalendar calendar(c.country);
        EXPECT_EQ(calendar.GetCountry(), c.country);
        EXPECT_EQ(calendar.TableYears(), (std::vector<YearRange>{{c.first, c.last}}));
        EXPECT_FALSE(calendar.UserFile().has_value());
    }
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_EQ(BuiltInTableText(), BuiltInTableText(Country::kRussia));
    EXPECT_EQ(ProductionCalendar().GetCountry(), Country::kRussia);
    EXPECT_EQ(ProductionCalendar({}, FilePath()).GetCountry(), Country::kRussia);
}

// Orthodox Easter, 1900 to 2100, as month * 100 + day of the Gregorian
// calendar: worked out by the Julian computus of Meeus and by Gauss's, each
// with its own conversion to the Gregorian calendar (Julian day numbers, and
// the centuries' difference), which agree for all the years 1 to 9999; the
// well-known years among them checked against the churches' calendars
// (2000-04-30, 2010-04-04, 2013-05-05, 2016-05-01, 2021-05-02, 2024-05-05,
// 2025-04-20, 2026-04-12, 2027-05-02).
constexpr int kEaster1900[] = {
    422, 414, 427, 419, 410, 430, 415, 505, 426, 411,  // 1900-1909
    501, 423, 407, 427, 419, 404, 423, 415, 505, 420,  // 1910-1919
    411, 501, 416, 408, 427, 419, 502, 424, 415, 505,  // 1920-1929
    420, 412, 501, 416, 408, 428, 412, 502, 424, 409,  // 1930-1939
    428, 420, 405, 425, 416, 506, 421, 413, 502, 424,  // 1940-1949
    409, 429, 420, 405, 425, 417, 506, 421, 413, 503,  // 1950-1959
    417, 409, 429, 414, 503, 425, 410, 430, 421, 413,  // 1960-1969
    426, 418, 409, 429, 414, 504, 425, 410, 430, 422,  // 1970-1979
    406, 426, 418, 508, 422, 414, 504, 419, 410, 430,  // 1980-1989
    415, 407, 426, 418, 501, 423, 414, 427, 419, 411,  // 1990-1999
    430, 415, 505, 427, 411, 501, 423, 408, 427, 419,  // 2000-2009
    404, 424, 415, 505, 420, 412, 501, 416, 408, 428,  // 2010-2019
    419, 502, 424, 416, 505, 420, 412, 502, 416, 408,  // 2020-2029
    428, 413, 502, 424, 409, 429, 420, 405, 425, 417,  // 2030-2039
    506, 421, 413, 503, 424, 409, 429, 421, 405, 425,  // 2040-2049
    417, 507, 421, 413, 503, 418, 409, 429, 414, 504,  // 2050-2059
    425, 410, 430, 422, 413, 426, 418, 410, 429, 414,  // 2060-2069
    504, 419, 410, 430, 422, 407, 426, 418, 508, 423,  // 2070-2079
    414, 504, 419, 411, 430, 415, 407, 427, 418, 501,  // 2080-2089
    423, 408, 427, 419, 411, 424, 415, 505, 427, 412,  // 2090-2099
    502,                                               // 2100
};

TEST(OrthodoxEaster, KnownDatesOf1900To2100) {
    static_assert(std::size(kEaster1900) == 201);
    for (int year = 1900; year <= 2100; ++year) {
        const int date = kEaster1900[year - 1900];
        EXPECT_EQ(OrthodoxEaster(year), D(year, date / 100, date % 100)) << year;
    }
    EXPECT_EQ(OrthodoxEaster(2024), D(2024, 5, 5));
    EXPECT_EQ(OrthodoxEaster(2025), D(2025, 4, 20));
    EXPECT_EQ(OrthodoxEaster(2026), D(2026, 4, 12));
    EXPECT_EQ(OrthodoxEaster(2027), D(2027, 5, 2));
}

// Every year of the calendar, by Gauss's form of the Julian computus and a
// conversion through Julian day numbers (no centuries' difference): a Sunday
// from 22 March to 25 April of the Julian calendar.
TEST(OrthodoxEaster, EveryYearAgreesWithGaussAndJulianDayNumbers) {
    for (int year = 1; year <= 9999; ++year) {
        const int a = year % 19, b = year % 4, c = year % 7;
        const int d = (19 * a + 15) % 30;
        const int e = (2 * b + 4 * c + 6 * d + 6) % 7;
        const int march_day = 22 + d + e;  // may run into April
        // The Julian day number of 1 March of the Julian year (noon), then
        // the TDateTime day of that number (30 December 1899 is 2415019).
        const std::int64_t y = year + 4800;
        const std::int64_t march_1 = 1 + 365 * y + y / 4 - 32083;
        const auto expected = static_cast<TDateTime>(march_1 + march_day - 1 - 2415019);
        ASSERT_EQ(OrthodoxEaster(year), expected) << year;
        ASSERT_EQ(WeekdayOf(expected), 0) << year;
    }
    EXPECT_THROW(OrthodoxEaster(0), EConvertError);
    EXPECT_THROW(OrthodoxEaster(10000), EConvertError);
}

}  // namespace
}  // namespace orv::prodcal
