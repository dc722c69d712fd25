// The clock's precision: the smallest step between readings, on made-up
// readings, and the system clock's, measured once and kept.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sntp/time_source.h"

namespace orv::sntp {
namespace {

// Each case feeds its readings through two lambdas and asks SmallestStep for c.steps forward
// steps, expecting the smallest one and the number of readings used. For the fine clock, 1000,
// 1030, 1055 and 1095 give steps 30, 25 and 40, so three steps end at 25 after four readings. In
// the set-back case 1100 to 1095 is no step, and counting goes on from 1095. With no forward step
// at all the result is 0.
TEST(ClockPrecision, TheSmallestStepBetweenReadings) {
    constexpr std::int64_t kTick = 15625000;  // 1/64 s
    const struct {
        const char* what;
        std::vector<std::int64_t> readings;
        int steps;
        std::int64_t step;
        std::size_t read;  // readings taken
    } cases[] = {
        {"a coarse clock: many equal readings, then a whole tick", {0, 0, 0, kTick, kTick, 2 * kTick, 2 * kTick,
                                                                    3 * kTick}, 3, kTick, 8},
        {"a fine clock: the time a reading takes", {1000, 1030, 1055, 1095, 1096}, 3, 25, 4},
        {"no more steps than asked for", {0, 10, 20, 30, 31}, 3, 10, 4},
        {"a clock set back counts from where it went", {1000, 1100, 1095, 1195, 1295}, 3, 100, 5},
        {"a clock that never moves", {5, 5, 5, 5}, 3, 0, 4},
        {"a clock that only goes back", {9, 8, 7, 6}, 3, 0, 4},
        {"the readings end before the steps do", {0, 7, 7}, 3, 7, 3},
        {"a step too big for the difference to fit", {INT64_MIN, INT64_MAX}, 1, INT64_MAX, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t next = 0;
        const std::int64_t step = SmallestStep([&] { return c.readings.at(next++); },
                                               [&] { return next < c.readings.size(); }, c.steps);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(next, c.read);
    }
}

// Both calls must give the same positive value.
TEST(ClockPrecision, TheSystemClockIsMeasuredOnce) {
    SystemTimeSource clock;
    const std::int64_t precision = clock.PrecisionNanos();
    EXPECT_GT(precision, 0);
    EXPECT_EQ(clock.PrecisionNanos(), precision);
}

}  // namespace
}  // namespace orv::sntp
