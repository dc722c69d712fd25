// NTP timestamps and durations: exact fixed point across the 2036 era end.
#include <gtest/gtest.h>

#include <cstdint>

#include "sntp/ntp_time.h"

namespace orv::sntp {
namespace {

constexpr std::int64_t kSecond = 1000000000;
// 2036-02-07 06:28:16 UTC: NTP era 0 ends, era 1 starts at timestamp 0.
constexpr std::int64_t kEraEndUnix = 2085978496;

TEST(NtpTime, TimestampsOfKnownMoments) {
    const struct {
        std::int64_t unix_nanos;
        NtpTimestamp expected;
    } cases[] = {
        {0, NtpTimestamp{2208988800} << 32},
        {kSecond / 2, (NtpTimestamp{2208988800} << 32) | 0x80000000u},
        {kSecond / 4, (NtpTimestamp{2208988800} << 32) | 0x40000000u},
        // 2024-01-01 00:00:00 UTC
        {std::int64_t{1704067200} * kSecond, NtpTimestamp{3913056000} << 32},
        // the last second of era 0 and the first of era 1
        {(kEraEndUnix - 1) * kSecond, NtpTimestamp{0xFFFFFFFF} << 32},
        {kEraEndUnix * kSecond, 0},
        {kEraEndUnix * kSecond + kSecond / 2, 0x80000000u},
        // before 1970: 1900-01-01 itself
        {-std::int64_t{2208988800} * kSecond, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unix_nanos);
        EXPECT_EQ(TimestampFromUnixNanos(c.unix_nanos), c.expected);
    }
}

TEST(NtpTime, DifferencesAreSignedAndRightAcrossTheEraEnd) {
    const NtpTimestamp before_end = TimestampFromUnixNanos((kEraEndUnix - 3) * kSecond);
    const NtpTimestamp after_end = TimestampFromUnixNanos((kEraEndUnix + 2) * kSecond);
    EXPECT_GT(before_end, after_end);  // as raw numbers the later one is smaller
    EXPECT_EQ(Difference(after_end, before_end), 5 * kNtpSecond);
    EXPECT_EQ(Difference(before_end, after_end), -5 * kNtpSecond);
    EXPECT_EQ(Difference(0, 1), -1);
    EXPECT_EQ(Difference(1, 0), 1);
    // The widest differences: +-2^31 s less a unit, and -2^31 s.
    EXPECT_EQ(Difference(NtpTimestamp{1} << 63, 0), INT64_MIN);
    EXPECT_EQ(Difference((NtpTimestamp{1} << 63) - 1, 0), INT64_MAX);
}

TEST(NtpTime, HalfSumIsExactWithoutOverflow) {
    const struct {
        NtpDuration a, b, expected;
    } cases[] = {
        {4, 6, 5},
        {3, 4, 3},      // 3.5 rounds down
        {-3, -4, -4},   // -3.5 rounds down
        {-3, 4, 0},
        {1, 1, 1},
        {-1, -1, -1},
        {INT64_MAX, INT64_MAX, INT64_MAX},
        {INT64_MIN, INT64_MIN, INT64_MIN},
        {INT64_MAX, INT64_MIN, -1},  // -0.5 rounds down
        {INT64_MAX, 1, NtpDuration{1} << 62},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        EXPECT_EQ(HalfSum(c.a, c.b), c.expected);
        EXPECT_EQ(HalfSum(c.b, c.a), c.expected);
    }
}

TEST(NtpTime, CheckedSubtractRefusesOverflow) {
    NtpDuration out = 7;
    EXPECT_TRUE(CheckedSubtract(5, 8, out));
    EXPECT_EQ(out, -3);
    out = 7;
    EXPECT_FALSE(CheckedSubtract(INT64_MIN, 1, out));
    EXPECT_FALSE(CheckedSubtract(INT64_MAX, -1, out));
    EXPECT_EQ(out, 7);
}

TEST(NtpTime, DurationsInNanoseconds) {
    const struct {
        NtpDuration d;
        std::int64_t nanos;
    } cases[] = {
        {0, 0},
        {kNtpSecond, kSecond},
        {-kNtpSecond, -kSecond},
        {kNtpSecond / 2, kSecond / 2},
        {-kNtpSecond / 2, -kSecond / 2},
        {kNtpSecond / 1000 + 1, 1000000},  // 1 ms, within a unit
        {1, 0},                            // 0.23 ns
        {-1, 0},
        {3 * kNtpSecond / 2 * -1, -3 * kSecond / 2},
        {INT64_MIN, -std::int64_t{2147483648} * kSecond},
        {INT64_MAX, std::int64_t{2147483648} * kSecond},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(DurationToNanos(c.d), c.nanos);
    }
    // Back and forth within a unit (2^-32 s is less than a nanosecond).
    const std::int64_t values[] = {0, 1, -1, 1234567891, -1234567891, 86400 * kSecond + 17,
                                   -5 * 3600 * kSecond - 999999999};
    for (const std::int64_t nanos : values) {
        SCOPED_TRACE(nanos);
        EXPECT_EQ(DurationToNanos(DurationFromNanos(nanos)), nanos);
    }
    EXPECT_EQ(DurationFromNanos(INT64_MAX), INT64_MAX);
    EXPECT_EQ(DurationFromNanos(INT64_MIN), INT64_MIN);
}

}  // namespace
}  // namespace orv::sntp
