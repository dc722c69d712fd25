// Reading date text. The input is the text; it is read under several short
// date patterns and separators and one of three clock years, and each reading is
// held against the rules of date text worked out a second way (the text cut
// into numbers and separators first). A date read is written with the
// pattern and must read back as the same date: always with a year of three
// or more pattern letters, and with two only while the year lies in the
// window of two-digit years.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dateengine/date_text.h"
#include "dateengine/datetime.h"
#include "dateengine/errors.h"
#include "fuzz_support.h"

namespace orv::fuzz {
namespace {

enum class RoundTrip { kExact, kWindowed, kNone };

struct Setup {
    LocaleDateSettingsRecord settings;
    RoundTrip round_trip;
};

const std::vector<Setup>& Setups() {
    static const std::vector<Setup> setups = {
        {RussianSettings(), RoundTrip::kExact},
        {EnglishSettings(), RoundTrip::kExact},
        {WithPattern(RussianSettings(), "yyyy-MM-dd", "-"), RoundTrip::kExact},
        {WithPattern(RussianSettings(), "dd/MM/yyyy", "г"), RoundTrip::kExact},  // two bytes
        {WithPattern(RussianSettings(), "dd/MM/yy", "/"), RoundTrip::kWindowed},
        {LocaleDateSettingsRecord::Defaults(), RoundTrip::kWindowed},  // m/d/yy
        {WithPattern(RussianSettings(), "gg", "/"), RoundTrip::kNone},    // no order letter
        {WithPattern(RussianSettings(), "ee/MM/dd", "/"), RoundTrip::kNone},
    };
    return setups;
}

constexpr int kClockYears[] = {2026, 9990, 1601};
constexpr int kCenturyWindow = 50;

// The text as a row of tokens: numbers (digits taken while the value is below
// 1000, so a longer run splits), separators, and anything else. Blanks are
// dropped: they may stand before any number and any separator.
struct Token {
    enum Kind { kNumber, kSeparator, kOther } kind;
    int value = 0;
    int digits = 0;
};

std::vector<Token> Tokens(std::string_view text, std::string_view separator) {
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ' ') {
            ++at;
        } else if (c >= '0' && c <= '9') {
            Token t{Token::kNumber};
            while (at < text.size() && text[at] >= '0' && text[at] <= '9' && t.value < 1000) {
                t.value = t.value * 10 + (text[at] - '0');
                ++t.digits;
                ++at;
            }
            tokens.push_back(t);
        } else if (!separator.empty() && text.substr(at, separator.size()) == separator) {
            tokens.push_back(Token{Token::kSeparator});
            at += separator.size();
        } else {
            tokens.push_back(Token{Token::kOther});
            break;  // nothing after it can make the text valid
        }
    }
    return tokens;
}

// The date the rules give, or nothing for a text they refuse.
std::optional<TDateTime> ReadByTheRules(std::string_view text, const LocaleDateSettingsRecord& s,
                                        int clock_year) {
    char order = 'm';
    for (const char c : s.ShortDatePattern) {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'e') {
            order = lower == 'e' ? 'y' : lower;
            break;
        }
    }
    const std::vector<Token> t = Tokens(text, s.DateSeparatorChar);
    const auto is = [&](std::size_t i, Token::Kind kind) { return i < t.size() && t[i].kind == kind; };
    // number sep number | number sep number sep number [sep]
    if (!is(0, Token::kNumber) || !is(1, Token::kSeparator) || !is(2, Token::kNumber)) {
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0;
    if (t.size() == 3) {
        year = clock_year;
        day = order == 'd' ? t[0].value : t[2].value;
        month = order == 'd' ? t[2].value : t[0].value;
    } else {
        if (!is(3, Token::kSeparator) || !is(4, Token::kNumber) || t.size() > 6 ||
            (t.size() == 6 && !is(5, Token::kSeparator))) {
            return std::nullopt;
        }
        const Token* y = nullptr;
        if (order == 'd') {
            day = t[0].value, month = t[2].value, y = &t[4];
        } else if (order == 'm') {
            month = t[0].value, day = t[2].value, y = &t[4];
        } else {
            y = &t[0], month = t[2].value, day = t[4].value;
        }
        year = y->value;
        if (y->digits <= 2) {
            const int start = clock_year - kCenturyWindow;
            year += start / 100 * 100;
            if (year < start) year += 100;
        }
    }
    TDateTime date = 0;
    if (!TryMakeDate(year, month, day, date)) {
        return std::nullopt;
    }
    return date;
}

