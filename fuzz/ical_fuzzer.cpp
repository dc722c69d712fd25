// The iCalendar reader. The input is a file's bytes (any: folds anywhere,
// CR LF, LF or CR, parameters, escapes, broken UTF-8, NUL bytes), read with a
// zone of a fixed offset the input picks, and for every other input with a
// stand-in for the system's zones.
//
// - Nothing crashes. A file the reader refuses gives an error and nothing
//   else; one it takes has, worked out a second way (the file unfolded by
//   text replacement, the lines' names cut at the first ';' or ':'), a first
//   line BEGIN:VCALENDAR, every BEGIN closed by its END in order, nothing
//   outside a VCALENDAR, and as many VEVENTs right inside one as the reader
//   counts.
// - Every note read has a date of the years 1 to 9999, a text the notes file
//   can hold (UTF-8 that Windows-1251 can take, no control character, no
//   blank at either end, not empty) and a reminder of 0 to kMostRemindDays
//   days or none; notes and what is left out name events the file has, in order.
// - The bounds hold: one shared text per event that gave notes, none longer
//   than kIcalMostTextChars, at most 1 + kIcalMostDatesPerEvent notes of an
//   event and kIcalMostDates more notes than events in the file.
// - Export, then import: our export of the notes read is an iCalendar file
//   of folded CR LF lines of at most 75 octets that never split a character,
//   and reading it gives the same notes with nothing left out.
// - Into an empty notes file: every date once, the first note of it, read
//   back the same; a second import adds nothing.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dateengine/locale_settings.h"
#include "dateengine/utf8.h"
#include "fuzz_support.h"
#include "ical/ical_export.h"
#include "ical/ical_import.h"
#include "notes/cp1251.h"
#include "notes/note_record.h"

namespace orv::fuzz {
namespace {

constexpr char kPath[] = "C:\\Orvanta\\main.ini";

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t found; (found = s.find(from, at)) != std::string::npos; at = found + from.size()) {
        out.append(s, at, found - at);
        out.append(to);
    }
    out.append(s, at, std::string::npos);
    s = std::move(out);
}

// The structure of a file the reader took, the second way.
void CheckStructure(std::string_view bytes, const IcalReadResult& read) {
    std::string text(bytes.substr(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0));
    ReplaceAll(text, "\r\n", "\n");
    ReplaceAll(text, "\r", "\n");
    ReplaceAll(text, "\n ", "");
    ReplaceAll(text, "\n\t", "");
    std::vector<std::string> open;
    std::size_t events = 0;
    bool first = true;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        const std::size_t name_end = line.find_first_of(";:");
        FUZZ_CHECK(name_end != std::string_view::npos, "a line without ':' taken: " + Shown(line));
        const std::string name = Upper(line.substr(0, name_end));
        // The value follows the first ':' outside the parameters' quotation marks.
        std::size_t colon = name_end;
        for (bool quoted = false; colon < line.size() && (quoted || line[colon] != ':'); ++colon) {
            if (line[colon] == '"') quoted = !quoted;
        }
        FUZZ_CHECK(colon < line.size(), "a line without its ':' taken: " + Shown(line));
        const std::string value = Upper(line.substr(colon + 1));
        if (first) {
            FUZZ_CHECK(name == "BEGIN" && value == "VCALENDAR", "the first line taken: " + Shown(line));
            first = false;
        }
        if (open.empty()) {
            FUZZ_CHECK(name == "BEGIN" && value == "VCALENDAR", "a line outside VCALENDAR taken: " + Shown(line));
        }
        if (name == "BEGIN") {
            open.push_back(value);
            if (open.size() == 2 && value == "VEVENT") ++events;
        } else if (name == "END") {
            FUZZ_CHECK(!open.empty() && open.back() == value, "an END of another component taken: " + Shown(line));
            open.pop_back();
        }
    }
    FUZZ_CHECK(!first && open.empty(), "a file without a whole VCALENDAR taken");
    FUZZ_CHECK(events == read.events,
               std::to_string(events) + " events in the file, the reader counts " + std::to_string(read.events));
}

