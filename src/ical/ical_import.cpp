#include "ical/ical_import.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "dateengine/date_text.h"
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

// A text or value for a report line: at most kMostShownChars characters,
// then "…".
std::string Shortened(std::string_view text) {
    std::string out(text);
    if (utf8::Length(out) > kMostShownChars) {
        utf8::Truncate(out, kMostShownChars - 1);
        out += "…";
    }
    return out;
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
    // physical line; false at the end.
    bool Next(std::string& line, std::size_t& number) {
        for (;;) {
            if (pos_ >= bytes_.size()) {
                return false;
            }
            line.clear();
            number = ++physical_;
            Append(line);
            while (pos_ < bytes_.size() && IsFoldBlank(bytes_[pos_])) {
                ++pos_;  // the blank of the fold goes with the line break
                ++physical_;
                Append(line);
            }
            if (!line.empty()) {
                return true;
            }
        }
    }

private:
    // Appends the physical line at pos_ and moves past its line break.
    void Append(std::string& line) {
        const std::size_t end = bytes_.find_first_of("\r\n", pos_);
        const std::size_t stop = end == std::string_view::npos ? bytes_.size() : end;
        line.append(bytes_.substr(pos_, stop - pos_));
        pos_ = stop;
        if (pos_ < bytes_.size()) {
            pos_ += bytes_.substr(pos_, 2) == "\r\n" ? 2 : 1;
        }
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t physical_ = 0;
};

struct Param {
    std::string name;  // upper case
    std::vector<std::string> values;
};

struct ContentLine {
    std::string name;  // upper case
    std::vector<Param> params;
    std::string value;

    const Param* Find(std::string_view param) const {
        for (const Param& p : params) {
            if (p.name == param) return &p;
        }
        return nullptr;
    }
    // The first value of a parameter, upper case; "" when it is not there.
    std::string ParamValue(std::string_view param) const;
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Upper(c);
    return out;
}

std::string ContentLine::ParamValue(std::string_view param) const {
    const Param* p = Find(param);
    return p == nullptr || p->values.empty() ? std::string() : UpperCase(p->values.front());
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// CTL of RFC 5545: every control character but the tab.
bool IsControl(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t') || b == 0x7F;
}

// name *(";" param) ":" value, RFC 5545 3.1.
bool ParseContentLine(std::string_view line, ContentLine& out) {
    out.params.clear();
    std::size_t i = 0;
    const auto name = [&](std::string& into) {
        const std::size_t from = i;
        while (i < line.size() && IsNameChar(line[i])) ++i;
        into = UpperCase(line.substr(from, i - from));
        return i > from;
    };
    if (!name(out.name)) {
        return false;
    }
    while (i < line.size() && line[i] == ';') {
        ++i;
        Param& param = out.params.emplace_back();
        if (!name(param.name) || i >= line.size() || line[i] != '=') {
            return false;
        }
        do {
            ++i;  // past '=' or ','
            std::string& value = param.values.emplace_back();
            if (i < line.size() && line[i] == '"') {
                const std::size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) {
                    return false;
                }
                value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const std::size_t from = i;
                while (i < line.size() && line[i] != ';' && line[i] != ':' && line[i] != ',' && line[i] != '"') ++i;
                value = line.substr(from, i - from);
            }
            if (std::any_of(value.begin(), value.end(), IsControl)) {
                return false;
            }
        } while (i < line.size() && line[i] == ',');
    }
    if (i >= line.size() || line[i] != ':') {
        return false;
    }
    out.value = line.substr(i + 1);
    return true;
}

// ------------------------------------------------------------- the values

// TEXT with its escapes undone, RFC 5545 3.3.11.
std::string UnescapeText(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        out += (next == 'n' || next == 'N') ? '\n' : next;
    }
    return out;
}

