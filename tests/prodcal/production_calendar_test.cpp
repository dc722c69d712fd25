// The production calendar: the official yearly norms, the days that trip
// counts up, the Labour Code's rules for the years outside the table, counts
// against a day-by-day count, and the n-th working day.
#include "prodcal/production_calendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "dateengine/errors.h"
#include "support/expect_error.h"
#include "day_by_day.h"

namespace orv::prodcal {
namespace {

TDateTime D(int y, int m, int d) { return MakeDate(y, m, d); }

std::int32_t Day(TDateTime date) { return static_cast<std::int32_t>(date); }

const ProductionCalendar& BuiltIn() {
    static const ProductionCalendar calendar;
    return calendar;
}

// The norms of working time of a 40-hour week the Ministry of Labour
// publishes for each year, and the year 2027 as its decree moves the days off.
TEST(ProductionCalendar, EveryYearOfTheTableHasItsOfficialNorm) {
    const struct {
        int year, days, hours;
    } norms[] = {
        {2013, 247, 1970}, {2014, 247, 1970}, {2015, 247, 1971}, {2016, 247, 1974}, {2017, 247, 1973},
        {2018, 247, 1970}, {2019, 247, 1970}, {2020, 248, 1979}, {2021, 247, 1972}, {2022, 247, 1973},
        {2023, 247, 1973}, {2024, 248, 1979}, {2025, 247, 1972}, {2026, 247, 1972},
        // 2027: 261 weekdays, 9 holidays on them, 6 days off moved onto
        // weekdays and 20 February a working Saturday: 247 days; shortened
        // 20 February, 30 April, 11 June and 3 November: 247 * 8 - 4 hours.
        {2027, 247, 1972},
    };
    EXPECT_EQ(BuiltIn().TableYears(), (std::vector<YearRange>{{2013, 2027}}));
    for (const auto& n : norms) {
        SCOPED_TRACE(n.year);
        const DayCount c = BuiltIn().Count(D(n.year, 1, 1), D(n.year, 12, 31));
        EXPECT_EQ(c.working_days, n.days);
        EXPECT_EQ(c.working_hours, n.hours);
        EXPECT_EQ(c.days_off, (YearIsLeap(n.year) ? 366 : 365) - n.days);
        EXPECT_TRUE(c.years_by_rules.empty());
    }
}

// Months whose official norms show the awkward days: decree days counted as
// working time, holidays on weekends, a Saturday made working and shortened,
// a day off moved from January to December.
TEST(ProductionCalendar, MonthsOfficialNorms) {
    const struct {
        int year, month, days, hours;
    } months[] = {
        {2020, 4, 22, 175},   // decree days throughout, 30 April a decree day before a holiday
        {2020, 5, 17, 135},   // 4, 5 and 11 May moved, 6 to 8 May decree days
        {2021, 11, 20, 159},  // 1 to 3 November decree days, 5 November moved
        {2022, 1, 16, 128},   // 1 and 2 January on a weekend, counted off once
        {2023, 1, 17, 136},   // 1 January on a Sunday, 7 and 8 January on a weekend
        {2024, 11, 21, 167},  // 2 November a working Saturday, shortened
        {2024, 12, 21, 168},  // 28 December a working Saturday, 30 and 31 December moved
        {2026, 12, 22, 176},  // 31 December moved from 4 January
        {2016, 2, 20, 159},   // 20 February a working Saturday, shortened; 22 February moved
    };
    for (const auto& m : months) {
        SCOPED_TRACE(testing::Message() << m.month << "." << m.year);
        const DayCount c = BuiltIn().Count(D(m.year, m.month, 1), D(m.year, m.month, MonthLength(m.year, m.month)));
        EXPECT_EQ(c.working_days, m.days);
        EXPECT_EQ(c.working_hours, m.hours);
    }
}

TEST(ProductionCalendar, DescribesTheTableDays) {
    const struct {
        TDateTime date;
        DayKind kind;
        bool working;
        int hours;
        const char* tooltip;
    } cases[] = {
        {D(2026, 2, 23), DayKind::kHoliday, false, 0, "День защитника Отечества"},
        {D(2026, 1, 3), DayKind::kHoliday, false, 0, "Новогодние каникулы (выходной перенесён на 09.01.2026)"},
        {D(2026, 1, 9), DayKind::kMovedDayOff, false, 0, "Перенесённый выходной (с 03.01.2026)"},
        // A day off moved far from its holiday, into the year's last day.
        {D(2026, 1, 4), DayKind::kHoliday, false, 0, "Новогодние каникулы (выходной перенесён на 31.12.2026)"},
        {D(2026, 12, 31), DayKind::kMovedDayOff, false, 0, "Перенесённый выходной (с 04.01.2026)"},
        {D(2013, 5, 2), DayKind::kMovedDayOff, false, 0, "Перенесённый выходной"},  // the source unnamed
        {D(2026, 4, 30), DayKind::kShort, true, 7, "Сокращённый рабочий день"},
        {D(2024, 11, 2), DayKind::kShort, true, 7,
         "Сокращённый рабочий день (рабочая суббота, выходной перенесён на 30.04.2024)"},
        {D(2024, 4, 27), DayKind::kWorkingWeekend, true, 8, "Рабочая суббота (выходной перенесён на 29.04.2024)"},
        {D(2024, 4, 30), DayKind::kMovedDayOff, false, 0, "Перенесённый выходной (с 02.11.2024)"},
        {D(2020, 3, 30), DayKind::kDecree, true, 8,
         "Нерабочая неделя: нерабочий день с сохранением заработной платы по указу Президента; в норме рабочего "
         "времени — рабочий день"},
        {D(2020, 4, 30), DayKind::kDecreeShort, true, 7,
         "Нерабочие дни: нерабочий день с сохранением заработной платы по указу Президента; в норме рабочего "
         "времени — сокращённый рабочий день"},
        {D(2020, 4, 4), DayKind::kDecree, false, 0, "Нерабочие дни: нерабочий день по указу Президента, выходной"},
        {D(2020, 7, 1), DayKind::kDecree, true, 8,
         "Общероссийское голосование по поправкам к Конституции России: нерабочий день с сохранением заработной "
         "платы по указу Президента; в норме рабочего времени — рабочий день"},
        {D(2026, 4, 29), DayKind::kOrdinary, true, 8, ""},
        {D(2026, 5, 2), DayKind::kWeekend, false, 0, ""},
        // The plain weekend days the data calls moved days off.
        {D(2013, 3, 10), DayKind::kWeekend, false, 0, ""},
        {D(2020, 5, 2), DayKind::kWeekend, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Day(c.date));
        const DayInfo info = BuiltIn().Describe(c.date);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.working, c.working);
        EXPECT_EQ(info.hours, c.hours);
        EXPECT_EQ(info.tooltip, c.tooltip);
        EXPECT_TRUE(info.from_table);
    }
}

// Every line of the table is described with its kind, the other days of its
// years by their weekday, and the hours follow the kind and the weekday.
TEST(ProductionCalendar, TheTableYearsAreTheTableLinesAndTheWeekdays) {
    const TableText table = ReadCalendarTable(BuiltInTableText());
    ASSERT_TRUE(table.Taken());
    for (const TableYear& y : table.years) {
        std::vector<const TableDay*> by_day(367, nullptr);
        for (const TableDay& d : y.days) by_day[Day(D(y.year, d.month, d.day)) - Day(D(y.year, 1, 1))] = &d;
        for (std::int32_t day = Day(D(y.year, 1, 1)); day <= Day(D(y.year, 12, 31)); ++day) {
            const TableDay* line = by_day[day - Day(D(y.year, 1, 1))];
            const bool weekend = WeekdayOf(day) == 0 || WeekdayOf(day) == 6;
            const DayInfo info = BuiltIn().Describe(day);
            SCOPED_TRACE(day);
            if (line == nullptr) {
                EXPECT_EQ(info.kind, weekend ? DayKind::kWeekend : DayKind::kOrdinary);
                EXPECT_EQ(info.hours, weekend ? 0 : 8);
                continue;
            }
            EXPECT_EQ(info.kind, line->kind);
            const int hours = line->kind == DayKind::kHoliday || line->kind == DayKind::kMovedDayOff ? 0
                              : line->kind == DayKind::kWorkingWeekend                              ? 8
                              : line->kind == DayKind::kShort                                       ? 7
                              : weekend                                                             ? 0
                              : line->kind == DayKind::kDecree                                      ? 8
                                                                                                    : 7;
            EXPECT_EQ(info.hours, hours);
            EXPECT_EQ(info.working, hours > 0);
            if (!line->note.empty()) {
                EXPECT_EQ(info.tooltip.rfind(line->note, 0), 0u) << info.tooltip;
            }
        }
    }
}

// Years outside the table, worked out by hand from art. 95 and 112.
TEST(ProductionCalendar, YearsOutsideTheTableFollowTheLabourCode) {
    const struct {
        int year, days, hours;
        std::vector<TDateTime> moved, shortened;
    } years[] = {
        // 1 January a Monday; 4 November a Sunday.
        {1, 249, 1986, {D(1, 11, 5)}, {D(1, 2, 22), D(1, 3, 7), D(1, 4, 30), D(1, 5, 8), D(1, 6, 11), D(1, 12, 31)}},
        // Leap, from a Sunday; 4 November a Sunday, 3 November a Saturday: no short day.
        {2012, 250, 1994, {D(2012, 11, 5)},
         {D(2012, 2, 22), D(2012, 3, 7), D(2012, 4, 30), D(2012, 5, 8), D(2012, 6, 11), D(2012, 12, 31)}},
        // 23 February a Saturday: Friday 22 February shortened, Monday 25 February off.
        {2030, 249, 1986, {D(2030, 2, 25)},
         {D(2030, 2, 22), D(2030, 3, 7), D(2030, 4, 30), D(2030, 5, 8), D(2030, 6, 11), D(2030, 12, 31)}},
        // 1 May and 12 June Saturdays, 9 May a Sunday, 8 March a Monday (no short day on the Sunday before).
        {9999, 249, 1987, {D(9999, 5, 3), D(9999, 5, 10), D(9999, 6, 14)},
         {D(9999, 2, 22), D(9999, 4, 30), D(9999, 6, 11), D(9999, 11, 3), D(9999, 12, 31)}},
    };
    for (const auto& y : years) {
        SCOPED_TRACE(y.year);
        const DayCount c = BuiltIn().Count(D(y.year, 1, 1), D(y.year, 12, 31));
        EXPECT_EQ(c.working_days, y.days);
        EXPECT_EQ(c.working_hours, y.hours);
        EXPECT_EQ(c.years_by_rules, (std::vector<YearRange>{{y.year, y.year}}));
        std::vector<TDateTime> moved, shortened;
        for (std::int32_t day = Day(D(y.year, 1, 1)); day <= Day(D(y.year, 12, 31)); ++day) {
            const DayInfo info = BuiltIn().Describe(day);
            EXPECT_FALSE(info.from_table);
            if (info.kind == DayKind::kMovedDayOff) moved.push_back(day);
            if (info.kind == DayKind::kShort) shortened.push_back(day);
        }
        EXPECT_EQ(moved, y.moved);
        EXPECT_EQ(shortened, y.shortened);
    }
    EXPECT_EQ(BuiltIn().Describe(D(2030, 2, 25)).tooltip, "Перенесённый выходной (с 23.02.2030)");
    EXPECT_EQ(BuiltIn().Describe(D(2030, 2, 23)).tooltip, "День защитника Отечества (выходной перенесён на 25.02.2030)");
    EXPECT_EQ(BuiltIn().Describe(D(2030, 1, 5)).tooltip, "Новогодние каникулы");  // January holidays move nothing
    EXPECT_EQ(BuiltIn().Describe(D(2030, 1, 7)).tooltip, "Рождество Христово");
    EXPECT_EQ(BuiltIn().Describe(D(2030, 2, 22)).tooltip, "Сокращённый рабочий день");
}

// Over a whole 400-year cycle of rule years, day by day from the law's text:
// the holidays of art. 112 with their names; for each one but January's on a
// Saturday or Sunday, the first weekday after it that is no holiday and no
// other moved day becomes a day off; a working day followed by a holiday
// (31 December by 1 January) is shortened; nothing else differs from the
// weekdays.
TEST(ProductionCalendar, RuleYearsOfAWholeCycleKeepTheLaw) {
    const struct {
        int month, day;
        const char* name;
    } holidays[] = {
        {1, 1, "Новогодние каникулы"},        {1, 2, "Новогодние каникулы"},   {1, 3, "Новогодние каникулы"},
        {1, 4, "Новогодние каникулы"},        {1, 5, "Новогодние каникулы"},   {1, 6, "Новогодние каникулы"},
        {1, 7, "Рождество Христово"},         {1, 8, "Новогодние каникулы"},   {2, 23, "День защитника Отечества"},
        {3, 8, "Международный женский день"}, {5, 1, "Праздник Весны и Труда"}, {5, 9, "День Победы"},
        {6, 12, "День России"},               {11, 4, "День народного единства"},
    };
    const auto weekend = [](std::int32_t day) { return WeekdayOf(day) == 0 || WeekdayOf(day) == 6; };
    for (int year = 2401; year <= 2800; ++year) {
        SCOPED_TRACE(year);
        std::vector<std::int32_t> holiday_days, moved;
        for (const auto& h : holidays) {
            const std::int32_t day = Day(D(year, h.month, h.day));
            holiday_days.push_back(day);
            const DayInfo info = BuiltIn().Describe(day);
            ASSERT_EQ(info.kind, DayKind::kHoliday);
            ASSERT_FALSE(info.working);
            ASSERT_EQ(info.tooltip.rfind(h.name, 0), 0u);
        }
        const auto is_holiday = [&](std::int32_t day) {
            return std::find(holiday_days.begin(), holiday_days.end(), day) != holiday_days.end();
        };
        for (std::size_t i = 8; i < holiday_days.size(); ++i) {
            if (!weekend(holiday_days[i])) continue;
            std::int32_t day = holiday_days[i] + 1;
            while (weekend(day) || is_holiday(day) || std::count(moved.begin(), moved.end(), day)) ++day;
            moved.push_back(day);
        }
        for (std::int32_t day = Day(D(year, 1, 1)); day <= Day(D(year, 12, 31)); ++day) {
            const DayInfo info = BuiltIn().Describe(day);
            if (is_holiday(day)) continue;
            DayKind expected = weekend(day) ? DayKind::kWeekend : DayKind::kOrdinary;
            if (std::count(moved.begin(), moved.end(), day)) {
                expected = DayKind::kMovedDayOff;
            } else if (!weekend(day) && (is_holiday(day + 1) || day == Day(D(year, 12, 31)))) {
                expected = DayKind::kShort;
            }
            ASSERT_EQ(info.kind, expected) << day;
        }
    }
}

const DayByDay& BuiltInDayByDay() {
    static const DayByDay model(BuiltIn());
    return model;
}

// Random ranges of every length and place (the whole calendar, the table,
// its edges, New Year, the decree days, a single day), in both directions.
TEST(ProductionCalendar, CountsAgreeWithTheDayByDayCount) {
    const DayByDay& model = BuiltInDayByDay();
    std::mt19937 random(20260315);
    const auto uniform = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    const std::int32_t first = Day(D(1, 1, 1)), last = Day(D(9999, 12, 31));
    const auto around = [&](TDateTime centre, std::int32_t spread) {
        return std::clamp(Day(centre) + uniform(-spread, spread), first, last);
    };
    const auto new_year = [&] { return Day(D(uniform(2, 9999), 1, 1)); };
    for (int i = 0; i < 20000; ++i) {
        std::int32_t a = 0, b = 0;
        switch (i % 7) {
        case 0: a = uniform(first, last), b = uniform(first, last); break;
        case 1: a = around(D(2020, 1, 1), 4000), b = around(D(2020, 1, 1), 4000); break;
        case 2: a = around(D(2013, 1, 1), 400), b = around(D(2027, 12, 31), 400); break;
        case 3: a = new_year(), b = a - uniform(1, 10), a += uniform(0, 10); break;
        case 4: a = around(D(2020, 5, 1), 60), b = around(D(2021, 11, 1), 60); break;
        case 5: a = b = uniform(first, last); break;
        case 6: a = around(D(2020, 4, 15), 40), b = around(D(2020, 4, 15), 40); break;
        }
        const std::int32_t low = std::min(a, b), high = std::max(a, b);
        const DayCount count = BuiltIn().Count(a, b);
        ASSERT_EQ(count.working_days, model.Work(low, high)) << a << " " << b;
        ASSERT_EQ(count.working_hours, model.Hours(low, high)) << a << " " << b;
        ASSERT_EQ(count.working_days + count.days_off, high - low + 1) << a << " " << b;
        const DayCount reversed = BuiltIn().Count(b, a);
        ASSERT_EQ(reversed.working_days, count.working_days);
        ASSERT_EQ(reversed.working_hours, count.working_hours);
    }
}

TEST(ProductionCalendar, CountsOnlyTheDayOfADateWithATime) {
    // 8 March 2026 is a Sunday holiday, 9 March its moved day off, 10 March a Tuesday.
    const DayCount c = BuiltIn().Count(D(2026, 3, 10) + 0.999, D(2026, 3, 8) + 0.25);
    EXPECT_EQ(c.working_days, 1);
    EXPECT_EQ(c.days_off, 2);
    EXPECT_EQ(c.working_hours, 8);
    // 31 December 1899 12:00, written -1.5 days: the day is 29 December, a Friday.
    EXPECT_EQ(BuiltIn().Describe(-1.5).kind, DayKind::kOrdinary);
    EXPECT_EQ(BuiltIn().Count(-1.5, -1.5).working_days, 1);
}

TEST(ProductionCalendar, NamesTheYearsCountedByTheRules) {
    const struct {
        TDateTime a, b;
        std::vector<YearRange> years;
        const char* text;
    } cases[] = {
        {D(2013, 1, 1), D(2027, 12, 31), {}, ""},
        {D(2012, 12, 31), D(2013, 1, 1), {{2012, 2012}}, "2012"},
        {D(2028, 1, 1), D(2026, 6, 1), {{2028, 2028}}, "2028"},
        {D(2010, 5, 5), D(2030, 5, 5), {{2010, 2012}, {2028, 2030}}, "2010–2012, 2028–2030"},
        {D(1, 1, 1), D(9999, 12, 31), {{1, 2012}, {2028, 9999}}, "1–2012, 2028–9999"},
        {D(5000, 3, 1), D(5000, 3, 1), {{5000, 5000}}, "5000"},
    };
    for (const auto& c : cases) {
        const DayCount count = BuiltIn().Count(c.a, c.b);
        EXPECT_EQ(count.years_by_rules, c.years);
        EXPECT_EQ(YearRangesText(count.years_by_rules), c.text);
    }
}

TEST(ProductionCalendar, AddsWorkingDays) {
    const struct {
        TDateTime base;
        std::int32_t n;
        TDateTime expected;
    } cases[] = {
        {D(2025, 12, 29), 1, D(2025, 12, 30)},
        // 31 December 2025 moved from 5 January, 1 to 8 January holidays, 9 January moved from 3 January.
        {D(2025, 12, 30), 1, D(2026, 1, 12)},
        {D(2026, 1, 12), -1, D(2025, 12, 30)},
        {D(2026, 1, 3), 1, D(2026, 1, 12)},  // from a day off
        {D(2026, 1, 3), -1, D(2025, 12, 30)},
        {D(2026, 1, 3), 0, D(2026, 1, 3)},  // the base itself, working or not
        {D(2026, 1, 12), 0, D(2026, 1, 12)},
        {D(2026, 1, 12), 5, D(2026, 1, 19)},
        {D(2026, 1, 1), 247, D(2026, 12, 30)},  // the year's 247 working days, the last before the moved 31st
        {D(2026, 12, 30), -246, D(2026, 1, 12)},
        {D(2020, 3, 27), 1, D(2020, 3, 30)},    // a decree day is working time
        {D(2024, 11, 1), 1, D(2024, 11, 2)},    // a working Saturday
        {D(2024, 11, 2), 1, D(2024, 11, 5)},
        {D(2024, 11, 5), -2, D(2024, 11, 1)},
        {D(2030, 2, 22), 1, D(2030, 2, 26)},    // a rule year: 23 February a Saturday, 25 February moved
        {D(1, 1, 1), 1, D(1, 1, 9)},            // the first working day of the calendar
        {D(1, 1, 10), -1, D(1, 1, 9)},
        {D(9999, 12, 30), 1, D(9999, 12, 31)},  // the last
        {D(1, 1, 9), BuiltIn().TotalWorkingDays() - 1, D(9999, 12, 31)},
        {D(1, 1, 1), BuiltIn().TotalWorkingDays(), D(9999, 12, 31)},
        {D(9999, 12, 31), -(BuiltIn().TotalWorkingDays() - 1), D(1, 1, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Day(c.base) << " + " << c.n);
        EXPECT_EQ(BuiltIn().AddWorkingDays(c.base, c.n), c.expected);
        // With a time of day, on either side of 30 December 1899.
        const double time = c.base < 0 ? -0.75 : 0.75;
        EXPECT_EQ(BuiltIn().AddWorkingDays(c.base + time, c.n), c.expected + (c.expected < 0 ? -0.75 : 0.75));
    }
}

TEST(ProductionCalendar, AddingWorkingDaysPastTheCalendarRaises) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const std::int32_t total = BuiltIn().TotalWorkingDays();
    const struct {
        TDateTime base;
        std::int32_t n;
    } cases[] = {
        {D(9999, 12, 31), 1}, {D(1, 1, 9), -1},   {D(1, 1, 8), -1},  {D(1, 1, 1), total + 1},
        {D(1, 1, 9), total},  {D(2026, 1, 1), kMax}, {D(2026, 1, 1), kMin}, {D(9999, 12, 31), -total},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Day(c.base) << " + " << c.n);
        EXPECT_CONVERT_ERROR(BuiltIn().AddWorkingDays(c.base, c.n), "Invalid argument to date encode");
    }
    for (const TDateTime outside : {D(1, 1, 1) - 1.0, D(9999, 12, 31) + 1.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_CONVERT_ERROR(BuiltIn().AddWorkingDays(outside, 0), "Invalid argument to date encode");
        EXPECT_CONVERT_ERROR(BuiltIn().Describe(outside), "Invalid argument to date encode");
        EXPECT_CONVERT_ERROR(BuiltIn().Count(outside, D(2026, 1, 1)), "Invalid argument to date encode");
        EXPECT_CONVERT_ERROR(BuiltIn().NextWorkingDay(outside), "Invalid argument to date encode");
    }
}

// The n-th working day lands on a working day with exactly n working days
// from the base to it (the base left out), for random bases and counts.
TEST(ProductionCalendar, AddedWorkingDaysAgreeWithTheDayByDayCount) {
    const DayByDay& model = BuiltInDayByDay();
    std::mt19937 random(7);
    const std::int32_t first = Day(D(1, 1, 1)), last = Day(D(9999, 12, 31));
    for (int i = 0; i < 20000; ++i) {
        const std::int32_t base = i % 2 ? std::uniform_int_distribution<std::int32_t>(first, last)(random)
                                        : Day(D(2020, 1, 1)) + std::uniform_int_distribution<std::int32_t>(-3000, 3000)(random);
        const std::int32_t reach = i % 3 == 0 ? 2500000 : 400;
        const std::int32_t n = std::uniform_int_distribution<std::int32_t>(-reach, reach)(random);
        const std::int32_t after = base < last ? model.Work(base + 1, last) : 0;
        const std::int32_t before = base > first ? model.Work(first, base - 1) : 0;
        const bool fits = n >= 0 ? after >= n : before >= -n;
        if (!fits) {
            EXPECT_CONVERT_ERROR(BuiltIn().AddWorkingDays(base, n), "Invalid argument to date encode");
            continue;
        }
        const std::int32_t result = Day(BuiltIn().AddWorkingDays(base, n));
        SCOPED_TRACE(testing::Message() << base << " + " << n << " = " << result);
        if (n == 0) {
            ASSERT_EQ(result, base);
        } else if (n > 0) {
            ASSERT_GT(result, base);
            ASSERT_TRUE(BuiltIn().Describe(result).working);
            ASSERT_EQ(model.Work(base + 1, result), n);
        } else {
            ASSERT_LT(result, base);
            ASSERT_TRUE(BuiltIn().Describe(result).working);
            ASSERT_EQ(model.Work(result, base - 1), -n);
        }
    }
}

TEST(ProductionCalendar, NextWorkingDayOnOrAfter) {
    const struct {
        TDateTime date, expected;
    } cases[] = {
        {D(2026, 1, 12), D(2026, 1, 12)},  // a working day itself
        {D(2026, 1, 1), D(2026, 1, 12)},   // holidays, a moved day off, a weekend
        {D(2026, 12, 31), D(2027, 1, 11)},
        {D(2024, 11, 2), D(2024, 11, 2)},  // a working Saturday
        {D(2024, 11, 3), D(2024, 11, 5)},
        {D(2020, 4, 4), D(2020, 4, 6)},    // a decree Saturday, then a decree Monday: working time
        {D(2030, 2, 23), D(2030, 2, 26)},
        {D(9999, 12, 31), D(9999, 12, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Day(c.date));
        EXPECT_EQ(BuiltIn().NextWorkingDay(c.date), c.expected);
        EXPECT_EQ(BuiltIn().NextWorkingDay(c.date + 0.5), c.expected + 0.5);
    }
}

TEST(ProductionCalendar, YearRangesText) {
    EXPECT_EQ(YearRangesText({}), "");
    EXPECT_EQ(YearRangesText({{2013, 2027}, {2030, 2030}, {2032, 2033}}), "2013–2027, 2030, 2032–2033");
}

}  // namespace
}  // namespace orv::prodcal
