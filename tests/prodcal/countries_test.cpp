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
#include "day_by_day.h"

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

// The days off the yearly decrees moved from a weekday: the law's moved day
// off for a holiday on a weekend, moved on again. The table writes them
// without a source (it names only a Saturday or Sunday).
struct WeekdayMove {
    Country country;
    TDateTime to, from;
};
const WeekdayMove kWeekdayMoves[] = {
    {Country::kKazakhstan, D(2020, 5, 8), D(2020, 5, 11)},  // 9 May a Saturday
};

// Every year of each table is the law of that year with the yearly moves
// and, in Kazakhstan, the first day of Kurban ait: a Saturday or Sunday made
// working ("рабочий", or "короткий" when the day off moved from it was a
// shortened day: the hour goes with the day) whose day off moved onto an
// ordinary or shortened weekday ("перенос с" it), and the moves of
// kWeekdayMoves. Nothing else differs. The law of each year is today's,
// Kazakhstan's before 2022 aside: 1 and 17 December were holidays then and
// 25 October was not (the law of 29.09.2022).
TEST(CountryCalendars, TableYearsAreTheLawWithTheYearlyMoves) {
    for (const Country country : kNewCountries) {
        const TableText table = ReadCalendarTable(BuiltInTableText(country));
        ASSERT_TRUE(table.Taken()) << table.ErrorText();
        for (const TableYear& y : table.years) {
            SCOPED_TRACE(testing::Message() << CountryCode(country) << " " << y.year);
            std::vector<Holiday> holidays = LawHolidays(country, y.year, true);
            int kurban_ait = 0;
            for (const TableDay& d : y.days) {
                if (d.kind == DayKind::kHoliday && d.note == kKurbanAit) {
                    holidays.push_back({Day(D(y.year, d.month, d.day)), d.note, false});
                    ++kurban_ait;
                }
            }
            EXPECT_EQ(kurban_ait, country == Country::kKazakhstan ? 1 : 0);
            LawYear law(y.year, holidays, Shortens(country));

            const auto line_of = [&](std::int32_t day) -> const TableDay* {
                for (const TableDay& d : y.days) {
                    if (Day(D(y.year, d.month, d.day)) == day) return &d;
                }
                return nullptr;
            };
            int moves = 0;
            for (const TableDay& d : y.days) {
                if (d.kind != DayKind::kMovedDayOff) continue;
                const std::int32_t to = Day(D(y.year, d.month, d.day));
                if (!d.moved_from) {
                    const auto known = std::find_if(std::begin(kWeekdayMoves), std::end(kWeekdayMoves),
                                                    [&](const WeekdayMove& m) { return m.country == country && Day(m.to) == to; });
                    ASSERT_NE(known, std::end(kWeekdayMoves)) << DateText(to) << ": moved from where?";
                    const std::int32_t from = Day(known->from);
                    ASSERT_EQ(law.At(from).kind, DayKind::kMovedDayOff) << DateText(from);
                    ASSERT_EQ(law.At(to).kind, DayKind::kOrdinary) << DateText(to);
                    law.At(law.At(from).moved_from).moved_to = 0;
                    law.At(from) = {};
                    law.At(to) = {DayKind::kMovedDayOff, "", 0};
                    ++moves;
                    continue;
                }
                const std::int32_t from = Day(*d.moved_from);
                const TableDay* source = line_of(from);
                if (source != nullptr && source->kind == DayKind::kHoliday) continue;  // the law's own move
                ASSERT_TRUE(source != nullptr &&
                            (source->kind == DayKind::kWorkingWeekend || source->kind == DayKind::kShort))
                    << DateText(to) << " moved from " << DateText(from);
                ASSERT_EQ(law.At(from).kind, DayKind::kWeekend) << DateText(from);
                const DayKind before = law.At(to).kind;
                ASSERT_TRUE(before == DayKind::kOrdinary || before == DayKind::kShort) << DateText(to);
                law.At(from) = {before == DayKind::kShort ? DayKind::kShort : DayKind::kWorkingWeekend, "", 0, to};
                law.At(to) = {DayKind::kMovedDayOff, "", from};
                ++moves;
            }
            // Every Saturday or Sunday made working gave its day off to a weekday.
            for (const TableDay& d : y.days) {
                const std::int32_t day = Day(D(y.year, d.month, d.day));
                if (Weekend(day) && (d.kind == DayKind::kWorkingWeekend || d.kind == DayKind::kShort)) {
                    EXPECT_NE(law.At(day).moved_to, 0) << DateText(day) << " made working for nothing";
                }
            }
            ExpectYear(BuiltIn(country), law, true);
            if (y.year == 2027) {
                EXPECT_EQ(moves, 0) << "the draft has the standing rules only";
            }
        }
    }
}

