// Speed of the date engine's hot operations, with the standard library's
// calendar conversion (std::chrono year_month_day <-> sys_days) as the
// reference for splitting and making dates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dateengine/date_text.h"
#include "dateengine/datetime.h"
#include "dateengine/locale_settings.h"
#include "dateengine/span_report.h"
#include "recording_reporter.h"

namespace {

using namespace orv;

constexpr std::size_t kCount = 4096;  // a power of two: index with a mask
constexpr double kFirst = -693593;    // 1 January of year 1
constexpr double kLast = 2958465;     // 31 December 9999

std::mt19937_64& Rng() {
    static std::mt19937_64 rng(20261212);
    return rng;
}

// Whole days of years 1 to 9999.
std::vector<std::int32_t> RandomDays() {
    std::uniform_int_distribution<std::int32_t> day(static_cast<std::int32_t>(kFirst),
                                                    static_cast<std::int32_t>(kLast));
    std::vector<std::int32_t> v(kCount);
    for (auto& d : v) d = day(Rng());
    return v;
}

// Dates with a time of day, as the clock makes them: the split has to round
// them to whole milliseconds first.
std::vector<TDateTime> RandomDateTimes() {
    std::uniform_int_distribution<std::int64_t> ms(0, kMsPerDay - 1);
    std::vector<TDateTime> v;
    for (std::int32_t d : RandomDays()) {
        v.push_back(d >= 0 ? d + ms(Rng()) / 86400000.0 : d - ms(Rng()) / 86400000.0);
    }
    return v;
}

void BM_SplitDate(benchmark::State& state) {
    const auto values = RandomDateTimes();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SplitDate(values[i++ & (kCount - 1)]));
    }
}
BENCHMARK(BM_SplitDate);

void BM_TryMakeDate(benchmark::State& state) {
    std::vector<DateParts> parts;
    for (std::int32_t d : RandomDays()) parts.push_back(SplitDate(d));
    std::size_t i = 0;
    for (auto _ : state) {
        const DateParts& p = parts[i++ & (kCount - 1)];
        TDateTime date;
        benchmark::DoNotOptimize(TryMakeDate(p.year, p.month, p.day, date));
        benchmark::DoNotOptimize(date);
    }
}
BENCHMARK(BM_TryMakeDate);

// Split a TDateTime into its calendar parts and make the date again.
void BM_SplitMakeRoundTrip(benchmark::State& state) {
    const auto values = RandomDateTimes();
    std::size_t i = 0;
    for (auto _ : state) {
        const DateParts p = SplitDate(values[i++ & (kCount - 1)]);
        TDateTime date;
        TryMakeDate(p.year, p.month, p.day, date);
        benchmark::DoNotOptimize(date);
    }
}
BENCHMARK(BM_SplitMakeRoundTrip);

// The reference: the same days through std::chrono.
void BM_ChronoRoundTrip(benchmark::State& state) {
    using namespace std::chrono;
    std::vector<sys_days> days;
    constexpr int kEpochShift = 25569;  // 1 January 1970 as a TDateTime
    for (std::int32_t d : RandomDays()) days.push_back(sys_days{std::chrono::days{d - kEpochShift}});
    std::size_t i = 0;
    for (auto _ : state) {
        const year_month_day ymd{days[i++ & (kCount - 1)]};
        benchmark::DoNotOptimize(sys_days{ymd});
    }
}
BENCHMARK(BM_ChronoRoundTrip);

void BM_AddMonths(benchmark::State& state) {
    const auto days = RandomDays();
    std::uniform_int_distribution<std::int32_t> shift(-240, 240);
    std::vector<std::int32_t> shifts(kCount);
    for (auto& s : shifts) s = shift(Rng());
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (kCount - 1);
        TDateTime date = days[k];
        if (date < kFirst + 7400 || date > kLast - 7400) date = 36526;  // keep 20 years of room
        benchmark::DoNotOptimize(AddMonths(date, shifts[k]));
    }
}
BENCHMARK(BM_AddMonths);

void BM_DecomposeSpan(benchmark::State& state) {
    const auto a = RandomDays();
    const auto b = RandomDays();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (kCount - 1);
        benchmark::DoNotOptimize(DecomposeSpan(a[k], b[k]));
    }
}
BENCHMARK(BM_DecomposeSpan);

LocaleDateSettingsRecord RussianSettings() {
    LocaleDateSettingsRecord s = LocaleDateSettingsRecord::Defaults();
    s.ShortDatePattern = "dd.MM.yyyy";
    s.DateSeparatorChar = ".";
    return s;
}

void BM_FormatDateText(benchmark::State& state) {
    const auto settings = RussianSettings();
    const auto days = RandomDays();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ApplyDatePattern(settings.ShortDatePattern, days[i++ & (kCount - 1)], settings));
    }
}
BENCHMARK(BM_FormatDateText);

void BM_ParseDateText(benchmark::State& state) {
    const auto settings = RussianSettings();
    std::vector<std::string> texts;
    for (std::int32_t d : RandomDays()) texts.push_back(ApplyDatePattern(settings.ShortDatePattern, d, settings));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseDateText(texts[i++ & (kCount - 1)], settings));
    }
}
BENCHMARK(BM_ParseDateText);

// Console output as usual, plus the time per iteration of each run, for the
// ratio printed at the end.
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    orv::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto t = reporter.Nanoseconds();
    const auto ours = t.find("BM_SplitMakeRoundTrip");
    const auto reference = t.find("BM_ChronoRoundTrip");
    if (ours != t.end() && reference != t.end() && reference->second > 0) {
        std::printf("\nsplit + make / std::chrono reference: %.2f (%.2f ns against %.2f ns)\n",
                    ours->second / reference->second, ours->second, reference->second);
    }
    benchmark::Shutdown();
    return 0;
}
