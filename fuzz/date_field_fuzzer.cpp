// The date field's text. The input is one byte that picks how the text is
// taken, then the text a field holds. The byte modulo 6 picks the order of
// day, month and year and the clock year the text is read in (the order
// kOrders[byte % 3], the year kClockYears[byte / 3 % 2]); it is read there
// with and without DefaultToday. Then the text is edited through the
// field's mask in the order kOrders[byte / 6 % 3], each byte of the text one
// key or caret move. What must hold:
// - reading never fails: it gives a whole date of the years 1 to 9999, or
//   today (DefaultToday) or 0 for a text that spells no date, and 0 for the
//   empty text; the date is the one the digits at the group positions
//   spell (worked out a second way here);
// - the separator positions are not looked at: other characters there,
//   of one byte or two, read the same;
// - a date read and written back reads as the same date from the year 100
//   on (earlier years come back in the window of two-digit years);
// - the editor's text always has ten characters with the separator in its
//   two places and digits or blanks elsewhere, reads as the raw text did
//   when that held only digits and blanks there, and a key it refuses
//   changes nothing.
// One order and one clock year per input keeps an input's readings few; the
// fuzzer varies the first byte like any other and so takes them all.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "dateengine/date_field_model.h"
#include "dateengine/date_text.h"
#include "dateengine/datetime.h"
#include "dateengine/utf8.h"
#include "fuzz_support.h"

