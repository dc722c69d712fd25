/*
 * Keeps one replaceable clock: a file-scope pointer starts at a C library clock and SetClockSource
 * swaps it, a null source putting the library clock back. Each reading function calls ReadClock
 * exactly once, so ClockDateTime takes its date and its time from the same instant and cannot pair
 * one day's date with the next day's time.
 */
#include "dateengine/clock.h"

#include <chrono>
#include <ctime>

namespace orv {
namespace {

// Used until the program installs its own clock: the C library's local time.
class LibraryClock final : public ClockSource {
public:
    ClockReading Read() const override {
        const auto now = std::chrono::system_clock::now();
        const std::time_t t = std::chrono::system_clock::to_time_t(now);
        // The milliseconds come from the full epoch count because to_time_t keeps whole seconds
        // only; a time before the epoch gives a negative remainder, which the +1000 below lifts
        // into 0 to 999.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            now.time_since_epoch()).count() % 1000;
        std::tm tm{};
#ifdef _WIN32
        localtime_s(&tm, &t);
#else
        localtime_r(&t, &tm);
#endif
        ClockReading r;
        r.year = tm.tm_year + 1900;
        r.month = tm.tm_mon + 1;
        r.day = tm.tm_mday;
        r.hour = tm.tm_hour;
        r.minute = tm.tm_min;
        r.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as :59
        r.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
        return r;
    }
};

const LibraryClock kLibraryClock;
const ClockSource* g_clock = &kLibraryClock;

}  // namespace

void SetClockSource(const ClockSource* source) {
    g_clock = source ? source : &kLibraryClock;
}

ClockReading ReadClock() {
    return g_clock->Read();
}

TDateTime ClockDate() {
    const ClockReading r = ReadClock();
    return MakeDate(r.year, r.month, r.day);
}

TDateTime ClockTimeOfDay() {
    const ClockReading r = ReadClock();
    return MakeTime(r.hour, r.minute, r.second, r.millisecond);
}

TDateTime ClockDateTime() {
    const ClockReading r = ReadClock();
    return MakeDate(r.year, r.month, r.day) + MakeTime(r.hour, r.minute, r.second, r.millisecond);
}

int ClockYear() {
    return ReadClock().year;
}

}  // namespace orv
