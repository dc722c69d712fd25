#include "dateengine/span_report.h"

namespace orv {
namespace {

constexpr std::int64_t kFirstDay = -693593;  // 1 January of year 1
constexpr std::int64_t kLastDay = 2958465;   // 31 December 9999

}  // namespace

ExactSpan DecomposeSpan(TDateTime a, TDateTime b) {
    ExactSpan span;
    const int order = CompareDays(a, b);
    if (order == 0) {
        return span;
    }
    // Work on whole days, taken as CompareDays takes them.
    const std::int64_t early = WholePart(order < 0 ? a : b);
    const std::int64_t late = WholePart(order < 0 ? b : a);
    std::int64_t rest = late - early;
    if (early >= kFirstDay && late <= kLastDay) {
        const DateParts e = SplitDate(static_cast<TDateTime>(early));
        const DateParts l = SplitDate(static_cast<TDateTime>(late));
        // The whole months from the earlier day that still end on or before the
        // later one: the calendar difference, or one less when the day of the
        // month (clamped to the month's end) has not yet come round.
        int months = (l.year - e.year) * 12 + (l.month - e.month);
        int reached_day = e.day < MonthLength(l.year, l.month) ? e.day : MonthLength(l.year, l.month);
        int year = l.year, month = l.month;
        if (reached_day > l.day) {
            --months;
            if (--month == 0) {
                month = 12;
                --year;
            }
            const int length = MonthLength(year, month);
            reached_day = e.day < length ? e.day : length;
        }
        span.years = months / 12;
        span.months = months % 12;
        rest = late - static_cast<std::int64_t>(MakeDate(year, month, reached_day));
    }
    const auto rest32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(rest)));
    span.weeks = rest32 / 7;
    span.days = rest32 % 7;
    return span;
}

SpanReportLines BuildSpanReport(TDateTime left, TDateTime right) {
    const ExactSpan exact = DecomposeSpan(left, right);
    return {
        "В величинах:",
        "Лет: " + FormatWholeNumber(CountWholeYears(left, right)),
        "Месяцев: " + FormatWholeNumber(CountWholeMonths(left, right)),
        "Недель: " + FormatWholeNumber(CountWholeWeeks(left, right)),
        "Дней: " + FormatWholeNumber(CountWholeDays(left, right)),
        "------------------------",
        "Точная дата:",
        "Лет: " + FormatWholeNumber(exact.years),
        "Месяцев: " + FormatWholeNumber(exact.months),
        "Недель: " + FormatWholeNumber(exact.weeks),
        "Дней: " + FormatWholeNumber(exact.days),
    };
}

void UpdateSpanReport(SpanReportPane& pane, TDateTime left, TDateTime right) {
    pane.ReplaceLines(BuildSpanReport(left, right));
}

}  // namespace orv
