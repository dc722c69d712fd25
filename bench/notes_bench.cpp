// The notes store on a file of 10,000 notes against plain reads and writes of
// the same file:
//   (a) reading the file's bytes                  BM_ReadFileBytes
//   (b) listing the notes                         BM_ListNotes
//       reading one note                          BM_ReadOneNote
//       the two in a row                          BM_ListNotesAndReadOne
//   (b') listing the notes and reading every one  BM_ListNotesAndReadAll:
//       every read goes to the file afresh, so this is 10,000 reads
//   (c) changing one note                         BM_SetValue
//   (d) rewriting the file in place, one fsync    BM_PlainRewriteAndSync
// The ratios of each (b) to (a), (b')/(a) and (c)/(d) are printed at the
// end. Wall time throughout: the writes wait for the disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "notes/cp1251.h"
#include "notes/ini_file.h"
#include "recording_reporter.h"

namespace {

using namespace orv;

constexpr int kNotes = 10000;

// A temporary folder with the notes file, for the whole run.
struct NotesFolder {
    NotesFolder() {
        char pattern[] = "/tmp/orvanta-notes-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        folder = pattern;
        path = folder + "/notes.ini";
        plain_path = folder + "/plain.ini";
        // Consecutive days from 01.01.2000, each with a short description.
        int day = 1, month = 1, year = 2000;
        const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int i = 0; i < kNotes; ++i) {
            const auto two_digits = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
            dates.push_back(two_digits(day) + "." + two_digits(month) + "." + std::to_string(year));
            bytes += "[" + dates.back() + "]\r\nText=" + *Utf8ToCp1251("Заметка номер " + std::to_string(i)) + "\r\n";
            const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
            if (++day > month_days[month - 1] - (month == 2 && !leap ? 1 : 0)) {
                day = 1;
                if (++month > 12) {
                    month = 1;
                    ++year;
                }
            }
        }
        if (!SystemNotesFiles().Replace(path, bytes) || !SystemNotesFiles().Replace(plain_path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    ~NotesFolder() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    std::string folder;
    std::string path;
    std::string plain_path;
    std::string bytes;
    std::vector<std::string> dates;
};

NotesFolder& Folder() {
    static NotesFolder folder;
    return folder;
}

void BM_ReadFileBytes(benchmark::State& state) {
    const std::string& path = Folder().path;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SystemNotesFiles().Read(path));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Folder().bytes.size()));
}
BENCHMARK(BM_ReadFileBytes)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ListNotesAndReadOne(benchmark::State& state) {
    const TIniFile ini(Folder().path);
    SectionNames list;
    std::size_t i = 0;
    for (auto _ : state) {
        ini.GetSectionNames(list);
        benchmark::DoNotOptimize(ini.GetValue(list[i++ * 7919 % list.Count()], "Text", ""));
    }
    if (list.Count() != kNotes) state.SkipWithError("wrong number of notes");
}
BENCHMARK(BM_ListNotesAndReadOne)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ListNotes(benchmark::State& state) {
    const TIniFile ini(Folder().path);
    SectionNames list;
    for (auto _ : state) {
        ini.GetSectionNames(list);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_ListNotes)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ReadOneNote(benchmark::State& state) {
    const TIniFile ini(Folder().path);
    const auto& dates = Folder().dates;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ini.GetValue(dates[i++ * 7919 % dates.size()], "Text", ""));
    }
}
BENCHMARK(BM_ReadOneNote)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ListNotesAndReadAll(benchmark::State& state) {
    const TIniFile ini(Folder().path);
    SectionNames list;
    for (auto _ : state) {
        ini.GetSectionNames(list);
        for (std::size_t i = 0; i < list.Count(); ++i) {
            const std::string date = list[i];
            benchmark::DoNotOptimize(ini.GetValue(date, "Text", ""));
        }
    }
}
BENCHMARK(BM_ListNotesAndReadAll)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetValue(benchmark::State& state) {
    TIniFile ini(Folder().path);
    const std::string& date = Folder().dates[kNotes / 2];
    const std::string values[] = {"Изменённая заметка A", "Изменённая заметка B"};
    std::size_t i = 0;
    for (auto _ : state) {
        ini.SetValue(date, "Text", values[i++ & 1]);
    }
}
BENCHMARK(BM_SetValue)->UseRealTime()->Unit(benchmark::kMicrosecond);

// What any program does at the least to store the file safely enough to
// survive a power cut after the call: write it over itself and sync once.
void BM_PlainRewriteAndSync(benchmark::State& state) {
    const std::string& path = Folder().plain_path;
    const std::string& bytes = Folder().bytes;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
        std::size_t done = 0;
        while (fd >= 0 && done < bytes.size()) {
            const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (written <= 0) break;
            done += static_cast<std::size_t>(written);
        }
        if (fd < 0 || done != bytes.size() || ::fsync(fd) != 0 || ::close(fd) != 0) {
            state.SkipWithError("plain rewrite failed");
            break;
        }
    }
}
BENCHMARK(BM_PlainRewriteAndSync)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Console output as usual, and the wall time per iteration of each run.
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    orv::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.seconds;
    const auto ratio = [&](const char* label, const char* ours, const char* reference, const char* goal) {
        const auto a = t.find(ours);
        const auto b = t.find(reference);
        if (a != t.end() && b != t.end() && b->second > 0) {
            std::printf("%-44s %9.2f  (%.1f us against %.1f us)%s\n", label, a->second / b->second, a->second * 1e6,
                        b->second * 1e6, goal);
        }
    };
    std::printf("\nRatios, on a file of %d notes (%zu bytes):\n", kNotes, Folder().bytes.size());
    ratio("(b) list the notes / (a) read bytes", "BM_ListNotes", "BM_ReadFileBytes", "  goal <= 3");
    ratio("(b) read one note / (a) read bytes", "BM_ReadOneNote", "BM_ReadFileBytes", "  goal <= 3");
    ratio("    both in a row / (a) read bytes", "BM_ListNotesAndReadOne", "BM_ReadFileBytes", "");
    ratio("(b') list + read all notes / (a) read bytes", "BM_ListNotesAndReadAll", "BM_ReadFileBytes", "");
    ratio("(c) SetValue / (d) plain rewrite + fsync", "BM_SetValue", "BM_PlainRewriteAndSync", "  goal <= 3");
    benchmark::Shutdown();
    return 0;
}
