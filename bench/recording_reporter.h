// The console's report, and the time of each benchmark kept for a summary
// after it: the single run's, or the mean of repeated runs.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace orv::bench {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if ((single || mean) && run.iterations > 0 && !run.error_occurred) {
                seconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Nanoseconds per iteration, by benchmark name.
    std::map<std::string, double> Nanoseconds() const {
        std::map<std::string, double> ns;
        for (const auto& [name, s] : seconds) ns[name] = s * 1e9;
        return ns;
    }

    std::map<std::string, double> seconds;  // per iteration, by benchmark name
};

}  // namespace orv::bench
