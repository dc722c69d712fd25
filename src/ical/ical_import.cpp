#include "ical/ical_import.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "dateengine/date_text.h"
#include "dateengine/locale_settings.h"
#include "dateengine/utf8.h"
#include "notes/cp1251.h"

namespace orv {

namespace {

constexpr std::int64_t kMsPerMinute = 60000;
constexpr std::size_t kMostShownChars = 40;  // of a text or value quoted in a report line

// ------------------------------------------------------------- the words

constexpr char kNotIcalendar[] = "Это не файл iCalendar";
constexpr char kNothingChanged[] = "Заметки не изменены.";
constexpr char kAdded[] = "Добавлено заметок: ";
constexpr char kLeftOut[] = "Не перенесено";
constexpr char kAndMore[] = "…и ещё ";

constexpr char kNoBegin[] = "файл не начинается со строки BEGIN:VCALENDAR";
constexpr char kEmpty[] = "файл пуст";
constexpr char kLine[] = "строка ";
constexpr char kNotContentLine[] = ": это не строка iCalendar";
constexpr char kOutside[] = ": строка вне раздела VCALENDAR";
constexpr char kWrongEnd[] = ": END закрывает не тот раздел, что открыт";
constexpr char kTruncated[] = "файл обрывается внутри раздела ";

constexpr char kEvent[] = "Событие ";
constexpr char kNoStart[] = "нет даты начала (DTSTART)";
constexpr char kBadStart[] = "дата начала не прочитана: ";
constexpr char kOutOfRange[] = "дата вне 1–9999 годов";
constexpr char kNoText[] = "нет описания (SUMMARY)";
constexpr char kNotUtf8[] = "описание не в кодировке UTF-8";
constexpr char kCharset[] = "описание содержит символы, которые нельзя сохранить в файле заметок";
constexpr char kCancelled[] = "событие отменено (STATUS:CANCELLED)";
constexpr char kRecurrenceId[] = "изменение одного повторения другого события (RECURRENCE-ID)";
constexpr char kAllExcluded[] = "все даты события исключены (EXDATE)";
constexpr char kOnlyFirst[] = "повторения не перенесены, добавлена только первая дата (RRULE:";
constexpr char kNoEnd[] = "конец повторений (COUNT, UNTIL) не перенесён: заметка повторяется каждый год";
constexpr char kExdateOfYearly[] = "исключённые даты (EXDATE) ежегодного события не перенесены";
constexpr char kPeriods[] = "дополнительные даты-периоды (RDATE;VALUE=PERIOD) не перенесены";
constexpr char kBadRdate[] = "дополнительная дата не прочитана: ";
constexpr char kRdateOutOfRange[] = "дополнительная дата вне 1–9999 годов: ";
constexpr char kBadAlarm[] = "напоминание не прочитано (TRIGGER:";
constexpr char kAlarmCut[] = "напоминание раньше чем за 365 дней: будет за 365 дней";
constexpr char kHasNote[] = "на эту дату уже есть заметка";
constexpr char kSameDateInFile[] = "на эту дату в файле уже есть другое событие";
constexpr char kTooManyParams[] = ": в строке больше 100 параметров";
constexpr char kTooManyParamValues[] = ": у параметра больше 100 значений";
constexpr char kTextCut[] = "описание длиннее 255 символов: сокращено";
constexpr char kDatesCutEvent[] =
    "у события больше 1000 дополнительных и исключённых дат (RDATE, EXDATE): остальные не прочитаны";
constexpr char kDatesCutFile[] =
    "в файле больше 10000 дополнительных и исключённых дат (RDATE, EXDATE): остальные не прочитаны";
constexpr char kAlarmsCut[] = "у события больше 10 напоминаний (VALARM): остальные не прочитаны";
constexpr char kEventsCut[] = "в файле больше 10000 событий: эти не прочитаны";
constexpr char kZoneUnknown[] = "» не описан в файле и неизвестен системе: время в нём взято как записано";
constexpr char kZoneBroken[] = "» (VTIMEZONE) описан с ошибкой: время в нём взято как записано";
constexpr char kZoneTooLarge[] =
    "» (VTIMEZONE) не прочитан: в файле больше 100 частей часовых поясов (STANDARD, DAYLIGHT); время в нём "
    "взято как записано";
constexpr char kZoneTooManyOnsets[] =
    "» (VTIMEZONE) не прочитан: у часовых поясов файла больше 400000 смен времени до 9999 года; время в нём "
    "взято как записано";
constexpr char kZone[] = "часовой пояс «";
constexpr char kCentury[] = "» не различает века: заметку на ";
constexpr char kCenturyEnd[] = " в нём не сохранить";
constexpr char kPattern[] = "формат даты «";
constexpr char kUnreadable[] = "» пишет дату так, что она не читается обратно: заметку на ";

// A text or value for a report line: at most kMostShownChars characters,
// then "…".
std::string Shortened(std::string_view text) {
    // Only as far as the characters shown: a value may be megabytes long.
    std::size_t chars = 0;
    std::size_t cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (utf8::IsContinuation(text[i])) continue;
        if (chars == kMostShownChars - 1) cut = i;
        if (chars++ == kMostShownChars) return std::string(text.substr(0, cut)) + "…";
    }
    return std::string(text);
}

// What the report calls an event: its date and text as far as known.
std::string EventLabel(std::size_t event, const std::optional<TDateTime>& date, std::string_view text) {
    std::string label = date ? FormatDateText(*date) : kEvent + std::to_string(event);
    if (!text.empty()) {
        label += " «" + Shortened(text) + "»";
    }
    return label;
}

// ------------------------------------------------------------ the lines

bool IsFoldBlank(char c) { return c == ' ' || c == '\t'; }

// Logical lines of the file: physical lines joined where a line begins with
// a blank, byte for byte.
class Unfolder {
public:
    explicit Unfolder(std::string_view bytes) : bytes_(bytes) {
        if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") bytes_.remove_prefix(3);
    }

