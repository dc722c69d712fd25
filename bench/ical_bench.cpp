// The iCalendar import on the heaviest files there are: those that took the
// reader seconds and gigabytes before it had bounds, and the heaviest it
// still takes within them at the 64 MiB the program reads. Each is read
// (ReadIcal) and, where it gives notes, added to an empty notes file in
// memory (AddImportedNotes): the work the window's thread does for an
// import. Wall time per import; the files are made once per benchmark.
//
//   BM_Rdates640k            one event with 640,000 RDATE values (5.8 MB)
//   BM_RdatesExdates160k     160,000 RDATE values and 80,000 EXDATE values
//   BM_LongSummary400Dates   a SUMMARY of 1 MiB on 400 dates
//   BM_RepeatedParameters    SUMMARY;A=;A=;... of 34 MiB (refused)
//   BM_ShortLines            64 MiB of 4-byte lines
//   BM_EventsPastTheBound    64 MiB of empty events
//   BM_ParametersWithinBound 64 MiB of lines of 100 parameters of 100 values
//   BM_LongText              a SUMMARY of 64 MiB
//   BM_WorstWithinBounds     10,000 events at 255 Cyrillic characters, all
//                            their times (DTSTART, DTEND, ten alarms) and
//                            the file's 10,000 RDATE values in a zone of 40
//                            yearly parts, each event in another year; then
//                            4-byte lines up to 64 MiB
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "dateengine/datetime.h"
#include "dateengine/locale_settings.h"
#include "ical/ical_import.h"
#include "notes/ini_file.h"
#include "notes/notes_files.h"

namespace {

using namespace orv;

constexpr std::size_t kCap = std::size_t{64} << 20;

// Notes files in memory.
class MemoryFiles : public NotesFiles {
public:
    FileBytes Read(const FilePath& path) const override {
        const auto it = files_.find(path);
        if (it == files_.end()) return {FileBytes::Status::kMissing, {}};
        return {FileBytes::Status::kRead, it->second};
    }
    bool Replace(const FilePath& path, const std::string& bytes) override {
        files_[path] = bytes;
        return true;
    }

private:
    std::map<FilePath, std::string> files_;
};

std::string Cal(const std::string& body) { return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + body + "END:VCALENDAR\r\n"; }

// yyyymmdd of the n-th day from 02.01.1900.
std::string DateValue(int n) {
    const DateParts p = SplitDate(MakeDate(1900, 1, 2) + n);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", p.year, p.month, p.day);
    return text;
}

std::string DateList(int from, int n, int step = 1) {
    std::string list;
    for (int i = 0; i < n; ++i) {
        if (i > 0) list += ',';
        list += DateValue(from + i * step);
    }
    return list;
}

std::string Repeated(const std::string& piece, std::size_t bytes) {
    std::string out;
    out.reserve(bytes);
    while (out.size() + piece.size() <= bytes) out += piece;
    return out;
}

// Lines up to the cap: the file around them is the rest of it.
std::string PaddedToTheCap(const std::string& head, const std::string& line) {
    const std::string begin = "BEGIN:VTODO\r\n", end = "END:VTODO\r\nEND:VCALENDAR\r\n";
    return head + begin + Repeated(line, kCap - head.size() - begin.size() - end.size()) + end;
}

std::string WorstWithinBounds() {
    std::string zone = "BEGIN:VTIMEZONE\r\nTZID:Z\r\n";
    for (int i = 0; i < 20; ++i) {
        zone += "BEGIN:DAYLIGHT\r\nDTSTART:00010329T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
                "BEGIN:STANDARD\r\nDTSTART:00011025T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n";
    }
    zone += "END:VTIMEZONE\r\n";
    std::string text;
    for (std::size_t i = 0; i < kIcalMostTextChars; ++i) text += "я";
    std::string body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + zone;
    char line[128];
    for (std::size_t e = 0; e < kIcalMostEvents; ++e) {
        const int year = 100 + static_cast<int>(e * 7919 % 9800);
        std::snprintf(line, sizeof line, "BEGIN:VEVENT\r\nDTSTART;TZID=Z:%04d0615T120000\r\nDTEND;TZID=Z:%04d0616T120000\r\n",
                      year, year);
        body += line;
        body += "SUMMARY:" + text + "\r\n";
        if (e < kIcalMostDates / kIcalMostDatesPerEvent) {
            body += "RDATE;TZID=Z:";
            for (std::size_t k = 0; k < kIcalMostDatesPerEvent; ++k) {
                std::snprintf(line, sizeof line, "%s%sT120000", k ? "," : "",
                              DateValue(static_cast<int>(e * kIcalMostDatesPerEvent + k) * 13).c_str());
                body += line;
            }
            body += "\r\n";
        }
        for (int a = 1; a <= 10; ++a) {
            std::snprintf(line, sizeof line, "BEGIN:VALARM\r\nTRIGGER;VALUE=DATE-TIME;TZID=Z:%04d06%02dT120000\r\nEND:VALARM\r\n",
                          year, a);
            body += line;
        }
        body += "END:VEVENT\r\n";
    }
    return PaddedToTheCap(body, "X:\r\n");
}

void Import(benchmark::State& state, const std::string& file) {
    LocaleDateSettings.ShortDatePattern = std::string("dd.MM.yyyy");
    LocaleDateSettings.DateSeparatorChar = std::string(".");
    const UtcToLocal moscow = FixedUtcOffset(180);
    std::size_t notes = 0, added = 0;
    for (auto _ : state) {
        MemoryFiles files;
        TIniFile store(PathFromUtf8("C:\\Orvanta\\main.ini"), files);
        const IcalReadResult read = ReadIcal(file, moscow);
        const NotesImport import = read.is_icalendar ? AddImportedNotes(store, read) : NotesImport{};
        benchmark::DoNotOptimize(ImportReportText(read, import));
        notes = read.notes.size();
        added = import.added;
    }
    state.counters["MiB"] = static_cast<double>(file.size()) / (1 << 20);
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["added"] = static_cast<double>(added);
}

// The file is made anew for each benchmark and dropped after it, so that
// no more than one of them is in memory at a time.
#define ICAL_BENCHMARK(name, make)       \
    void name(benchmark::State& state) { \
        const std::string file = make;   \
        Import(state, file);             \
    }                                    \
    BENCHMARK(name)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5)