bool IsControl(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && c != '\t') || b == 0x7F;
}

std::string Describe(const Note& note) {
    return AcknowledgedValue(note.date) + (note.yearly ? " yearly" : "") + " remind " +
           (note.remind_days ? std::to_string(*note.remind_days) : std::string("none")) + " " + Shown(note.text);
}

void CheckNotes(const IcalReadResult& read) {
    // Within the bounds: one text per event that gave notes, each no longer
    // than the bound, and no more dates than the bounds let through.
    FUZZ_CHECK(read.shared.size() <= kIcalMostEvents, "texts of more events than are read");
    std::size_t last_shared = 0;
    for (std::size_t i = 0; i < read.shared.size(); ++i) {
        FUZZ_CHECK(utf8::Length(read.shared[i].text) <= kIcalMostTextChars, "a text past the bound");
        FUZZ_CHECK(i == 0 || read.shared[i].event > read.shared[i - 1].event, "two texts of one event");
    }
    std::size_t of_event = 0;
    for (std::size_t i = 0; i < read.notes.size(); ++i) {
        const IcalNote& n = read.notes[i];
        FUZZ_CHECK(n.shared < read.shared.size() && read.shared[n.shared].event == n.event && n.shared >= last_shared,
                   "a note's text of another event");
        of_event = i > 0 && read.notes[i - 1].shared == n.shared ? of_event + 1 : 1;
        FUZZ_CHECK(of_event <= 1 + kIcalMostDatesPerEvent, "an event with more dates than the bound");
        last_shared = n.shared;
    }
    FUZZ_CHECK(read.notes.size() <= read.shared.size() + kIcalMostDates, "more dates in the file than the bound");
    std::size_t last_event = 0;
    for (const IcalNote& n : read.notes) {
        const Note note = read.NoteOf(n);
        const std::string what = Describe(note);
        const std::optional<std::int32_t> day = DayNumberOf(note.date);
        FUZZ_CHECK(day && static_cast<TDateTime>(*day) == note.date, "a date outside the calendar: " + what);
        FUZZ_CHECK(!note.text.empty() && note.text.front() != ' ' && note.text.front() != '\t' &&
                       note.text.back() != ' ' && note.text.back() != '\t',
                   "blanks around the text, or none: " + what);
        for (const char c : note.text) FUZZ_CHECK(!IsControl(c), "a control character in the text: " + what);
        FUZZ_CHECK(Utf8ToCp1251(note.text).has_value(), "a text the notes file cannot hold: " + what);
        FUZZ_CHECK(!note.remind_days || (*note.remind_days >= 0 && *note.remind_days <= kMostRemindDays),
                   "a reminder out of range: " + what);
        FUZZ_CHECK(note.section.empty() && !note.acknowledged, "a section or acknowledgement: " + what);
        FUZZ_CHECK(n.event >= 1 && n.event <= read.events && n.event >= last_event, "the event of " + what);
        last_event = n.event;
    }
    last_event = 0;
    for (const IcalLeftOut& left_out : read.left_out) {
        FUZZ_CHECK(left_out.event >= 1 && left_out.event <= read.events && left_out.event >= last_event && !left_out.what.empty() &&
                       !left_out.why.empty(),
                   "left_out " + Shown(left_out.what) + " " + Shown(left_out.why));
        last_event = left_out.event;
    }
}

void CheckExport(const std::string& file) {
    FUZZ_CHECK(file.size() >= 2 && file.compare(file.size() - 2, 2, "\r\n") == 0, "an export not ending in CR LF");
    std::size_t at = 0;
    while (at < file.size()) {
        const std::size_t end = file.find("\r\n", at);
        FUZZ_CHECK(end != std::string::npos, "an export line without CR LF");
        const std::string_view line(file.data() + at, end - at);
        FUZZ_CHECK(line.size() <= 75, "an export line of " + std::to_string(line.size()) + " octets: " + Shown(line));
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos, "a line break inside " + Shown(line));
        // Only valid UTF-8 reaches the export: every piece holds whole characters.
        FUZZ_CHECK(utf8::FromUtf32(utf8::ToUtf32(line)) == line, "a character split: " + Shown(line));
        at = end + 2;
    }
}

