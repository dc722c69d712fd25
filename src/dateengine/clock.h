// Readings of the local clock.
//
// The clock reaches the engine through ClockSource so that the Windows build
// reads GetLocalTime while tests set the time themselves.
#pragma once

#include <cstdint>

#include "dateengine/datetime.h"

namespace orv {

struct ClockReading {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual ClockReading Read() const = 0;
};

// Installs the clock every reading below uses; nullptr restores the built-in
// one (the C library's local time). The source must outlive its use.
void SetClockSource(const ClockSource* source);
ClockReading ReadClock();

TDateTime ClockDate();        // today at 00:00; raises EConvertError on a bad reading
TDateTime ClockTimeOfDay();   // the time of day; raises EConvertError on a bad reading
TDateTime ClockDateTime();    // both from one reading
int ClockYear();

}  // namespace orv
