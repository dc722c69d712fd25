// Speed of the production calendars of each country: the count over the
// whole calendar (01.01.0001 to 31.12.9999, to be well under a microsecond
// in every country), counts of random ranges, the description of a day, the
// n-th working day and the next working day, and what a calendar costs to
// make. A year described day by day is the reference a count replaces.
// Russia's benchmarks have the plain names, the others end in /by and /kz.
// Before them, the first calendar of each country is made once and measured:
// its time and the memory it and the country's rule years (made then, kept
// for every later calendar) take.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "prodcal/production_calendar.h"
#include "recording_reporter.h"

namespace {

using namespace orv;
using namespace orv::prodcal;

constexpr std::size_t kCount = 4096;  // a power of two: index with a mask
constexpr std::int32_t kFirst = -693593;  // 1 January of year 1
constexpr std::int32_t kLast = 2958465;   // 31 December 9999

std::mt19937_64& Rng() {
    static std::mt19937_64 rng(20260101);
    return rng;
}

const ProductionCalendar& Calendar(Country country) {
    static const ProductionCalendar calendars[] = {ProductionCalendar(Country::kRussia),
                                                   ProductionCalendar(Country::kBelarus),
                                                   ProductionCalendar(Country::kKazakhstan)};
    return calendars[static_cast<std::size_t>(country)];
}

// Days of the whole calendar, or (table) of 2010 to 2030, around the tables.
std::vector<TDateTime> RandomDays(bool table) {
    const std::int32_t low = table ? static_cast<std::int32_t>(MakeDate(2010, 1, 1)) : kFirst;
    const std::int32_t high = table ? static_cast<std::int32_t>(MakeDate(2030, 12, 31)) : kLast;
    std::uniform_int_distribution<std::int32_t> day(low, high);
    std::vector<TDateTime> v(kCount);
    for (auto& d : v) d = day(Rng());
    return v;
}

void BM_CountWholeCalendar(benchmark::State& state, Country country) {
    const ProductionCalendar& c = Calendar(country);
    TDateTime a = kFirst, b = kLast;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(c.Count(a, b));
    }
}

// Random ranges, either way round; arg 1: both ends within 2010 to 2030.
void BM_CountRandomRange(benchmark::State& state, Country country) {
    const ProductionCalendar& c = Calendar(country);
    const auto a = RandomDays(state.range(0) != 0), b = RandomDays(state.range(0) != 0);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (kCount - 1);
        benchmark::DoNotOptimize(c.Count(a[k], b[k]));
    }
}

// The reference: one year, 2026, described day by day and summed.
void BM_DayByDayYear(benchmark::State& state, Country country) {
    const ProductionCalendar& c = Calendar(country);
    const auto first = static_cast<std::int32_t>(MakeDate(2026, 1, 1));
    for (auto _ : state) {
        int working = 0, hours = 0;
        for (std::int32_t d = first; d < first + 365; ++d) {
            const DayInfo info = c.Describe(d);
            working += info.working;
            hours += info.hours;
        }
        benchmark::DoNotOptimize(working);
        benchmark::DoNotOptimize(hours);
    }
}

void BM_CountYear(benchmark::State& state, Country country) {
    const ProductionCalendar& c = Calendar(country);
    TDateTime a = MakeDate(2026, 1, 1), b = MakeDate(2026, 12, 31);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(c.Count(a, b));
    }
}

// Arg 1: days of 2010 to 2030 (a quarter of them table entries with a tooltip).
void BM_Describe(benchmark::State& state, Country country) {
    const ProductionCalendar& c = Calendar(country);
    const auto days = RandomDays(state.range(0) != 0);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(c.Describe(days[i++ & (kCount - 1)]));
}

// Arg: the largest count of working days, forward or back, from bases
// around the table.
void BM_AddWorkingDays(benchmark::State& state, Country country) {
    const ProductionCalendar& c = Calendar(country);
    const auto bases = RandomDays(true);
    std::uniform_int_distribution<std::int32_t> count(-static_cast<std::int32_t>(state.range(0)),
                                                      static_cast<std::int32_t>(state.range(0)));
    std::vector<std::int32_t> n(kCount);
    for (auto& x : n) x = count(Rng());
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (kCount - 1);
        benchmark::DoNotOptimize(c.AddWorkingDays(bases[k], n[k]));
    }
}

void BM_NextWorkingDay(benchmark::State& state, Country country) {
    const ProductionCalendar& c = Calendar(country);
    const auto days = RandomDays(true);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(c.NextWorkingDay(days[i++ & (kCount - 1)]));
}

void BM_ReadBuiltInTable(benchmark::State& state, Country country) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadCalendarTable(BuiltInTableText(country)));
}

// A calendar made once its country's rule years are: the table's years and
// the sums over the years 1 to 9999.
void BM_MakeCalendar(benchmark::State& state, Country country) {
    for (auto _ : state) {
        ProductionCalendar c(country);
        benchmark::DoNotOptimize(c);
    }
}

std::string Named(const char* name, Country country) {
    return country == Country::kRussia ? name : std::string(name) + "/" + std::string(CountryCode(country));
}

void Register(Country country) {
    const auto with = [country](const char* name, void (*fn)(benchmark::State&, Country)) {
        return benchmark::RegisterBenchmark(Named(name, country).c_str(), fn, country);
    };
    with("BM_CountWholeCalendar", BM_CountWholeCalendar);
    with("BM_CountRandomRange", BM_CountRandomRange)->Arg(0)->Arg(1);
    with("BM_DayByDayYear", BM_DayByDayYear);
    with("BM_CountYear", BM_CountYear);
    with("BM_Describe", BM_Describe)->Arg(0)->Arg(1);
    with("BM_AddWorkingDays", BM_AddWorkingDays)->Arg(30)->Arg(400000);
    with("BM_NextWorkingDay", BM_NextWorkingDay);
    with("BM_ReadBuiltInTable", BM_ReadBuiltInTable)->Unit(benchmark::kMicrosecond);
    with("BM_MakeCalendar", BM_MakeCalendar)->Unit(benchmark::kMicrosecond);
}

// The first calendar of each country, before any other: the time it takes
// (reading the table, making the rule years) and the heap it and the rule
// years take, and what stays when it is gone (the rule years, the table read).
void MeasureFirstCalendars() {
    for (const Country country : kCountries) {
        const std::size_t before = mallinfo2().uordblks;
        const auto start = std::chrono::steady_clock::now();
        auto calendar = std::make_unique<ProductionCalendar>(country);
        const auto stop = std::chrono::steady_clock::now();
        const std::size_t with_calendar = mallinfo2().uordblks;
        benchmark::DoNotOptimize(calendar->TotalWorkingDays());
        calendar.reset();
        const std::size_t kept = mallinfo2().uordblks;
        std::printf("first calendar of %s: %.2f ms, %zu KiB with it, %zu KiB kept (rule years, table)\n",
                    std::string(CountryCode(country)).c_str(),
                    std::chrono::duration<double, std::milli>(stop - start).count(),
                    (with_calendar - before) / 1024, (kept - before) / 1024);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MeasureFirstCalendars();
    for (const Country country : kCountries) Register(country);
    orv::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ns = reporter.Nanoseconds();
    std::printf("\n");
    for (const Country country : kCountries) {
        const auto whole = ns.find(Named("BM_CountWholeCalendar", country));
        if (whole != ns.end()) {
            std::printf("count over 01.01.0001-31.12.9999, %s: %.1f ns (the bound: 1000 ns)\n",
                        std::string(CountryCode(country)).c_str(), whole->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