// The drafts of 2027 are the standing rules (and Kurban ait on its expected
// date): Radunitsa 11.05.2027, the 10th shortened.
TEST(CountryCalendars, DraftYearsAreTheStandingRules) {
    EXPECT_EQ(BuiltIn(Country::kBelarus).Describe(D(2027, 5, 11)).tooltip, "Радуница");
    EXPECT_EQ(BuiltIn(Country::kBelarus).Describe(D(2027, 5, 10)).kind, DayKind::kShort);
    EXPECT_EQ(BuiltIn(Country::kKazakhstan).Describe(D(2027, 5, 16)).tooltip, kKurbanAit);
    for (const Country country : kNewCountries) {
        SCOPED_TRACE(CountryCode(country));
        const DayCount table = BuiltIn(country).Count(D(2027, 1, 1), D(2027, 12, 31));
        const DayCount rules = RulesAlone(country).Count(D(2027, 1, 1), D(2027, 12, 31));
        EXPECT_EQ(table.working_days, rules.working_days);  // 16.05.2027, Kurban ait, is a Sunday
        EXPECT_EQ(table.working_hours, rules.working_hours);
    }
    EXPECT_EQ(BuiltIn(Country::kBelarus).Count(D(2027, 1, 1), D(2027, 12, 31)).working_hours, 2050);
    EXPECT_EQ(BuiltIn(Country::kKazakhstan).Count(D(2027, 1, 1), D(2027, 12, 31)).working_days, 247);
}

// Kazakhstan's rule years lack Kurban ait: a count says so whenever it
// counted one of them. Russia's and Belarus's rules know every holiday.
TEST(CountryCalendars, ACountOverKazakhRuleYearsLacksKurbanAit) {
    const struct {
        Country country;
        TDateTime a, b;
        bool feast_unknown;
    } cases[] = {
        {Country::kKazakhstan, D(2015, 1, 1), D(2027, 12, 31), false},
        {Country::kKazakhstan, D(2026, 6, 1), D(2026, 6, 1), false},
        {Country::kKazakhstan, D(2027, 12, 31), D(2028, 1, 1), true},
        {Country::kKazakhstan, D(2014, 12, 31), D(2015, 1, 1), true},
        {Country::kKazakhstan, D(2030, 1, 1), D(2030, 1, 1), true},  // wherever in the year the feast is
        {Country::kKazakhstan, D(1, 1, 1), D(9999, 12, 31), true},
        {Country::kBelarus, D(1, 1, 1), D(9999, 12, 31), false},
        {Country::kRussia, D(1, 1, 1), D(9999, 12, 31), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CountryCode(c.country) << " " << DateText(Day(c.a)) << " " << DateText(Day(c.b)));
        const DayCount count = BuiltIn(c.country).Count(c.b, c.a);
        EXPECT_EQ(count.feast_unknown, c.feast_unknown);
        EXPECT_EQ(count.feast_unknown, c.country == Country::kKazakhstan && !count.years_by_rules.empty());
    }
    EXPECT_TRUE(RulesAlone(Country::kKazakhstan).Count(D(2024, 6, 16), D(2024, 6, 16)).feast_unknown);
    EXPECT_EQ(RulesAlone(Country::kKazakhstan).Count(D(2024, 6, 16), D(2024, 6, 16)).years_by_rules,
              (std::vector<YearRange>{{2024, 2024}}));
    EXPECT_TRUE(RulesAlone(Country::kKazakhstan).TableYears().empty());
}

