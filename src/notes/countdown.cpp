#include "notes/countdown.h"

#include <cmath>
#include <cstdint>

namespace orv {

namespace {

// Appends a part of the clock with at least two digits.
void AppendPart(std::string& text, std::uint64_t value) {
    if (value < 10) {
        text += '0';
    }
    text += std::to_string(value);
}

// Whether the verb before a count agrees with "один": a last digit 1 that is
// not part of 11.
bool TakesSingular(std::int32_t days) {
    return days % 10 == 1 && days % 100 != 11;
}

// "день", "дня" or "дней" for a count that is not negative: 11..14 in the
// last two digits take "дней", otherwise a last digit 1 takes "день", 2..4
// take "дня", 0 and 5..9 take "дней".
const char* DayNoun(std::int32_t days) {
    const std::int32_t last_two = days % 100;
    if (last_two >= 11 && last_two <= 14) {
        return "дней";
    }
    const std::int32_t last = days % 10;
    if (last == 1) {
        return "день";
    }
    if (last >= 2 && last <= 4) {
        return "дня";
    }
    return "дней";
}

}  // namespace

std::int64_t ClockSpanSeconds(TDateTime now, TDateTime day_start) {
    const double milliseconds = std::round(SpanInDays(now, day_start) * 86400000.0);
    // Beyond any date of the calendar: the largest count, not an overflow.
    if (!(milliseconds < 9.2e18)) {
        return milliseconds != milliseconds ? 0 : INT64_MAX / 1000;
    }
    return static_cast<std::int64_t>(milliseconds) / 1000;
}

std::string ClockText(std::int64_t seconds) {
    std::string text;
    // The magnitude as unsigned: negating the least int64 would overflow.
    std::uint64_t n = static_cast<std::uint64_t>(seconds);
    if (seconds < 0) {
        text += '-';
        n = ~n + 1;
    }
    AppendPart(text, n / 3600);
    text += ':';
    AppendPart(text, n / 60 % 60);
    text += ':';
    AppendPart(text, n % 60);
    return text;
}

std::string DayWord(std::int32_t days) {
    if (days < 0) {
        return {};
    }
    return std::string(" ") + DayNoun(days) + "...";
}

std::string DaysText(std::int32_t days) {
    if (days < 0) {
        return {};
    }
    return std::to_string(days) + " " + DayNoun(days);
}

std::string RemainWord(std::int32_t days) {
    if (days < 0) {
        return {};
    }
    return TakesSingular(days) ? "Остался " : "Осталось ";
}

std::string PassedWord(std::int32_t days) {
    if (days < 0) {
        return {};
    }
    return TakesSingular(days) ? "Прошел " : "Прошло ";
}

}  // namespace orv
