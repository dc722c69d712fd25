// NTP time values in exact fixed point.
//
// A timestamp is the 64-bit NTP format: seconds since 1 January 1900 00:00
// UTC in the upper 32 bits, the fraction of a second in units of 2^-32 s in
// the lower 32. The seconds wrap every 2^32 s: era 0 ends on 7 February 2036
// 06:28:16 UTC and era 1 starts again at zero. A timestamp therefore names a
// moment only up to its era, and the client never needs more: every value it
// computes is a difference of two timestamps, taken modulo 2^64 and read as
// a signed number, which is right whatever eras the two lie in as long as
// they are less than 68 years apart.
//
// A duration is such a difference: signed, in units of 2^-32 s.
#pragma once

#include <cstdint>

namespace orv::sntp {

using NtpTimestamp = std::uint64_t;
using NtpDuration = std::int64_t;

// Seconds from 1900-01-01 to 1970-01-01.
inline constexpr std::int64_t kNtpToUnixSeconds = 2208988800;
inline constexpr NtpDuration kNtpSecond = NtpDuration{1} << 32;

// The timestamp of a moment given as nanoseconds since 1970-01-01 UTC, in
// the moment's era (the seconds taken modulo 2^32); the fraction is rounded
// down to a unit of 2^-32 s.
NtpTimestamp TimestampFromUnixNanos(std::int64_t unix_nanos);

// a - b, exact, right across an era boundary while the true difference lies
// within +-2^31 s (68 years).
inline NtpDuration Difference(NtpTimestamp a, NtpTimestamp b) {
    const std::uint64_t d = a - b;  // modulo 2^64
    // The two's complement reading without implementation-defined conversion.
    return d <= static_cast<std::uint64_t>(INT64_MAX) ? static_cast<NtpDuration>(d)
                                                     : -static_cast<NtpDuration>(~d) - 1;
}

// (a + b) / 2 rounded down, exact for any two durations (no overflow).
NtpDuration HalfSum(NtpDuration a, NtpDuration b);

// a - b; false when the result does not fit (then out is unchanged).
bool CheckedSubtract(NtpDuration a, NtpDuration b, NtpDuration& out);

// A duration in nanoseconds, rounded to the nearest (halves away from
// minus infinity); every duration fits.
std::int64_t DurationToNanos(NtpDuration d);
// The packet's 32-bit "short format" (16 bits of seconds, 16 of fraction;
// root delay and root dispersion) as a duration.
inline NtpDuration ShortFormatDuration(std::uint32_t value) {
    return static_cast<NtpDuration>(value) << 16;
}

// Nanoseconds as a duration, rounded down to a unit of 2^-32 s; values
// beyond +-2^31 s are clamped.
NtpDuration DurationFromNanos(std::int64_t nanos);

}  // namespace orv::sntp
