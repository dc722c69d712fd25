// The span between two dates as the main window's result pane reports it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dateengine/datetime.h"

namespace orv {

// Where the report goes: a multi-line text pane.
class SpanReportPane {
public:
    virtual ~SpanReportPane() = default;
    virtual void ClearLines() = 0;
    virtual void AppendLine(const std::string& line) = 0;
    // All lines at once: clears, then appends each; a pane that can show
    // them in one step does so.
    template <typename Lines>
    void ReplaceLines(const Lines& lines) {
        BeginUpdate();
        ClearLines();
        for (const std::string& line : lines) {
            AppendLine(line);
        }
        EndUpdate();
    }

protected:
    // Between these the pane may hold back showing its lines.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
};

// Exact decomposition: from the earlier day E, Y years then M more months
// lead to a day no later than the later day L, and 7*weeks + days more reach
// L. AddDays(AddMonths(E, 12*Y + M), 7*weeks + days) == L for any two days of
// the years 1 to 9999, whatever their order.
struct ExactSpan {
    std::int32_t years = 0;
    std::int32_t months = 0;
    std::int32_t weeks = 0;
    std::int32_t days = 0;
    friend bool operator==(const ExactSpan&, const ExactSpan&) = default;
};

ExactSpan DecomposeSpan(TDateTime a, TDateTime b);

using SpanReportLines = std::array<std::string, 11>;
SpanReportLines BuildSpanReport(TDateTime left, TDateTime right);

// Clears the pane and writes the eleven report lines.
void UpdateSpanReport(SpanReportPane& pane, TDateTime left, TDateTime right);

}  // namespace orv