    // The next logical line that is not empty, and the number of its first
    // physical line; false at the end. The line is valid until the next
    // call: a line without folds is a piece of the file, a folded one is
    // joined in a buffer.
    bool Next(std::string_view& line, std::size_t& number) {
        for (;;) {
            if (pos_ >= bytes_.size()) {
                return false;
            }
            number = ++physical_;
            line = Physical();
            if (pos_ < bytes_.size() && IsFoldBlank(bytes_[pos_])) {
                joined_.assign(line);
                while (pos_ < bytes_.size() && IsFoldBlank(bytes_[pos_])) {
                    ++pos_;  // the blank of the fold goes with the line break
                    ++physical_;
                    joined_.append(Physical());
                }
                line = joined_;
            }
            if (!line.empty()) {
                return true;
            }
        }
    }

private:
    // The physical line at pos_; moves past its line break.
    std::string_view Physical() {
        const char* const begin = bytes_.data() + pos_;
        const char* const end = bytes_.data() + bytes_.size();
        const char* stop = begin;
        while (stop != end && *stop != '\r' && *stop != '\n') ++stop;
        pos_ = static_cast<std::size_t>(stop - bytes_.data());
        if (stop != end) {
            pos_ += *stop == '\r' && stop + 1 != end && stop[1] == '\n' ? 2 : 1;
        }
        return {begin, static_cast<std::size_t>(stop - begin)};
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t physical_ = 0;
    std::string joined_;
};

// The words above name the bounds.
static_assert(kIcalMostParams == 100 && kIcalMostParamValues == 100 && kIcalMostTextChars == 255 &&
              kIcalMostDatesPerEvent == 1000 && kIcalMostDates == 10000 && kIcalMostAlarms == 10 &&
              kIcalMostEvents == 10000 && kIcalMostZoneParts == 100 && kIcalMostZoneOnsets == 400000);

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Upper(c);
    return out;
}

bool SameUpper(std::string_view s, std::string_view upper) {
    return s.size() == upper.size() && std::equal(s.begin(), s.end(), upper.begin(), [](char a, char b) {
               return Upper(a) == b;
           });
}

// A name, whatever its letter case, is the upper-case one given.
inline bool Is(std::string_view name, std::string_view upper) {
    return name.size() == upper.size() && SameUpper(name, upper);
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// CTL of RFC 5545: every control character but the tab.
bool IsControl(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t') || b == 0x7F;
}

// The VALUE parameter, as far as the reader tells kinds apart.
enum class ValueType : std::uint8_t { kNone, kDateTime, kPeriod, kOther };

// A content line with the parameters the reader uses; the others are
// checked and passed over, so a line costs its own bytes however many
// parameters it has.
struct ContentLine {
    std::string_view name;   // as written: compared by Is
    std::string_view value;  // of the line being read, as tzid
    std::string_view tzid;   // the first TZID's first value, as written
    ValueType type = ValueType::kNone;
    bool related_end = false;  // RELATED=END
};

enum class LineProblem { kNone, kSyntax, kTooManyParams, kTooManyValues };

// The characters that end an unquoted parameter value: its separators and
// the control characters, which none may hold.
constexpr auto kEndsValue = [] {
    std::array<bool, 256> ends{};
    for (int c = 0; c < 256; ++c) ends[c] = (c < 0x20 && c != '\t') || c == 0x7F || c == ';' || c == ':' || c == ',' || c == '"';
    return ends;
}();

// name *(";" param) ":" value, RFC 5545 3.1.
LineProblem ParseContentLine(std::string_view line, ContentLine& out) {
    out.tzid = {};
    out.type = ValueType::kNone;
    out.related_end = false;
    std::size_t i = 0;
    const auto name = [&] {
        const std::size_t from = i;
        while (i < line.size() && IsNameChar(line[i])) ++i;
        return std::string_view(line.data() + from, i - from);
    };
    const std::string_view line_name = name();
    if (line_name.empty()) {
        return LineProblem::kSyntax;
    }
    out.name = line_name;
    bool seen_value = false, seen_tzid = false, seen_related = false;
    std::size_t params = 0;
    while (i < line.size() && line[i] == ';') {
        ++i;
        if (++params > kIcalMostParams) {
            return LineProblem::kTooManyParams;
        }
        const std::string_view param = name();
        if (param.empty() || i >= line.size() || line[i] != '=') {
            return LineProblem::kSyntax;
        }
        enum { kPassOver, kValue, kTzid, kRelated } kind = kPassOver;
        if (SameUpper(param, "VALUE") && !seen_value) kind = kValue, seen_value = true;
        if (SameUpper(param, "TZID") && !seen_tzid) kind = kTzid, seen_tzid = true;
        if (SameUpper(param, "RELATED") && !seen_related) kind = kRelated, seen_related = true;
        std::size_t values = 0;
        do {
            ++i;  // past '=' or ','
            if (++values > kIcalMostParamValues) {
                return LineProblem::kTooManyValues;
            }
            std::string_view value;
            const bool quoted = i < line.size() && line[i] == '"';
            if (quoted) {
                const std::size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) {
                    return LineProblem::kSyntax;
                }
                value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                // To the next ; : , or quotation mark; a control character
                // on the way makes no content line.
                const std::size_t from = i;
                while (i < line.size() && !kEndsValue[static_cast<unsigned char>(line[i])]) ++i;
                if (i < line.size() && IsControl(line[i])) {
                    return LineProblem::kSyntax;
                }
                value = std::string_view(line.data() + from, i - from);
            }
            if (quoted && std::any_of(value.begin(), value.end(), IsControl)) {
                return LineProblem::kSyntax;
            }
            if (values == 1 && kind == kValue) {
                out.type = SameUpper(value, "DATE-TIME") ? ValueType::kDateTime
                           : SameUpper(value, "PERIOD")  ? ValueType::kPeriod
                                                         : ValueType::kOther;
            } else if (values == 1 && kind == kTzid) {
                out.tzid = value;
            } else if (values == 1 && kind == kRelated) {
                out.related_end = SameUpper(value, "END");
            }
        } while (i < line.size() && line[i] == ',');
    }
    if (i >= line.size() || line[i] != ':') {
        return LineProblem::kSyntax;
    }
    out.value = std::string_view(line.data() + i + 1, line.size() - i - 1);
    return LineProblem::kNone;
}

// What is kept of a line: the value and the parameters used.
struct Prop {
    std::string value;
    std::string tzid;
    ValueType type = ValueType::kNone;
    bool related_end = false;
    std::size_t most_values = 0;  // of an RDATE or EXDATE list: how many values are read

    explicit Prop(const ContentLine& line)
        : value(line.value), tzid(line.tzid), type(line.type), related_end(line.related_end) {}
};

// ------------------------------------------------------------- the values

// Well-formed UTF-8 (RFC 3629): no stray or missing continuation bytes, no
// overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const end = p + s.size();
    while (p != end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end - p <= more || p[1] < low || p[1] > high) return false;
        for (int k = 2; k <= more; ++k) {
            if (p[k] < 0x80 || p[k] > 0xBF) return false;
        }
        p += more + 1;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether Windows-1251 holds the text (UTF-8): ASCII and the Russian
// alphabet at a glance, any other character as the notes file's conversion
// finds it.
bool FitsCp1251(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (b < 0x80) {
            ++i;
        } else if ((b == 0xD0 && next >= 0x90) || (b == 0xD1 && next >= 0x80 && next <= 0x8F)) {
            i += 2;  // U+0410 to U+044F, А to я
        } else {
            return Utf8ToCp1251(text).has_value();
        }
    }
    return true;
}

// A note's text from a TEXT value: escapes undone (RFC 5545 3.3.11),
// control characters (line breaks included) as spaces, blanks around it
// dropped, at most kIcalMostTextChars characters. One pass that stops at the
// bound: a text of many megabytes costs no copy of itself.
struct NoteTextValue {
    std::string text;
    bool broken = false;  // not UTF-8 (in the part kept)
    bool cut = false;
};

NoteTextValue NoteTextOf(std::string_view value) {
    NoteTextValue out;
    std::size_t chars = 0;
    std::size_t i = 0;
    const auto next = [&] {
        char c = value[i++];
        if (c == '\\' && i < value.size()) {
            c = value[i++];
            if (c == 'n' || c == 'N') c = '\n';
        }
        return IsControl(c) ? ' ' : c;
    };
    while (i < value.size()) {
        const char c = next();
        if (out.text.empty() && IsBlank(c)) continue;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && chars++ == kIcalMostTextChars) {
            // Past the bound: cut, unless only blanks follow.
            out.cut = !IsBlank(c);
            while (!out.cut && i < value.size()) out.cut = !IsBlank(next());
            break;
        }
        out.text += c;
    }
    out.text.erase(out.text.find_last_not_of(" \t") + 1);
    out.broken = !IsValidUtf8(out.text);
    if (out.broken) out.text.clear();
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int ValueOfDigits(std::string_view digits) {
    int n = 0;
    for (const char c : digits) n = n * 10 + (c - '0');
    return n;
}