// A text for the notes file: control characters (line breaks included) as
// spaces, blanks around it dropped.
std::string NoteText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (IsControl(c)) c = ' ';
    }
    const std::size_t first = out.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t from = i;
        const char32_t c = utf8::Decode(s, i);
        if (c == utf8::kReplacementCharacter && s.substr(from, i - from) != "\xEF\xBF\xBD") {
            return false;
        }
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Number(std::string_view digits) {
    int n = 0;
    for (const char c : digits) n = n * 10 + (c - '0');
    return n;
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
    out.year = Number(text.substr(0, 4));
    out.month = Number(text.substr(4, 2));
    out.day = Number(text.substr(6, 2));
    text.remove_prefix(8);
    if (text.empty()) {
        return true;
    }
    if (Upper(text[0]) != 'T' || text.size() < 7 || !std::all_of(text.begin() + 1, text.begin() + 7, IsDigit)) {
        return false;
    }
    out.has_time = true;
    out.hour = Number(text.substr(1, 2));
    out.minute = Number(text.substr(3, 2));
    out.second = Number(text.substr(5, 2));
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

enum class DateProblem { kNone, kSyntax, kRange };

// The local moment of a value: UTC through the caller's conversion, any
// other as written.
DateProblem Resolve(const DateTimeValue& v, const UtcToLocal& utc_to_local, Moment& out) {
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
    if (v.utc) {
        if (v.year == 0) {
            return DateProblem::kRange;
        }
        local = utc_to_local ? utc_to_local(local) : local;
    }
    TDateTime date = 0;
    if (!TryMakeDate(local.year, local.month, local.day, date)) {
        return DateProblem::kRange;
    }
    if (local.hour < 0 || local.hour > 23 || local.minute < 0 || local.minute > 59 || local.second < 0 ||
        local.second > 59) {
        return DateProblem::kRange;
    }
    out.day = static_cast<std::int32_t>(date);
    out.ms = ((local.hour * 60 + local.minute) * 60 + local.second) * 1000;
    return DateProblem::kNone;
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

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// ------------------------------------------------------------- the events

struct Alarm {
    std::optional<ContentLine> trigger;
};

struct Event {
    std::size_t index = 0;
    std::optional<ContentLine> start, end, duration, summary, description, rrule, status, recurrence_id;
    std::vector<ContentLine> rdates, exdates;
    std::vector<Alarm> alarms;

    void Take(ContentLine&& line) {
        const std::string& n = line.name;
        const auto first = [&](std::optional<ContentLine>& slot) {
            if (!slot) slot = std::move(line);
        };
        if (n == "DTSTART") first(start);
        else if (n == "DTEND") first(end);
        else if (n == "DURATION") first(duration);
        else if (n == "SUMMARY") first(summary);
        else if (n == "DESCRIPTION") first(description);
        else if (n == "RRULE") first(rrule);
        else if (n == "STATUS") first(status);
        else if (n == "RECURRENCE-ID") first(recurrence_id);
        else if (n == "RDATE") rdates.push_back(std::move(line));
        else if (n == "EXDATE") exdates.push_back(std::move(line));
    }
};

class EventReader {
public:
    EventReader(const UtcToLocal& utc_to_local, IcalReadResult& result)
        : utc_to_local_(utc_to_local), result_(result) {}

    void Read(const Event& e);

private:
    void LeaveOut(std::string why) { result_.left_out.push_back({event_, label_, std::move(why)}); }
    void Skip(std::string why) { LeaveOut(std::move(why)); }

    std::string TextOf(const Event& e, bool& broken) const;
    bool IsYearly(const Event& e, const DateParts& start);
    std::optional<int> ReminderOf(const Event& e, const Moment& start, bool all_day);
    std::optional<Moment> EndOf(const Event& e, const Moment& start, bool all_day) const;
    // The local days of a list property's values; the values not taken are
    // reported (when report is set).
    std::vector<std::int32_t> DaysOf(const std::vector<ContentLine>& lines, bool report);

    const UtcToLocal& utc_to_local_;
    IcalReadResult& result_;
    std::size_t event_ = 0;
    std::string label_;
};

std::string EventReader::TextOf(const Event& e, bool& broken) const {
    broken = false;
    for (const std::optional<ContentLine>* line : {&e.summary, &e.description}) {
        if (!*line) continue;
        const std::string text = UnescapeText((*line)->value);
        if (!IsValidUtf8(text)) {
            broken = true;
            return {};
        }
        std::string note_text = NoteText(text);
        if (!note_text.empty()) return note_text;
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
    for (const std::string_view piece : Split(e.rrule->value, ';')) {
        if (piece.empty()) continue;  // "FREQ=YEARLY;" as some write it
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
                    value.size() <= 2 && Number(value) == start.month;
        } else if (name == "BYMONTHDAY") {
            const bool last_day = value == "-1" && start.day == MonthLength(start.year, start.month) &&
                                  !(start.month == 2 && start.day == 28);
            plain = plain && (last_day || (!value.empty() && value.size() <= 2 &&
                                           std::all_of(value.begin(), value.end(), IsDigit) &&
                                           Number(value) == start.day));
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
    }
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

std::optional<Moment> EventReader::EndOf(const Event& e, const Moment& start, bool all_day) const {
    if (e.end) {
        DateTimeValue v;
        Moment end;
        if (ParseDateTime(e.end->value, v) && Resolve(v, utc_to_local_, end) == DateProblem::kNone) {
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
    for (const Alarm& alarm : e.alarms) {
        if (!alarm.trigger) continue;
        const ContentLine& trigger = *alarm.trigger;
        std::optional<std::int64_t> alarm_day;
        if (trigger.ParamValue("VALUE") == "DATE-TIME") {
            DateTimeValue v;
            Moment at;
            if (ParseDateTime(trigger.value, v) && v.has_time && Resolve(v, utc_to_local_, at) == DateProblem::kNone) {
                alarm_day = at.day;
            }
        } else if (const std::optional<std::int64_t> offset = ParseDuration(trigger.value)) {
            std::optional<Moment> from = start;
            if (trigger.ParamValue("RELATED") == "END") from = EndOf(e, start, all_day);
            if (from) alarm_day = FloorDiv(from->Total() + *offset, kMsPerDay);
        }
        if (!alarm_day) {
            LeaveOut(kBadAlarm + Shortened(trigger.value) + ")");
            continue;
        }
        const std::int64_t days = std::max<std::int64_t>(start.day - *alarm_day, 0);
        most = std::max(most.value_or(0), days);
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

std::vector<std::int32_t> EventReader::DaysOf(const std::vector<ContentLine>& lines, bool report) {
    std::vector<std::int32_t> days;
    bool periods = false;
    for (const ContentLine& line : lines) {
        if (line.ParamValue("VALUE") == "PERIOD") {
            periods = true;
            continue;
        }
        for (const std::string_view value : Split(line.value, ',')) {
            DateTimeValue v;
            Moment at;
            if (!ParseDateTime(value, v)) {
                // A period without VALUE=PERIOD ("start/end") is a period still.
                if (value.find('/') != std::string_view::npos) {
                    periods = true;
                } else if (report) {
                    LeaveOut(kBadRdate + Shortened(value));
                }
                continue;
            }
            const DateProblem problem = Resolve(v, utc_to_local_, at);
            if (problem != DateProblem::kNone) {
                if (report) LeaveOut((problem == DateProblem::kRange ? kRdateOutOfRange : kBadRdate) + Shortened(value));
                continue;
            }
            days.push_back(at.day);
        }
    }
    if (periods && report) {
        LeaveOut(kPeriods);
    }
    return days;
}

void EventReader::Read(const Event& e) {
    event_ = e.index;
    bool broken_text = false;
    const std::string text = TextOf(e, broken_text);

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
    switch (Resolve(start_value, utc_to_local_, start)) {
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
    if (!Utf8ToCp1251(text)) {
        return Skip(kCharset);
    }

    const bool all_day = !start_value.has_time;
    const DateParts start_parts = SplitDate(start.day);
    const bool yearly = IsYearly(e, start_parts);

    std::vector<std::int32_t> days = {start.day};
    for (const std::int32_t day : DaysOf(e.rdates, true)) {
        if (std::find(days.begin(), days.end(), day) == days.end()) days.push_back(day);
    }
    if (!e.exdates.empty()) {
        if (yearly) {
            LeaveOut(kExdateOfYearly);
        } else {
            const std::vector<std::int32_t> excluded = DaysOf(e.exdates, false);
            std::erase_if(days, [&](std::int32_t day) {
                return std::find(excluded.begin(), excluded.end(), day) != excluded.end();
            });
            if (days.empty()) {
                return Skip(kAllExcluded);
            }
        }
    }

    const std::optional<int> remind = ReminderOf(e, start, all_day);
    for (const std::int32_t day : days) {
        Note note;
        note.date = day;
        note.text = text;
        note.yearly = yearly && day == start.day;
        note.remind_days = remind;
        result_.notes.push_back({std::move(note), event_});
    }
}

}  // namespace

UtcToLocal FixedUtcOffset(int minutes) {
    return [minutes](const ClockReading& utc) {
        TDateTime date = 0;
        if (!TryMakeDate(utc.year, utc.month, utc.day, date)) {
            return ClockReading{};
        }
        const std::int64_t total = static_cast<std::int64_t>(date) * kMsPerDay +
                                   ((utc.hour * 60 + utc.minute) * std::int64_t{60} + utc.second) * 1000 +
                                   std::int64_t{minutes} * kMsPerMinute;
        const std::int64_t day = FloorDiv(total, kMsPerDay);
        const std::int64_t ms = total - day * kMsPerDay;
        ClockReading local;
        const DateParts parts = SplitDate(static_cast<TDateTime>(day));
        local.year = parts.year;
        local.month = parts.month;
        local.day = parts.day;
        local.hour = static_cast<int>(ms / 3600000);
        local.minute = static_cast<int>(ms / 60000 % 60);
        local.second = static_cast<int>(ms / 1000 % 60);
        return local;
    };
}

IcalReadResult ReadIcal(std::string_view bytes, const UtcToLocal& utc_to_local) {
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
    EventReader reader(utc_to_local, result);
    std::string text;
    std::size_t number = 0;
    ContentLine line;
    std::vector<std::string> open;  // the components open, outermost first
    std::optional<Event> event;     // a VEVENT right inside a VCALENDAR
    bool first = true;
    while (lines.Next(text, number)) {
        if (!ParseContentLine(text, line)) {
            return fail(first ? kNoBegin : at_line(number, kNotContentLine));
        }
        const bool begin = line.name == "BEGIN";
        const bool end = line.name == "END";
        const std::string component = begin || end ? UpperCase(line.value) : std::string();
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
                event.emplace();
                event->index = ++result.events;
            } else if (open.size() == 3 && component == "VALARM" && event) {
                event->alarms.emplace_back();
            }
        } else if (end) {
            if (open.back() != component) {
                return fail(at_line(number, kWrongEnd));
            }
            open.pop_back();
            if (open.size() == 1 && component == "VEVENT" && event) {
                reader.Read(*event);
                event.reset();
            }
        } else if (event && open.size() == 2) {
            event->Take(std::move(line));
        } else if (event && open.size() == 3 && open.back() == "VALARM" && line.name == "TRIGGER" &&
                   !event->alarms.back().trigger) {
            event->alarms.back().trigger = std::move(line);
        }
    }
    if (first) {
        return fail(bytes.empty() ? kEmpty : kNoBegin);
    }
    if (!open.empty()) {
        return fail(kTruncated + open.back());
    }
    result.is_icalendar = true;
    return result;
}

NotesImport AddImportedNotes(TIniFile& store, const IcalReadResult& read) {
    NotesImport import;
    std::set<std::int32_t> existing;
    for (const Note& note : ReadNotes(store)) {
        if (const std::optional<std::int32_t> day = DayNumberOf(note.date)) existing.insert(*day);
    }
    std::set<std::int32_t> taken;
    std::vector<Note> added;
    std::vector<IcalLeftOut> left_out;
    for (const IcalNote& imported : read.notes) {
        const std::optional<std::int32_t> day = DayNumberOf(imported.note.date);
        if (!day) continue;  // the reader gives none such
        const auto skip = [&](const char* why) {
            left_out.push_back({imported.event, EventLabel(imported.event, imported.note.date, imported.note.text), why});
        };
        if (existing.count(*day) != 0) {
            skip(kHasNote);
        } else if (!taken.insert(*day).second) {
            skip(kSameDateInFile);
        } else {
            added.push_back(imported.note);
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
