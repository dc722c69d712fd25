// Speed of the production calendar: the count over the whole calendar (01.01.0001
// to 31.12.9999, to be well under a microsecond), counts of random ranges,
// the description of a day, the n-th working day and the next working day,
// and what a calendar costs to make. A year described day by day is the
// reference a count replaces.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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

const ProductionCalendar& Calendar() {
    static const ProductionCalendar calendar;
    return calendar;
}

// Days of the whole calendar, or (table) of 2010 to 2030, around the table.
std::vector<TDateTime> RandomDays(bool table) {
    const std::int32_t low = table ? static_cast<std::int32_t>(MakeDate(2010, 1, 1)) : kFirst;
    const std::int32_t high = table ? static_cast<std::int32_t>(MakeDate(2030, 12, 31)) : kLast;
    std::uniform_int_distribution<std::int32_t> day(low, high);
    std::vector<TDateTime> v(kCount);
    for (auto& d : v) d = day(Rng());
    return v;
}

void BM_CountWholeCalendar(benchmark::State& state) {
    const ProductionCalendar& c = Calendar();
    TDateTime a = kFirst, b = kLast;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(c.Count(a, b));
    }
}
BENCHMARK(BM_CountWholeCalendar);

// Random ranges, either way round; arg 1: both ends within 2010 to 2030.
void BM_CountRandomRange(benchmark::State& state) {
    const ProductionCalendar& c = Calendar();
    const auto a = RandomDays(state.range(0) != 0), b = RandomDays(state.range(0) != 0);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (kCount - 1);
        benchmark::DoNotOptimize(c.Count(a[k], b[k]));
    }
}
BENCHMARK(BM_CountRandomRange)->Arg(0)->Arg(1);

// The reference: one year, 2026, described day by day and summed.
void BM_DayByDayYear(benchmark::State& state) {
    const ProductionCalendar& c = Calendar();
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
BENCHMARK(BM_DayByDayYear);

void BM_CountYear(benchmark::State& state) {
    const ProductionCalendar& c = Calendar();
    TDateTime a = MakeDate(2026, 1, 1), b = MakeDate(2026, 12, 31);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(c.Count(a, b));
    }
}
BENCHMARK(BM_CountYear);

// Arg 1: days of 2010 to 2030 (a quarter of them table entries with a tooltip).
void BM_Describe(benchmark::State& state) {
    const ProductionCalendar& c = Calendar();
    const auto days = RandomDays(state.range(0) != 0);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(c.Describe(days[i++ & (kCount - 1)]));
}
BENCHMARK(BM_Describe)->Arg(0)->Arg(1);

// Arg: the largest count of working days, forward or back, from bases
// around the table.
void BM_AddWorkingDays(benchmark::State& state) {
    const ProductionCalendar& c = Calendar();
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
BENCHMARK(BM_AddWorkingDays)->Arg(30)->Arg(400000);

void BM_NextWorkingDay(benchmark::State& state) {
    const ProductionCalendar& c = Calendar();
    const auto days = RandomDays(true);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(c.NextWorkingDay(days[i++ & (kCount - 1)]));
}
BENCHMARK(BM_NextWorkingDay);

void BM_ReadBuiltInTable(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ReadCalendarTable(BuiltInTableText()));
}
BENCHMARK(BM_ReadBuiltInTable)->Unit(benchmark::kMicrosecond);

void BM_MakeCalendar(benchmark::State& state) {
    for (auto _ : state) {
        ProductionCalendar c;
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_MakeCalendar)->Unit(benchmark::kMicrosecond);

// Remembers each benchmark's real time per iteration, in nanoseconds.
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    orv::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ns = reporter.Nanoseconds();
    const auto whole = ns.find("BM_CountWholeCalendar");
    if (whole != ns.end()) {
        std::printf("\ncount over 01.01.0001-31.12.9999: %.1f ns (the bound: 1000 ns)\n", whole->second);
    }
    benchmark::Shutdown();
    return 0;
}