// A whole number of at most four digits with an optional sign.
std::optional<int> SmallNumber(std::string_view text) {
    int sign = 1;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        sign = text[0] == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), IsDigit)) {
        return std::nullopt;
    }
    return sign * ValueOfDigits(text);
}

// Calls take(piece) for each piece of a list, at most most of them.
template <typename Take>
void ForEachPiece(std::string_view text, char separator, std::size_t most, Take take) {
    for (std::size_t n = 0; n < most; ++n) {
        const std::size_t at = text.find(separator);
        take(text.substr(0, at));
        if (at == std::string_view::npos) return;
        text.remove_prefix(at + 1);
    }
}

// A DATE (yyyymmdd) or DATE-TIME (yyyymmddThhmmss, Z for UTC) as written.
struct DateTimeValue {
    int year = 0, month = 0, day = 0;
    bool has_time = false;
    int hour = 0, minute = 0, second = 0;
    bool utc = false;
};

bool ParseDateTime(std::string_view text, DateTimeValue& out) {
    out = DateTimeValue{};
    if (text.size() < 8 || !std::all_of(text.begin(), text.begin() + 8, IsDigit)) {
        return false;
    }
    out.year = ValueOfDigits(text.substr(0, 4));
    out.month = ValueOfDigits(text.substr(4, 2));
    out.day = ValueOfDigits(text.substr(6, 2));
    text.remove_prefix(8);
    if (text.empty()) {
        return true;
    }
    if (Upper(text[0]) != 'T' || text.size() < 7 || !std::all_of(text.begin() + 1, text.begin() + 7, IsDigit)) {
        return false;
    }
    out.has_time = true;
    out.hour = ValueOfDigits(text.substr(1, 2));
    out.minute = ValueOfDigits(text.substr(3, 2));
    out.second = ValueOfDigits(text.substr(5, 2));
    text.remove_prefix(7);
    if (!text.empty() && Upper(text[0]) == 'Z') {
        out.utc = true;
        text.remove_prefix(1);
    }
    return text.empty() && out.hour <= 23 && out.minute <= 59 && out.second <= 60;
}

// A local moment: a day number and the milliseconds into that day.
struct Moment {
    std::int32_t day = 0;
    std::int32_t ms = 0;

    std::int64_t Total() const { return std::int64_t{day} * kMsPerDay + ms; }
};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Milliseconds since day 0 of a reading, or nullopt when it is no time of
// the years 1 to 9999.
std::optional<std::int64_t> TotalOf(const ClockReading& r) {
    TDateTime date = 0;
    if (!TryMakeDate(r.year, r.month, r.day, date) || r.hour < 0 || r.hour > 23 || r.minute < 0 || r.minute > 59 ||
        r.second < 0 || r.second > 59) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(date) * kMsPerDay + ((r.hour * 60 + r.minute) * std::int64_t{60} + r.second) * 1000;
}

// The reading of such a total; year 0 outside the years 1 to 9999.
ClockReading ReadingOf(std::int64_t total) {
    static const std::int64_t kFirst = static_cast<std::int64_t>(MakeDate(1, 1, 1)) * kMsPerDay;
    static const std::int64_t kEnd = (static_cast<std::int64_t>(MakeDate(9999, 12, 31)) + 1) * kMsPerDay;
    ClockReading r;
    if (total < kFirst || total >= kEnd) {
        return r;
    }
    const std::int64_t day = FloorDiv(total, kMsPerDay);
    const std::int64_t ms = total - day * kMsPerDay;
    const DateParts parts = SplitDate(static_cast<TDateTime>(day));
    r.year = parts.year;
    r.month = parts.month;
    r.day = parts.day;
    r.hour = static_cast<int>(ms / 3600000);
    r.minute = static_cast<int>(ms / 60000 % 60);
    r.second = static_cast<int>(ms / 1000 % 60);
    return r;
}

// A duration, RFC 5545 3.3.6, in milliseconds: [+-] "P" then weeks "nW",
// or days "nD" and/or "T" with "nH", "nM", "nS" in that order.
std::optional<std::int64_t> ParseDuration(std::string_view text) {
    constexpr std::int64_t kMostNumber = 100000000;  // beyond any calendar, and far from overflow
    std::int64_t sign = 1;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        sign = text[0] == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    if (text.empty() || Upper(text[0]) != 'P') {
        return std::nullopt;
    }
    text.remove_prefix(1);
    std::int64_t ms = 0;
    bool any = false;
    bool in_time = false;
    const char* const kUnits = "WDHMS";
    int last_unit = -1;
    while (!text.empty()) {
        if (Upper(text[0]) == 'T') {
            if (in_time || last_unit > 1) return std::nullopt;
            in_time = true;
            text.remove_prefix(1);
            continue;
        }
        std::int64_t n = 0;
        std::size_t digits = 0;
        while (digits < text.size() && IsDigit(text[digits])) {
            n = std::min(n * 10 + (text[digits] - '0'), kMostNumber);
            ++digits;
        }
        if (digits == 0 || digits == text.size()) {
            return std::nullopt;
        }
        const char unit = Upper(text[digits]);
        const char* found = std::char_traits<char>::find(kUnits, 5, unit);
        if (found == nullptr) {
            return std::nullopt;
        }
        const int index = static_cast<int>(found - kUnits);
        // W and D before T, H M S after it, each once and in order.
        if (index <= last_unit || (index <= 1) == in_time) {
            return std::nullopt;
        }
        static constexpr std::int64_t kUnitMs[] = {7 * kMsPerDay, kMsPerDay, 60 * kMsPerMinute, kMsPerMinute, 1000};
        ms += n * kUnitMs[index];
        last_unit = index;
        any = true;
        text.remove_prefix(digits + 1);
    }
    if (!any || (in_time && last_unit <= 1)) {
        return std::nullopt;
    }
    return sign * ms;
}

// ------------------------------------------------------------- the zones

// A UTC offset "+0300", "-0500" or "+053000", in milliseconds east of UTC.
std::optional<std::int64_t> ParseOffset(std::string_view text) {
    if ((text.size() != 5 && text.size() != 7) || (text[0] != '+' && text[0] != '-') ||
        !std::all_of(text.begin() + 1, text.end(), IsDigit)) {
        return std::nullopt;
    }
    const int hours = ValueOfDigits(text.substr(1, 2)), minutes = ValueOfDigits(text.substr(3, 2));
    const int seconds = text.size() == 7 ? ValueOfDigits(text.substr(5, 2)) : 0;
    if (hours > 23 || minutes > 59 || seconds > 59) {
        return std::nullopt;
    }
    const std::int64_t ms = ((hours * 60 + minutes) * std::int64_t{60} + seconds) * 1000;
    return text[0] == '-' ? -ms : ms;
}

