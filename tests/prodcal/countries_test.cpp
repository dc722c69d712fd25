// The production calendars of Belarus and Kazakhstan: their tables against
// the checked yearly figures, their standing rules against the law's text
// worked out day by day, the tables as the law plus the yearly moves, and
// counts and shifts against a day-by-day count around the tables' edges.
// (Russia's: production_calendar_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dateengine/errors.h"
#include "prodcal/production_calendar.h"
#include "support/expect_error.h"

namespace orv::prodcal {
namespace {

TDateTime D(int y, int m, int d) { return MakeDate(y, m, d); }
std::int32_t Day(TDateTime date) { return static_cast<std::int32_t>(date); }
bool Weekend(std::int32_t day) { return WeekdayOf(day) == 0 || WeekdayOf(day) == 6; }

std::string DateText(std::int32_t day) {
    const DateParts p = SplitDate(day);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", p.day, p.month, p.year);
    return text;
}

const ProductionCalendar& BuiltIn(Country country) {
    static const ProductionCalendar calendars[] = {ProductionCalendar(Country::kRussia),
                                                   ProductionCalendar(Country::kBelarus),
                                                   ProductionCalendar(Country::kKazakhstan)};
    return calendars[static_cast<std::size_t>(country)];
}

const ProductionCalendar& RulesAlone(Country country) {
    static const ProductionCalendar calendars[] = {ProductionCalendar::StandingRules(Country::kRussia),
                                                   ProductionCalendar::StandingRules(Country::kBelarus),
                                                   ProductionCalendar::StandingRules(Country::kKazakhstan)};
    return calendars[static_cast<std::size_t>(country)];
}

constexpr Country kNewCountries[] = {Country::kBelarus, Country::kKazakhstan};
constexpr char kKurbanAit[] = "Курбан айт (первый день)";

// The yearly figures the tables' sources were checked against. Belarus: the
// Ministry of Labour's norm of working time of a 40-hour week, every year of
// 2015 to 2026 (all checked, as the facts' header says). Kazakhstan: the
// Ministry's balance of working time, 8 hours on every working day: 2019;
// 2022 after the law of that year (published 245 before it); 2024 after
// Kurban ait moved to Sunday 16 June (248 before); 2026 after the new
// Constitution (246 before). The drafts of 2027 are checked by the rules below.
TEST(CountryCalendars, TableYearsHaveTheCheckedFigures) {
    const struct {
        Country country;
        int year, days, hours;
    } figures[] = {
        {Country::kBelarus, 2015, 255, 2032},    {Country::kBelarus, 2016, 255, 2038},
        {Country::kBelarus, 2017, 253, 2019},    {Country::kBelarus, 2018, 253, 2016},
        {Country::kBelarus, 2019, 252, 2008},    {Country::kBelarus, 2020, 255, 2032},
        {Country::kBelarus, 2021, 257, 2050},    {Country::kBelarus, 2022, 255, 2037},
        {Country::kBelarus, 2023, 252, 2011},    {Country::kBelarus, 2024, 253, 2016},
        {Country::kBelarus, 2025, 252, 2007},    {Country::kBelarus, 2026, 254, 2024},
        {Country::kKazakhstan, 2019, 246, 1968}, {Country::kKazakhstan, 2022, 246, 1968},
        {Country::kKazakhstan, 2024, 249, 1992}, {Country::kKazakhstan, 2026, 247, 1976},
    };
    for (const auto& f : figures) {
        SCOPED_TRACE(testing::Message() << CountryCode(f.country) << " " << f.year);
        const DayCount c = BuiltIn(f.country).Count(D(f.year, 12, 31), D(f.year, 1, 1));
        EXPECT_EQ(c.working_days, f.days);
        EXPECT_EQ(c.working_hours, f.hours);
        EXPECT_EQ(c.days_off, (YearIsLeap(f.year) ? 366 : 365) - f.days);
        EXPECT_TRUE(c.years_by_rules.empty());
        EXPECT_FALSE(c.feast_unknown);
    }
}

// --- The law's text, day by day -------------------------------------------

struct Holiday {
    std::int32_t day;
    std::string name;
    bool moves;  // on a Saturday or Sunday it moves a day off to the next working day
};

// The holidays in force in a year. Kazakhstan's law until 2021 (then_law)
// had 1 and 17 December and not 25 October.
std::vector<Holiday> LawHolidays(Country country, int year, bool then_law = false) {
    std::vector<Holiday> h;
    const auto add = [&](int month, int day, const char* name, bool moves) {
        h.push_back({Day(D(year, month, day)), name, moves});
    };
    switch (country) {
    case Country::kRussia:
        for (int day = 1; day <= 8; ++day) add(1, day, day == 7 ? "Рождество Христово" : "Новогодние каникулы", false);
        add(2, 23, "День защитника Отечества", true);
        add(3, 8, "Международный женский день", true);
        add(5, 1, "Праздник Весны и Труда", true);
        add(5, 9, "День Победы", true);
        add(6, 12, "День России", true);
        add(11, 4, "День народного единства", true);
        break;
    case Country::kBelarus:
        add(1, 1, "Новый год", false);
        if (year >= 2020) add(1, 2, "Новый год", false);
        add(1, 7, "Рождество Христово (православное)", false);
        add(3, 8, "День женщин", false);
        add(5, 1, "Праздник труда", false);
        add(5, 9, "День Победы", false);
        add(7, 3, "День Независимости Республики Беларусь (День Республики)", false);
        add(11, 7, "День Октябрьской революции", false);
        add(12, 25, "Рождество Христово (католическое)", false);
        h.push_back({Day(OrthodoxEaster(year)) + 9, "Радуница", false});
        break;
    case Country::kKazakhstan:
        add(1, 1, "Новый год", true);
        add(1, 2, "Новый год", true);
        add(1, 7, "Православное Рождество", false);
        add(3, 8, "Международный женский день", true);
        if (year >= 2027) add(3, 15, "День Конституции Республики Казахстан", true);
        add(3, 21, "Наурыз мейрамы", true);
        add(3, 22, "Наурыз мейрамы", true);
        add(3, 23, "Наурыз мейрамы", true);
        add(5, 1, "Праздник единства народа Казахстана", true);
        add(5, 7, "День защитника Отечества", true);
        add(5, 9, "День Победы", true);
        add(7, 6, "День Столицы", true);
        if (year <= 2025) add(8, 30, "День Конституции Республики Казахстан", true);
        if (then_law && year <= 2021) {
            add(12, 1, "День Первого Президента Республики Казахстан", true);
        } else {
            add(10, 25, "День Республики", true);
        }
        add(12, 16, "День Независимости", true);
        if (then_law && year <= 2021) add(12, 17, "День Независимости", true);
        break;
    }
    return h;
}

// A day as expected, and the tooltip Describe gives such a day.
struct Expected {
    DayKind kind = DayKind::kOrdinary;
    std::string name;              // a holiday's
    std::int32_t moved_from = 0;   // a moved day off's source, 0 when unnamed
    std::int32_t moved_to = 0;     // where the day off of a holiday or working weekend day went
};

std::string Tooltip(const Expected& e, std::int32_t day) {
    const std::string to = e.moved_to ? "выходной перенесён на " + DateText(e.moved_to) : "";
    const std::string weekend_work = WeekdayOf(day) == 6 ? "рабочая суббота" : "рабочее воскресенье";
    switch (e.kind) {
    case DayKind::kHoliday:
        return e.name + (to.empty() ? "" : " (" + to + ")");
    case DayKind::kMovedDayOff:
        return "Перенесённый выходной" + (e.moved_from ? " (с " + DateText(e.moved_from) + ")" : "");
    case DayKind::kWorkingWeekend:
        return (WeekdayOf(day) == 6 ? "Рабочая суббота" : "Рабочее воскресенье") + (to.empty() ? "" : " (" + to + ")");
    case DayKind::kShort:
        if (!Weekend(day)) return "Сокращённый рабочий день";
        return "Сокращённый рабочий день (" + weekend_work + (to.empty() ? "" : ", " + to) + ")";
    default:
        return "";
    }
}

int Hours(DayKind kind) {
    return kind == DayKind::kOrdinary || kind == DayKind::kWorkingWeekend ? 8 : kind == DayKind::kShort ? 7 : 0;
}

// The year as the law makes it: the holidays (two on a day are one, with
// both names); for each that moves and falls on a Saturday or Sunday, in
// date order, the first weekday after it that is no holiday and no day moved
// before made a day off; and, where the law shortens, each weekday that is
// no holiday and no moved day and comes before a holiday (or is 31 December)
// an hour shorter.
struct LawYear {
    std::int32_t first;
    std::vector<Expected> days;

