// The span report of the main window's result pane.
#include "dateengine/span_report.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dateengine/datetime.h"
#include "dateengine/errors.h"

namespace orv {
namespace {

// Tests the span report shown in the result pane. DecomposeSpan splits the distance between two
// days into years, months, weeks and days counted forward from the earlier day. BuildSpanReport
// renders eleven lines: a heading, four whole-unit counts, a separator, a second heading and that
// decomposition. UpdateSpanReport clears a pane and appends those lines. A hand-worked table
// checks exact values in both argument orders. Seeded random pairs, weighted toward month ends, 29
// February and the range limits, check that each decomposition rebuilds the later day and that no
// larger year or month count fits.
TDateTime D(int year, int month, int day) { return MakeDate(year, month, day); }

// One worked pair. Every expected value must hold whichever day is passed first.
struct SpanCase {
    TDateTime left, right;
    int years, months, weeks, days;  // whole-unit counts, lines 2 to 5
    ExactSpan exact;                 // lines 8 to 11
};

// The table's whole-unit counts fit the day difference rounded down after dividing by 365.25 for
// years, 365.25/12 for months and 7 for weeks. So 365 days gives 0 years and 11 months, and 366
// gives 1 year and 12 months. The exact parts step from the earlier day with month-end clamping:
// 30.01.2005 plus one month is 28.02.2005, one day short of 01.03.2005.
std::vector<SpanCase> WorkedSpans() {
    return {
        {D(2005, 2, 10), D(2005, 2, 10), 0, 0, 0, 0, {0, 0, 0, 0}},
        {D(2001, 1, 1), D(2002, 1, 1), 0, 11, 52, 365, {1, 0, 0, 0}},
        {D(2005, 1, 31), D(2005, 3, 31), 0, 1, 8, 59, {0, 2, 0, 0}},
        {D(2004, 2, 15), D(2004, 3, 15), 0, 0, 4, 29, {0, 1, 0, 0}},
        {D(2004, 2, 29), D(2005, 2, 28), 0, 11, 52, 365, {1, 0, 0, 0}},
        {D(2003, 3, 1), D(2004, 3, 1), 1, 12, 52, 366, {1, 0, 0, 0}},
        {D(2000, 3, 15), D(2003, 5, 20), 3, 38, 165, 1161, {3, 2, 0, 5}},
        {D(2005, 1, 30), D(2005, 3, 1), 0, 0, 4, 30, {0, 1, 0, 1}},
        {D(9998, 12, 31), D(9999, 12, 31), 0, 11, 52, 365, {1, 0, 0, 0}},
        {D(1, 1, 1), D(9999, 12, 31), 9998, 119985, 521722, 3652058, {9998, 11, 4, 2}},
        // Months count from the earlier day itself, not from the day the years
        // lead to: 29.01.2008 is 47 months after 29.02.2004.
        {D(2004, 2, 29), D(2008, 2, 28), 3, 47, 208, 1460, {3, 11, 4, 2}},
        {D(2005, 1, 31), D(2005, 2, 28), 0, 0, 4, 28, {0, 1, 0, 0}},
        {D(2005, 1, 31), D(2005, 2, 27), 0, 0, 3, 27, {0, 0, 3, 6}},
        {D(2005, 3, 31), D(2005, 4, 30), 0, 0, 4, 30, {0, 1, 0, 0}},
        {D(1899, 12, 1), D(1900, 1, 1), 0, 1, 4, 31, {0, 1, 0, 0}},
    };
}

// Unpadded day.month.year built from SplitDate alone, so trace and failure messages avoid the
// locale-based date text.
std::string DayText(TDateTime day) {
    const DateParts p = SplitDate(day);
    return std::to_string(p.day) + "." + std::to_string(p.month) + "." + std::to_string(p.year);
}

std::string Describe(const SpanCase& c) { return DayText(c.left) + " to " + DayText(c.right); }

TEST(DecomposeSpan, WorkedSpansInEitherOrder) {
    for (const SpanCase& c : WorkedSpans()) {
        SCOPED_TRACE(Describe(c));
        const ExactSpan forward = DecomposeSpan(c.left, c.right);
        const ExactSpan backward = DecomposeSpan(c.right, c.left);
        EXPECT_EQ(forward.years, c.exact.years);
        EXPECT_EQ(forward.months, c.exact.months);
        EXPECT_EQ(forward.weeks, c.exact.weeks);
        EXPECT_EQ(forward.days, c.exact.days);
        // Compares the whole ExactSpan through its operator==. The field checks above name the
        // part that differs.
        EXPECT_EQ(backward, forward);
    }
}

TEST(DecomposeSpan, SameDayIsAllZeros) {
    const ExactSpan zero{};
    // The fraction of a day is ignored: two times on day 38419 make an empty span whichever comes
    // first.
    EXPECT_EQ(DecomposeSpan(38419.25, 38419.75), zero);
    EXPECT_EQ(DecomposeSpan(38419.75, 38419), zero);
    EXPECT_EQ(DecomposeSpan(D(9999, 12, 31), D(9999, 12, 31)), zero);
}

TEST(BuildSpanReport, WorkedSpansInEitherOrder) {
    for (const SpanCase& c : WorkedSpans()) {
        // Indexes 1 to 4 and 7 to 10 are the report's number lines. Indexes 0, 5 and 6 are the
        // headings and the separator, which FullText checks.
        for (const bool swapped : {false, true}) {
            const TDateTime left = swapped ? c.right : c.left;
            const TDateTime right = swapped ? c.left : c.right;
            SCOPED_TRACE(DayText(left) + " to " + DayText(right));
            const SpanReportLines lines = BuildSpanReport(left, right);
            EXPECT_EQ(lines[1], "Лет: " + std::to_string(c.years));
            EXPECT_EQ(lines[2], "Месяцев: " + std::to_string(c.months));
            EXPECT_EQ(lines[3], "Недель: " + std::to_string(c.weeks));
            EXPECT_EQ(lines[4], "Дней: " + std::to_string(c.days));
            EXPECT_EQ(lines[7], "Лет: " + std::to_string(c.exact.years));
            EXPECT_EQ(lines[8], "Месяцев: " + std::to_string(c.exact.months));
            EXPECT_EQ(lines[9], "Недель: " + std::to_string(c.exact.weeks));
            EXPECT_EQ(lines[10], "Дней: " + std::to_string(c.exact.days));
        }
    }
}

TEST(BuildSpanReport, FullText) {
    // A 365-day span. The whole-unit counts show 0 years and 11 months, while the exact part shows
    // 1 year. Both orders must give these same eleven lines.
    const SpanReportLines expected = {
        "В величинах:", "Лет: 0",       "Месяцев: 11", "Недель: 52", "Дней: 365",
        "------------------------",     "Точная дата:", "Лет: 1",    "Месяцев: 0",
        "Недель: 0",    "Дней: 0",
    };
    EXPECT_EQ(BuildSpanReport(D(2002, 1, 1), D(2001, 1, 1)), expected);
    EXPECT_EQ(BuildSpanReport(D(2001, 1, 1), D(2002, 1, 1)), expected);
}

TEST(BuildSpanReport, TimesOfDayOnTheSameDayCountNothing) {
    const SpanReportLines lines = BuildSpanReport(38419.1, 38419.9);
    // Checks only that each number line ends in " 0". i + 1 turns the index into the report's
    // 1-based line.
    for (const int i : {1, 2, 3, 4, 7, 8, 9, 10}) {
        EXPECT_EQ(lines[i].substr(lines[i].size() - 2), " 0") << "line " << i + 1;
    }
}

// A pane that records what is done to it.
class RecordingPane : public SpanReportPane {
public:
    // Logs each call besides keeping the lines, so a test can check both the final text and the
    // call order.
    void ClearLines() override {
        lines.clear();
        log.push_back("clear");
    }
    void AppendLine(const std::string& line) override {
        lines.push_back(line);
        log.push_back("append");
    }