// A STANDARD or DAYLIGHT part of a VTIMEZONE: from each onset on, local
// time is UTC plus `to`. Times are local milliseconds since day 0.
struct ZonePart {
    std::int64_t start = 0;  // DTSTART: the first onset, in the offset before it
    std::int64_t from = 0, to = 0;
    bool yearly = false;  // onsets by the rule below, one a year
    int start_year = 0, month = 0, day = 0;
    std::int64_t time_of_day = 0;
    int weekday = -1;  // BYDAY: 0 Sunday to 6 Saturday; -1 none
    int nth = 0;       // 2SU: 2, -1SU: -1, SU: 0
    std::vector<int> monthdays;
    int interval = 1;
    std::optional<std::int64_t> count;
    std::optional<std::int64_t> until;  // UTC
    std::vector<std::int64_t> onsets;   // RDATE, sorted

    // The Gregorian calendar repeats itself every 400 years (146,097 days,
    // whole weeks), and so does the rule: its day in each year of one cycle,
    // kept once (MakeCycle), gives the onset of any year by a sum.
    static constexpr int kCycleYears = 400;
    static constexpr std::int32_t kCycleDays = 146097;
    static constexpr std::int32_t kNoDay = INT32_MIN;
    std::array<std::int32_t, kCycleYears> cycle{};

    void MakeCycle() {
        for (int r = 0; r < kCycleYears; ++r) cycle[r] = RuleDay(1 + r).value_or(kNoDay);
    }

    // The rule's onset in a year, if the rule gives one.
    std::optional<std::int64_t> RuleOnset(int year) const {
        if (year < 1 || year > 9999) return std::nullopt;
        const std::int32_t day = cycle[(year - 1) % kCycleYears];
        if (day == kNoDay) return std::nullopt;
        return (std::int64_t{day} + std::int64_t{(year - 1) / kCycleYears} * kCycleDays) * kMsPerDay + time_of_day;
    }

    // The day of the rule in a year, worked out.
    std::optional<std::int32_t> RuleDay(int year) const {
        const int length = MonthLength(year, month);
        int d = 0;
        if (weekday >= 0 && nth > 0) {
            d = 1 + (weekday - WeekdayOf(MakeDate(year, month, 1)) + 7) % 7 + 7 * (nth - 1);
        } else if (weekday >= 0 && nth < 0) {
            d = length - (WeekdayOf(MakeDate(year, month, length)) - weekday + 7) % 7 - 7 * (-nth - 1);
        } else if (weekday >= 0) {
            const int first = 1 + (weekday - WeekdayOf(MakeDate(year, month, 1)) + 7) % 7;
            for (int c = first; c <= length && d == 0; c += 7) {
                for (const int m : monthdays) {
                    if (m == c || m == c - length - 1) d = c;
                }
                if (monthdays.empty()) d = c;
            }
        } else if (!monthdays.empty()) {
            d = monthdays.front() < 0 ? length + 1 + monthdays.front() : monthdays.front();
        } else {
            d = day;
        }
        if (d < 1 || d > length) return std::nullopt;
        return static_cast<std::int32_t>(MakeDate(year, month, d));
    }

    // Calls take(onset) for each onset of the part, in order.
    template <typename Take>
    void EachOnset(Take take) const {
        take(start);
        for (const std::int64_t onset : onsets) {
            if (onset > start) take(onset);
        }
        if (!yearly) return;
        for (int y = start_year + interval, n = 1; y <= 9999 && (!count || n < *count); y += interval, ++n) {
            const std::optional<std::int64_t> onset = RuleOnset(y);
            if (!onset) continue;
            if (until && *onset - from > *until) break;
            take(*onset);
        }
    }
};

class Zone {
public:
    std::vector<ZonePart> parts;
    const char* problem = nullptr;  // why it cannot be used (a word above); nullptr when it can

    // The offset of a local time of the zone: that of its latest onset that
    // holds at the time (an onset that puts the clock forward holds from its
    // local time after the change, so a time the change skips is read with
    // the offset before it, and one that comes twice as the first of them);
    // before every onset, the first onset's TZOFFSETFROM. The onsets of all
    // years are listed once, at the zone's first use, so that each time
    // costs a search.
    std::int64_t OffsetAt(std::int64_t local) const {
        const auto n = std::upper_bound(holds_from_.begin(), holds_from_.end(), local) - holds_from_.begin();
        return n == 0 ? offset_before_ : offset_[static_cast<std::size_t>(n - 1)];
    }

    // Lists the onsets at the zone's first use, if onsets_left allows; a
    // zone it does not gets its problem. Whether the zone can be used.
    bool Usable(std::size_t& onsets_left) {
        if (problem != nullptr || listed_) return problem == nullptr;
        std::size_t n = 0;
        for (const ZonePart& part : parts) part.EachOnset([&](std::int64_t) { ++n; });
        if (n > onsets_left) {
            problem = kZoneTooManyOnsets;
            return false;
        }
        onsets_left -= n;
        List();
        return true;
    }

private:
    void List() {
        listed_ = true;
        struct Onset {
            std::int64_t holds_from, at, offset;
        };
        std::vector<Onset> onsets;
        const ZonePart* first = nullptr;
        for (const ZonePart& part : parts) {
            if (first == nullptr || part.start < first->start) first = &part;
            const std::int64_t shift = std::max<std::int64_t>(0, part.to - part.from);
            part.EachOnset([&](std::int64_t at) { onsets.push_back({at + shift, at, part.to}); });
        }
        offset_before_ = first->from;
        std::sort(onsets.begin(), onsets.end(), [](const Onset& a, const Onset& b) { return a.holds_from < b.holds_from; });
        holds_from_.reserve(onsets.size());
        offset_.reserve(onsets.size());
        std::optional<std::int64_t> latest;
        std::int64_t offset = offset_before_;
        for (const Onset& onset : onsets) {
            if (!latest || onset.at > *latest) {
                latest = onset.at;
                offset = onset.offset;
            }
            holds_from_.push_back(onset.holds_from);
            offset_.push_back(offset);
        }
    }

    bool listed_ = false;
    std::vector<std::int64_t> holds_from_;  // sorted
    std::vector<std::int64_t> offset_;      // of the latest onset among holds_from_[0..i]
    std::int64_t offset_before_ = 0;
};

// A zone's lines as read, made into a Zone at its END.
struct ZoneLines {
    std::string tzid;
    struct Part {
        std::optional<Prop> start, from, to, rule;
        std::vector<Prop> dates;
    };
    std::vector<Part> parts;
    bool too_many_parts = false;
};