// Random ranges within and across the edges of each table (from rule years
// into table years and out again), the whole calendar and single days;
// then the n-th and the next working day from random bases around the
// table, walked day by day.
TEST(CountryCalendars, CountsAndShiftsAgreeWithTheDayByDayCount) {
    const std::int32_t first = Day(D(1, 1, 1)), last = Day(D(9999, 12, 31));
    for (const Country country : kNewCountries) {
        SCOPED_TRACE(CountryCode(country));
        const ProductionCalendar& calendar = BuiltIn(country);
        const DayByDay model(calendar);
        std::mt19937 random(20270511 + static_cast<unsigned>(country));
        const auto uniform = [&](std::int32_t low, std::int32_t high) {
            return std::uniform_int_distribution<std::int32_t>(low, high)(random);
        };
        const std::int32_t table_first = Day(D(2015, 1, 1)), table_last = Day(D(2027, 12, 31));
        const auto around = [&](std::int32_t centre, std::int32_t spread) {
            return std::clamp(centre + uniform(-spread, spread), first, last);
        };
        for (int i = 0; i < 12000; ++i) {
            std::int32_t a = 0, b = 0;
            switch (i % 6) {
            case 0: a = uniform(first, last), b = uniform(first, last); break;
            case 1: a = around(table_first, 500), b = around(table_last, 500); break;
            case 2: a = around(table_first, 60), b = around(table_first, 60); break;
            case 3: a = around(table_last, 60), b = around(table_last, 60); break;
            case 4: a = around(table_first, 4000), b = around(table_last, 4000); break;
            case 5: a = b = around(table_first, 6000); break;
            }
            const std::int32_t low = std::min(a, b), high = std::max(a, b);
            const DayCount count = calendar.Count(a, b);
            ASSERT_EQ(count.working_days, model.Work(low, high)) << DateText(a) << " " << DateText(b);
            ASSERT_EQ(count.working_hours, model.Hours(low, high)) << DateText(a) << " " << DateText(b);
            ASSERT_EQ(count.working_days + count.days_off, high - low + 1);
            const bool outside = SplitDate(low).year < 2015 || SplitDate(high).year > 2027;
            ASSERT_EQ(count.years_by_rules.empty(), !outside) << DateText(a) << " " << DateText(b);
        }
        for (int i = 0; i < 12000; ++i) {
            const std::int32_t base = around(i % 2 ? table_first : table_last, 800);
            const std::int32_t n = uniform(-600, 600);
            const std::int32_t result = Day(calendar.AddWorkingDays(base, n));
            SCOPED_TRACE(testing::Message() << DateText(base) << " + " << n << " = " << DateText(result));
            if (n == 0) {
                ASSERT_EQ(result, base);
            } else {
                ASSERT_TRUE(calendar.Describe(result).working);
                ASSERT_EQ(n > 0 ? model.Work(base + 1, result) : -model.Work(result, base - 1), n);
            }
            // The next working day: the first day from base on, one by one, that is working.
            std::int32_t next = base;
            while (!calendar.Describe(next).working) ++next;
            ASSERT_EQ(Day(calendar.NextWorkingDay(base)), next);
        }
    }
}

