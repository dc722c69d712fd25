/*
 * Writes notes as iCalendar text. ExportIcal formats the stamp once, then passes each content line
 * to a Writer, which folds it with FoldIcalLine into one buffer taken at the end. Texts are
 * escaped before they go into SUMMARY and DESCRIPTION, and a count per day keeps the UIDs
 * distinct.
 */
#include "ical/ical_export.h"

#include <cstddef>
#include <map>

#include "dateengine/errors.h"
#include "dateengine/utf8.h"

namespace orv {

namespace {

// The first piece of a line holds up to 75 bytes; each later piece holds 74, since its leading
// space counts.
constexpr std::size_t kMostOctets = 75;

// Writes the lowest `digits` decimal digits, zero-padded: 7 with 2 gives 07, and 12345 with 4
// gives 2345. value must not be negative, and digits must be at most 8.
void AppendDigits(std::string& out, int value, int digits) {
    char text[8];
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(text, static_cast<std::size_t>(digits));
}

std::string DateValue(const DateParts& parts) {
    std::string out;
    AppendDigits(out, parts.year, 4);
    AppendDigits(out, parts.month, 2);
    AppendDigits(out, parts.day, 2);
    return out;
}

// A stamp outside the years 1 to 9999 throws instead of writing a year that four digits cannot
// hold.
std::string StampValue(TDateTime stamp_utc) {
    const DateParts date = SplitDate(stamp_utc);
    TDateTime check = 0;
    if (!TryMakeDate(date.year, date.month, date.day, check)) {
        throw EConvertError("The time stamp of an iCalendar export lies outside the years 1 to 9999");
    }
    const TimeParts time = SplitTime(stamp_utc);
    std::string out = DateValue(date);
    out += 'T';
    AppendDigits(out, time.hour, 2);
    AppendDigits(out, time.minute, 2);
    AppendDigits(out, time.second, 2);
    out += 'Z';
    return out;
}

class Writer {
public:
    void Line(std::string_view line) { out_ += FoldIcalLine(line); }
    void Line(std::string_view name, std::string_view value) {
        std::string line(name);
        line += ':';
        line += value;
        Line(line);
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

}  // namespace

std::string EscapeIcalText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ';': out += "\\;"; break;
        case ',': out += "\\,"; break;
        case '\r':
            // CR followed by LF is consumed as one break, so it gives a single escape.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\\n";
            break;
        case '\n': out += "\\n"; break;
        case '\t': out += c; break;
        default:
            // Bytes of 0x80 and above pass unchanged, so UTF-8 sequences stay whole.
            out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
            break;
        }
    }
    return out;
}

std::string FoldIcalLine(std::string_view line) {
    std::string out;
    out.reserve(line.size() + line.size() / 64 * 3 + 2);
    std::size_t room = kMostOctets;
    while (line.size() > room) {
        std::size_t cut = room;
        // Back to the start of the character the cut would fall into.
        while (cut > 0 && utf8::IsContinuation(line[cut])) --cut;
        if (cut == 0) cut = room;  // no character starts here at all: bytes as they come
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        // For 160 ASCII bytes this gives 75 bytes, then a space and 74, then a space and 11.
        room = kMostOctets - 1;
    }
    out.append(line);
    out += "\r\n";
    return out;
}

std::string ExportIcal(const std::vector<Note>& notes, TDateTime stamp_utc) {
    const std::string stamp = StampValue(stamp_utc);
    Writer w;
    w.Line("BEGIN", "VCALENDAR");
    w.Line("VERSION", "2.0");
    w.Line("PRODID", kIcalProductId);
    w.Line("CALSCALE", "GREGORIAN");
    std::map<std::int32_t, int> uses;  // notes written per day, for their UIDs
    for (const Note& note : notes) {
        const std::optional<std::int32_t> day = DayNumberOf(note.date);
        if (!day) {
            continue;
        }
        const DateParts parts = SplitDate(*day);
        const std::string date = DateValue(parts);
        // The count rises only for notes that are written, so a day's second note gets the suffix
        // -2.
        const int use = ++uses[*day];
        const std::string text = EscapeIcalText(note.text);

        w.Line("BEGIN", "VEVENT");
        w.Line("UID", date + (use > 1 ? "-" + std::to_string(use) : std::string()) + kIcalUidDomain);
        w.Line("DTSTAMP", stamp);
        w.Line("DTSTART;VALUE=DATE", date);
        // The next day would need a five-digit year.
        if (parts.year == 9999 && parts.month == 12 && parts.day == 31) {
            w.Line("DURATION", "P1D");
        } else {
            w.Line("DTEND;VALUE=DATE", DateValue(SplitDate(*day + 1)));
        }
        w.Line("SUMMARY", text);
        w.Line("TRANSP", "TRANSPARENT");
        if (note.yearly) {
            // BYMONTHDAY=-1 is February's last day, so the note recurs on the 28th in common
            // years.
            w.Line("RRULE", parts.month == 2 && parts.day == 29 ? "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1"
                                                                 : "FREQ=YEARLY");
        }
        if (note.remind_days) {
            int days = *note.remind_days;
            // Clamped to 0..kMostRemindDays; 0 gives PT0S, and 3 gives -P3D.
            if (days < 0) days = 0;
            if (days > kMostRemindDays) days = kMostRemindDays;
            w.Line("BEGIN", "VALARM");
            w.Line("ACTION", "DISPLAY");
            w.Line("DESCRIPTION", text);
            w.Line("TRIGGER", days == 0 ? std::string("PT0S") : "-P" + std::to_string(days) + "D");
            w.Line("END", "VALARM");
        }
        w.Line("END", "VEVENT");
    }
    w.Line("END", "VCALENDAR");
    return w.Take();
}

}  // namespace orv