ICAL_BENCHMARK(BM_Rdates640k,
               Cal("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:19000101\r\nSUMMARY:x\r\nRDATE;VALUE=DATE:" + DateList(0, 640000) +
                   "\r\nEND:VEVENT\r\n"));
ICAL_BENCHMARK(BM_RdatesExdates160k,
               Cal("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:19000101\r\nSUMMARY:x\r\nRDATE;VALUE=DATE:" + DateList(0, 160000) +
                   "\r\nEXDATE;VALUE=DATE:" + DateList(0, 80000, 2) + "\r\nEND:VEVENT\r\n"));
ICAL_BENCHMARK(BM_LongSummary400Dates,
               Cal("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:19000101\r\nSUMMARY:" + std::string(1 << 20, 'x') +
                   "\r\nRDATE;VALUE=DATE:" + DateList(0, 400) + "\r\nEND:VEVENT\r\n"));
ICAL_BENCHMARK(BM_RepeatedParameters, Cal("BEGIN:VEVENT\r\nDTSTART:20261213\r\nSUMMARY" +
                                          Repeated(";A=", std::size_t{34} << 20) + ":x\r\nEND:VEVENT\r\n"));
ICAL_BENCHMARK(BM_ShortLines, PaddedToTheCap("BEGIN:VCALENDAR\r\n", "X:\r\n"));
ICAL_BENCHMARK(BM_EventsPastTheBound, PaddedToTheCap("BEGIN:VCALENDAR\r\n", "BEGIN:VEVENT\r\nEND:VEVENT\r\n"));
ICAL_BENCHMARK(BM_ParametersWithinBound, [] {
    std::string line = "X-A";
    for (int p = 0; p < 100; ++p) line += ";X-P=v" + Repeated(",v", 99 * 2);
    return PaddedToTheCap("BEGIN:VCALENDAR\r\n", line + ":x\r\n");
}());
ICAL_BENCHMARK(BM_LongText, Cal("BEGIN:VEVENT\r\nDTSTART:20261213\r\nSUMMARY:" + Repeated("я", kCap - 200) +
                                "\r\nEND:VEVENT\r\n"));
ICAL_BENCHMARK(BM_WorstWithinBounds, WorstWithinBounds());

}  // namespace

BENCHMARK_MAIN();