// The yearly rule of a zone part; false for a rule the reader does not take.
bool ParseZoneRule(std::string_view rule, ZonePart& part) {
    bool yearly = false;
    bool ok = true;
    ForEachPiece(rule, ';', rule.size() + 1, [&](std::string_view piece) {
        if (piece.empty()) return;
        const std::size_t equals = piece.find('=');
        const std::string name = UpperCase(piece.substr(0, equals));
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
        const std::optional<int> number = SmallNumber(value);
        if (name == "FREQ") {
            yearly = SameUpper(value, "YEARLY");
        } else if (name == "BYMONTH") {
            ok = ok && number && *number >= 1 && *number <= 12;
            if (ok) part.month = *number;
        } else if (name == "BYDAY") {
            static constexpr std::string_view kDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
            const std::string_view day_name = value.size() >= 2 ? value.substr(value.size() - 2) : value;
            const std::string_view nth = value.substr(0, value.size() - day_name.size());
            part.weekday = -1;
            for (int d = 0; d < 7; ++d) {
                if (SameUpper(day_name, kDays[d])) part.weekday = d;
            }
            const std::optional<int> n = nth.empty() ? std::optional<int>(0) : SmallNumber(nth);
            ok = ok && part.weekday >= 0 && n && *n >= -5 && *n <= 5;
            if (ok) part.nth = *n;
        } else if (name == "BYMONTHDAY") {
            ForEachPiece(value, ',', 31, [&](std::string_view d) {
                const std::optional<int> n = SmallNumber(d);
                ok = ok && n && *n != 0 && *n >= -31 && *n <= 31;
                if (ok) part.monthdays.push_back(*n);
            });
        } else if (name == "INTERVAL") {
            ok = ok && number && *number >= 1;
            if (ok) part.interval = *number;
        } else if (name == "COUNT") {
            ok = ok && number && *number >= 1;
            if (ok) part.count = *number;
        } else if (name == "UNTIL") {
            DateTimeValue v;
            ClockReading r;
            ok = ok && ParseDateTime(value, v);
            r.year = v.year, r.month = v.month, r.day = v.day, r.hour = v.hour, r.minute = v.minute;
            r.second = std::min(v.second, 59);
            const std::optional<std::int64_t> total = TotalOf(r);
            ok = ok && total;
            // UTC as it should be; a local one in the offset before the onset.
            if (ok) part.until = v.utc ? *total : *total - part.from;
        } else if (name != "WKST") {
            ok = false;
        }
    });
    part.yearly = true;
    return ok && yearly;
}

Zone MakeZone(const ZoneLines& lines) {
    Zone zone;
    if (lines.too_many_parts) {
        zone.problem = kZoneTooLarge;
        return zone;
    }
    for (const ZoneLines::Part& raw : lines.parts) {
        ZonePart& part = zone.parts.emplace_back();
        DateTimeValue v;
        const std::optional<std::int64_t> from = raw.from ? ParseOffset(raw.from->value) : std::nullopt;
        const std::optional<std::int64_t> to = raw.to ? ParseOffset(raw.to->value) : std::nullopt;
        if (!raw.start || !ParseDateTime(raw.start->value, v) || !from || !to) {
            zone.problem = kZoneBroken;
            return zone;
        }
        ClockReading r;
        r.year = v.year, r.month = v.month, r.day = v.day, r.hour = v.hour, r.minute = v.minute;
        r.second = std::min(v.second, 59);
        const std::optional<std::int64_t> start = TotalOf(r);
        if (!start) {
            zone.problem = kZoneBroken;
            return zone;
        }
        part.start = *start;
        part.from = *from;
        part.to = *to;
        part.start_year = v.year;
        part.month = v.month;
        part.day = v.day;
        part.time_of_day = *start - FloorDiv(*start, kMsPerDay) * kMsPerDay;
        if (raw.rule && !ParseZoneRule(raw.rule->value, part)) {
            zone.problem = kZoneBroken;
            return zone;
        }
        if (part.yearly) part.MakeCycle();
        for (std::size_t i = 0; i < raw.dates.size(); ++i) {
            ForEachPiece(raw.dates[i].value, ',', raw.dates[i].most_values, [&](std::string_view value) {
                DateTimeValue d;
                ClockReading dr;
                if (!ParseDateTime(value.substr(0, value.find('/')), d)) return;
                dr.year = d.year, dr.month = d.month, dr.day = d.day, dr.hour = d.hour, dr.minute = d.minute;
                dr.second = std::min(d.second, 59);
                if (const std::optional<std::int64_t> onset = TotalOf(dr)) {
                    part.onsets.push_back(d.utc ? *onset + part.from : *onset);
                }
            });
        }
        std::sort(part.onsets.begin(), part.onsets.end());
    }
    if (zone.parts.empty()) {
        zone.problem = kZoneBroken;
    }
    return zone;
}

enum class DateProblem { kNone, kSyntax, kRange };

// Values to local moments: UTC ones and those of a known zone through the
// caller's conversion, floating ones as written.
class Times {
public:
    Times(const UtcToLocal& utc_to_local, const ZoneTimeToUtc& zone_time_to_utc,
          std::unordered_map<std::string, Zone>& zones)
        : utc_to_local_(utc_to_local), zone_time_to_utc_(zone_time_to_utc), zones_(zones) {}

    // The moment of a value. A time of a zone neither the file nor the
    // caller knows is taken as written, and *unknown names the reason.
    DateProblem Resolve(const DateTimeValue& v, const std::string& tzid, Moment& out, std::string* unknown) {
        // A month and day that make no date in any year are not a date; a year
        // outside 1 to 9999 (0000 is the only one four digits give) is out of
        // range.
        if (v.month < 1 || v.month > 12 || v.day < 1 || v.day > MonthLength(v.year == 0 ? 2000 : v.year, v.month)) {
            return DateProblem::kSyntax;
        }
        ClockReading local;
        local.year = v.year;
        local.month = v.month;
        local.day = v.day;
        local.hour = v.hour;
        local.minute = v.minute;
        local.second = std::min(v.second, 59);  // a leap second as the second before it
        std::optional<ClockReading> utc;
        if (v.utc) {
            utc = local;
        } else if (v.has_time && !tzid.empty()) {
            utc = ZoneToUtc(tzid, local, unknown);
        }
        if (utc) {
            if (utc->year == 0) {
                return DateProblem::kRange;
            }
            local = utc_to_local_ ? utc_to_local_(*utc) : *utc;
        }
        const std::optional<std::int64_t> total = TotalOf(local);
        if (!total) {
            return DateProblem::kRange;
        }
        out.day = static_cast<std::int32_t>(FloorDiv(*total, kMsPerDay));
        out.ms = static_cast<std::int32_t>(*total - std::int64_t{out.day} * kMsPerDay);
        return DateProblem::kNone;
    }

private:
    std::optional<ClockReading> ZoneToUtc(const std::string& tzid, const ClockReading& local, std::string* unknown) {
        if (local.year == 0) {
            return local;  // out of range whatever the zone
        }
        const auto zone = zones_.find(tzid);
        if (zone != zones_.end() && zone->second.Usable(onsets_left_)) {
            const std::int64_t total = *TotalOf(local);
            return ReadingOf(total - zone->second.OffsetAt(total));
        }
        if (zone_time_to_utc_) {
            if (std::optional<ClockReading> utc = zone_time_to_utc_(tzid, local)) return utc;
        }
        if (unknown != nullptr) {
            *unknown = kZone + Shortened(tzid) + (zone != zones_.end() ? zone->second.problem : kZoneUnknown);
        }
        return std::nullopt;
    }

    const UtcToLocal& utc_to_local_;
    const ZoneTimeToUtc& zone_time_to_utc_;
    std::unordered_map<std::string, Zone>& zones_;
    std::size_t onsets_left_ = kIcalMostZoneOnsets;
};

// ------------------------------------------------------------- the events

struct Event {
    std::size_t index = 0;
    std::optional<Prop> start, end, duration, rrule, status, recurrence_id;
    std::optional<NoteTextValue> summary, description;
    std::vector<Prop> rdates, exdates;
    std::vector<std::optional<Prop>> alarms;  // each VALARM's TRIGGER
    std::size_t date_values = 0;              // RDATE and EXDATE values to read
    bool dates_cut = false, dates_cut_in_file = false, alarms_cut = false;

