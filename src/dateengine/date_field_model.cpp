/*
 * Backs the masked date field without a window. LayoutOf fixes where the day, month, year and two
 * separators sit in the ten-character text for each order; ReadDateField reads its groups by that
 * layout, and DateFieldEditor takes every caret rule from its separator positions. WriteDateField
 * goes the other way through ApplyDatePattern. The editor stores only digits and blanks and puts
 * the separator in when Text builds the string.
 */
#include "dateengine/date_field_model.h"

#include "dateengine/clock.h"
#include "dateengine/date_text.h"
#include "dateengine/locale_settings.h"
#include "dateengine/utf8.h"

namespace orv {
namespace {

struct Group {
    int first;   // 0-based character position
    int length;
};

struct GroupLayout {
    Group day, month, year;
    int separators[2];
};

// Fields in struct order: day, month and year groups, then the separator positions. DayMonthYear
// reads "31/12/2024" as day 0-1, month 3-4, year 6-9, separators 2 and 5; YearMonthDay reads
// "2024/12/31" as year 0-3, month 5-6, day 8-9, separators 4 and 7.
GroupLayout LayoutOf(DateFieldOrder order) {
    switch (order) {
    case DateFieldOrder::MonthDayYear:
        return {{3, 2}, {0, 2}, {6, 4}, {2, 5}};
    case DateFieldOrder::YearMonthDay:
        return {{8, 2}, {5, 2}, {0, 4}, {4, 7}};
    case DateFieldOrder::DayMonthYear:
    default:
        return {{0, 2}, {3, 2}, {6, 4}, {2, 5}};
    }
}

// A group's number: blanks skipped; no digit at all gives -1, and so does
// anything else than digits and blanks.
int ReadGroup(const std::u32string& text, Group group) {
    int value = 0;
    bool any_digit = false;
    for (int i = group.first; i < group.first + group.length; ++i) {
        // Positions past the end of a short text read as blanks, and blanks inside a group are
        // dropped: "1 5" reads as 15.
        const char32_t c = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : U' ';
        if (c == U' ') {
            continue;
        }
        if (c < U'0' || c > U'9') {
            return -1;
        }
        value = value * 10 + static_cast<int>(c - U'0');
        any_digit = true;
    }
    return any_digit ? value : -1;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    return utf8::ToUtf32(text);
}

std::string EncodeUtf8(std::u32string_view text) {
    return utf8::FromUtf32(text);
}

DateFieldOrder DateFieldOrderOf(std::string_view short_date_pattern) {
    for (char c : short_date_pattern) {
        switch (c) {
        case 'd': case 'D': return DateFieldOrder::DayMonthYear;
        case 'm': case 'M': return DateFieldOrder::MonthDayYear;
        case 'y': case 'Y': return DateFieldOrder::YearMonthDay;
        default: break;
        }
    }
    return DateFieldOrder::DayMonthYear;
}

std::string_view DateFieldPattern(DateFieldOrder order) {
    switch (order) {
    case DateFieldOrder::MonthDayYear: return "MM/DD/YYYY";
    case DateFieldOrder::YearMonthDay: return "YYYY/MM/DD";
    case DateFieldOrder::DayMonthYear:
    default: return "DD/MM/YYYY";
    }
}

std::string_view DateFieldMask(DateFieldOrder order) {
    return order == DateFieldOrder::YearMonthDay ? "!9999/99/99;1; " : "!99/99/9999;1; ";
}

TDateTime ReadDateField(std::string_view text, DateFieldOrder order, bool default_today) {
    if (text.empty()) {
        return 0;
    }
    const std::u32string chars = DecodeUtf8(text);
    const GroupLayout layout = LayoutOf(order);
    const int day = ReadGroup(chars, layout.day);
    const int month = ReadGroup(chars, layout.month);
    int year = ReadGroup(chars, layout.year);
    // Example: year group "24", clock year 2025, window 60: the window starts at 1965, and 24 +
    // 1900 = 1924 falls before it, so the year is 2024; "70" gives 1970.
    if (year < 100) {
        year = PlaceTwoDigitYear(year, ClockYear(), DateFieldCenturyWindow);
    }
    TDateTime date = 0;
    // Groups that read -1 fail the positive checks, and TryMakeDate refuses impossible days such
    // as 31/02; both then fall to today or 0.
    if (day > 0 && month > 0 && TryMakeDate(year, month, day, date)) {
        return date;
    }
    return default_today ? ClockDate() : 0;
}

std::string WriteDateField(TDateTime date, DateFieldOrder order, std::string_view separator,
                           bool default_today) {
    const DateParts parts = SplitDate(date);
    if (default_today && (date == 0 || parts.year < 1 || parts.year > 9999)) {
        date = ClockDate();
    }
    // The settings are copied so that only this text uses the field's separator for the pattern's
    // '/'. Example: DayMonthYear with "." writes 5 March 2024 as "05.03.2024".
    LocaleDateSettingsRecord settings = LocaleDateSettings;
    settings.DateSeparatorChar = std::string(separator);
    std::string pattern(DateFieldPattern(order));
    for (char& c : pattern) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return ApplyDatePattern(pattern, date, settings);
}

std::string DateFieldSeparator() {
    const std::u32string sep = DecodeUtf8(LocaleDateSettings.DateSeparatorChar);
    return sep.empty() ? std::string("/") : EncodeUtf8(sep.substr(0, 1));
}

// ---------------------------------------------------------------- editing

DateFieldEditor::DateFieldEditor(DateFieldOrder order, char32_t separator)
    : order_(order), separator_(separator) {
    digits_.fill(U' ');
}

void DateFieldEditor::SetPattern(DateFieldOrder order, char32_t separator) {
    order_ = order;
    separator_ = separator;
    // Slots that are separators under the new order are blanked, and a caret now on a separator
    // moves behind it: caret 4, a year slot in DayMonthYear, goes to 5 under YearMonthDay.
    for (int i = 0; i < kDateFieldLength; ++i) {
        if (IsSeparatorPosition(i)) {
            digits_[static_cast<std::size_t>(i)] = U' ';
        }
    }
    caret_ = anchor_ = NextCaretStop(caret_);
}

bool DateFieldEditor::IsSeparatorPosition(int position) const {
    const GroupLayout layout = LayoutOf(order_);
    return position == layout.separators[0] || position == layout.separators[1];
}

bool DateFieldEditor::IsDigitPosition(int position) const {
    return position >= 0 && position < kDateFieldLength && !IsSeparatorPosition(position);
}

int DateFieldEditor::NextCaretStop(int position) const {
    if (position < 0) {
        position = 0;
    }
    while (position < kDateFieldLength && IsSeparatorPosition(position)) {
        ++position;
    }
    return position > kDateFieldLength ? kDateFieldLength : position;
}

std::u32string DateFieldEditor::Text() const {
    std::u32string text(kDateFieldLength, U' ');
    for (int i = 0; i < kDateFieldLength; ++i) {
        text[static_cast<std::size_t>(i)] = IsSeparatorPosition(i) ? separator_ : digits_[static_cast<std::size_t>(i)];
    }
    return text;
}

std::string DateFieldEditor::TextUtf8() const { return EncodeUtf8(Text()); }

void DateFieldEditor::SetText(std::u32string_view text) {
    for (int i = 0; i < kDateFieldLength; ++i) {
        const char32_t c = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : U' ';
        digits_[static_cast<std::size_t>(i)] = IsDigitPosition(i) && IsDigit(c) ? c : U' ';
    }
    caret_ = anchor_ = 0;
}

void DateFieldEditor::SetTextUtf8(std::string_view text) { SetText(DecodeUtf8(text)); }

std::u32string DateFieldEditor::SelectedText() const {
    return Text().substr(static_cast<std::size_t>(SelectionStart()),
                         static_cast<std::size_t>(SelectionEnd() - SelectionStart()));
}

void DateFieldEditor::SetCaret(int position, bool extend) {
    caret_ = NextCaretStop(position);
    if (!extend) {
        anchor_ = caret_;
    }
}

void DateFieldEditor::SelectAll() {
    anchor_ = 0;
    caret_ = kDateFieldLength;
}

void DateFieldEditor::MoveLeft(bool extend) {
    if (HasSelection() && !extend) {
        SetCaret(SelectionStart());
        return;
    }
    int p = caret_ - 1;
    // Steps back over separators: from caret 3 in DayMonthYear the caret lands on 1. Position 0 is
    // a digit slot in every layout, so the loop can stop there.
    while (p > 0 && IsSeparatorPosition(p)) {
        --p;
    }
    SetCaret(p < 0 ? 0 : p, extend);
}

void DateFieldEditor::MoveRight(bool extend) {
    if (HasSelection() && !extend) {
        SetCaret(SelectionEnd());
        return;
    }
    SetCaret(caret_ + 1, extend);
}

void DateFieldEditor::BlankSelection() {
    for (int i = SelectionStart(); i < SelectionEnd(); ++i) {
        digits_[static_cast<std::size_t>(i)] = U' ';
    }
    SetCaret(SelectionStart());
}

bool DateFieldEditor::Type(char32_t c) {
    if (IsDigit(c)) {
        // With no selection and the caret at the end there is no slot left; this check comes
        // before BlankSelection, which keeps a refused digit from blanking the selection.
        const int start = HasSelection() ? NextCaretStop(SelectionStart()) : caret_;
        if (start >= kDateFieldLength) {
            return false;
        }
        if (HasSelection()) {
            BlankSelection();
        }
        digits_[static_cast<std::size_t>(start)] = c;
        // Example: typing 3 and 1 at caret 0 fills slots 0 and 1; the second SetCaret(2) goes on
        // to 3, past the separator.
        SetCaret(start + 1);
        return true;
    }
    if (c == separator_) {
        const int from = HasSelection() ? SelectionStart() : caret_;
        // The scan starts one before the caret so that the separator just passed counts: after
        // "31" the caret is at 3, the scan finds the separator at 2 and the caret stays at 3
        // rather than jumping to the year.
        for (int p = from > 0 ? from - 1 : 0; p < kDateFieldLength; ++p) {
            if (IsSeparatorPosition(p)) {
                SetCaret(p + 1);
                return true;
            }
        }
        return false;
    }
    return false;
}

bool DateFieldEditor::Backspace() {
    if (HasSelection()) {
        BlankSelection();
        return true;
    }
    // From caret 3 the separator at 2 is passed and slot 1 is blanked. A slot that was already
    // blank still gives true.
    int p = caret_ - 1;
    while (p >= 0 && IsSeparatorPosition(p)) {
        --p;
    }
    if (p < 0) {
        return false;
    }
    digits_[static_cast<std::size_t>(p)] = U' ';
    SetCaret(p);
    return true;
}

bool DateFieldEditor::Delete() {
    if (HasSelection()) {
        BlankSelection();
        return true;
    }
    if (caret_ >= kDateFieldLength) {
        return false;
    }
    digits_[static_cast<std::size_t>(caret_)] = U' ';
    SetCaret(caret_ + 1);
    return true;
}

bool DateFieldEditor::Paste(std::u32string_view text) {
    if (HasSelection()) {
        BlankSelection();
    }
    bool taken = false;
    for (char32_t c : text) {
        if (caret_ >= kDateFieldLength) {
            break;
        }
        // Type stands before the || so every character is offered even after one was taken;
        // refused characters such as letters are skipped and later digits still land.
        taken = Type(c) || taken;
    }
    return taken;
}

}  // namespace orv
