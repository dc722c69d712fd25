// Date patterns. The input is one byte that picks the conventions and values,
// then a pattern. The pattern is applied to values of a row of thirteen
// (times of day, the first and the last day of the calendar, days before and
// after it, values made of the pattern's hash, NaN and infinities among
// them): the afternoon, the one numbered byte / 3 % 13 and one the hash
// picks, under the conventions numbered byte % 3: Russian, English, or
// conventions whose own patterns are the input (every expanding element then
// expands it again). It is used as the short date pattern of the Russian or
// the English conventions (byte / 39 % 2) to write dates that date text
// reads back. What must hold:
// - the text is at most 256 characters, and valid UTF-8 from a valid
//   pattern; a pattern without letters, quotes, '/' and ':' is its own text,
//   and quoted text comes back as it stands;
// - a pattern of day, month and year numbers in the order its first letter
//   gives, between separators, writes every date so that date text reads it
//   back as the same date (two-digit years within their window); any other
//   pattern's text may read as another date or as none, but only in the
//   ways date text fails.
// Each writing walks the pattern and its expansions, so one set of
// conventions and a few values per input keep an input's work small; the
// fuzzer varies the first byte like any other and so takes them all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dateengine/date_text.h"
#include "dateengine/datetime.h"
#include "dateengine/errors.h"
#include "dateengine/utf8.h"
#include "fuzz_support.h"

