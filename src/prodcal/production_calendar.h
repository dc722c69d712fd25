// The production calendars of Russia, Belarus and Kazakhstan: which days are
// working days and for how many hours, for every day of the years 1 to 9999.
//
// The years of a country's table (the built-in one, with the years of the
// user's file over it) are as the table says: each day it lists has its
// kind, every other day is a working day of 8 hours from Monday to Friday and
// a day off on Saturday and Sunday. Every other year follows the country's
// standing rules as they are now (so years before the table are not the
// history of those years); only the yearly moves of days off are unknown
// there.
//
// Russia (Labour Code):
// - 1 to 8 January (7 January Christmas, the rest the New Year holidays),
//   23 February, 8 March, 1 and 9 May, 12 June and 4 November are public
//   holidays (art. 112);
// - a holiday other than the January ones that falls on a Saturday or
//   Sunday moves a day off to the next working day after it (art. 112);
// - the working day immediately before a holiday is one hour shorter
//   (art. 95), 31 December too, before the holiday of 1 January.
// Belarus (the President's list of holidays):
// - 1 January, 2 January (from 2020), 7 January, 8 March, Radunitsa (the
//   ninth day after Orthodox Easter, a Tuesday), 1 May, 9 May, 3 July,
//   7 November and 25 December are days off; two of them on one day
//   (Radunitsa on 1 May as in 1900, on 9 May as in 2000, on 3 July from the
//   ninth millennium) are one day off with both names;
// - a holiday on a Saturday or Sunday moves nothing;
// - the working day immediately before a holiday is one hour shorter,
//   31 December too.
// Kazakhstan (the Law on holidays):
// - 1 and 2 January, 7 January, 8 March, 21 to 23 March, 1 May, 7 May,
//   9 May, 6 July, 30 August up to 2025, 15 March from 2027, 25 October and
//   16 December are days off, and the first day of Kurban ait;
// - a holiday other than 7 January and Kurban ait that falls on a Saturday
//   or Sunday makes the next working day a day off (art. 5): after a chain of
//   holidays (21 to 23 March) the moved days follow the whole chain;
// - no day is shortened;
// - Kurban ait follows the lunar calendar and is set each year: outside the
//   table it is not counted, and a count over such a year says so
//   (DayCount::feast_unknown).
//
// Decree days of 2020 and 2021 (Russia's table) are paid non-working days,
// not days off under the Labour Code: on a weekday they count as working time
// (8 hours, 7 on a kDecreeShort day), as the official yearly norms of working
// time do; on a Saturday or Sunday they stay days off. Their kind tells them
// apart.
//
// Dates are TDateTime values; only their day counts (split as SplitDate
// does). A date outside the years 1 to 9999 raises EConvertError, as the
// date engine does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dateengine/datetime.h"
#include "dateengine/file_path.h"
#include "prodcal/calendar_table.h"
#include "prodcal/country.h"

namespace orv::prodcal {

// Russia's user's table in the data folder or beside Orvanta.exe; every
// country's is UserFileName(country).
inline constexpr char kUserFileName[] = "production-calendar.txt";

struct DayInfo {
    bool working = false;
    int hours = 0;  // 0, 7 or 8
    DayKind kind = DayKind::kOrdinary;
    bool from_table = false;  // its year is in the table (else the rules gave it)
    // What a tooltip says: the holiday's name, "Перенесённый выходной
    // (с 03.01.2026)", "Сокращённый рабочий день", ...; empty for kOrdinary
    // and kWeekend.
    std::string tooltip;
};

struct YearRange {
    int first = 0;
    int last = 0;
    friend bool operator==(const YearRange&, const YearRange&) = default;
};

// "2013–2027, 2030" (an en dash within a range, a comma between ranges).
std::string YearRangesText(const std::vector<YearRange>& ranges);

struct DayCount {
    std::int32_t working_days = 0;
    std::int32_t days_off = 0;  // working_days + days_off: the days of the range
    std::int32_t working_hours = 0;
    // The years of the range the table lacks: counted by the rules alone.
    std::vector<YearRange> years_by_rules;
    // Kazakhstan's years_by_rules lack the first day of Kurban ait (its date
    // is set each year): the range has a day off more than counted. Always
    // false for Russia and Belarus, whose rules know every holiday.
    bool feast_unknown = false;
};

// Orthodox Easter of a year of 1 to 9999, a Gregorian date: the Julian
// computus, its Julian date moved by the days the Gregorian calendar is ahead
// in that century (13 in 1900-2099). EConvertError for other years.
TDateTime OrthodoxEaster(int year);

class ProductionCalendar {
public:
    // Russia's built-in table.
    ProductionCalendar();
    // The country's built-in table.
    explicit ProductionCalendar(Country country);
    // The built-in table with the given years over it (a year of both is the
    // given one), read from user_file; without a country, Russia's.
    ProductionCalendar(const std::vector<TableYear>& user_years, FilePath user_file);
    ProductionCalendar(Country country, const std::vector<TableYear>& user_years, FilePath user_file);
    // Every year by the country's standing rules alone, without a table: what
    // the rules make of the years a table has (TableYears() is empty).
    static ProductionCalendar StandingRules(Country country);

