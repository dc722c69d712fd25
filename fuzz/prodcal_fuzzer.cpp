// Reading the production calendar's table, as from a user's file beside the
// program, and the calendar of a country made with it. The input's first
// byte picks the country (its value modulo 3: '0' Russia, '1' Belarus, '2'
// Kazakhstan, as the seeds start), the rest is the file. A text refused
// names a line of the file and says why in well-formed UTF-8, and gives no
// years. A text taken lists its years in order, each with days in date
// order; written out again in the table's form it reads back the same; and
// the country's calendar made with it describes each day of those years as
// the text says (a listed day with its kind, the hours its kind and weekday
// give and its note at the head of the tooltip; any other day by its
// weekday) and counts each year, and finds its first and last working days,
// as those days add up; the years around them are the country's built-in
// calendar's, and the whole calendar differs from that one by what the
// file's years change.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dateengine/utf8.h"
#include "fuzz_support.h"
#include "prodcal/production_calendar.h"

namespace orv::fuzz {
namespace {

using prodcal::DayKind;

std::string DateText(int day, int month, int year = 0) {
    char text[32];
    if (year == 0) {
        std::snprintf(text, sizeof text, "%02d.%02d", day, month);
    } else {
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
    }
    return text;
}

bool WellFormed(const std::string& text) { return utf8::FromUtf32(utf8::ToUtf32(text)) == text; }

// The table's form, from the years read.
std::string Written(const std::vector<prodcal::TableYear>& years) {
    std::string text = "# written again\n";
    for (const prodcal::TableYear& y : years) {
        text += "год " + std::to_string(y.year) + "\n";
        for (const prodcal::TableDay& d : y.days) {
            text += DateText(d.day, d.month) + " " + std::string(prodcal::KindWord(d.kind));
            if (!d.note.empty()) text += " " + d.note;
            if (d.moved_from) {
                const DateParts p = SplitDate(*d.moved_from);
                text += " с " + DateText(p.day, p.month, p.year);
            }
            text += "\n";
        }
    }
    return text;
}

// Equal but for the lines they stand on.
bool SameYears(std::vector<prodcal::TableYear> a, std::vector<prodcal::TableYear> b) {
    for (auto* years : {&a, &b}) {
        for (prodcal::TableYear& y : *years) {
            y.line = 0;
            for (prodcal::TableDay& d : y.days) d.line = 0;
        }
    }
    return a == b;
}

int HoursOf(DayKind kind, bool weekend) {
    switch (kind) {
    case DayKind::kHoliday:
    case DayKind::kMovedDayOff:
    case DayKind::kWeekend:
        return 0;
    case DayKind::kShort:
        return 7;
    case DayKind::kDecree:
        return weekend ? 0 : 8;
    case DayKind::kDecreeShort:
        return weekend ? 0 : 7;
    case DayKind::kOrdinary:
    case DayKind::kWorkingWeekend:
        return 8;
    }
    return -1;
}

void CheckRefused(std::string_view input, const prodcal::TableText& t) {
    std::size_t lines = 1;
    for (char c : input) lines += c == '\n';
    FUZZ_CHECK(t.error_line >= 1 && static_cast<std::size_t>(t.error_line) <= lines,
               "line " + std::to_string(t.error_line) + " of " + std::to_string(lines));
    FUZZ_CHECK(!t.error.empty() && WellFormed(t.error), Shown(t.error));
    FUZZ_CHECK(t.ErrorText() == "строка " + std::to_string(t.error_line) + ": " + t.error, t.ErrorText());
    FUZZ_CHECK(t.years.empty(), std::to_string(t.years.size()) + " years");
}

const prodcal::ProductionCalendar& BuiltIn(prodcal::Country country) {
    static const prodcal::ProductionCalendar calendars[] = {
        prodcal::ProductionCalendar(prodcal::Country::kRussia), prodcal::ProductionCalendar(prodcal::Country::kBelarus),
        prodcal::ProductionCalendar(prodcal::Country::kKazakhstan)};
    return calendars[static_cast<std::size_t>(country)];
}

prodcal::DayCount YearCount(const prodcal::ProductionCalendar& calendar, int year) {
    return calendar.Count(MakeDate(year, 1, 1), MakeDate(year, 12, 31));
}

void CheckTaken(const prodcal::TableText& t, prodcal::Country country) {
    int previous_year = 0;
    for (const prodcal::TableYear& y : t.years) {
        FUZZ_CHECK(y.year > previous_year && y.year <= 9999 && !y.days.empty(), std::to_string(y.year));
        previous_year = y.year;
        int previous = 0;
        for (const prodcal::TableDay& d : y.days) {
            TDateTime date = 0;
            FUZZ_CHECK(TryMakeDate(y.year, d.month, d.day, date) && d.month * 32 + d.day > previous,
                       DateText(d.day, d.month, y.year));
            previous = d.month * 32 + d.day;
            FUZZ_CHECK(WellFormed(d.note), Shown(d.note));
            FUZZ_CHECK(d.kind != DayKind::kHoliday || !d.note.empty(), DateText(d.day, d.month, y.year));
            FUZZ_CHECK(!d.moved_from || d.kind == DayKind::kMovedDayOff, DateText(d.day, d.month, y.year));
        }
    }

    const std::string again = Written(t.years);
    const prodcal::TableText reread = prodcal::ReadCalendarTable(again);
    FUZZ_CHECK(reread.Taken() && SameYears(reread.years, t.years), reread.ErrorText() + "\n" + again);

    const prodcal::ProductionCalendar calendar(country, t.years, PathFromUtf8(prodcal::UserFileName(country)));
    const prodcal::ProductionCalendar& built_in = BuiltIn(country);
    FUZZ_CHECK(calendar.GetCountry() == country, std::string(prodcal::CountryCode(country)));
    std::vector<bool> given(10001, false);
    std::int64_t change = 0;  // the working days the file's years add against the built-in ones
    for (const prodcal::TableYear& y : t.years) {
        given[static_cast<std::size_t>(y.year)] = true;
        change += YearCount(calendar, y.year).working_days - YearCount(built_in, y.year).working_days;
    }
    const prodcal::DayCount all = calendar.Count(MakeDate(1, 1, 1), MakeDate(9999, 12, 31));
    FUZZ_CHECK(all.working_days == built_in.TotalWorkingDays() + change && all.working_days == calendar.TotalWorkingDays(),
               std::to_string(all.working_days) + " against " + std::to_string(built_in.TotalWorkingDays()) + " + " +
                   std::to_string(change));
    FUZZ_CHECK(all.feast_unknown == (country == prodcal::Country::kKazakhstan && !all.years_by_rules.empty()),
               std::to_string(all.years_by_rules.size()) + " ranges by the rules");
    int checked = 0;
    for (const prodcal::TableYear& y : t.years) {
        if (++checked > 12) break;  // enough to see, quick enough to fuzz
        const std::int32_t first = static_cast<std::int32_t>(MakeDate(y.year, 1, 1));
        const std::int32_t last = static_cast<std::int32_t>(MakeDate(y.year, 12, 31));
        std::vector<const prodcal::TableDay*> listed(static_cast<std::size_t>(last - first + 1), nullptr);
        for (const prodcal::TableDay& d : y.days) {
            listed[static_cast<std::size_t>(static_cast<std::int32_t>(MakeDate(y.year, d.month, d.day)) - first)] = &d;
        }
        std::int32_t working = 0, hours = 0, first_working = 0, last_working = 0;
        for (std::int32_t day = first; day <= last; ++day) {
            const prodcal::DayInfo info = calendar.Describe(day);
            const int weekday = WeekdayOf(day);
            const bool weekend = weekday == 0 || weekday == 6;
            const prodcal::TableDay* d = listed[static_cast<std::size_t>(day - first)];
            const DayKind kind = d ? d->kind : (weekend ? DayKind::kWeekend : DayKind::kOrdinary);
            FUZZ_CHECK(info.kind == kind && info.hours == HoursOf(kind, weekend) && info.working == (info.hours > 0) &&
                           info.from_table,
                       "day " + std::to_string(day) + " kind " + std::to_string(static_cast<int>(info.kind)));
            FUZZ_CHECK(!d || (info.tooltip.starts_with(d->note) && !info.tooltip.empty()), Shown(info.tooltip));
            FUZZ_CHECK(d || info.tooltip.empty(), Shown(info.tooltip));
            if (info.working) {
                ++working;
                hours += info.hours;
                if (first_working == 0) first_working = day;
                last_working = day;
            }
        }
        const prodcal::DayCount count = calendar.Count(last, first);
        FUZZ_CHECK(count.working_days == working && count.working_hours == hours &&
                       count.days_off == last - first + 1 - working && count.years_by_rules.empty() &&
                       !count.feast_unknown,
                   std::to_string(y.year) + ": " + std::to_string(count.working_days) + " days, " +
                       std::to_string(count.working_hours) + " hours, counted " + std::to_string(working) + ", " +
                       std::to_string(hours));
        if (working > 0) {
            FUZZ_CHECK(calendar.NextWorkingDay(first) == first_working, std::to_string(y.year));
            FUZZ_CHECK(calendar.AddWorkingDays(first_working, working - 1) == last_working, std::to_string(y.year));
            FUZZ_CHECK(calendar.AddWorkingDays(last_working, 1 - working) == first_working, std::to_string(y.year));
        }
        // The years beside it the file does not give are the built-in calendar's.
        for (const int other : {y.year - 1, y.year + 1}) {
            if (other < 1 || other > 9999 || given[static_cast<std::size_t>(other)]) continue;
            const prodcal::DayCount mine = YearCount(calendar, other), theirs = YearCount(built_in, other);
            FUZZ_CHECK(mine.working_days == theirs.working_days && mine.working_hours == theirs.working_hours &&
                           mine.years_by_rules == theirs.years_by_rules && mine.feast_unknown == theirs.feast_unknown,
                       std::to_string(other));
        }
    }
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orv::prodcal::kCountries;
    const orv::prodcal::Country country = size == 0 ? kCountries[0] : kCountries[data[0] % std::size(kCountries)];
    const std::string_view input =
        size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
    const orv::prodcal::TableText t = orv::prodcal::ReadCalendarTable(input);
    if (t.Taken()) {
        orv::fuzz::CheckTaken(t, country);
    } else {
        orv::fuzz::CheckRefused(input, t);
    }
    return 0;
}
