// What the fuzz targets share: the check that stops a run with a message, a
// clock and a notes file access of their own, and the locale conventions
// the targets read and write dates under.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "dateengine/clock.h"
#include "dateengine/locale_settings.h"
#include "notes/notes_files.h"

namespace orv::fuzz {

// Bytes as C escapes, so that a failed check shows blanks, line breaks and
// stray bytes.
inline std::string Shown(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out + '"';
}

[[noreturn]] inline void Fail(const char* file, int line, const char* condition, const std::string& detail) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace orv::fuzz

// Stops the run (a crash to libFuzzer, a failed test when replayed) when the
// condition does not hold; detail is a std::string built only on failure.
#define FUZZ_CHECK(condition, detail)                                         \
    do {                                                                      \
        if (!(condition)) ::orv::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)); \
    } while (0)

namespace orv::fuzz {

// The clock at a year of the target's choice, 15 June at noon.
class FixedClock final : public ClockSource {
public:
    ClockReading Read() const override { return reading; }
    void SetYear(int year) {
        reading = ClockReading{};
        reading.year = year;
        reading.month = 6;
        reading.day = 15;
        reading.hour = 12;
    }
    ClockReading reading;
};

// The notes file in memory; writes can be refused.
class MemoryNotesFiles final : public NotesFiles {
public:
    FileBytes Read(const FilePath& path) const override {
        const auto found = files.find(path);
        if (found == files.end()) return {FileBytes::Status::kMissing, {}};
        return {FileBytes::Status::kRead, found->second};
    }
    bool Replace(const FilePath& path, const std::string& bytes) override {
        if (refuse) return false;
        files[path] = bytes;
        return true;
    }

    std::map<FilePath, std::string> files;
    bool refuse = false;
};

// dd.MM.yyyy with Russian names and a 24-hour clock.
inline LocaleDateSettingsRecord RussianSettings() {
    LocaleDateSettingsRecord s;
    s.ShortDatePattern = "dd.MM.yyyy";
    s.LongDatePattern = "d MMMM yyyy 'г.'";
    s.DateSeparatorChar = ".";
    s.TimeSeparatorChar = ":";
    s.AmDesignator = "";
    s.PmDesignator = "";
    s.ShortTimePattern = "h:mm";
    s.LongTimePattern = "h:mm:ss";
    s.MonthAbbreviations = {"янв", "фев", "мар", "апр", "май", "июн",
                            "июл", "авг", "сен", "окт", "ноя", "дек"};
    s.MonthFullNames = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                        "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    s.DayAbbreviations = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
    s.DayFullNames = {"воскресенье", "понедельник", "вторник", "среда",
                      "четверг",     "пятница",     "суббота"};
    return s;
}

// M/d/yyyy with English names and a 12-hour clock, the marker behind.
inline LocaleDateSettingsRecord EnglishSettings() {
    LocaleDateSettingsRecord s = LocaleDateSettingsRecord::Defaults();
    s.ShortDatePattern = "M/d/yyyy";
    s.LongDatePattern = "dddd, MMMM d, yyyy";
    s.DateSeparatorChar = "/";
    s.TimeSeparatorChar = ":";
    s.AmDesignator = "AM";
    s.PmDesignator = "PM";
    s.ShortTimePattern = "h:mm AMPM";
    s.LongTimePattern = "h:mm:ss AMPM";
    return s;
}

// A record with another pattern and separator.
inline LocaleDateSettingsRecord WithPattern(LocaleDateSettingsRecord s, std::string pattern,
                                            std::string separator) {
    s.ShortDatePattern = std::move(pattern);
    s.DateSeparatorChar = std::move(separator);
    return s;
}

// FNV-1a of the input, for choices the input makes without a format.
inline std::uint64_t HashOf(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037u;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211u;
    }
    return h;
}

}  // namespace orv::fuzz
