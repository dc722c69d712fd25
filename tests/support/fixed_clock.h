// A clock that tells the time the test sets.
#pragma once

#include "dateengine/clock.h"

namespace orv::test {

class FixedClock : public ClockSource {
public:
    FixedClock() = default;
    FixedClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
               int millisecond = 0) {
        reading.year = year;
        reading.month = month;
        reading.day = day;
        reading.hour = hour;
        reading.minute = minute;
        reading.second = second;
        reading.millisecond = millisecond;
    }

    ClockReading Read() const override {
        ++reads;
        return reading;
    }

    ClockReading reading;
    mutable int reads = 0;  // how often the clock was read
};

// Installs a clock for the lifetime of the guard, then the built-in one again.
class ScopedClock {
public:
    explicit ScopedClock(const ClockSource& clock) { SetClockSource(&clock); }
    ~ScopedClock() { SetClockSource(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace orv::test