    std::vector<std::string> lines;
    std::vector<std::string> log;
};

TEST(UpdateSpanReport, ReplacesWhateverThePaneHeld) {
    RecordingPane pane;
    pane.lines = {"old line 1", "old line 2", "old line 3"};

    // The pane starts with three stale lines, which must be gone afterwards.
    UpdateSpanReport(pane, D(2000, 3, 15), D(2003, 5, 20));

    const SpanReportLines expected = BuildSpanReport(D(2000, 3, 15), D(2003, 5, 20));
    EXPECT_EQ(pane.lines, std::vector<std::string>(expected.begin(), expected.end()));
    // Twelve entries: one clear, then the eleven appended report lines.
    ASSERT_EQ(pane.log.size(), 12u);
    EXPECT_EQ(pane.log.front(), "clear");
    EXPECT_EQ(pane.lines[0], "В величинах:");
    EXPECT_EQ(pane.lines[7], "Лет: 3");
    EXPECT_EQ(pane.lines[10], "Дней: 5");

    // A second report replaces the first.
    UpdateSpanReport(pane, D(2005, 2, 10), D(2005, 2, 10));
    // Still eleven lines rather than twenty-two, so the second update also cleared the pane first.
    ASSERT_EQ(pane.lines.size(), 11u);
    EXPECT_EQ(pane.lines[4], "Дней: 0");
    EXPECT_EQ(pane.lines[10], "Дней: 0");
}

// ------------------------------------------------------------ generated spans

// Days that the month arithmetic treats specially come up often: month ends,
// 29 February, the 28th and the first of a month, and the ends of the range.
TDateTime InterestingDay(std::mt19937& rng) {
    // Inclusive on both ends: pick(28, 30) yields 28, 29 or 30.
    const auto pick = [&rng](int low, int high) {
        return low + static_cast<int>(rng() % static_cast<unsigned>(high - low + 1));
    };
    int year = pick(1, 9999);
    int month = pick(1, 12);
    // Ten equally likely branches: a month end 2 in 10, 29 February 2 in 10, any day 2 in 10, and
    // 1 in 10 each for 28 February, days 28 to 30, the first, and the range ends.
    switch (pick(0, 9)) {
        case 0:
        case 1:
            return D(year, month, MonthLength(year, month));
        case 2:
        case 3: {
            // Rounds down to a multiple of 4, then repairs the cases that are not leap years. Year
            // 0 is outside the range and becomes 4. A century not divisible by 400 steps back 4,
            // so 1903 becomes 1900 and then 1896.
            year -= year % 4;
            if (year == 0) year = 4;
            if (year % 100 == 0 && year % 400 != 0) year -= 4;
            return D(year, 2, 29);
        }
        case 4:
            return D(year, 2, 28);
        case 5: {
            const int day = pick(28, 30);
            // A 29 or 30 the month lacks falls back to 28, as with 30 in February 2005.
            return D(year, month, day <= MonthLength(year, month) ? day : 28);
        }
        case 6:
            return D(year, month, 1);
        case 7:
            // January of year 1 and December of 9999 both have 31 days, so any pick from 1 to 31
            // is valid.
            return pick(0, 1) == 0 ? D(1, 1, pick(1, 31)) : D(9999, 12, pick(1, 31));
        default:
            return D(year, month, pick(1, MonthLength(year, month)));
    }
}

// The second day of a pair: often close to the first, so that spans of a few
// days, weeks and months are common, else anywhere.
TDateTime PartnerDay(std::mt19937& rng, TDateTime first) {
    // A quarter of partners are independent days. The other three quarters lie within 40, 800 or
    // 20000 days of first, a quarter each.
    const int kind = static_cast<int>(rng() % 4);
    if (kind == 0) return InterestingDay(rng);
    const int reach = kind == 1 ? 40 : kind == 2 ? 800 : 20000;
    const int offset = static_cast<int>(rng() % (2 * reach + 1)) - reach;
    TDateTime day = first + offset;
    // The offset can step past either end, so the day is clamped to the range.
    if (day < D(1, 1, 1)) day = D(1, 1, 1);
    if (day > D(9999, 12, 31)) day = D(9999, 12, 31);
    if (kind == 1 && (rng() & 1)) {
        // Land on the same day of a nearby month, or on that month's end.
        try {
            // If the month shift leaves the range it throws, and the clamped offset day is kept.
            day = AddMonths(first, static_cast<int>(rng() % 25) - 12);
        } catch (const EConvertError&) {
        }
    }
    return day;
}

// AddMonths that counts a month past the range as later than any day.
bool MonthsLeadPast(TDateTime from, int months, TDateTime limit) {
    try {
        // Needed at the range end: from 01.01.0001, one year past 9998 years leaves the calendar,
        // and that must count as not fitting.
        return AddMonths(from, months) > limit;
    } catch (const EConvertError&) {
        return true;
    }
}

// What is wrong with the decomposition of the two days, or nothing.
std::string CheckDecomposition(TDateTime a, TDateTime b) {
    // The decomposition is always rebuilt from the earlier day, whatever order a and b came in.
    const TDateTime earlier = a < b ? a : b;
    const TDateTime later = a < b ? b : a;
    const ExactSpan s = DecomposeSpan(a, b);
    if (!(DecomposeSpan(b, a) == s)) return "depends on the order";
    // The rest of a month is at most 30 days: at most 4 weeks.
    if (s.years < 0 || s.years > 9998 || s.months < 0 || s.months > 11 || s.weeks < 0 ||
        s.weeks > 4 || s.days < 0 || s.days > 6) {
        return "a part out of range";
    }
    // Years are folded into months so that AddMonths clamps once from the earlier day, as the
    // table's 29.02.2004 row requires. Weeks and days are then added as plain days.
    const int months = 12 * s.years + s.months;
    try {
        if (AddDays(AddMonths(earlier, months), 7 * s.weeks + s.days) != later) {
            return "does not lead to the later day";
        }
    } catch (const EConvertError&) {
        return "leads out of the range";
    }
    // Maximality: one more year, or one more month, from the earlier day must overshoot the later
    // day. The bounds of at most 4 weeks and 6 days cover the remaining parts.
    if (!MonthsLeadPast(earlier, 12 * (s.years + 1), later)) return "one more year would fit";
    if (!MonthsLeadPast(earlier, months + 1, later)) return "one more month would fit";
    return "";
}

TEST(DecomposeSpan, GeneratedPairsRoundTripAndAreMaximal) {
    // A fixed seed makes failing pairs repeat from run to run. The loop stops after 20 failures to
    // keep the output short.
    std::mt19937 rng(20050308u);
    int failures = 0;
    for (int i = 0; i < 40000 && failures < 20; ++i) {
        const TDateTime a = InterestingDay(rng);
        const TDateTime b = PartnerDay(rng, a);
        const std::string problem = CheckDecomposition(a, b);
        if (!problem.empty()) {
            // Decomposed again only to print the parts beside the problem.
            const ExactSpan s = DecomposeSpan(a, b);
            ADD_FAILURE() << DayText(a) << " and " << DayText(b) << ": " << problem << " (gave "
                          << s.years << ", " << s.months << ", " << s.weeks << ", " << s.days
                          << ")";
            ++failures;
        }
    }
}

TEST(BuildSpanReport, GeneratedPairsShowTheDecompositionAndSymmetricCounts) {
    std::mt19937 rng(1899123u);
    // ASSERT inside the loop ends the whole test at the first bad pair.
    for (int i = 0; i < 2000; ++i) {
        const TDateTime a = InterestingDay(rng);
        const TDateTime b = PartnerDay(rng, a);
        const SpanReportLines forward = BuildSpanReport(a, b);
        const SpanReportLines backward = BuildSpanReport(b, a);
        const ExactSpan s = DecomposeSpan(a, b);
        SCOPED_TRACE(DayText(a) + " to " + DayText(b));
        // The report must not depend on argument order. Its lines are then compared with the
        // counting functions and the decomposition, both formatted through FormatWholeNumber.
        ASSERT_EQ(forward, backward);
        ASSERT_EQ(forward[1], "Лет: " + FormatWholeNumber(CountWholeYears(a, b)));
        ASSERT_EQ(forward[2], "Месяцев: " + FormatWholeNumber(CountWholeMonths(a, b)));
        ASSERT_EQ(forward[3], "Недель: " + FormatWholeNumber(CountWholeWeeks(a, b)));
        ASSERT_EQ(forward[4], "Дней: " + FormatWholeNumber(CountWholeDays(a, b)));
        ASSERT_EQ(forward[7], "Лет: " + FormatWholeNumber(s.years));
        ASSERT_EQ(forward[8], "Месяцев: " + FormatWholeNumber(s.months));
        ASSERT_EQ(forward[9], "Недель: " + FormatWholeNumber(s.weeks));
        ASSERT_EQ(forward[10], "Дней: " + FormatWholeNumber(s.days));
    }
}

}  // namespace
}  // namespace orv