// Shifts over the tables' own days, worked out from the tables by hand.
TEST(CountryCalendars, AddsWorkingDaysOverTheTables) {
    const struct {
        Country country;
        TDateTime base;
        std::int32_t n;
        TDateTime expected;
    } cases[] = {
        // 20.12.2025 a working Saturday, 24 December shortened, 25 December
        // Christmas, 26 December moved from the 20th.
        {Country::kBelarus, D(2025, 12, 19), 1, D(2025, 12, 20)},
        {Country::kBelarus, D(2025, 12, 24), 1, D(2025, 12, 29)},
        {Country::kBelarus, D(2025, 12, 29), -2, D(2025, 12, 23)},
        // 2 January a holiday (from 2020), 6 January moved from the 11th, 7 January Christmas.
        {Country::kBelarus, D(2024, 12, 31), 1, D(2025, 1, 3)},
        {Country::kBelarus, D(2025, 1, 3), 1, D(2025, 1, 8)},
        // 21 to 23 March 2026 Nauryz on Saturday to Monday, 24 and 25 March moved.
        {Country::kKazakhstan, D(2026, 3, 20), 1, D(2026, 3, 26)},
        {Country::kKazakhstan, D(2026, 3, 26), -1, D(2026, 3, 20)},
        // 8 May 2020 moved from Monday 11 May: 11 May is working.
        {Country::kKazakhstan, D(2020, 5, 6), 1, D(2020, 5, 11)},
        // Kurban ait 27.05.2026, a Wednesday.
        {Country::kKazakhstan, D(2026, 5, 26), 1, D(2026, 5, 28)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CountryCode(c.country) << " " << DateText(Day(c.base)) << " + " << c.n);
        EXPECT_EQ(BuiltIn(c.country).AddWorkingDays(c.base, c.n), c.expected);
    }
    EXPECT_EQ(BuiltIn(Country::kKazakhstan).NextWorkingDay(D(2026, 3, 21)), D(2026, 3, 26));
    EXPECT_EQ(BuiltIn(Country::kBelarus).NextWorkingDay(D(2025, 12, 20)), D(2025, 12, 20));
}

TEST(CountryCalendars, TableDaysInTheCountrysWords) {
    const struct {
        Country country;
        TDateTime date;
        DayKind kind;
        int hours;
        const char* tooltip;
    } cases[] = {
        {Country::kBelarus, D(2025, 4, 26), DayKind::kShort, 7,
         "Сокращённый рабочий день (рабочая суббота, выходной перенесён на 28.04.2025)"},
        {Country::kBelarus, D(2025, 4, 28), DayKind::kMovedDayOff, 0, "Перенесённый выходной (с 26.04.2025)"},
        {Country::kBelarus, D(2025, 4, 29), DayKind::kHoliday, 0, "Радуница"},
        {Country::kBelarus, D(2025, 7, 12), DayKind::kWorkingWeekend, 8,
         "Рабочая суббота (выходной перенесён на 04.07.2025)"},
        {Country::kBelarus, D(2026, 7, 3), DayKind::kHoliday, 0,
         "День Независимости Республики Беларусь (День Республики)"},
        {Country::kKazakhstan, D(2026, 3, 22), DayKind::kHoliday, 0,
         "Наурыз мейрамы (выходной перенесён на 25.03.2026)"},
        {Country::kKazakhstan, D(2020, 5, 8), DayKind::kMovedDayOff, 0, "Перенесённый выходной"},
        {Country::kKazakhstan, D(2020, 5, 9), DayKind::kHoliday, 0, "День Победы"},
        {Country::kKazakhstan, D(2020, 5, 11), DayKind::kOrdinary, 8, ""},
        {Country::kKazakhstan, D(2024, 6, 16), DayKind::kHoliday, 0, "Курбан айт (первый день)"},
        {Country::kKazakhstan, D(2024, 6, 17), DayKind::kOrdinary, 8, ""},
        {Country::kKazakhstan, D(2018, 12, 1), DayKind::kHoliday, 0,
         "День Первого Президента Республики Казахстан (выходной перенесён на 03.12.2018)"},
        {Country::kKazakhstan, D(2021, 10, 25), DayKind::kOrdinary, 8, ""},  // not yet a holiday
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CountryCode(c.country) << " " << DateText(Day(c.date)));
        const DayInfo info = BuiltIn(c.country).Describe(c.date);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.hours, c.hours);
        EXPECT_EQ(info.tooltip, c.tooltip);
        EXPECT_TRUE(info.from_table);
    }
}

}  // namespace
}  // namespace orv::prodcal