void CheckRoundTrip(const IcalReadResult& read) {
    std::vector<Note> notes;
    for (const IcalNote& n : read.notes) notes.push_back(read.NoteOf(n));
    const std::string file = ExportIcal(notes, MakeDate(2026, 12, 1));
    CheckExport(file);
    const IcalReadResult again = ReadIcal(file, FixedUtcOffset(0));
    FUZZ_CHECK(again.is_icalendar && again.left_out.empty() && again.events == notes.size(),
               "our export refused or left out: " + again.error + " " +
                   (again.left_out.empty() ? std::string() : again.left_out[0].why) + " in " + Shown(file));
    FUZZ_CHECK(again.notes.size() == notes.size(), "our export gave other notes: " + Shown(file));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        FUZZ_CHECK(Describe(again.NoteOf(again.notes[i])) == Describe(notes[i]) && again.notes[i].event == i + 1,
                   "exported " + Describe(notes[i]) + ", read " + Describe(again.NoteOf(again.notes[i])));
    }
}

void CheckMerge(const IcalReadResult& read) {
    MemoryNotesFiles files;
    TIniFile store(kPath, files);
    const NotesImport import = AddImportedNotes(store, read);
    std::vector<Note> firsts;
    std::set<std::int32_t> days;
    for (const IcalNote& n : read.notes) {
        if (days.insert(*DayNumberOf(n.date)).second) firsts.push_back(read.NoteOf(n));
    }
    FUZZ_CHECK(import.added == firsts.size(), std::to_string(import.added) + " notes added, " +
                                                  std::to_string(firsts.size()) + " dates");
    FUZZ_CHECK(import.left_out.size() == read.left_out.size() + read.notes.size() - firsts.size(),
               "the merge reports other notes than it left out");
    const std::vector<Note> stored = ReadNotes(store);
    FUZZ_CHECK(stored.size() == firsts.size(), "the notes file holds " + std::to_string(stored.size()) + " notes");
    for (std::size_t i = 0; i < stored.size(); ++i) {
        Note expected = firsts[i];
        expected.section = stored[i].section;
        FUZZ_CHECK(Describe(stored[i]) == Describe(expected),
                   "stored " + Describe(stored[i]) + " for " + Describe(expected));
    }
    const std::string before = files.files.count(kPath) ? files.files.at(kPath) : std::string();
    const NotesImport again = AddImportedNotes(store, read);
    FUZZ_CHECK(again.added == 0 && (files.files.count(kPath) ? files.files.at(kPath) : std::string()) == before,
               "a second import changed the notes file");
    FUZZ_CHECK(!ImportReportText(read, import).empty(), "no report");
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv;
    using namespace orv::fuzz;
    static const bool russian = [] {
        LocaleDateSettings = RussianSettings();
        return true;
    }();
    (void)russian;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static constexpr int kOffsets[] = {180, 0, -600, 840, -720, 330};
    const int offset = kOffsets[HashOf(bytes) % std::size(kOffsets)];

    // Every other input with the system's zones: a fake that knows the zones
    // whose names begin with 'A' as five hours west of UTC.
    const ZoneTimeToUtc system_zones = [](const std::string& tzid, const ClockReading& local) -> std::optional<ClockReading> {
        if (tzid.empty() || tzid[0] != 'A') return std::nullopt;
        return FixedUtcOffset(300)(local);
    };
    const IcalReadResult read =
        ReadIcal(bytes, FixedUtcOffset(offset), HashOf(bytes) / 7 % 2 == 0 ? system_zones : ZoneTimeToUtc());
    if (!read.is_icalendar) {
        FUZZ_CHECK(!read.error.empty() && read.notes.empty() && read.left_out.empty() && read.events == 0,
                   "a refused file gave something");
        FUZZ_CHECK(ImportReportText(read, {}).find(read.error) != std::string::npos, "the report hides the error");
        return 0;
    }
    CheckStructure(bytes, read);
    CheckNotes(read);
    CheckRoundTrip(read);
    CheckMerge(read);
    return 0;
}