namespace orv::fuzz {
namespace {

constexpr DateFieldOrder kOrders[] = {DateFieldOrder::DayMonthYear, DateFieldOrder::MonthDayYear,
                                      DateFieldOrder::YearMonthDay};
constexpr int kClockYears[] = {2026, 2100};

const char* NameOf(DateFieldOrder order) {
    return order == DateFieldOrder::DayMonthYear ? "DD/MM/YYYY"
           : order == DateFieldOrder::MonthDayYear ? "MM/DD/YYYY"
                                                   : "YYYY/MM/DD";
}

// Character positions (from 0) of the groups and the separators.
struct Places {
    int day, month, year;
    int separators[2];
};

Places PlacesOf(DateFieldOrder order) {
    switch (order) {
    case DateFieldOrder::MonthDayYear: return {3, 0, 6, {2, 5}};
    case DateFieldOrder::YearMonthDay: return {8, 5, 0, {4, 7}};
    default: return {0, 3, 6, {2, 5}};
    }
}

// A group's number: its digits with the blanks dropped; no digit gives -1,
// and so does a character that is neither digit nor blank.
int GroupNumber(const std::u32string& text, int first, int length) {
    std::u32string digits;
    for (int i = first; i < first + length; ++i) {
        const char32_t c = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : U' ';
        if (c == U' ') continue;
        if (c < U'0' || c > U'9') return -1;
        digits += c;
    }
    if (digits.empty()) return -1;
    int value = 0;
    for (const char32_t c : digits) value = value * 10 + static_cast<int>(c - U'0');
    return value;
}

// Years below 100 in the hundred years that begin 60 before the clock's.
int Windowed(int year, int clock_year) {
    if (year >= 100) return year;
    const int start = clock_year - 60;
    year += start / 100 * 100;
    return year < start ? year + 100 : year;
}

// The date the text (as characters) spells, or nothing.
std::optional<TDateTime> SpelledDate(const std::u32string& chars, DateFieldOrder order, int clock_year) {
    const Places p = PlacesOf(order);
    const int day = GroupNumber(chars, p.day, 2);
    const int month = GroupNumber(chars, p.month, 2);
    const int year = Windowed(GroupNumber(chars, p.year, 4), clock_year);
    TDateTime date = 0;
    if (day > 0 && month > 0 && TryMakeDate(year, month, day, date)) return date;
    return std::nullopt;
}

TDateTime Read(std::string_view text, DateFieldOrder order, bool default_today) {
    try {
        return ReadDateField(text, order, default_today);
    } catch (const std::exception& e) {
        Fail(__FILE__, __LINE__, "ReadDateField raised", Shown(text) + ": " + e.what());
    }
}

void CheckReading(std::string_view text, DateFieldOrder order, int clock_year) {
    const auto where = [&] { return Shown(text) + " as " + NameOf(order) + " in " + std::to_string(clock_year); };
    const TDateTime today = MakeDate(clock_year, 6, 15);
    const std::u32string chars = utf8::ToUtf32(text);
    const std::optional<TDateTime> spelled = SpelledDate(chars, order, clock_year);
    const TDateTime with_today = Read(text, order, true);
    const TDateTime without = Read(text, order, false);
    if (text.empty()) {
        FUZZ_CHECK(with_today == 0 && without == 0, where() + ": the empty text reads as a date");
        return;
    }
    FUZZ_CHECK(with_today == (spelled ? *spelled : today),
               where() + ": reads " + std::to_string(with_today) + " with DefaultToday");
    FUZZ_CHECK(without == (spelled ? *spelled : 0.0), where() + ": reads " + std::to_string(without));

    // The separators are not looked at.
    for (const char32_t other : {U'x', U'г', U' '}) {
        std::u32string changed = chars;
        for (const int at : PlacesOf(order).separators) {
            if (at < static_cast<int>(changed.size())) changed[static_cast<std::size_t>(at)] = other;
        }
        if (changed == chars) continue;
        const std::string changed_text = utf8::FromUtf32(changed);
        // Broken UTF-8 in the text became U+FFFD, which reads as it did.
        FUZZ_CHECK(Read(changed_text, order, false) == without,
                   where() + ": reads otherwise as " + Shown(changed_text));
    }

    // Written back and read again.
    if (!spelled) return;
    for (const char* separator : {".", "/", "г"}) {
        const std::string written = WriteDateField(*spelled, order, separator, false);
        const std::u32string written_chars = utf8::ToUtf32(written);
        FUZZ_CHECK(written_chars.size() == kDateFieldLength, where() + ": wrote " + Shown(written));
        const DateParts parts = SplitDate(*spelled);
        TDateTime expected = 0;
        const bool any = TryMakeDate(Windowed(parts.year, clock_year), parts.month, parts.day, expected);
        FUZZ_CHECK(Read(written, order, false) == (any ? expected : 0.0),
                   where() + ": wrote " + Shown(written) + ", which reads " +
                       std::to_string(Read(written, order, false)));
    }
}

// ------------------------------------------------------------ the editor

struct EditorState {
    std::u32string text;
    int caret, anchor;
    bool operator==(const EditorState&) const = default;
};

EditorState StateOf(const DateFieldEditor& e) { return {e.Text(), e.Caret(), e.Anchor()}; }

std::string Describe(const DateFieldEditor& e) {
    return std::string(NameOf(e.Order())) + " " + Shown(e.TextUtf8()) + " caret " + std::to_string(e.Caret()) +
           " anchor " + std::to_string(e.Anchor());
}

// What is wrong with the editor's text (e.Text()), caret and anchor; empty
// when nothing is.
std::string ShapeProblem(const DateFieldEditor& e, const std::u32string& text) {
    if (text.size() != kDateFieldLength) return "not ten characters";
    const Places places = PlacesOf(e.Order());
    for (int i = 0; i < kDateFieldLength; ++i) {
        const char32_t c = text[static_cast<std::size_t>(i)];
        const bool separator = i == places.separators[0] || i == places.separators[1];
        if (e.IsSeparatorPosition(i) != separator) return "separator position " + std::to_string(i);
        if (separator ? c != e.Separator() : (c != U' ' && (c < U'0' || c > U'9'))) {
            return "character " + std::to_string(i);
        }
    }
    for (const int at : {e.Caret(), e.Anchor()}) {
        if (at < 0 || at > kDateFieldLength || e.IsSeparatorPosition(at)) return "caret or anchor";
    }
    return {};
}

// Where a digit typed at a caret stop leaves the caret: behind it, and
// behind a separator that follows.
int StopAfter(const DateFieldEditor& e, int at) {
    int next = at + 1;
    if (next < kDateFieldLength && e.IsSeparatorPosition(next)) ++next;
    return next;
}

void CheckEditing(std::string_view input, DateFieldOrder order) {
    const std::u32string chars = utf8::ToUtf32(input);
    {
        DateFieldEditor e(order, U'.');
        e.SetTextUtf8(input);
        std::u32string text = e.Text();
        std::string problem = ShapeProblem(e, text);
        FUZZ_CHECK(problem.empty(), Shown(input) + " set: " + problem + " in " + Describe(e));

        // Only digits and blanks where the digits go: the editor shows the
        // same date.
        bool plain = !input.empty();
        for (int i = 0; i < kDateFieldLength && i < static_cast<int>(chars.size()); ++i) {
            const char32_t c = chars[static_cast<std::size_t>(i)];
            if (!e.IsSeparatorPosition(i) && c != U' ' && (c < U'0' || c > U'9')) plain = false;
        }
        if (plain) {
            FUZZ_CHECK(Read(e.TextUtf8(), order, false) == Read(input, order, false),
                       Shown(input) + " shows as " + Describe(e));
        }

        // Every byte a key or a move. The text is read again whenever it
        // or the order changed.
        std::u32string read_text;
        DateFieldOrder read_order = order;
        for (std::size_t k = 0; k < input.size(); ++k) {
            const auto b = static_cast<unsigned char>(input[k]);
            const bool extend = (b & 0x80) != 0;
            const DateFieldEditor was = e;  // the state before the key
            const auto where = [&] {
                return "byte " + std::to_string(b) + " at " + std::to_string(k) + " of " + Shown(input) + " on " +
                       Describe(was);
            };
            bool refused = false;  // the call said false: nothing may change
            switch (b % 13) {
            case 0: {
                const char32_t digit = U'0' + static_cast<char32_t>(b / 13 % 10);
                const int at = e.HasSelection() ? e.SelectionStart() : e.Caret();
                if (e.Type(digit)) {
                    FUZZ_CHECK(!e.HasSelection() && e.Text()[static_cast<std::size_t>(at)] == digit &&
                                   e.Caret() == StopAfter(e, at),
                               where() + ": typed into " + Describe(e));
                } else {
                    refused = true;
                    FUZZ_CHECK(at == kDateFieldLength, where() + ": a digit refused");
                }
                break;
            }
            case 1: refused = !e.Type(e.Separator()); break;
            case 2: {
                // Neither digit nor separator: always refused.
                const char32_t other = b < 0x80 && (b < '0' || b > '9') && b != '.' ? b : U'a';
                refused = !e.Type(other);
                FUZZ_CHECK(refused, where() + ": took " + std::to_string(other));
                break;
            }
            case 3: refused = !e.Backspace(); break;
            case 4: refused = !e.Delete(); break;
            case 5: e.MoveLeft(extend); break;
            case 6: e.MoveRight(extend); break;
            case 7: e.MoveHome(extend); break;
            case 8: e.MoveEnd(extend); break;
            case 9: e.SetCaret(b / 13 % 13 - 1, extend); break;
            case 10: e.SelectAll(); break;
            case 11: e.Paste(std::u32string_view(chars).substr(k % (chars.size() + 1), 4)); break;
            case 12: e.SetPattern(kOrders[b / 13 % 3], extend ? U'г' : U'.'); break;
            }
            FUZZ_CHECK(!refused || StateOf(e) == StateOf(was), where() + ": refused, yet now " + Describe(e));
            text = e.Text();
            problem = ShapeProblem(e, text);
            FUZZ_CHECK(problem.empty(), where() + ": " + problem + " in " + Describe(e));
            if (k == 0 || text != read_text || e.Order() != read_order) {
                Read(e.TextUtf8(), e.Order(), true);
                read_text = text;
                read_order = e.Order();
            }
        }
    }
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::fuzz;
    static FixedClock clock;
    static const bool installed = (orv::SetClockSource(&clock), true);
    (void)installed;
    const std::uint8_t pick = size > 0 ? data[0] : 0;
    const std::string_view text =
        size > 0 ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string_view();
    const int year = kClockYears[pick / 3 % 2];
    clock.SetYear(year);
    CheckReading(text, kOrders[pick % 3], year);
    // Edited under the first clock year (each key is checked whole).
    clock.SetYear(kClockYears[0]);
    CheckEditing(text, kOrders[pick / 6 % 3]);
    return 0;
}
