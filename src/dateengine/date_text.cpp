/*
 * Turns dates into text by pattern and reads date text back, both driven by a
 * LocaleDateSettingsRecord. PatternWriter walks a pattern once, grouping repeated letters into
 * elements that write numbers, names, am/pm markers or the locale's separators, and expands t, c
 * and five or more d into the locale's own patterns one level deep; Take then cuts the result to
 * kMaxTextChars characters. ParseDateText uses DateTextReader to read two or three numbers between
 * locale date separators, takes their order from the short date pattern's first date letter, and
 * places short years with PlaceTwoDigitYear, which the date field shares.
 */
#include "dateengine/date_text.h"


#include "dateengine/clock.h"
#include "dateengine/errors.h"
#include "dateengine/utf8.h"

namespace orv {
namespace {

constexpr std::size_t kMaxTextChars = 256;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char ToLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view what) {
    // Callers pass at no further than s.size(), so the unsigned difference cannot wrap; what must
    // be given in lower case, since only s is lowered.
    if (s.size() - at < what.size()) {
        return false;
    }
    for (std::size_t k = 0; k < what.size(); ++k) {
        if (ToLower(s[at + k]) != what[k]) {
            return false;
        }
    }
    return true;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// Position just past the quoted text that starts at pattern[at]; an
// unclosed quote runs to the end.
std::size_t SkipQuoted(std::string_view pattern, std::size_t at) {
    const std::size_t close = pattern.find(pattern[at], at + 1);
    return close == std::string_view::npos ? pattern.size() : close + 1;
}

// Decimal digits of value, with leading zeros up to min_digits.
void AppendNumber(std::string& out, unsigned value, int min_digits) {
    // Digits are written backwards from the buffer's end; a 32-bit unsigned value has at most ten
    // digits and min_digits here is at most 4, so twelve bytes are enough.
    char buf[12];
    char* end = buf + sizeof buf;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (end - p < min_digits) {
        *--p = '0';
    }
    out.append(p, end);
}

int MinDigits(std::size_t run, int most) {
    return static_cast<int>(run < static_cast<std::size_t>(most) ? run : most);
}

class PatternWriter {
public:
    PatternWriter(TDateTime value, const LocaleDateSettingsRecord& settings)
        : settings_(settings), date_(SplitDate(value)), time_(SplitTime(value)),
          weekday_(WeekdayOf(value)) {}

    std::string Take() {
        utf8::Truncate(out_, kMaxTextChars);
        return std::move(out_);
    }

    // depth is 0 for the given pattern and 1 inside an expanded one, where
    // the expanding elements write nothing. Writing stops once the text
    // holds more characters than it keeps: Take cuts everything from there
    // on, so the rest of the pattern (and of an expansion) would be
    // written for nothing. Long patterns whose elements expand into long
    // patterns would otherwise take time in the square of their length.
    void Write(std::string_view pattern, int depth) {
        // Non-letters leave last_letter alone, so in "hh:mm" the m still follows an h and writes
        // minutes; the minute element is stored as n, so a further m after it is a month again.
        char last_letter = 0;  // the previous letter element, lower case
        bool twelve_hour = false;
        std::size_t i = 0;
        while (i < pattern.size() && !Full()) {
            const char c = pattern[i];
            if (!IsAsciiLetter(c)) {
                if (IsQuote(c)) {
                    const std::size_t close = pattern.find(c, i + 1);
                    if (close == std::string_view::npos) {
                        out_.append(pattern.substr(i + 1));
                        i = pattern.size();
                    } else {
                        out_.append(pattern.substr(i + 1, close - i - 1));
                        i = close + 1;
                    }
                } else if (c == '/') {
                    out_ += settings_.DateSeparatorChar;
                    ++i;
                } else if (c == ':') {
                    out_ += settings_.TimeSeparatorChar;
                    ++i;
                } else {
                    // Any other byte, including the lead byte of a non-ASCII character, copies its
                    // whole UTF-8 sequence so that characters are not split.
                    const std::size_t len = utf8::SequenceLength(pattern, i);
                    out_.append(pattern.substr(i, len));
                    i += len;
                }
                continue;
            }

            // A run is the same byte repeated, case included: "dD" is two one-letter elements,
            // each writing a day number.
            std::size_t run = 1;
            while (i + run < pattern.size() && pattern[i + run] == c) {
                ++run;
            }
            char letter = ToLower(c);
            switch (letter) {
            case 'a':
                run = WriteMarkerOrWeekday(pattern, i, run, twelve_hour);
                break;
            case 'd':
                WriteDay(run, depth);
                break;
            case 'm':
                if (last_letter == 'h') {
                    AppendNumber(out_, time_.minute, MinDigits(run, 2));
                    letter = 'n';
                } else {
                    WriteMonth(run);
                }
                break;
            case 'y':
                // One or two y write the year's last two digits, 2024 as "24"; three or more write
                // at least four digits.
                if (run <= 2) {
                    AppendNumber(out_, date_.year % 100u, 2);
                } else {
                    AppendNumber(out_, date_.year, 4);
                }
                break;
            case 'h': {
                if (!twelve_hour) {
                    twelve_hour = MarkerFollows(pattern, i + run);
                }
                unsigned hour = time_.hour;
                if (twelve_hour) {
                    // Twelve-hour clock: 0 becomes 12, 13 becomes 1 and 12 stays 12.
                    hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
                }
                AppendNumber(out_, hour, MinDigits(run, 2));
                break;
            }
            case 'n':
                AppendNumber(out_, time_.minute, MinDigits(run, 2));
                break;
            case 's':
                AppendNumber(out_, time_.second, MinDigits(run, 2));
                break;
            case 'z':
                AppendNumber(out_, time_.millisecond, MinDigits(run, 3));
                break;
            case 't':
                // Expanding elements act only at depth 0, so a locale pattern that itself contains
                // t, c or ddddd cannot expand again.
                if (depth == 0) {
                    Write(run == 1 ? settings_.ShortTimePattern : settings_.LongTimePattern, 1);
                }
                break;
            case 'c':
                if (depth == 0) {
                    Write(settings_.ShortDatePattern, 1);
                    // At exactly midnight only the date is written; a nonzero hour, minute or
                    // second adds a blank and the long time.
                    if (time_.hour != 0 || time_.minute != 0 || time_.second != 0) {
                        out_ += ' ';
                        Write(settings_.LongTimePattern, 1);
                    }
                }
                break;
            default:
                out_.append(pattern.substr(i, run));
                break;
            }
            last_letter = letter;
            i += run;
        }
    }

private:
    // Whether the text holds more than kMaxTextChars characters, counted
    // as Take counts them (continuation bytes are no characters of their
    // own; they stay with the character before them). Counts only what was
    // added since the last call, and nothing while the bytes are too few.
    bool Full() {
        // Example: 300 bytes of two-byte Cyrillic letters are 150 characters, so the text is not
        // full and writing goes on.
        if (out_.size() <= kMaxTextChars) {
            return false;
        }
        for (; counted_bytes_ < out_.size(); ++counted_bytes_) {
            if (!utf8::IsContinuation(out_[counted_bytes_])) ++chars_;
        }
        return chars_ > kMaxTextChars;
    }

    // Whether, scanning on from `from`, the first letter a outside quotes
    // before any further hour letter starts an am/pm marker.
    static bool MarkerFollows(std::string_view pattern, std::size_t from) {
        // Example: in "h:nn am/pm" the scan from after h meets am/pm and gives true; in "h 'at' a"
        // the quoted a is skipped and the lone a gives false.
        std::size_t j = from;
        while (j < pattern.size()) {
            const char c = pattern[j];
            if (IsQuote(c)) {
                j = SkipQuoted(pattern, j);
                continue;
            }
            if (c == 'h' || c == 'H') {
                return false;
            }
            if (c == 'a' || c == 'A') {
                return StartsWithNoCase(pattern, j, "am/pm") || StartsWithNoCase(pattern, j, "a/p") ||
                       StartsWithNoCase(pattern, j, "ampm");
            }
            ++j;
        }
        return false;
    }

    // The elements that start with the letter a; gives the characters used.
    std::size_t WriteMarkerOrWeekday(std::string_view pattern, std::size_t at, std::size_t run,
                                     bool& twelve_hour) {
        const bool pm = time_.hour >= 12;
        if (StartsWithNoCase(pattern, at, "am/pm")) {
            // am/pm writes the pattern's own two letters in their case: "AM/PM" gives "PM" at
            // 15:00 and "AM" at 09:00.
            out_.append(pattern.substr(pm ? at + 3 : at, 2));
            twelve_hour = true;
            return 5;
        }
        if (StartsWithNoCase(pattern, at, "a/p")) {
            out_ += pattern[pm ? at + 2 : at];
            twelve_hour = true;
            return 3;
        }
        if (StartsWithNoCase(pattern, at, "ampm")) {
            out_ += pm ? settings_.PmDesignator : settings_.AmDesignator;
            twelve_hour = true;
            return 4;
        }
        if (run >= 3) {
            out_ += run == 3 ? settings_.DayAbbreviations[weekday_] : settings_.DayFullNames[weekday_];
            return run;
        }
        // One or two a write one literal a and report one character used, so "aa" writes "aa" over
        // two passes.
        out_ += pattern[at];  // a plain letter a
        return 1;
    }

    // d and dd write the day with at least one or two digits, ddd and dddd the weekday's names,
    // five d the short date pattern and six or more the long one, the last two at depth 0 only.
    void WriteDay(std::size_t run, int depth) {
        if (run <= 2) {
            AppendNumber(out_, date_.day, static_cast<int>(run));
        } else if (run == 3) {
            out_ += settings_.DayAbbreviations[weekday_];
        } else if (run == 4) {
            out_ += settings_.DayFullNames[weekday_];
        } else if (depth == 0) {
            Write(run == 5 ? settings_.ShortDatePattern : settings_.LongDatePattern, 1);
        }
    }

    void WriteMonth(std::size_t run) {
        if (run <= 2) {
            AppendNumber(out_, date_.month, static_cast<int>(run));
        } else if (date_.month >= 1 && date_.month <= 12) {
            out_ += run == 3 ? settings_.MonthAbbreviations[date_.month - 1]
                             : settings_.MonthFullNames[date_.month - 1];
        }
    }

    const LocaleDateSettingsRecord& settings_;
    DateParts date_;
    TimeParts time_;
    int weekday_;
    std::string out_;
    std::size_t counted_bytes_ = 0;  // bytes of out_ counted into chars_
    std::size_t chars_ = 0;
};

enum class PartOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// Unlike DateFieldOrderOf, e also means year first, and a pattern with none of these letters reads
// month-day-year.
PartOrder OrderOf(std::string_view pattern) {
    for (char c : pattern) {
        switch (ToLower(c)) {
        case 'd':
            return PartOrder::DayMonthYear;
        case 'm':
            return PartOrder::MonthDayYear;
        case 'y':
        case 'e':
            return PartOrder::YearMonthDay;
        default:
            break;
        }
    }
    return PartOrder::MonthDayYear;
}

// Reads date text left to right.
class DateTextReader {
public:
    DateTextReader(std::string_view text, std::string_view separator)
        : text_(text), separator_(separator) {}

    void SkipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ') {
            ++pos_;
        }
    }

