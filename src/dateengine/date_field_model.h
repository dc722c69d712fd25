// The masked date field without its window: its date pattern and mask, how
// its text reads as a date and how a date is written as text, and the
// editing rules of its ten-character masked text.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "dateengine/datetime.h"

namespace orv {

// Order of day, month and year in a date field.
enum class DateFieldOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// The order a short date pattern asks for: the first of the letters D, M and
// Y in it (either case) decides; none of them gives day-month-year.
DateFieldOrder DateFieldOrderOf(std::string_view short_date_pattern);

// "DD/MM/YYYY", "MM/DD/YYYY" or "YYYY/MM/DD".
std::string_view DateFieldPattern(DateFieldOrder order);
// "!99/99/9999;1; " or "!9999/99/99;1; ".
std::string_view DateFieldMask(DateFieldOrder order);

// Number of characters of a field's text.
inline constexpr int kDateFieldLength = 10;

// Width of the window into which the date field places two-digit years.
inline constexpr int DateFieldCenturyWindow = 60;

// Reads a field's text (UTF-8; positions count characters) as a date.
// The empty text gives 0; a text that spells no date gives today when
// default_today, else 0. Years below 100 are placed by PlaceTwoDigitYear
// into the hundred years that begin DateFieldCenturyWindow years before the
// current year.
TDateTime ReadDateField(std::string_view text, DateFieldOrder order, bool default_today);

// The text a field shows for a date: two-digit day and month and four-digit
// year in the field's order, separated by separator (UTF-8, one character).
// 0, and values without a date in the years 1 to 9999, write today when
// default_today.
std::string WriteDateField(TDateTime date, DateFieldOrder order, std::string_view separator,
                           bool default_today);

// The separator a field shows: the locale's DateSeparatorChar, or "/" when
// the locale gives none.
std::string DateFieldSeparator();

// The text of a masked date field while it is edited: eight digit positions,
// each a digit or a blank, and two separator positions. The caret stands
// before a digit position or at the end, never before a separator; the
// selection runs between the anchor and the caret.
class DateFieldEditor {
public:
    explicit DateFieldEditor(DateFieldOrder order = DateFieldOrder::DayMonthYear, char32_t separator = U'/');

    DateFieldOrder Order() const { return order_; }
    char32_t Separator() const { return separator_; }
    // Changes order and separator; the digits keep their positions.
    void SetPattern(DateFieldOrder order, char32_t separator);

    std::u32string Text() const;
    std::string TextUtf8() const;
    // Takes a text position by position: digits at digit positions stay,
    // anything else there becomes a blank; separator positions always show
    // the separator. The caret goes to the start.
    void SetText(std::u32string_view text);
    void SetTextUtf8(std::string_view text);

    bool IsSeparatorPosition(int position) const;

    int Caret() const { return caret_; }
    int Anchor() const { return anchor_; }
    int SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    int SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    bool HasSelection() const { return caret_ != anchor_; }
    std::u32string SelectedText() const;

    // Places the caret (a position on a separator moves behind it); extend
    // keeps the anchor so that the selection grows or shrinks.
    void SetCaret(int position, bool extend = false);
    void SelectAll();
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void MoveHome(bool extend) { SetCaret(0, extend); }
    void MoveEnd(bool extend) { SetCaret(kDateFieldLength, extend); }

    // A typed character. A digit overwrites the digit position at the caret
    // (a selection is blanked first) and the caret moves on past a
    // separator; the separator character moves the caret behind the next
    // separator (one right in front of the caret counts as next). Anything
    // else, a digit with no position left, or a separator with no separator
    // ahead, is refused: false, and nothing changes.
    bool Type(char32_t c);
    // Backspace: blanks the selection, or the digit position before the
    // caret, which moves there. False when there was nothing to blank.
    bool Backspace();
    // Delete: blanks the selection, or the digit position at the caret, and
    // the caret moves behind it. False when there was nothing to blank.
    bool Delete();
    // Pastes text as if typed, skipping what the mask refuses; a selection is
    // blanked first. False when no character was taken.
    bool Paste(std::u32string_view text);

private:
    bool IsDigitPosition(int position) const;
    int NextCaretStop(int position) const;  // first caret stop at or after position
    void BlankSelection();

    DateFieldOrder order_;
    char32_t separator_;
    std::array<char32_t, kDateFieldLength> digits_{};  // blanks and digits; separator slots unused
    int caret_ = 0;
    int anchor_ = 0;
};

// UTF-8 from and to code points (utf8::ToUtf32 and utf8::FromUtf32, which
// replace broken sequences with U+FFFD).
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace orv
