#include "prodcal/production_calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <unordered_map>

#include "dateengine/errors.h"
#include "notes/notes_files.h"

namespace orv::prodcal {
namespace {

constexpr int kLastYear = 9999;
constexpr std::int32_t kFirstDay = detail::DayNumber(1, 1, 1);  // a Monday
constexpr std::int32_t kLastDay = detail::DayNumber(9999, 12, 31);
constexpr char kOutOfRange[] = "Invalid argument to date encode";

// A holiday of a country's standing rules. Every country's list is in date
// order, but for Radunitsa (its date moves with Easter), which comes last:
// a fixed holiday it falls on is named first.
struct RuleHoliday {
    int month, day;  // 0, 0 for Radunitsa
    const char* name;
    bool moves;  // on a Saturday or Sunday it moves a day off to the next working day
    int first_year = 1, last_year = 9999;
};

// Russia, art. 112 of the Labour Code.
constexpr RuleHoliday kRussianHolidays[] = {
    {1, 1, "Новогодние каникулы", false},        {1, 2, "Новогодние каникулы", false},
    {1, 3, "Новогодние каникулы", false},        {1, 4, "Новогодние каникулы", false},
    {1, 5, "Новогодние каникулы", false},        {1, 6, "Новогодние каникулы", false},
    {1, 7, "Рождество Христово", false},         {1, 8, "Новогодние каникулы", false},
    {2, 23, "День защитника Отечества", true},   {3, 8, "Международный женский день", true},
    {5, 1, "Праздник Весны и Труда", true},      {5, 9, "День Победы", true},
    {6, 12, "День России", true},                {11, 4, "День народного единства", true},
};

// Belarus, the President's decree No. 157 with 2 January from 2020.
constexpr RuleHoliday kBelarusianHolidays[] = {
    {1, 1, "Новый год", false},
    {1, 2, "Новый год", false, 2020},
    {1, 7, "Рождество Христово (православное)", false},
    {3, 8, "День женщин", false},
    {5, 1, "Праздник труда", false},
    {5, 9, "День Победы", false},
    {7, 3, "День Независимости Республики Беларусь (День Республики)", false},
    {11, 7, "День Октябрьской революции", false},
    {12, 25, "Рождество Христово (католическое)", false},
    {0, 0, "Радуница", false},
};

// Kazakhstan, the Law on holidays as it is now: Constitution Day on 30 August
// up to 2025 and on 15 March from 2027. Kurban ait is set each year: the
// rules cannot know it.
constexpr RuleHoliday kKazakhHolidays[] = {
    {1, 1, "Новый год", true},
    {1, 2, "Новый год", true},
    {1, 7, "Православное Рождество", false},
    {3, 8, "Международный женский день", true},
    {3, 15, "День Конституции Республики Казахстан", true, 2027},
    {3, 21, "Наурыз мейрамы", true},
    {3, 22, "Наурыз мейрамы", true},
    {3, 23, "Наурыз мейрамы", true},
    {5, 1, "Праздник единства народа Казахстана", true},
    {5, 7, "День защитника Отечества", true},
    {5, 9, "День Победы", true},
    {7, 6, "День Столицы", true},
    {8, 30, "День Конституции Республики Казахстан", true, 1, 2025},
    {10, 25, "День Республики", true},
    {12, 16, "День Независимости", true},
};

struct CountryRules {
    const RuleHoliday* holidays;
    std::size_t count;
    bool shortens;  // the working day before a holiday, 31 December too, is an hour shorter
};

CountryRules RulesFor(Country country) {
    switch (country) {
    case Country::kRussia:
        return {kRussianHolidays, std::size(kRussianHolidays), true};
    case Country::kBelarus:
        return {kBelarusianHolidays, std::size(kBelarusianHolidays), true};
    case Country::kKazakhstan:
        return {kKazakhHolidays, std::size(kKazakhHolidays), false};
    }
    return {kRussianHolidays, std::size(kRussianHolidays), true};
}

std::int32_t JanuaryFirst(int year) { return detail::DayNumber(static_cast<std::uint32_t>(year), 1, 1); }

int YearOfDay(std::int32_t day) { return detail::PartsOfDay(day).year; }

bool IsWeekend(std::int32_t day) {
    const std::int32_t weekday = (day - kFirstDay) % 7;  // 0 for Monday
    return weekday >= 5;
}

// Monday to Friday from 1 January of year 1 to the day before `day`.
std::int32_t WeekdaysBefore(std::int32_t day) {
    const std::int32_t n = day - kFirstDay;
    return n / 7 * 5 + std::min(n % 7, 5);
}

// The whole day of a date in the years 1 to 9999, or EConvertError.
std::int32_t DayOf(TDateTime date) {
    const detail::SplitMs s = detail::SplitMilliseconds(date);
    if (!s.valid || s.day < kFirstDay || s.day > kLastDay) throw EConvertError(kOutOfRange);
    return static_cast<std::int32_t>(s.day);
}

// The given day with the time of day of `date`, as AddMonths keeps it.
TDateTime WithTimeOf(TDateTime date, std::int32_t day) {
    const double fraction = std::fabs(date - std::trunc(date));
    return day >= 0 ? day + fraction : day - fraction;
}

std::string DateText(std::int32_t day) {
    const DateParts p = detail::PartsOfDay(day);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", p.day, p.month, p.year);
    return text;
}

int HoursOf(DayKind kind, bool weekend) {
    switch (kind) {
    case DayKind::kOrdinary:
    case DayKind::kWorkingWeekend:
        return 8;
    case DayKind::kShort:
        return 7;
    case DayKind::kDecree:
        return weekend ? 0 : 8;
    case DayKind::kDecreeShort:
        return weekend ? 0 : 7;
    case DayKind::kWeekend:
    case DayKind::kHoliday:
    case DayKind::kMovedDayOff:
        return 0;
    }
    return 0;
}

// The day number of Orthodox Easter of a year of 1 to 9999.
std::int32_t EasterDay(int year) {
    // The Julian computus (Meeus): the date in the Julian calendar, in March
    // or April.
    const int a = year % 4, b = year % 7, c = year % 19;
    const int d = (19 * c + 15) % 30;
    const int e = (2 * a + 4 * b - d + 34) % 7;
    const int month = (d + e + 114) / 31;
    const int day = (d + e + 114) % 31 + 1;
    // The two calendars agree from 1 March 200 to 28 February 300; each
    // century year since that is no multiple of 400 puts the Gregorian one a
    // day further ahead (before 200 it was behind). Easter comes after the
    // 29 February of its own century year, so that year counts.
    const int ahead = year / 100 - year / 400 - 2;
    return detail::DayNumber(static_cast<std::uint32_t>(year), static_cast<std::uint32_t>(month),
                             static_cast<std::uint32_t>(day)) +
           ahead;
}

template <Country kCountry>
const std::vector<TableYear>& BuiltInYearsOf() {
    static const std::vector<TableYear> years = ReadCalendarTable(BuiltInTableText(kCountry)).years;
    return years;
}

const std::vector<TableYear>& BuiltInYears(Country country) {
    switch (country) {
    case Country::kRussia:
        return BuiltInYearsOf<Country::kRussia>();
    case Country::kBelarus:
        return BuiltInYearsOf<Country::kBelarus>();
    case Country::kKazakhstan:
        return BuiltInYearsOf<Country::kKazakhstan>();
    }
    return BuiltInYearsOf<Country::kRussia>();
}

// The years 1 to 9999 for which keep(year) holds, as ranges.
template <class Keep>
std::vector<YearRange> YearsWhere(Keep keep) {
    std::vector<YearRange> ranges;
    for (int year = 1; year <= kLastYear; ++year) {
        if (!keep(year)) continue;
        if (!ranges.empty() && ranges.back().last == year - 1) {
            ranges.back().last = year;
        } else {
            ranges.push_back({year, year});
        }
    }
    return ranges;
}

}  // namespace

TDateTime OrthodoxEaster(int year) {
    if (year < 1 || year > kLastYear) throw EConvertError(kOutOfRange);
    return EasterDay(year);
}

struct ProductionCalendar::GivenDay {
    int day_of_year;
    DayKind kind;
    std::uint32_t note;
    std::int32_t moved_from;  // days to the day moved from, 0 for none
};

struct ProductionCalendar::RuleYears {
    std::vector<std::string> notes{""};  // the holidays' names, by Entry::note; 0 for none
    std::vector<Year> kinds;             // each different rule year once
    std::vector<std::uint16_t> kind_of_year = std::vector<std::uint16_t>(kLastYear + 1);  // by year: its kind
    // By year, 1 to 10000: the working days and hours before 1 January, by
    // the rules alone.
    std::vector<std::int32_t> work = std::vector<std::int32_t>(kLastYear + 2);
    std::vector<std::int32_t> hours = std::vector<std::int32_t>(kLastYear + 2);
};

std::vector<ProductionCalendar::GivenDay> ProductionCalendar::RuleDays(Country country, int year,
                                                                       std::vector<std::string>& notes) {
    const CountryRules rules = RulesFor(country);
    const std::int32_t first = JanuaryFirst(year);
    const int length = YearIsLeap(year) ? 366 : 365;
    std::vector<GivenDay> days;
    std::vector<int> at(static_cast<std::size_t>(length), -1);  // index in days, by day of the year
    const auto weekend = [&](int doy) { return IsWeekend(first + doy); };
    const auto add = [&](int doy, DayKind kind, std::uint32_t note, std::int32_t from) {
        at[static_cast<std::size_t>(doy)] = static_cast<int>(days.size());
        days.push_back({doy, kind, note, from});
    };
    const auto note_of = [&](const std::string& name) {
        const auto known = std::find(notes.begin(), notes.end(), name);
        if (known != notes.end()) return static_cast<std::uint32_t>(known - notes.begin());
        notes.push_back(name);
        return static_cast<std::uint32_t>(notes.size() - 1);
    };

    // The holidays in force; two on one day are one holiday with both names.
    struct Holiday {
        int day_of_year;
        bool moves;
    };
    std::vector<Holiday> holidays;
    for (std::size_t i = 0; i < rules.count; ++i) {
        const RuleHoliday& h = rules.holidays[i];
        if (year < h.first_year || year > h.last_year) continue;
        const std::int32_t day = h.month == 0 ? EasterDay(year) + 9  // Radunitsa
                                              : detail::DayNumber(static_cast<std::uint32_t>(year),
                                                                  static_cast<std::uint32_t>(h.month),
                                                                  static_cast<std::uint32_t>(h.day));
        const int doy = day - first;
        if (const int same = at[static_cast<std::size_t>(doy)]; same >= 0) {
            GivenDay& both = days[static_cast<std::size_t>(same)];
            both.note = note_of(notes[both.note] + "; " + h.name);
            for (Holiday& other : holidays) {
                if (other.day_of_year == doy) other.moves = other.moves || h.moves;
            }
            continue;
        }
        add(doy, DayKind::kHoliday, note_of(h.name), 0);
        holidays.push_back({doy, h.moves});
    }
    std::sort(holidays.begin(), holidays.end(),
              [](const Holiday& a, const Holiday& b) { return a.day_of_year < b.day_of_year; });
    // A holiday that moves, on a Saturday or Sunday, makes the first weekday
    // after it that is no holiday and no other moved day a day off: after a
    // chain of holidays, past the whole chain. (No list has one late enough
    // in December to move it into the next year.)
    for (const Holiday& h : holidays) {
        if (!h.moves || !weekend(h.day_of_year)) continue;
        int d = h.day_of_year + 1;
        while (d < length && (weekend(d) || at[static_cast<std::size_t>(d)] >= 0)) ++d;
        if (d < length) add(d, DayKind::kMovedDayOff, 0, h.day_of_year - d);
    }
    // The working day just before a holiday is an hour shorter; 31 December
    // is before 1 January, a holiday everywhere.
    if (rules.shortens) {
        const auto shorten = [&](int d) {
            if (d >= 0 && !weekend(d) && at[static_cast<std::size_t>(d)] < 0) add(d, DayKind::kShort, 0, 0);
        };
        for (const Holiday& h : holidays) shorten(h.day_of_year - 1);
        shorten(length - 1);
    }
    std::sort(days.begin(), days.end(),
              [](const GivenDay& a, const GivenDay& b) { return a.day_of_year < b.day_of_year; });
    return days;
}

ProductionCalendar::Year ProductionCalendar::MakeYear(int year, const std::vector<GivenDay>& days) {
    const std::int32_t first = JanuaryFirst(year);
    Year y;
    y.entries.reserve(days.size());
    y.work_change.reserve(days.size() + 1);
    y.hours_change.reserve(days.size() + 1);
    for (const GivenDay& d : days) {
        const bool weekend = IsWeekend(first + d.day_of_year);
        Entry e;
        e.day_of_year = static_cast<std::uint16_t>(d.day_of_year);
        e.kind = d.kind;
        e.hours = static_cast<std::uint8_t>(HoursOf(d.kind, weekend));
        e.moved_from = d.moved_from;
        e.note = d.note;
        y.entries.push_back(e);
        y.work_change.push_back(y.work_change.back() + (e.hours > 0) - !weekend);
        y.hours_change.push_back(y.hours_change.back() + e.hours - (weekend ? 0 : 8));
    }
    // Where a day off moved from one of the year's days went, for that day's tooltip.
    for (const Entry& e : y.entries) {
        if (e.moved_from == 0) continue;
        const std::int32_t from = e.day_of_year + e.moved_from;
        const auto source = std::lower_bound(y.entries.begin(), y.entries.end(), from,
                                             [](const Entry& x, std::int32_t d) { return x.day_of_year < d; });
        if (source != y.entries.end() && source->day_of_year == from && source->moved_to == 0) {
            source->moved_to = -e.moved_from;
        }
    }
    return y;
}

const ProductionCalendar::RuleYears& ProductionCalendar::RulesOf(Country country) {
    // Made once for each country, on first use: each year's kind, each kind
    // of year made once, and the sums over the years 1 to 9999.
    const auto make = [](Country c) {
        RuleYears r;
        const CountryRules rules = RulesFor(c);
        // The days the rules give a year follow from the weekday of its
        // 1 January, whether it is a leap year, the holidays in force and
        // the day of Radunitsa: years alike in these are one kind (14 for
        // Russia, 29 for Kazakhstan, 271 for Belarus, whose Easter does not
        // repeat in the Gregorian 400 years).
        std::unordered_map<std::uint32_t, std::uint16_t> kind_of_key;
        std::int32_t january_first = JanuaryFirst(1);
        std::int32_t weekdays_before = WeekdaysBefore(january_first);
        for (int year = 1; year <= kLastYear; ++year) {  // from one 1 January to the next
            const bool leap = YearIsLeap(year);
            std::uint32_t key = 0;
            for (std::size_t i = 0; i < rules.count; ++i) {
                const RuleHoliday& h = rules.holidays[i];
                if (year < h.first_year || year > h.last_year) continue;
                key |= 1u << i;
                if (h.month == 0) key |= static_cast<std::uint32_t>(EasterDay(year) - january_first) << 16;
            }
            key = (key * 7 + static_cast<std::uint32_t>((january_first - kFirstDay) % 7)) * 2 + (leap ? 1 : 0);
            const auto [kind, added] = kind_of_key.try_emplace(key, static_cast<std::uint16_t>(r.kinds.size()));
            if (added) r.kinds.push_back(MakeYear(year, RuleDays(c, year, r.notes)));
            const auto i = static_cast<std::size_t>(year);
            r.kind_of_year[i] = kind->second;
            const Year& y = r.kinds[kind->second];
            const std::int32_t next = january_first + (leap ? 366 : 365);
            const std::int32_t weekdays_before_next = WeekdaysBefore(next);
            const std::int32_t weekdays = weekdays_before_next - weekdays_before;
            r.work[i + 1] = r.work[i] + weekdays + y.work_change.back();
            r.hours[i + 1] = r.hours[i] + 8 * weekdays + y.hours_change.back();
            january_first = next;
            weekdays_before = weekdays_before_next;
        }
        return r;
    };
    switch (country) {
    case Country::kBelarus: {
        static const RuleYears belarus = make(Country::kBelarus);
        return belarus;
    }
    case Country::kKazakhstan: {
        static const RuleYears kazakhstan = make(Country::kKazakhstan);
        return kazakhstan;
    }
    case Country::kRussia:
        break;
    }
    static const RuleYears russia = make(Country::kRussia);
    return russia;
}

std::string YearRangesText(const std::vector<YearRange>& ranges) {
    std::string text;
    for (const YearRange& r : ranges) {
        if (!text.empty()) text += ", ";
        text += std::to_string(r.first);
        if (r.last != r.first) text += "–" + std::to_string(r.last);
    }
    return text;
}

ProductionCalendar::ProductionCalendar() : ProductionCalendar(Country::kRussia) {}

ProductionCalendar::ProductionCalendar(Country country) : country_(country) {
    Build(BuiltInYears(country), nullptr);
}

ProductionCalendar::ProductionCalendar(const std::vector<TableYear>& user_years, FilePath user_file)
    : ProductionCalendar(Country::kRussia, user_years, std::move(user_file)) {}

ProductionCalendar::ProductionCalendar(Country country, const std::vector<TableYear>& user_years,
                                       FilePath user_file)
    : country_(country), user_file_(std::move(user_file)) {
    Build(BuiltInYears(country), &user_years);
}

ProductionCalendar::ProductionCalendar(Country country, NoTable) : country_(country) { Build({}, nullptr); }

ProductionCalendar ProductionCalendar::StandingRules(Country country) { return ProductionCalendar(country, NoTable{}); }

void ProductionCalendar::Build(const std::vector<TableYear>& built_in, const std::vector<TableYear>* user_years) {
    rules_ = &RulesOf(country_);
    notes_ = rules_->notes;
    std::unordered_map<std::string, std::uint32_t> note_index;
    for (std::uint32_t i = 0; i < notes_.size(); ++i) note_index.emplace(notes_[i], i);
    const auto note = [&](const std::string& text) {
        // Most notes repeat from year to year: found without making a key.
        if (const auto known = note_index.find(text); known != note_index.end()) return known->second;
        const auto index = static_cast<std::uint32_t>(notes_.size());
        note_index.emplace(text, index);
        notes_.push_back(text);
        return index;
    };

    // The table: the built-in years, and the user's over them.
    std::map<int, const TableYear*> table;
    for (const TableYear& y : built_in) table[y.year] = &y;
    from_user_.assign(kLastYear + 1, false);
    if (user_years != nullptr) {
        for (const TableYear& y : *user_years) {
            table[y.year] = &y;
            from_user_[static_cast<std::size_t>(y.year)] = true;
        }
    }
    table_years_.clear();
    table_index_.assign(kLastYear + 1, -1);
    for (const auto& [year, t] : table) {
        const std::int32_t first = JanuaryFirst(year);
        std::vector<GivenDay> days;
        days.reserve(t->days.size());
        for (const TableDay& d : t->days) {
            const std::int32_t day = detail::DayNumber(static_cast<std::uint32_t>(year),
                                                       static_cast<std::uint32_t>(d.month),
                                                       static_cast<std::uint32_t>(d.day));
            const std::int32_t from =
                d.moved_from ? static_cast<std::int32_t>(*d.moved_from) - day : 0;
            days.push_back({day - first, d.kind, d.note.empty() ? 0 : note(d.note), from});
        }
        table_index_[static_cast<std::size_t>(year)] = static_cast<std::int16_t>(table_years_.size());
        table_years_.push_back(MakeYear(year, days));
    }

    // Working days and hours before each year: those of the rules alone
    // (made once for the country), with what each table year changes
    // against its rule year carried into the years after it.
    work_before_year_ = rules_->work;
    hours_before_year_ = rules_->hours;
    std::vector<std::int32_t> work_change(kLastYear + 2), hours_change(kLastYear + 2);
    rule_ranges_.clear();
    int next_rule_year = 1;
    for (const auto& [year, t] : table) {
        const auto i = static_cast<std::size_t>(year);
        const Year& rules = rules_->kinds[rules_->kind_of_year[i]];
        const Year& y = table_years_[static_cast<std::size_t>(table_index_[i])];
        work_change[i + 1] = y.work_change.back() - rules.work_change.back();
        hours_change[i + 1] = y.hours_change.back() - rules.hours_change.back();
        if (year > next_rule_year) rule_ranges_.push_back({next_rule_year, year - 1});
        next_rule_year = year + 1;
    }
    if (next_rule_year <= kLastYear) rule_ranges_.push_back({next_rule_year, kLastYear});
    std::int32_t work = 0, hours = 0;
    for (std::size_t i = 1; i < work_before_year_.size(); ++i) {
        work += work_change[i];
        hours += hours_change[i];
        work_before_year_[i] += work;
        hours_before_year_[i] += hours;
    }
}

const ProductionCalendar::Year& ProductionCalendar::YearData(int year) const {
    const auto i = static_cast<std::size_t>(year);
    const std::int16_t index = table_index_[i];
    return index >= 0 ? table_years_[static_cast<std::size_t>(index)] : rules_->kinds[rules_->kind_of_year[i]];
}

namespace {

// The first entry at or after the given day of the year.
template <class Entries>
auto EntryAtOrAfter(const Entries& entries, std::int32_t day_of_year) {
    return std::lower_bound(entries.begin(), entries.end(), day_of_year,
                            [](const auto& e, std::int32_t d) { return e.day_of_year < d; });
}

}  // namespace

std::int32_t ProductionCalendar::WorkBefore(std::int32_t day) const {
    if (day > kLastDay) return work_before_year_.back();
    const int year = YearOfDay(day);
    const std::int32_t first = JanuaryFirst(year);
    const Year& y = YearData(year);
    const auto i = EntryAtOrAfter(y.entries, day - first) - y.entries.begin();
    return work_before_year_[static_cast<std::size_t>(year)] + WeekdaysBefore(day) - WeekdaysBefore(first) +
           y.work_change[static_cast<std::size_t>(i)];
}

std::int32_t ProductionCalendar::HoursBefore(std::int32_t day) const {
    if (day > kLastDay) return hours_before_year_.back();
    const int year = YearOfDay(day);
    const std::int32_t first = JanuaryFirst(year);
    const Year& y = YearData(year);
    const auto i = EntryAtOrAfter(y.entries, day - first) - y.entries.begin();
    return hours_before_year_[static_cast<std::size_t>(year)] + 8 * (WeekdaysBefore(day) - WeekdaysBefore(first)) +
           y.hours_change[static_cast<std::size_t>(i)];
}

// The k-th working day from 1 January of year 1 on, 1 <= k <= the total.
std::int32_t ProductionCalendar::KthWorkingDay(std::int64_t k) const {
    // The year: the first whose end has k working days behind it.
    const auto end = std::lower_bound(work_before_year_.begin() + 2, work_before_year_.end(), k);
    const int year = static_cast<int>(end - work_before_year_.begin()) - 1;
    // The day: the first whose end has k working days behind it.
    const std::int32_t first = JanuaryFirst(year);
    const Year& y = YearData(year);
    const std::int64_t in_year = k - work_before_year_[static_cast<std::size_t>(year)];
    std::int32_t low = first;
    std::int32_t high = JanuaryFirst(year + 1) - 1;
    while (low < high) {
        const std::int32_t mid = low + (high - low) / 2;
        const auto i = EntryAtOrAfter(y.entries, mid + 1 - first) - y.entries.begin();
        if (WeekdaysBefore(mid + 1) - WeekdaysBefore(first) + y.work_change[static_cast<std::size_t>(i)] >= in_year) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

DayInfo ProductionCalendar::Describe(TDateTime date) const {
    const std::int32_t day = DayOf(date);
    const int year = YearOfDay(day);
    const std::int32_t first = JanuaryFirst(year);
    const Year& y = YearData(year);
    const bool weekend = IsWeekend(day);
    DayInfo info;
    info.from_table = table_index_[static_cast<std::size_t>(year)] >= 0;
    const auto e = EntryAtOrAfter(y.entries, day - first);
    if (e == y.entries.end() || e->day_of_year != day - first) {
        info.kind = weekend ? DayKind::kWeekend : DayKind::kOrdinary;
        info.hours = weekend ? 0 : 8;
        info.working = !weekend;
        return info;
    }
    info.kind = e->kind;
    info.hours = e->hours;
    info.working = e->hours > 0;
    const std::string& note = notes_[e->note];
    const bool saturday = (day - kFirstDay) % 7 == 5;
    const std::string moved_to = e->moved_to != 0 ? "выходной перенесён на " + DateText(day + e->moved_to) : "";
    std::string& text = info.tooltip;
    switch (e->kind) {
    case DayKind::kHoliday:
        text = note;
        if (!moved_to.empty()) text += " (" + moved_to + ")";
        break;
    case DayKind::kMovedDayOff:
        text = "Перенесённый выходной";
        if (e->moved_from != 0) text += " (с " + DateText(day + e->moved_from) + ")";
        break;
    case DayKind::kWorkingWeekend:
        text = saturday ? "Рабочая суббота" : "Рабочее воскресенье";
        if (!moved_to.empty()) text += " (" + moved_to + ")";
        break;
    case DayKind::kShort: {
        text = "Сокращённый рабочий день";
        std::string why = weekend ? (saturday ? "рабочая суббота" : "рабочее воскресенье") : "";
        if (!moved_to.empty()) why += (why.empty() ? "" : ", ") + moved_to;
        if (!why.empty()) text += " (" + why + ")";
        break;
    }
    case DayKind::kDecree:
    case DayKind::kDecreeShort: {
        const std::string decree = weekend ? "ерабочий день по указу Президента, выходной"
                                   : "ерабочий день с сохранением заработной платы по указу Президента; в норме "
                                     "рабочего времени — " +
                                         std::string(e->kind == DayKind::kDecree ? "рабочий день"
                                                                                 : "сокращённый рабочий день");
        text = note.empty() ? "Н" + decree : note + ": н" + decree;
        break;
    }
    case DayKind::kOrdinary:
    case DayKind::kWeekend:
        break;
    }
    return info;
}

DayCount ProductionCalendar::Count(TDateTime a, TDateTime b) const {
    std::int32_t low = DayOf(a);
    std::int32_t high = DayOf(b);
    if (low > high) std::swap(low, high);
    DayCount count;
    count.working_days = WorkBefore(high + 1) - WorkBefore(low);
    count.days_off = high - low + 1 - count.working_days;
    count.working_hours = HoursBefore(high + 1) - HoursBefore(low);
    const int first_year = YearOfDay(low);
    const int last_year = YearOfDay(high);
    auto r = std::lower_bound(rule_ranges_.begin(), rule_ranges_.end(), first_year,
                              [](const YearRange& x, int year) { return x.last < year; });
    for (; r != rule_ranges_.end() && r->first <= last_year; ++r) {
        count.years_by_rules.push_back({std::max(r->first, first_year), std::min(r->last, last_year)});
    }
    count.feast_unknown = country_ == Country::kKazakhstan && !count.years_by_rules.empty();
    return count;
}

TDateTime ProductionCalendar::AddWorkingDays(TDateTime base, std::int32_t n) const {
    const std::int32_t day = DayOf(base);
    if (n == 0) return base;
    // The working days up to the result, counted from 1 January of year 1.
    const std::int64_t k = n > 0 ? std::int64_t{WorkBefore(day + 1)} + n : std::int64_t{WorkBefore(day)} + n + 1;
    if (k < 1 || k > TotalWorkingDays()) throw EConvertError(kOutOfRange);
    return WithTimeOf(base, KthWorkingDay(k));
}

TDateTime ProductionCalendar::NextWorkingDay(TDateTime date) const {
    const std::int32_t day = DayOf(date);
    const std::int32_t before = WorkBefore(day);
    if (WorkBefore(day + 1) > before) return date;
    if (before >= TotalWorkingDays()) throw EConvertError(kOutOfRange);
    return WithTimeOf(date, KthWorkingDay(std::int64_t{before} + 1));
}

std::vector<YearRange> ProductionCalendar::TableYears() const {
    return YearsWhere([&](int year) { return table_index_[static_cast<std::size_t>(year)] >= 0; });
}

std::vector<YearRange> ProductionCalendar::UserFileYears() const {
    return YearsWhere([&](int year) { return from_user_[static_cast<std::size_t>(year)]; });
}

std::string CalendarLoad::Error::Text() const {
    std::string text = "Файл " + DisplayPath(file);
    text += line > 0 ? ", строка " + std::to_string(line) + ": " : ": ";
    text += reason;
    text += ". Используется встроенный производственный календарь.";
    return text;
}

CalendarLoad LoadProductionCalendar(Country country, const FilePath& user_file) {
    const auto failed = [&](int line, std::string reason) {
        return CalendarLoad{ProductionCalendar(country), CalendarLoad::Error{user_file, line, std::move(reason)}};
    };
    try {
        const FileBytes file = ReadFileBounded(user_file);
        switch (file.status) {
        case FileBytes::Status::kMissing:
            return CalendarLoad{ProductionCalendar(country), std::nullopt};
        case FileBytes::Status::kTooLarge:
            return failed(0, std::string("он больше ") + kMaxReadSizeText + ", программа не читает его");
        case FileBytes::Status::kUnreadable:
            return failed(0, "его не удаётся прочитать");
        case FileBytes::Status::kRead:
            break;
        }
        const TableText table = ReadCalendarTable(file.bytes);
        if (!table.Taken()) return failed(table.error_line, table.error);
        return CalendarLoad{ProductionCalendar(country, table.years, user_file), std::nullopt};
    } catch (const std::bad_alloc&) {
        return failed(0, "для него не хватает памяти");
    }
}

CalendarLoad LoadProductionCalendar(const FilePath& user_file) {
    return LoadProductionCalendar(Country::kRussia, user_file);
}

}  // namespace orv::prodcal
