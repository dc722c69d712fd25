// The exporter and the reader for another program to check (check_ical.py,
// with Python's icalendar):
//
//   ical_sample export <folder>   writes <name>.ics, an export of a set of
//                                 notes, and <name>.json, those notes as
//                                 given, for each set below
//   ical_sample import <file>     reads an iCalendar file (UTC as Moscow
//                                 time, UTC+3) and prints what it took and
//                                 left out as JSON
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dateengine/locale_settings.h"
#include "ical/ical_export.h"
#include "ical/ical_import.h"

namespace {

using namespace orv;

std::string Json(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // The test uses the byte as unsigned because a plain char may be signed. Otherwise UTF-8
        // bytes of 0x80 and above would compare below 0x20 and be escaped.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Writes the date as YYYY-MM-DD with the year padded to four digits, so year 1 in the edges set
// comes out as "0001-01-01". The parts are turned into int to match %d.
std::string IsoDate(TDateTime date) {
    const DateParts p = SplitDate(date);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", int{p.year}, int{p.month}, int{p.day});
    return text;
}

// One note as a JSON object with date, text, yearly and remind. A note with no reminder gets null,
// while a reminder of 0 days stays 0, so the checker can tell them apart.
std::string NoteJson(const Note& note) {
    return "{\"date\": " + Json(IsoDate(note.date)) + ", \"text\": " + Json(note.text) +
           ", \"yearly\": " + (note.yearly ? "true" : "false") +
           ", \"remind\": " + (note.remind_days ? std::to_string(*note.remind_days) : std::string("null")) + "}";
}

// Builds a note from a calendar date and its fields, to keep the sample table short.
Note N(int year, int month, int day, std::string text, bool yearly, std::optional<int> remind) {
    Note note;
    note.date = MakeDate(year, month, day);
    note.text = std::move(text);
    note.yearly = yearly;
    note.remind_days = remind;
    return note;
}

// A named set of notes; the name is the base of both files that Export writes for it.
struct Sample {
    const char* name;
    std::vector<Note> notes;
};

// Each set tests one concern. "folding" has texts far longer than one line: nine copies of a
// sentence, 40 runs of multi-byte characters, and 200 ASCII letters. "escapes" has separators,
// backslashes, line breaks and quotes. "edges" has years 1 and 9999, a leap day and two notes on
// one date. "empty" exports no notes.
std::vector<Sample> Samples() {
    std::string long_cyrillic;
    for (int i = 0; i < 9; ++i) long_cyrillic += "Съешь же ещё этих мягких французских булок, да выпей чаю. ";
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "\xF0\x9F\x8E\x82日本";
    return {
        {"basic",
         {N(1990, 12, 13, "День рождения", true, 3), N(2026, 12, 16, "Поездка", false, std::nullopt),
          N(2026, 12, 31, "Новый год", false, 0)}},
        {"folding",
         {N(2026, 1, 1, long_cyrillic, false, 1), N(2026, 1, 2, wide, true, 7),
          N(2026, 1, 3, std::string(200, 'a'), false, std::nullopt)}},
        {"escapes",
         {N(2026, 2, 1, "Точка с запятой; запятая, обратная косая \\ и двоеточие:", false, 2),
          N(2026, 2, 2, "Строка 1\r\nСтрока 2\nСтрока 3", false, std::nullopt),
          N(2026, 2, 3, "\"Кавычки\" и 'апострофы'", true, 0)}},
        // Not here: a backslash before an "n", which the export writes "\\n"
        // as it should, but which icalendar 4.0.3 reads as a line break.
        {"edges",
         {N(1, 1, 1, "Первый день", false, 365), N(9999, 12, 31, "Последний день", true, 1),
          N(2000, 2, 29, "Високосный", true, 0), N(2026, 3, 1, "Та же дата", false, std::nullopt),
          N(2026, 3, 1, "Та же дата, второй раз", false, std::nullopt)}},
        {"empty", {}},
    };
}

// Every set is stamped with the same moment, the one written into each .json. The time of day is
// 9*3600+30*60+15 = 34215 seconds, added as 34215/86400 of a day to the date.
int Export(const std::filesystem::path& folder) {
    // 1 December 2026, 09:30:15 UTC.
    const TDateTime stamp = MakeDate(2026, 12, 1) + (9 * 3600 + 30 * 60 + 15) / 86400.0;
    std::filesystem::create_directories(folder);
    for (const Sample& sample : Samples()) {
        // Binary mode writes the exporter's line endings unchanged, with no newline translation by
        // the stream.
        std::ofstream ics(folder / (std::string(sample.name) + ".ics"), std::ios::binary);
        ics << ExportIcal(sample.notes, stamp);
        std::ofstream json(folder / (std::string(sample.name) + ".json"), std::ios::binary);
        json << "{\"stamp\": \"2026-12-01T09:30:15Z\", \"notes\": [";
        // The first note is preceded by a newline and indent, and later ones by a comma as well.
        // An empty set gives "[]".
        for (std::size_t i = 0; i < sample.notes.size(); ++i) json << (i ? ",\n  " : "\n  ") << NoteJson(sample.notes[i]);
        json << "]}\n";
        // Both streams are checked only after all writing. A failed open or write of either file
        // stops the run with 1, and later sets are not written.
        if (!ics || !json) {
            std::fprintf(stderr, "cannot write %s\n", sample.name);
            return 1;
        }
    }
    return 0;
}

// Reads the whole file as bytes and parses it with a fixed offset. It prints is_icalendar, error,
// the notes taken and the items left out. It returns 0 in every case, so the checker judges from
// the JSON alone.
int Import(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 180 minutes is three hours, the UTC+3 named at the top.
    const IcalReadResult read = ReadIcal(bytes, FixedUtcOffset(180));
    std::string out = "{\"is_icalendar\": " + std::string(read.is_icalendar ? "true" : "false") +
                      ", \"error\": " + Json(read.error) + ", \"notes\": [";
    // Each entry of read.notes goes through read.NoteOf and is printed in the same shape Export
    // uses, so both sides can be compared field by field.
    for (std::size_t i = 0; i < read.notes.size(); ++i) out += (i ? ", " : "") + NoteJson(read.NoteOf(read.notes[i]));
    out += "], \"left_out\": [";
    for (std::size_t i = 0; i < read.left_out.size(); ++i) {
        // Each item left out carries its event number and two texts, both escaped.
        out += (i ? ", " : "") + std::string("{\"event\": ") + std::to_string(read.left_out[i].event) +
               ", \"what\": " + Json(read.left_out[i].what) + ", \"why\": " + Json(read.left_out[i].why) + "}";
    }
    out += "]}\n";
    // fwrite sends exactly out.size() bytes, whatever bytes the text holds.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace

// The locale is set before either mode runs. Exactly two arguments are needed; anything else
// prints the usage and returns 2.
int main(int argc, char** argv) {
    // Dates in the reader's report as a Russian locale writes them.
    orv::LocaleDateSettings.ShortDatePattern = "dd.MM.yyyy";
    orv::LocaleDateSettings.DateSeparatorChar = ".";
    // Checking argc == 3 first means argv[2] is only read when it exists.
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode == "export") return Export(argv[2]);
    if (mode == "import") return Import(argv[2]);
    std::fprintf(stderr, "usage: ical_sample export <folder> | import <file>\n");
    return 2;
}
