// The countdown's clock and the Russian words around a count of days.
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "notes/countdown.h"

namespace orv {
namespace {

// A span in seconds and the text ClockText must give for it.
struct ClockCase {
    std::int64_t seconds;
    const char* text;
};

// Lets googletest name a failing parameter by its seconds instead of dumping the struct's bytes.
void PrintTo(const ClockCase& c, std::ostream* out) {
    *out << c.seconds;
}

class ClockTextWrites : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockTextWrites, HoursMinutesSeconds) {
    EXPECT_EQ(ClockText(GetParam().seconds), GetParam().text) << GetParam().seconds;
}

// The cases sit where a field gains its second digit or carries into the next, for example 59 to
// 60 and 3599 to 3600.
INSTANTIATE_TEST_SUITE_P(
    Small, ClockTextWrites,
    testing::Values(ClockCase{0, "00:00:00"}, ClockCase{9, "00:00:09"}, ClockCase{10, "00:00:10"},
                    ClockCase{59, "00:00:59"}, ClockCase{60, "00:01:00"}, ClockCase{61, "00:01:01"},
                    ClockCase{599, "00:09:59"}, ClockCase{600, "00:10:00"}, ClockCase{3599, "00:59:59"},
                    ClockCase{3600, "01:00:00"}, ClockCase{3661, "01:01:01"}));

// Hours go on past a day and past two digits.
INSTANTIATE_TEST_SUITE_P(
    ManyHours, ClockTextWrites,
    testing::Values(ClockCase{35999, "09:59:59"}, ClockCase{36000, "10:00:00"},
                    ClockCase{86399, "23:59:59"}, ClockCase{86400, "24:00:00"},
                    ClockCase{90061, "25:01:01"}, ClockCase{359999, "99:59:59"},
                    ClockCase{360000, "100:00:00"}, ClockCase{3600000, "1000:00:00"},
                    ClockCase{36000000 - 1, "9999:59:59"}));

// Spans that do not fit 32 bits keep their true hours.
INSTANTIATE_TEST_SUITE_P(
    BeyondThirtyTwoBits, ClockTextWrites,
    testing::Values(ClockCase{2147483647, "596523:14:07"}, ClockCase{2147483648LL, "596523:14:08"},
                    ClockCase{4294967295LL, "1193046:28:15"}, ClockCase{4294967296LL, "1193046:28:16"},
                    ClockCase{4294967296LL + 61, "1193046:29:17"},
                    ClockCase{std::numeric_limits<std::int64_t>::max(), "2562047788015215:30:07"}));

// A negative span: its magnitude after a minus sign.
INSTANTIATE_TEST_SUITE_P(
    Negative, ClockTextWrites,
    testing::Values(ClockCase{-1, "-00:00:01"}, ClockCase{-61, "-00:01:01"},
                    ClockCase{-86400, "-24:00:00"}, ClockCase{-360000, "-100:00:00"},
                    ClockCase{-2147483648LL, "-596523:14:08"},
                    ClockCase{-2147483649LL, "-596523:14:09"},
                    ClockCase{std::numeric_limits<std::int64_t>::min(), "-2562047788015215:30:08"}));

// Reads "h:mm:ss" back; -1 for text not of that shape (hours of at least two
// digits and no zero before them beyond that, minutes and seconds below 60).
std::int64_t ReadClock(const std::string& text) {
    // The first colon ends the hours, however many digits they have.
    const std::size_t first = text.find(':');
    // The text must have at least two hour digits, then exactly ":mm:ss" (six characters), with
    // the second colon three places after the first. For example, "100:00:00" has first = 3 and
    // size 9.
    if (first == std::string::npos || first < 2 || text.size() != first + 6 || text[first + 3] != ':') {
        return -1;
    }
    // A leading zero is allowed only in two-digit hours, so "09" passes and "012" is refused. This
    // matches ClockText padding hours to two digits and no further.
    if (first > 2 && text[0] == '0') {
        return -1;
    }
    std::int64_t hours = 0;
    // The inputs used here stay below 2^40 seconds, so the hours stay near 3e8 at most.
    for (std::size_t i = 0; i < first; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        hours = hours * 10 + (text[i] - '0');
    }
    // The tens digit is limited to 0–5, so 60 or more in either field gives -1.
    auto two = [&](std::size_t at) -> int {
        if (text[at] < '0' || text[at] > '5' || text[at + 1] < '0' || text[at + 1] > '9') return -1;
        return (text[at] - '0') * 10 + (text[at + 1] - '0');
    };
    const int minutes = two(first + 1);
    const int seconds = two(first + 4);
    if (minutes < 0 || seconds < 0) {
        return -1;
    }
    return hours * 3600 + minutes * 60 + seconds;
}

// Each span must survive a round trip through ClockText and ReadClock. This catches a wrong carry
// or padding that the fixed tables above might miss.
TEST(ClockText, ReadsBackAsTheSameSpanOverAWideRange) {
    // Every second of the first 30 hours, then coarse steps up to 2^40.
    for (std::int64_t n = 0; n <= 30 * 3600; ++n) {
        ASSERT_EQ(ReadClock(ClockText(n)), n) << ClockText(n);
    }
    // Stepping 999999937 from 108000 to 2^40 (1099511627776) gives about 1100 readings that land
    // on varied seconds. Each negative span must be its magnitude's text with a minus in front.
    for (std::int64_t n = 30 * 3600; n < (std::int64_t{1} << 40); n += 999999937) {
        ASSERT_EQ(ReadClock(ClockText(n)), n) << ClockText(n);
        ASSERT_EQ(ClockText(-n), "-" + ClockText(n));
    }
}

// The rule as a Russian grammar states it, written apart from the code: the
// form follows the last digit, except that the numbers ten to nineteen all
// take the plural genitive. The verb is singular with the form "день".
constexpr const char* kWordByLastDigit[10] = {" дней...", " день...", " дня...", " дня...", " дня...",
                                              " дней...", " дней...", " дней...", " дней...", " дней..."};

// Takes the tens digit as n/10%10 and the last digit as n%10. For example, 112 has tens 1 and
// gives " дней...", while 121 has tens 2 and last digit 1 and gives " день...". Only counts of
// zero or more are fed to it.
std::string ExpectedDayWord(int n) {
    const int tens = n / 10 % 10;
    return tens == 1 ? " дней..." : kWordByLastDigit[n % 10];
}

// The verb is singular exactly when the noun form is " день". So 21 gives "Остался" and 11 gives
// "Осталось".
bool ExpectedSingularVerb(int n) {
    return ExpectedDayWord(n) == " день...";
}

// Going up to 1200 covers the teens of every hundred (111–119, 211–219, …) and of 1000
// (1011–1019), where the last digit alone would give the wrong form.
TEST(CountdownWords, FollowTheRussianRuleForEveryCountUpTo1200) {
    for (int n = 0; n <= 1200; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(DayWord(n), ExpectedDayWord(n));
        EXPECT_EQ(RemainWord(n), ExpectedSingularVerb(n) ? "Остался " : "Осталось ");
        EXPECT_EQ(PassedWord(n), ExpectedSingularVerb(n) ? "Прошел " : "Прошло ");
    }
}

// Guards against the test's rule and the code agreeing on the same mistake.
TEST(CountdownWords, TheRuleStatementItself) {
    // Pins the test's own statement of the rule on the well-known counts.
    struct Known {
        int n;
        const char* word;
    };
    for (const Known k : {Known{0, " дней..."}, Known{1, " день..."}, Known{4, " дня..."},
                          Known{5, " дней..."}, Known{11, " дней..."}, Known{14, " дней..."},
                          Known{21, " день..."}, Known{112, " дней..."}, Known{1013, " дней..."}}) {
        EXPECT_EQ(ExpectedDayWord(k.n), k.word) << k.n;
    }
}

struct DayCase {
    std::int32_t days;
    const char* word;
    const char* remain;
    const char* passed;
};

void PrintTo(const DayCase& c, std::ostream* out) {
    *out << c.days;
}

class CountdownWordsFor : public testing::TestWithParam<DayCase> {};

// One count checked against all three words at once.
TEST_P(CountdownWordsFor, EachCount) {
    const DayCase& c = GetParam();
    EXPECT_EQ(DayWord(c.days), c.word);
    EXPECT_EQ(RemainWord(c.days), c.remain);
    EXPECT_EQ(PassedWord(c.days), c.passed);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CountdownWordsFor,
    testing::Values(DayCase{0, " дней...", "Осталось ", "Прошло "},
                    DayCase{1, " день...", "Остался ", "Прошел "},
                    DayCase{2, " дня...", "Осталось ", "Прошло "},
                    DayCase{4, " дня...", "Осталось ", "Прошло "},
                    DayCase{5, " дней...", "Осталось ", "Прошло "},
                    DayCase{10, " дней...", "Осталось ", "Прошло "},
                    DayCase{11, " дней...", "Осталось ", "Прошло "},
                    DayCase{12, " дней...", "Осталось ", "Прошло "},
                    DayCase{14, " дней...", "Осталось ", "Прошло "},
                    DayCase{20, " дней...", "Осталось ", "Прошло "},
                    DayCase{21, " день...", "Остался ", "Прошел "},
                    DayCase{24, " дня...", "Осталось ", "Прошло "},
                    DayCase{101, " день...", "Остался ", "Прошел "},
                    DayCase{102, " дня...", "Осталось ", "Прошло "},
                    DayCase{111, " дней...", "Осталось ", "Прошло "},
                    DayCase{112, " дней...", "Осталось ", "Прошло "},
                    DayCase{113, " дней...", "Осталось ", "Прошло "},
                    DayCase{114, " дней...", "Осталось ", "Прошло "},
                    DayCase{121, " день...", "Остался ", "Прошел "},
                    DayCase{211, " дней...", "Осталось ", "Прошло "},
                    DayCase{1013, " дней...", "Осталось ", "Прошло "},
                    DayCase{100011, " дней...", "Осталось ", "Прошло "},
                    DayCase{std::numeric_limits<std::int32_t>::max(), " дней...", "Осталось ", "Прошло "}));

// Below zero there is nothing to say.
INSTANTIATE_TEST_SUITE_P(
    Negative, CountdownWordsFor,
    testing::Values(DayCase{-1, "", "", ""}, DayCase{-2, "", "", ""}, DayCase{-5, "", "", ""},
                    DayCase{-11, "", "", ""}, DayCase{-21, "", "", ""},
                    DayCase{std::numeric_limits<std::int32_t>::min(), "", "", ""}));

// Each word carries its own spaces, so plain joining gives the line as shown on screen.
std::string RemainLine(std::int32_t days) {
    return RemainWord(days) + std::to_string(days) + DayWord(days);
}

std::string PassedLine(std::int32_t days) {
    return PassedWord(days) + std::to_string(days) + DayWord(days);
}

TEST(CountdownWords, MakeTheDayLines) {
    EXPECT_EQ(RemainLine(1), "Остался 1 день...");
    EXPECT_EQ(PassedLine(1), "Прошел 1 день...");
    EXPECT_EQ(RemainLine(3), "Осталось 3 дня...");
    EXPECT_EQ(RemainLine(5), "Осталось 5 дней...");
    EXPECT_EQ(RemainLine(11), "Осталось 11 дней...");
    EXPECT_EQ(RemainLine(21), "Остался 21 день...");
    EXPECT_EQ(RemainLine(22), "Осталось 22 дня...");
    EXPECT_EQ(RemainLine(111), "Осталось 111 дней...");
    EXPECT_EQ(PassedLine(112), "Прошло 112 дней...");
    EXPECT_EQ(RemainLine(211), "Осталось 211 дней...");
    EXPECT_EQ(PassedLine(211), "Прошло 211 дней...");
    EXPECT_EQ(RemainLine(1013), "Осталось 1013 дней...");
    EXPECT_EQ(PassedLine(1013), "Прошло 1013 дней...");
}

TEST(CountdownWords, AreUtf8WithTheLetterYeNotYo) {
    // "Прошел" is written with е (D0 B5), never ё (D1 91).
    EXPECT_EQ(PassedWord(1), "\xD0\x9F\xD1\x80\xD0\xBE\xD1\x88\xD0\xB5\xD0\xBB ");
    EXPECT_EQ(DayWord(1), " \xD0\xB4\xD0\xB5\xD0\xBD\xD1\x8C...");
    EXPECT_EQ(RemainWord(1), "\xD0\x9E\xD1\x81\xD1\x82\xD0\xB0\xD0\xBB\xD1\x81\xD1\x8F ");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A clock reading as the clock gives it: the day plus its milliseconds.
TDateTime Reading(int year, int month, int day, int hour, int minute, int second, int millisecond = 0) {
    // Builds the time of day in milliseconds and divides by 86400000. For example, 22:00 is
    // 79200000/86400000, a fraction that binary floating point cannot hold exactly.
    return MakeDate(year, month, day) +
           ((hour * 60 + minute) * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
}

// The span runs from the reading to the day's midnight, in either direction. At 22:00 on the 13th
// it is 2 hours to the 14th, and 46 back to the 12th. Milliseconds are dropped, so 0.999 s after
// midnight and 1 ms before the next both give 0. 1950 to 2026 is 76*365 = 27740 days plus 19 leap
// days (1952 to 2024), 27759 in all.
TEST(ClockSpanSeconds, CountsWholeSecondsOfTheReadingNotOfItsRoundingError) {
    const struct {
        TDateTime now;
        TDateTime day;
        std::int64_t seconds;
    } cases[] = {
        {Reading(2026, 12, 13, 22, 0, 0), MakeDate(2026, 12, 12), 46 * 3600},  // truncating the float gives 45:59:59
        {Reading(2026, 12, 13, 22, 0, 0), MakeDate(2026, 12, 14), 2 * 3600},
        {Reading(2026, 12, 13, 22, 0, 0), MakeDate(2026, 12, 15), 26 * 3600},
        {Reading(2026, 12, 13, 10, 0, 0), MakeDate(2026, 12, 12), 34 * 3600},
        {Reading(2026, 12, 13, 8, 0, 0), MakeDate(2026, 12, 21), 184 * 3600},
        {Reading(2005, 1, 1, 1, 0, 30), MakeDate(2005, 1, 1), 3630},
        {Reading(2005, 1, 1, 0, 0, 0, 999), MakeDate(2005, 1, 1), 0},
        {Reading(2005, 1, 1, 23, 59, 59, 999), MakeDate(2005, 1, 2), 0},
        {Reading(2026, 12, 13, 0, 0, 0), MakeDate(2026, 12, 13), 0},
        // Beyond 2^31 seconds: about 68 years and more, counted whole.
        {Reading(1950, 1, 1, 0, 0, 0), MakeDate(2026, 1, 1), std::int64_t{27759} * 86400},
    };
    for (const auto& c : cases) {
        // The trace prints both dates, so a failing case can be told apart in the loop.
        SCOPED_TRACE(testing::Message() << c.now << " " << c.day);
        EXPECT_EQ(ClockSpanSeconds(c.now, c.day), c.seconds);
    }
    // The same 46-hour case carried on through ClockText, as the countdown would show it.
    EXPECT_EQ(ClockText(ClockSpanSeconds(Reading(2026, 12, 13, 22, 0, 0), MakeDate(2026, 12, 12))), "46:00:00");
}

}  // namespace
}  // namespace orv