    LawYear(int year, const std::vector<Holiday>& holidays, bool shortens)
        : first(Day(D(year, 1, 1))), days(static_cast<std::size_t>(Day(D(year, 12, 31)) - first + 1)) {
        for (std::int32_t d = first; d < first + Length(); ++d) At(d).kind = Weekend(d) ? DayKind::kWeekend : DayKind::kOrdinary;
        std::vector<std::pair<std::int32_t, bool>> by_date;
        for (const Holiday& h : holidays) {
            Expected& e = At(h.day);
            if (e.kind == DayKind::kHoliday) {
                e.name += "; " + h.name;
            } else {
                e = {DayKind::kHoliday, h.name};
            }
            by_date.push_back({h.day, h.moves});
        }
        std::sort(by_date.begin(), by_date.end());
        for (const auto& [day, moves] : by_date) {
            if (!moves || !Weekend(day)) continue;
            std::int32_t d = day + 1;
            while (Weekend(d) || At(d).kind == DayKind::kHoliday || At(d).kind == DayKind::kMovedDayOff) ++d;
            At(d) = {DayKind::kMovedDayOff, "", day};
            At(day).moved_to = d;
        }
        if (!shortens) return;
        for (std::int32_t d = first; d < first + Length(); ++d) {
            const bool before_holiday = d + 1 == first + Length() || At(d + 1).kind == DayKind::kHoliday;
            if (At(d).kind == DayKind::kOrdinary && before_holiday) At(d).kind = DayKind::kShort;
        }
    }
    std::int32_t Length() const { return static_cast<std::int32_t>(days.size()); }
    Expected& At(std::int32_t day) { return days.at(static_cast<std::size_t>(day - first)); }
};

bool Shortens(Country country) { return country != Country::kKazakhstan; }

// Checks each day of a year as described against the expected one.
void ExpectYear(const ProductionCalendar& calendar, const LawYear& law, bool from_table) {
    for (std::int32_t d = law.first; d < law.first + law.Length(); ++d) {
        const Expected& e = law.days[static_cast<std::size_t>(d - law.first)];
        const DayInfo info = calendar.Describe(d);
        ASSERT_EQ(info.kind, e.kind) << DateText(d);
        ASSERT_EQ(info.hours, Hours(e.kind)) << DateText(d);
        ASSERT_EQ(info.working, info.hours > 0) << DateText(d);
        ASSERT_EQ(info.tooltip, Tooltip(e, d)) << DateText(d);
        ASSERT_EQ(info.from_table, from_table) << DateText(d);
    }
}

// The standing rules of every country (Russia's too) as the law's text has
// them, for the calendar of the rules alone and for every year the built-in
// table lacks: all of 1900 to 2100, every thirteenth year over the whole
// calendar, its ends, and the years where Radunitsa falls on 1 May (1900),
// 9 May (2000) or 3 July (8435).
TEST(CountryCalendars, RuleYearsKeepTheLaw) {
    std::vector<int> years = {1, 9999, 8435};
    for (int year = 1900; year <= 2100; ++year) years.push_back(year);
    for (int year = 13; year < 9999; year += 13) years.push_back(year);
    for (const Country country : kCountries) {
        SCOPED_TRACE(CountryCode(country));
        const std::vector<YearRange> table = BuiltIn(country).TableYears();
        for (const int year : years) {
            SCOPED_TRACE(year);
            const LawYear law(year, LawHolidays(country, year), Shortens(country));
            ExpectYear(RulesAlone(country), law, false);
            if (year < table.front().first || year > table.back().last) ExpectYear(BuiltIn(country), law, false);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(CountryCalendars, RuleYearsSpeakTheCountrysWords) {
    const struct {
        Country country;
        TDateTime date;
        DayKind kind;
        const char* tooltip;
    } cases[] = {
        {Country::kBelarus, D(2028, 4, 25), DayKind::kHoliday, "Радуница"},  // Easter 16 April 2028
        {Country::kBelarus, D(2028, 4, 24), DayKind::kShort, "Сокращённый рабочий день"},
        {Country::kBelarus, D(2028, 1, 2), DayKind::kHoliday, "Новый год"},  // a Sunday: nothing moved
        {Country::kBelarus, D(2028, 1, 3), DayKind::kOrdinary, ""},
        {Country::kBelarus, D(1900, 5, 1), DayKind::kHoliday, "Праздник труда; Радуница"},
        {Country::kBelarus, D(1900, 4, 30), DayKind::kShort, "Сокращённый рабочий день"},
        {Country::kBelarus, D(2000, 5, 9), DayKind::kHoliday, "День Победы; Радуница"},
        {Country::kBelarus, D(1999, 1, 2), DayKind::kWeekend, ""},  // before 2020, no holiday
        {Country::kKazakhstan, D(2028, 1, 1), DayKind::kHoliday, "Новый год (выходной перенесён на 03.01.2028)"},
        {Country::kKazakhstan, D(2028, 1, 4), DayKind::kMovedDayOff, "Перенесённый выходной (с 02.01.2028)"},
        {Country::kKazakhstan, D(2028, 3, 15), DayKind::kHoliday, "День Конституции Республики Казахстан"},
        {Country::kKazakhstan, D(2014, 8, 30), DayKind::kHoliday,
         "День Конституции Республики Казахстан (выходной перенесён на 01.09.2014)"},
        {Country::kKazakhstan, D(2037, 3, 21), DayKind::kHoliday,
         "Наурыз мейрамы (выходной перенесён на 24.03.2037)"},
        {Country::kKazakhstan, D(2037, 3, 25), DayKind::kMovedDayOff, "Перенесённый выходной (с 22.03.2037)"},
        // 7 January a Saturday moves nothing; 1 January a Sunday does.
        {Country::kKazakhstan, D(2034, 1, 7), DayKind::kHoliday, "Православное Рождество"},
        {Country::kKazakhstan, D(2034, 1, 9), DayKind::kOrdinary, ""},
        {Country::kKazakhstan, D(2034, 1, 3), DayKind::kMovedDayOff, "Перенесённый выходной (с 01.01.2034)"},
        {Country::kKazakhstan, D(2030, 1, 7), DayKind::kHoliday, "Православное Рождество"},  // a Monday
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CountryCode(c.country) << " " << DateText(Day(c.date)));
        const DayInfo info = BuiltIn(c.country).Describe(c.date);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.tooltip, c.tooltip);
        EXPECT_FALSE(info.from_table);
    }
}

}  // namespace
}  // namespace orv::prodcal