    // At most four significant digits are taken: reading stops once the
    // value reaches 1000.
    bool Number(int& value, int& digits) {
        SkipBlanks();
        if (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9') {
            return false;
        }
        value = 0;
        digits = 0;
        // Stops once value reaches 1000, so "20245" reads 2024 and leaves the 5, which then fails
        // the end check. Leading zeros count as digits: "0024" has four.
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9' && value < 1000) {
            value = value * 10 + (text_[pos_] - '0');
            ++digits;
            ++pos_;
        }
        return true;
    }

    bool Separator() {
        SkipBlanks();
        // The separator is matched as a whole string after blanks; an empty separator never
        // matches, so every text is then refused.
        if (separator_.empty() || text_.substr(pos_).substr(0, separator_.size()) != separator_) {
            return false;
        }
        pos_ += separator_.size();
        return true;
    }

    bool AtEnd() const { return pos_ == text_.size(); }

private:
    std::string_view text_;
    std::string_view separator_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string ApplyDatePattern(std::string_view pattern, TDateTime value,
                             const LocaleDateSettingsRecord& settings) {
    PatternWriter writer(value, settings);
    writer.Write(pattern, 0);
    return writer.Take();
}

std::string ApplyDatePattern(std::string_view pattern, TDateTime value) {
    return ApplyDatePattern(pattern, value, LocaleDateSettings);
}