namespace orv::fuzz {
namespace {

constexpr int kClockYear = 2026;
constexpr std::size_t kMaxChars = 256;

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        char32_t c = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = 1, c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 2, c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 3, c = b & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;  // cut short by the end
        for (std::size_t k = 1; k <= n; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            if ((cont & 0xC0) != 0x80) return false;
            c = (c << 6) | (cont & 0x3F);
        }
        if ((n == 2 && c < 0x800) || (n == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        i += n + 1;
    }
    return true;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether the pattern is day, month and year numbers in the order that date
// text takes from its first d, e, m or y, with separators ('/' or the
// separator character itself) between them, blanks anywhere between the
// parts and an optional separator at the end. Sets two_digit_year for a
// year of one or two letters.
bool IsNumericDatePattern(std::string_view p, std::string_view separator, bool& two_digit_year) {
    char order = 'm';
    for (const char c : p) {
        const char l = Lower(c);
        if (l == 'd' || l == 'm' || l == 'y' || l == 'e') {
            order = l;
            break;
        }
    }
    const char* parts = order == 'd' ? "dmy" : order == 'm' ? "mdy" : order == 'y' ? "ymd" : nullptr;
    if (parts == nullptr) return false;
    std::size_t i = 0;
    const auto blanks = [&] {
        while (i < p.size() && p[i] == ' ') ++i;
    };
    const auto separator_here = [&] {
        if (i < p.size() && p[i] == '/') {
            ++i;
            return true;
        }
        if (!separator.empty() && !IsLetter(separator[0]) && separator != "'" && separator != "\"" &&
            separator != ":" && p.substr(i, separator.size()) == separator) {
            i += separator.size();
            return true;
        }
        return false;
    };
    for (int k = 0; k < 3; ++k) {
        blanks();
        if (k > 0) {
            if (!separator_here()) return false;
            blanks();
        }
        if (i >= p.size() || Lower(p[i]) != parts[k]) return false;
        std::size_t run = 1;
        while (i + run < p.size() && p[i + run] == p[i]) ++run;
        if (parts[k] != 'y' && run > 2) return false;
        if (parts[k] == 'y') two_digit_year = run <= 2;
        i += run;
    }
    blanks();
    if (separator_here()) blanks();
    return i == p.size();
}

std::string Format(std::string_view pattern, TDateTime value, const LocaleDateSettingsRecord& s,
                   bool valid_pattern) {
    const std::string text = ApplyDatePattern(pattern, value, s);
    const auto where = [&] { return "pattern " + Shown(pattern) + " at " + std::to_string(value); };
    FUZZ_CHECK(utf8::Length(text) <= kMaxChars, where() + ": " + std::to_string(utf8::Length(text)) + " characters");
    FUZZ_CHECK(!valid_pattern || IsValidUtf8(text), where() + ": broken UTF-8 " + Shown(text));
    return text;
}

// The text cut after kMaxChars characters, as the formatter cuts its own.
std::string Cut(std::string text) {
    utf8::Truncate(text, kMaxChars);
    return text;
}

TDateTime ValueOfBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A date of the years 1 to 9999 picked by the hash.
TDateTime DateOfHash(std::uint64_t h) {
    return -693593.0 + static_cast<double>(h % (2958465 + 693593 + 1));
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::fuzz;
    using orv::TDateTime;
    static FixedClock clock;
    static const bool installed = (clock.SetYear(kClockYear), orv::SetClockSource(&clock), true);
    (void)installed;
    static const orv::LocaleDateSettingsRecord russian = RussianSettings();
    static const orv::LocaleDateSettingsRecord english = EnglishSettings();
    // Conventions whose patterns are the input's, set anew for each input
    // (the strings keep their room from one input to the next).
    static orv::LocaleDateSettingsRecord own = russian;
    static orv::LocaleDateSettingsRecord as_short[2] = {russian, english};

    const std::uint8_t pick = size > 0 ? data[0] : 0;
    const std::string_view pattern =
        size > 0 ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string_view();
    const bool valid = IsValidUtf8(pattern);
    const std::uint64_t h = HashOf(pattern);

    const TDateTime values[] = {
        38419 + 54249007 / 86400000.0,  // Tuesday 8 March 2005, 15:04:09.007
        0.0,                            // 30 December 1899 00:00
        0.5,
        -1.25,                          // 29 December 1899 06:00
        -693593.0,                      // 1 January of year 1
        -693594.0,                      // the day before it
        2958465.99999999,               // 31 December 9999 23:59:59.999, rounding up to the next day
        2958466.0,                      // 1 January 10000
        23242573.5,                     // past the 16-bit year
        1e300,
        -1e300,
        ValueOfBits(h),  // any bits: NaN, infinities, subnormals included
        DateOfHash(h) + static_cast<double>(h >> 40) / 16777216.0,
    };

    // The afternoon, the value the first byte picks and one the hash picks,
    // under the conventions the first byte picks. Under the input's own, the
    // input is every pattern: the expanding elements expand it once more,
    // and no further.
    const orv::LocaleDateSettingsRecord* conventions = &russian;
    switch (pick % 3) {
    case 0: conventions = &russian; break;
    case 1: conventions = &english; break;
    default:
        own.ShortDatePattern = own.LongDatePattern = own.ShortTimePattern = own.LongTimePattern = pattern;
        conventions = &own;
        break;
    }
    for (const TDateTime value : {values[0], values[pick / 3 % std::size(values)], values[h % std::size(values)]}) {
        Format(pattern, value, *conventions, valid);
    }

    // Text without elements is written as it stands; so is quoted text.
    if (pattern.find_first_of("'\"/:") == std::string_view::npos &&
        std::none_of(pattern.begin(), pattern.end(), IsLetter)) {
        const std::string text = Format(pattern, values[0], russian, valid);
        FUZZ_CHECK(text == Cut(std::string(pattern)), Shown(pattern) + " wrote " + Shown(text));
    }
    if (pattern.find('"') == std::string_view::npos) {
        const std::string quoted = "\"" + std::string(pattern) + "\"";
        const std::string text = Format(quoted, values[0], english, valid);
        FUZZ_CHECK(text == Cut(std::string(pattern)), Shown(quoted) + " wrote " + Shown(text));
    }

    // Written as date text and read back, the pattern the short date
    // pattern of the Russian or the English conventions.
    const TDateTime dates[] = {DateOfHash(h), 38419, -693593, 2958465, 45351 /* 29.02.2024 */, DateOfHash(h >> 21)};
    orv::LocaleDateSettingsRecord& base = as_short[pick / 39 % 2];
    base.ShortDatePattern = pattern;
    bool two_digit_year = false;
    const bool numeric = IsNumericDatePattern(pattern, base.DateSeparatorChar, two_digit_year);
    // Other patterns only have to be read without harm: a few dates do.
    for (std::size_t d = 0; d < (numeric ? std::size(dates) : 2); ++d) {
        const TDateTime date = dates[d];
        const std::string text = Format(pattern, date, base, valid);
        std::optional<TDateTime> read;
        try {
            read = orv::ParseDateText(text, base);
        } catch (const orv::EConvertError&) {
        }
        if (!numeric) continue;
        const int year = orv::SplitDate(date).year;
        const bool in_window = year >= kClockYear - 50 && year < kClockYear + 50;
        if (!two_digit_year || in_window) {
            FUZZ_CHECK(read && *read == date, "pattern " + Shown(pattern) + " wrote " + Shown(text) + " for " +
                                                  std::to_string(date) + ", read back as " +
                                                  (read ? std::to_string(*read) : std::string("no date")));
        }
    }
    return 0;
}