    // Takes a line of the event itself; dates_left is what the file may
    // still read of RDATE and EXDATE values.
    void Take(const ContentLine& line, std::size_t& dates_left) {
        const std::string_view n = line.name;
        const auto first = [&](std::optional<Prop>& slot) {
            if (!slot) slot.emplace(line);
        };
        if (Is(n, "DTSTART")) first(start);
        else if (Is(n, "DTEND")) first(end);
        else if (Is(n, "DURATION")) first(duration);
        else if (Is(n, "SUMMARY") && !summary) summary = NoteTextOf(line.value);
        else if (Is(n, "DESCRIPTION") && !description) description = NoteTextOf(line.value);
        else if (Is(n, "RRULE")) first(rrule);
        else if (Is(n, "STATUS")) first(status);
        else if (Is(n, "RECURRENCE-ID")) first(recurrence_id);
        else if (Is(n, "RDATE") || Is(n, "EXDATE")) {
            const std::size_t values = 1 + static_cast<std::size_t>(std::count(line.value.begin(), line.value.end(), ','));
            const std::size_t event_left = kIcalMostDatesPerEvent - date_values;
            const std::size_t taken = std::min({values, event_left, dates_left});
            if (taken < values) {
                (taken == event_left ? dates_cut : dates_cut_in_file) = true;
            }
            if (taken == 0) return;
            date_values += taken;
            dates_left -= taken;
            std::vector<Prop>& list = Is(n, "RDATE") ? rdates : exdates;
            list.emplace_back(line).most_values = taken;
        }
    }
};

class EventReader {
public:
    EventReader(Times& times, IcalReadResult& result) : times_(times), result_(result) {}

    void Read(const Event& e);

private:
    void LeaveOut(std::string why) { result_.left_out.push_back({event_, label_, std::move(why)}); }
    void Skip(std::string why) {
        zones_unknown_.clear();  // said with an event that gives notes
        LeaveOut(std::move(why));
    }

    DateProblem Resolve(const DateTimeValue& v, const std::string& tzid, Moment& out) {
        std::string unknown;
        const DateProblem problem = times_.Resolve(v, tzid, out, &unknown);
        if (!unknown.empty() && zones_said_.count(tzid) == 0 &&
            std::find(zones_unknown_.begin(), zones_unknown_.end(), std::make_pair(tzid, unknown)) ==
                zones_unknown_.end()) {
            zones_unknown_.emplace_back(tzid, std::move(unknown));
        }
        return problem;
    }
    void ReadEvent(const Event& e);
    std::string TextOf(const Event& e, bool& broken, bool& cut) const;
    bool IsYearly(const Event& e, const DateParts& start);
    std::optional<int> ReminderOf(const Event& e, const Moment& start, bool all_day);
    std::optional<Moment> EndOf(const Event& e, const Moment& start, bool all_day);
    // The local days of a list property's values, in order; the values not
    // taken are reported (when report is set).
    std::vector<std::int32_t> DaysOf(const std::vector<Prop>& lines, bool report);

    Times& times_;
    IcalReadResult& result_;
    std::size_t event_ = 0;
    std::string label_;
    // Zones not known, each said once in the file, with the first event
    // that gives notes in it.
    std::vector<std::pair<std::string, std::string>> zones_unknown_;
    std::set<std::string> zones_said_;
};

std::string EventReader::TextOf(const Event& e, bool& broken, bool& cut) const {
    broken = false;
    cut = false;
    for (const std::optional<NoteTextValue>* value : {&e.summary, &e.description}) {
        if (!*value) continue;
        if ((*value)->broken) {
            broken = true;
            return {};
        }
        if (!(*value)->text.empty()) {
            cut = (*value)->cut;
            return (*value)->text;
        }
    }
    return {};
}

bool EventReader::IsYearly(const Event& e, const DateParts& start) {
    if (!e.rrule) {
        return false;
    }
    std::string freq;
    bool plain = true;
    bool ends = false;
    bool single = false;
    const std::string_view rule = e.rrule->value;
    ForEachPiece(rule, ';', rule.size() + 1, [&](std::string_view piece) {
        if (piece.empty()) return;  // "FREQ=YEARLY;" as some write it
        const std::size_t equals = piece.find('=');
        const std::string name = UpperCase(piece.substr(0, equals));
        const std::string value =
            equals == std::string_view::npos ? std::string() : UpperCase(piece.substr(equals + 1));
        if (name == "FREQ") {
            freq = value;
        } else if (name == "INTERVAL") {
            plain = plain && (value == "1" || value == "01");
        } else if (name == "BYMONTH") {
            plain = plain && !value.empty() && std::all_of(value.begin(), value.end(), IsDigit) &&
                    value.size() <= 2 && ValueOfDigits(value) == start.month;
        } else if (name == "BYMONTHDAY") {
            const bool last_day = value == "-1" && start.day == MonthLength(start.year, start.month) &&
                                  !(start.month == 2 && start.day == 28);
            plain = plain && (last_day || (!value.empty() && value.size() <= 2 &&
                                           std::all_of(value.begin(), value.end(), IsDigit) &&
                                           ValueOfDigits(value) == start.day));
        } else if (name == "COUNT") {
            ends = true;
            single = single || value == "1";
        } else if (name == "UNTIL") {
            ends = true;
        } else if (name == "WKST") {
            // which day starts a week: nothing to a yearly date
        } else {
            plain = false;
        }
    });
    if (single) {
        return false;  // one occurrence: the date itself
    }
    if (freq != "YEARLY" || !plain) {
        LeaveOut(kOnlyFirst + Shortened(e.rrule->value) + ")");
        return false;
    }
    if (ends) {
        LeaveOut(kNoEnd);
    }
    return true;
}

std::optional<Moment> EventReader::EndOf(const Event& e, const Moment& start, bool all_day) {
    if (e.end) {
        DateTimeValue v;
        Moment end;
        if (ParseDateTime(e.end->value, v) && Resolve(v, e.end->tzid, end) == DateProblem::kNone) {
            return end;
        }
        return std::nullopt;
    }
    if (e.duration) {
        const std::optional<std::int64_t> ms = ParseDuration(e.duration->value);
        if (!ms) return std::nullopt;
        const std::int64_t total = start.Total() + *ms;
        return Moment{static_cast<std::int32_t>(FloorDiv(total, kMsPerDay)),
                      static_cast<std::int32_t>(total - FloorDiv(total, kMsPerDay) * kMsPerDay)};
    }
    return all_day ? Moment{start.day + 1, 0} : start;
}

