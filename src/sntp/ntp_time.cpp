#include "sntp/ntp_time.h"

namespace orv::sntp {
namespace {

constexpr std::int64_t kNanosPerSecond = 1000000000;

// Floor division and its remainder (never negative).
void FloorDivide(std::int64_t value, std::int64_t divisor, std::int64_t& quotient, std::int64_t& remainder) {
    quotient = value / divisor;
    remainder = value % divisor;
    if (remainder < 0) {
        remainder += divisor;
        --quotient;
    }
}

}  // namespace

NtpTimestamp TimestampFromUnixNanos(std::int64_t unix_nanos) {
    std::int64_t seconds = 0;
    std::int64_t nanos = 0;
    FloorDivide(unix_nanos, kNanosPerSecond, seconds, nanos);
    // Seconds since 1900 modulo 2^32: the era is dropped here.
    const auto ntp_seconds = static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds + kNtpToUnixSeconds));
    const std::uint64_t fraction = (static_cast<std::uint64_t>(nanos) << 32) / kNanosPerSecond;
    return (static_cast<std::uint64_t>(ntp_seconds) << 32) | fraction;
}

NtpDuration HalfSum(NtpDuration a, NtpDuration b) {
    // Halves first (arithmetic shifts round down), then the two dropped
    // low bits: together they add one exactly when both were set.
    return (a >> 1) + (b >> 1) + (a & b & 1);
}

bool CheckedSubtract(NtpDuration a, NtpDuration b, NtpDuration& out) {
    NtpDuration result = 0;
    if (__builtin_sub_overflow(a, b, &result)) {
        return false;
    }
    out = result;
    return true;
}

std::int64_t DurationToNanos(NtpDuration d) {
    const std::int64_t seconds = d >> 32;  // rounded down
    const std::uint64_t fraction = static_cast<std::uint64_t>(d) & 0xFFFFFFFFu;
    // fraction * 10^9 < 2^62: no overflow; + 2^31 rounds to the nearest.
    const auto nanos = static_cast<std::int64_t>((fraction * kNanosPerSecond + (std::uint64_t{1} << 31)) >> 32);
    return seconds * kNanosPerSecond + nanos;
}

NtpDuration DurationFromNanos(std::int64_t nanos) {
    std::int64_t seconds = 0;
    std::int64_t rest = 0;
    FloorDivide(nanos, kNanosPerSecond, seconds, rest);
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    if (seconds >= kLimit) {
        return INT64_MAX;
    }
    if (seconds < -kLimit) {
        return INT64_MIN;
    }
    const auto fraction = static_cast<std::int64_t>((static_cast<std::uint64_t>(rest) << 32) / kNanosPerSecond);
    return seconds * kNtpSecond + fraction;
}

}  // namespace orv::sntp