std::string FormatDateText(TDateTime date) {
    return ApplyDatePattern(LocaleDateSettings.ShortDatePattern, date, LocaleDateSettings);
}

std::string FormatTimeText(TDateTime value) {
    return ApplyDatePattern(LocaleDateSettings.LongTimePattern, value, LocaleDateSettings);
}

TDateTime ParseDateText(std::string_view text, const LocaleDateSettingsRecord& settings) {
    const auto invalid = [&]() {
        return EConvertError(QuotedMessage(text, " is not a valid date"));
    };
    const PartOrder order = OrderOf(settings.ShortDatePattern);
    DateTextReader reader(text, settings.DateSeparatorChar);
    int n1 = 0, n2 = 0, n3 = 0, digits1 = 0, digits2 = 0, digits3 = 0;
    if (!reader.Number(n1, digits1) || !reader.Separator() || !reader.Number(n2, digits2)) {
        throw invalid();
    }
    int year = 0, month = 0, day = 0;
    // Without a third number the year is the clock's, and only DayMonthYear reads day first: a
    // YearMonthDay locale reads "12/31" as month 12, day 31.
    if (reader.Separator()) {
        if (!reader.Number(n3, digits3)) {
            throw invalid();
        }
        int year_digits = 0;
        switch (order) {
        case PartOrder::DayMonthYear:
            day = n1, month = n2, year = n3, year_digits = digits3;
            break;
        case PartOrder::MonthDayYear:
            month = n1, day = n2, year = n3, year_digits = digits3;
            break;
        case PartOrder::YearMonthDay:
            year = n1, month = n2, day = n3, year_digits = digits1;
            break;
        }
        // Counting digits rather than the value lets "5" and "05" be placed by the window while
        // "0024" is kept as the year 24.
        if (year_digits <= 2) {
            year = PlaceTwoDigitYear(year, ClockYear(), CenturyWindow);
        }
        // One separator after the year is allowed: with day-month-year settings "31/12/2024/"
        // reads as 31/12/2024.
        reader.Separator();
    } else {
        year = ClockYear();
        if (order == PartOrder::DayMonthYear) {
            day = n1, month = n2;
        } else {
            month = n1, day = n2;
        }
    }
    reader.SkipBlanks();
    TDateTime date = 0;
    // Leftover text, or a day the month lacks such as 31/02, gives the same error as a malformed
    // text.
    if (!reader.AtEnd() || !TryMakeDate(year, month, day, date)) {
        throw invalid();
    }
    return date;
}

TDateTime ParseDateText(std::string_view text) {
    return ParseDateText(text, LocaleDateSettings);
}

int PlaceTwoDigitYear(int year, int current_year, int window) {
    // Adds the window start's century, and one more if the result falls before the start, so every
    // two-digit year lands in the hundred years from the start on. Example: current year 2025,
    // window 50, start 1975: 80 gives 1980, and 30 gives 1930, then 2030.
    const int window_start = current_year - window;
    year += window_start / 100 * 100;
    if (year < window_start) {
        year += 100;
    }
    return year;
}

}  // namespace orv