std::optional<int> EventReader::ReminderOf(const Event& e, const Moment& start, bool all_day) {
    std::optional<std::int64_t> most;  // days before the date, the earliest alarm's
    for (const std::optional<Prop>& alarm : e.alarms) {
        if (!alarm) continue;
        const Prop& trigger = *alarm;
        std::optional<std::int64_t> alarm_day;
        if (trigger.type == ValueType::kDateTime) {
            DateTimeValue v;
            Moment at;
            if (ParseDateTime(trigger.value, v) && v.has_time && Resolve(v, trigger.tzid, at) == DateProblem::kNone) {
                alarm_day = at.day;
            }
        } else if (const std::optional<std::int64_t> offset = ParseDuration(trigger.value)) {
            std::optional<Moment> from = start;
            if (trigger.related_end) from = EndOf(e, start, all_day);
            if (from) alarm_day = FloorDiv(from->Total() + *offset, kMsPerDay);
        }
        if (!alarm_day) {
            LeaveOut(kBadAlarm + Shortened(trigger.value) + ")");
            continue;
        }
        const std::int64_t days = std::max<std::int64_t>(start.day - *alarm_day, 0);
        most = std::max(most.value_or(0), days);
    }
    if (e.alarms_cut) {
        LeaveOut(kAlarmsCut);
    }
    if (!most) {
        return std::nullopt;
    }
    if (*most > kMostRemindDays) {
        LeaveOut(kAlarmCut);
        return kMostRemindDays;
    }
    return static_cast<int>(*most);
}

std::vector<std::int32_t> EventReader::DaysOf(const std::vector<Prop>& lines, bool report) {
    std::vector<std::int32_t> days;
    bool periods = false;
    for (const Prop& line : lines) {
        if (line.type == ValueType::kPeriod) {
            periods = true;
            continue;
        }
        ForEachPiece(line.value, ',', line.most_values, [&](std::string_view value) {
            DateTimeValue v;
            Moment at;
            if (!ParseDateTime(value, v)) {
                // A period without VALUE=PERIOD ("start/end") is a period still.
                if (value.find('/') != std::string_view::npos) {
                    periods = true;
                } else if (report) {
                    LeaveOut(kBadRdate + Shortened(value));
                }
                return;
            }
            const DateProblem problem = Resolve(v, line.tzid, at);
            if (problem != DateProblem::kNone) {
                if (report) LeaveOut((problem == DateProblem::kRange ? kRdateOutOfRange : kBadRdate) + Shortened(value));
                return;
            }
            days.push_back(at.day);
        });
    }
    if (periods && report) {
        LeaveOut(kPeriods);
    }
    return days;
}

void EventReader::Read(const Event& e) {
    zones_unknown_.clear();
    ReadEvent(e);
    for (auto& [tzid, why] : zones_unknown_) {
        zones_said_.insert(tzid);
        LeaveOut(std::move(why));
    }
    zones_unknown_.clear();
}

void EventReader::ReadEvent(const Event& e) {
    event_ = e.index;
    bool broken_text = false;
    bool text_cut = false;
    const std::string text = TextOf(e, broken_text, text_cut);

    // The label first names the event by its number; by its date once that
    // is known.
    label_ = EventLabel(event_, std::nullopt, text);
    DateTimeValue start_value;
    Moment start;
    if (!e.start) {
        return Skip(kNoStart);
    }
    if (!ParseDateTime(e.start->value, start_value)) {
        return Skip(kBadStart + Shortened(e.start->value));
    }
    switch (Resolve(start_value, e.start->tzid, start)) {
    case DateProblem::kSyntax:
        return Skip(kBadStart + Shortened(e.start->value));
    case DateProblem::kRange:
        return Skip(kOutOfRange);
    case DateProblem::kNone:
        break;
    }
    label_ = EventLabel(event_, static_cast<TDateTime>(start.day), text);

    if (e.status && UpperCase(e.status->value) == "CANCELLED") {
        return Skip(kCancelled);
    }
    if (e.recurrence_id) {
        return Skip(kRecurrenceId);
    }
    if (broken_text) {
        return Skip(kNotUtf8);
    }
    if (text.empty()) {
        return Skip(kNoText);
    }
    if (!FitsCp1251(text)) {
        return Skip(kCharset);
    }
    if (text_cut) {
        LeaveOut(kTextCut);
    }

    const bool all_day = !start_value.has_time;
    const DateParts start_parts = SplitDate(start.day);
    const bool yearly = IsYearly(e, start_parts);

    std::vector<std::int32_t> days = {start.day};
    std::unordered_set<std::int32_t> seen = {start.day};
    for (const std::int32_t day : DaysOf(e.rdates, true)) {
        if (seen.insert(day).second) days.push_back(day);
    }
    if (e.dates_cut) LeaveOut(kDatesCutEvent);
    if (e.dates_cut_in_file) LeaveOut(kDatesCutFile);
    if (!e.exdates.empty()) {
        if (yearly) {
            LeaveOut(kExdateOfYearly);
        } else {
            const std::vector<std::int32_t> excluded_days = DaysOf(e.exdates, false);
            const std::unordered_set<std::int32_t> excluded(excluded_days.begin(), excluded_days.end());
            std::erase_if(days, [&](std::int32_t day) { return excluded.count(day) != 0; });
            if (days.empty()) {
                return Skip(kAllExcluded);
            }
        }
    }

    const std::optional<int> remind = ReminderOf(e, start, all_day);
    const std::size_t shared = result_.shared.size();
    result_.shared.push_back({event_, text, remind});
    for (const std::int32_t day : days) {
        result_.notes.push_back({static_cast<TDateTime>(day), yearly && day == start.day, event_, shared});
    }
}

// The store's key of a date's section, or nullopt for a name it cannot
// hold.
std::optional<std::string> SectionKey(TDateTime date) { return IniNameKey(FormatDateText(date)); }

// The short date pattern as the system's settings show it (M for the month).
std::string PatternShown() {
    std::string pattern = LocaleDateSettings.ShortDatePattern;
    for (char& c : pattern) {
        if (c == 'm') c = 'M';
    }
    return pattern;
}

}  // namespace

Note IcalReadResult::NoteOf(const IcalNote& n) const {
    Note note;
    note.date = n.date;
    note.text = shared[n.shared].text;
    note.yearly = n.yearly;
    note.remind_days = shared[n.shared].remind_days;
    return note;
}

UtcToLocal FixedUtcOffset(int minutes) {
    return [minutes](const ClockReading& utc) {
        const std::optional<std::int64_t> total = TotalOf(utc);
        return total ? ReadingOf(*total + std::int64_t{minutes} * kMsPerMinute) : ClockReading{};
    };
}