// ParseDateText's answer: the date, or nothing when it raised the one error
// it may raise, with its exact message.
std::optional<TDateTime> Parse(std::string_view text, const LocaleDateSettingsRecord& s) {
    try {
        return ParseDateText(text, s);
    } catch (const EConvertError& e) {
        const std::string expected = "'" + std::string(text) + "' is not a valid date";
        // what() ends at a NUL byte of the text.
        FUZZ_CHECK(e.what() == expected.substr(0, expected.find('\0')), "message " + Shown(e.what()));
        return std::nullopt;
    }
}

std::string Describe(std::string_view text, const Setup& setup, int clock_year) {
    return "text " + Shown(text) + ", pattern " + Shown(setup.settings.ShortDatePattern) + ", separator " +
           Shown(setup.settings.DateSeparatorChar) + ", clock year " + std::to_string(clock_year);
}

void Check(std::string_view text, const Setup& setup, int clock_year) {
    const LocaleDateSettingsRecord& s = setup.settings;
    const std::optional<TDateTime> read = Parse(text, s);
    const std::optional<TDateTime> expected = ReadByTheRules(text, s, clock_year);
    const auto where = [&] { return Describe(text, setup, clock_year); };
    FUZZ_CHECK(read.has_value() == expected.has_value(),
               where() + (read ? ": read " + std::to_string(*read) : ": refused") + ", the rules say the opposite");
    if (!read) {
        return;
    }
    FUZZ_CHECK(*read == *expected, where() + ": read " + std::to_string(*read) + ", the rules give " +
                                       std::to_string(*expected));
    FUZZ_CHECK(*read >= -693593 && *read <= 2958465 && *read == static_cast<double>(static_cast<std::int64_t>(*read)),
               where() + ": not a whole day of the years 1 to 9999: " + std::to_string(*read));

    if (setup.round_trip == RoundTrip::kNone) {
        return;
    }
    const std::string written = ApplyDatePattern(s.ShortDatePattern, *read, s);
    const std::optional<TDateTime> again = Parse(written, s);
    const int year = SplitDate(*read).year;
    const int window_start = clock_year - kCenturyWindow;
    const bool must_match = setup.round_trip == RoundTrip::kExact ||
                            (year >= window_start && year < window_start + 100);
    FUZZ_CHECK(must_match == (again && *again == *read),
               where() + ": written " + Shown(written) + " reads back " +
                   (again ? std::to_string(*again) : std::string("as no date")) + " for " +
                   std::to_string(*read));
    if (setup.round_trip == RoundTrip::kExact) {
        // Blanks in front, and a separator and blanks behind, change nothing.
        const std::string padded = "  " + written + s.DateSeparatorChar + "  ";
        const std::optional<TDateTime> padded_read = Parse(padded, s);
        FUZZ_CHECK(padded_read && *padded_read == *read, where() + ": " + Shown(padded) + " reads otherwise");
    }
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::fuzz;
    static FixedClock clock;
    static const bool installed = (orv::SetClockSource(&clock), true);
    (void)installed;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // One clock year per input, by its hash: a refused text costs an
    // exception in each setup, and exceptions are slow under the sanitizers.
    const int year = kClockYears[HashOf(text) % std::size(kClockYears)];
    clock.SetYear(year);
    for (const Setup& setup : Setups()) {
        Check(text, setup, year);
    }
    return 0;
}
