// The system's SYSTEMTIME and the engine's ClockReading, field by field.
#pragma once

#include <windows.h>

#include "dateengine/clock.h"

namespace orv::platform {

inline ClockReading ToClockReading(const SYSTEMTIME& time) {
    return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
}

// Fields outside what SYSTEMTIME holds are the caller's to rule out.
inline SYSTEMTIME ToSystemTime(const ClockReading& time) {
    SYSTEMTIME out{};
    out.wYear = static_cast<WORD>(time.year);
    out.wMonth = static_cast<WORD>(time.month);
    out.wDay = static_cast<WORD>(time.day);
    out.wHour = static_cast<WORD>(time.hour);
    out.wMinute = static_cast<WORD>(time.minute);
    out.wSecond = static_cast<WORD>(time.second);
    out.wMilliseconds = static_cast<WORD>(time.millisecond);
    return out;
}

}  // namespace orv::platform