IcalReadResult ReadIcal(std::string_view bytes, const UtcToLocal& utc_to_local, const ZoneTimeToUtc& zone_time_to_utc) {
    IcalReadResult result;
    const auto fail = [&](std::string error) {
        IcalReadResult failed;
        failed.error = std::move(error);
        return failed;
    };
    const auto at_line = [](std::size_t number, const char* what) {
        return kLine + std::to_string(number) + what;
    };

    Unfolder lines(bytes);
    std::string_view text;
    std::size_t number = 0;
    ContentLine line;
    std::vector<std::string> open;  // the components open, outermost first
    // Events are read once the whole file is, so that a VTIMEZONE after an
    // event serves it too.
    std::vector<Event> events;
    bool in_event = false;  // a VEVENT right inside a VCALENDAR, being read
    bool in_alarm = false;  // a VALARM of it, being read
    std::size_t events_not_read = 0;
    std::unordered_map<std::string, Zone> zones;
    std::optional<ZoneLines> zone;  // a VTIMEZONE right inside a VCALENDAR
    ZoneLines::Part* part = nullptr;  // a STANDARD or DAYLIGHT of it
    std::size_t dates_left = kIcalMostDates;
    std::size_t zone_parts = 0;
    std::string component;  // of a BEGIN or END, upper case
    bool first = true;
    while (lines.Next(text, number)) {
        switch (ParseContentLine(text, line)) {
        case LineProblem::kNone:
            break;
        case LineProblem::kSyntax:
            return fail(first ? kNoBegin : at_line(number, kNotContentLine));
        case LineProblem::kTooManyParams:
            return fail(at_line(number, kTooManyParams));
        case LineProblem::kTooManyValues:
            return fail(at_line(number, kTooManyParamValues));
        }
        const std::string_view name = line.name;
        const bool begin = Is(name, "BEGIN");
        const bool end = Is(name, "END");
        if (begin || end) {
            component.assign(line.value);
            for (char& c : component) c = Upper(c);
        }
        if (first && !(begin && component == "VCALENDAR")) {
            return fail(kNoBegin);
        }
        first = false;
        if (open.empty() && !(begin && component == "VCALENDAR")) {
            return fail(at_line(number, kOutside));
        }
        if (begin) {
            open.push_back(component);
            if (open.size() == 2 && component == "VEVENT") {
                ++result.events;
                in_event = events.size() < kIcalMostEvents;
                if (in_event) {
                    events.emplace_back().index = result.events;
                } else {
                    ++events_not_read;
                }
            } else if (open.size() == 3 && component == "VALARM" && in_event) {
                Event& event = events.back();
                in_alarm = event.alarms.size() < kIcalMostAlarms;
                if (in_alarm) {
                    event.alarms.emplace_back();
                } else {
                    event.alarms_cut = true;
                }
            } else if (open.size() == 2 && component == "VTIMEZONE") {
                zone.emplace();
            } else if (open.size() == 3 && zone && (component == "STANDARD" || component == "DAYLIGHT")) {
                if (zone_parts < kIcalMostZoneParts) {
                    ++zone_parts;
                    part = &zone->parts.emplace_back();
                } else {
                    zone->too_many_parts = true;
                }
            }
        } else if (end) {
            if (open.back() != component) {
                return fail(at_line(number, kWrongEnd));
            }
            open.pop_back();
            if (open.size() == 1) {
                in_event = false;
                if (zone) {
                    zones.try_emplace(zone->tzid, MakeZone(*zone));
                    zone.reset();
                }
            }
            in_alarm = in_alarm && open.size() == 3;
            if (open.size() == 2) part = nullptr;
        } else if (in_event && open.size() == 2) {
            events.back().Take(line, dates_left);
        } else if (in_alarm && open.size() == 3 && Is(name, "TRIGGER") && !events.back().alarms.back()) {
            events.back().alarms.back().emplace(line);
        } else if (zone && open.size() == 2 && Is(name, "TZID")) {
            zone->tzid = line.value;
        } else if (part != nullptr && open.size() == 3) {
            const std::string_view n = name;
            if (Is(n, "DTSTART") && !part->start) part->start.emplace(line);
            else if (Is(n, "TZOFFSETFROM") && !part->from) part->from.emplace(line);
            else if (Is(n, "TZOFFSETTO") && !part->to) part->to.emplace(line);
            else if (Is(n, "RRULE") && !part->rule) part->rule.emplace(line);
            else if (Is(n, "RDATE") && dates_left > 0) {
                const std::size_t values =
                    1 + static_cast<std::size_t>(std::count(line.value.begin(), line.value.end(), ','));
                const std::size_t taken = std::min(values, dates_left);
                dates_left -= taken;
                part->dates.emplace_back(line).most_values = taken;
            }
        }
    }
    if (first) {
        return fail(bytes.empty() ? kEmpty : kNoBegin);
    }
    if (!open.empty()) {
        return fail(kTruncated + open.back());
    }
    result.is_icalendar = true;

    Times times(utc_to_local, zone_time_to_utc, zones);
    EventReader reader(times, result);
    for (const Event& event : events) reader.Read(event);
    if (events_not_read > 0) {
        result.left_out.push_back({kIcalMostEvents + 1,
                                   kEvent + std::to_string(kIcalMostEvents + 1) + " и следующие (" +
                                       std::to_string(events_not_read) + ")",
                                   kEventsCut});
    }
    return result;
}

NotesImport AddImportedNotes(TIniFile& store, const IcalReadResult& read) {
    NotesImport import;
    // The dates that have a note: by the section's key, as the store finds
    // a date's section, and by the date the section's name reads as.
    std::unordered_set<std::string> existing_keys;
    std::unordered_set<std::int32_t> existing_days;
    std::vector<IniSection> sections;
    store.GetSections(sections);
    for (const IniSection& section : sections) {
        if (std::optional<std::string> key = IniNameKey(section.name)) existing_keys.insert(std::move(*key));
        try {
            if (const std::optional<std::int32_t> day = DayNumberOf(ParseDateText(section.name))) {
                existing_days.insert(*day);
            }
        } catch (const EConvertError&) {
            // not a note
        }
    }
    sections.clear();

    std::unordered_set<std::string> taken;
    std::vector<Note> added;
    std::vector<IcalLeftOut> left_out;
    for (const IcalNote& imported : read.notes) {
        const std::optional<std::int32_t> day = DayNumberOf(imported.date);
        if (!day) continue;  // the reader gives none such
        const auto skip = [&](std::string why) {
            left_out.push_back(
                {imported.event, EventLabel(imported.event, imported.date, read.TextOf(imported)), std::move(why)});
        };
        if (!DateTextReadsBack(imported.date)) {
            // Read as another date (a two-digit year), or as none at all.
            bool another_date = true;
            try {
                ParseDateText(FormatDateText(imported.date));
            } catch (const EConvertError&) {
                another_date = false;
            }
            skip(kPattern + PatternShown() + (another_date ? kCentury : kUnreadable) +
                 AcknowledgedValue(imported.date) + kCenturyEnd);
            continue;
        }
        const std::optional<std::string> key = SectionKey(imported.date);
        if (!key) continue;  // a date text the store cannot hold: no pattern gives one
        if (existing_keys.count(*key) != 0 || existing_days.count(*day) != 0) {
            skip(kHasNote);
        } else if (!taken.insert(*key).second) {
            skip(kSameDateInFile);
        } else {
            added.push_back(read.NoteOf(imported));
        }
    }
    WriteNotes(store, added);
    import.added = added.size();
    import.left_out = read.left_out;
    import.left_out.insert(import.left_out.end(), left_out.begin(), left_out.end());
    std::stable_sort(import.left_out.begin(), import.left_out.end(),
                     [](const IcalLeftOut& a, const IcalLeftOut& b) { return a.event < b.event; });
    return import;
}

std::string ImportReportText(const IcalReadResult& read, const NotesImport& import, std::size_t most_lines) {
    if (!read.is_icalendar) {
        return std::string(kNotIcalendar) + ": " + read.error + ". " + kNothingChanged;
    }
    std::string text = kAdded + std::to_string(import.added) + ".";
    if (import.left_out.empty()) {
        return text;
    }
    text += "\n\n";
    text += kLeftOut;
    text += " (" + std::to_string(import.left_out.size()) + "):";
    const std::size_t shown = std::min(most_lines, import.left_out.size());
    for (std::size_t i = 0; i < shown; ++i) {
        text += "\n" + import.left_out[i].what + " — " + import.left_out[i].why;
    }
    if (shown < import.left_out.size()) {
        text += "\n";
        text += kAndMore + std::to_string(import.left_out.size() - shown);
    }
    return text;
}

}  // namespace orv
