// The system clock as Tikkron needs it: whether this process may set it,
// setting it, and a UTC moment as local time.
#pragma once

#include <cstdint>
#include <string>

#include "dateengine/datetime.h"

namespace orv::platform {

enum class SetClockStatus {
    kSet,
    kNoRights,  // the system refused for want of the privilege
    kFailed,    // any other refusal
};

struct SetClockOutcome {
    SetClockStatus status = SetClockStatus::kFailed;
    unsigned long error = 0;  // GetLastError of the refusal
};

// Whether this process's token holds the privilege to change the system
// time (SeSystemtimePrivilege, enabled or not). Administrators' elevated
// tokens do; standard users' and filtered tokens do not.
bool HoldsClockPrivilege();

// Sets the system clock to the UTC moment (nanoseconds since 1970), with the
// privilege enabled for the call. ERROR_PRIVILEGE_NOT_HELD and
// ERROR_ACCESS_DENIED count as kNoRights.
SetClockOutcome SetSystemClock(std::int64_t unix_nanos);

// The UTC moment in the local time zone (with the daylight-saving rule of
// that date), as a date value; to the millisecond.
TDateTime LocalDateTimeOfUnixNanos(std::int64_t unix_nanos);

}  // namespace orv::platform