    Country GetCountry() const { return country_; }

    DayInfo Describe(TDateTime date) const;

    // The days from the earlier to the later of a and b, both included.
    DayCount Count(TDateTime a, TDateTime b) const;

    // The n-th working day after base (n > 0) or before it (n < 0); base
    // itself for 0, with its time of day kept in every case. A result outside
    // the years 1 to 9999 raises EConvertError, as ShiftDate does.
    TDateTime AddWorkingDays(TDateTime base, std::int32_t n) const;

    // The date itself when it is a working day, else the next working day
    // (the end of a term on a day off, Civil Code art. 193). EConvertError
    // when there is none up to 31 December 9999.
    TDateTime NextWorkingDay(TDateTime date) const;

    // For the help box: the years of the table, those of the user's file
    // among them, and the file when its years are in use.
    std::vector<YearRange> TableYears() const;
    std::vector<YearRange> UserFileYears() const;
    const std::optional<FilePath>& UserFile() const { return user_file_; }

    // Working days in the years 1 to 9999.
    std::int32_t TotalWorkingDays() const { return work_before_year_.back(); }

private:
    struct NoTable {};
    ProductionCalendar(Country country, NoTable);

    // A day that differs from the plain rule (Monday to Friday 8 hours,
    // Saturday and Sunday off).
    struct Entry {
        std::uint16_t day_of_year = 0;  // 0 for 1 January
        DayKind kind = DayKind::kOrdinary;
        std::uint8_t hours = 0;       // 0, 7 or 8
        std::int32_t moved_from = 0;  // days from it to the day off moved onto it, 0 for none
        std::int32_t moved_to = 0;    // days from it to where its day off was moved, 0 for none
        std::uint32_t note = 0;       // in notes_, 0 for none
    };
    struct Year {
        std::vector<Entry> entries;  // in date order
        // Before each entry and after the last: what the entries so far
        // change against the plain rule, in working days and in hours.
        std::vector<std::int32_t> work_change{0};
        std::vector<std::int32_t> hours_change{0};
    };

    // A day of a year as the rules or a table give it, before it becomes an entry.
    struct GivenDay;
    // The rule years of a country, made once: each different year once, which
    // of them each year is, and the working days and hours before each year.
    struct RuleYears;
    static Year MakeYear(int year, const std::vector<GivenDay>& days);
    static std::vector<GivenDay> RuleDays(Country country, int year, std::vector<std::string>& notes);
    static const RuleYears& RulesOf(Country country);

    const Year& YearData(int year) const;
    // Working days and hours from 1 January of year 1 to the day before
    // `day` (a day number from that of 1 January of year 1 to the day after
    // 31 December 9999).
    std::int32_t WorkBefore(std::int32_t day) const;
    std::int32_t HoursBefore(std::int32_t day) const;
    std::int32_t KthWorkingDay(std::int64_t k) const;
    void Build(const std::vector<TableYear>& built_in, const std::vector<TableYear>* user_years);

    Country country_ = Country::kRussia;
    const RuleYears* rules_ = nullptr;
    std::vector<Year> table_years_;
    std::vector<std::int16_t> table_index_;          // by year: its index in table_years_, or -1
    std::vector<std::int32_t> work_before_year_;     // by year, 1 to 10000: working days before 1 January
    std::vector<std::int32_t> hours_before_year_;
    std::vector<std::string> notes_;                 // names and notes, by Entry::note
    std::vector<bool> from_user_;                    // by year: the user's file gave it
    std::vector<YearRange> rule_ranges_;             // the years the table lacks
    std::optional<FilePath> user_file_;
};

// A country's built-in table with the years of the user's file over it, or
// without them and why. Never throws.
struct CalendarLoad {
    ProductionCalendar calendar;  // always usable
    struct Error {
        FilePath file;
        int line = 0;        // 0 when the file as a whole could not be taken
        std::string reason;  // in Russian
        // "Файл <path>, строка 12: неизвестный вид дня «xyz». Используется
        // встроенный производственный календарь."
        std::string Text() const;
    };
    std::optional<Error> error;
};

// Reads the user's file (at most 64 MiB, ReadFileBounded); a missing file
// gives the built-in table and no error. Without a country, Russia's.
CalendarLoad LoadProductionCalendar(Country country, const FilePath& user_file);
CalendarLoad LoadProductionCalendar(const FilePath& user_file);

}  // namespace orv::prodcal
