// A clock for the time client's tests: every reading is one step later than
// the one before, from a start the test chooses. Shared by the client and the
// test server, it makes an exchange exact: the client reads T1, the server
// T2 and T3, the client T4, one step apart each, so the round trip is two
// steps and the offset exactly the server's. Its precision is its step,
// unless the test states another.
#pragma once

#include <atomic>
#include <cstdint>

#include "sntp/time_source.h"

namespace orv::test {

class SteppingClock final : public sntp::TimeSource {
public:
    SteppingClock(std::int64_t start_unix_nanos, std::int64_t step_nanos, std::int64_t precision_nanos = 0)
        : start_(start_unix_nanos), step_(step_nanos), precision_(precision_nanos > 0 ? precision_nanos : step_nanos) {}

    std::int64_t NowUnixNanos() override {
        const std::int64_t n = readings_.fetch_add(1);
        const std::int64_t value = start_ + n * step_;
        last_.store(value);
        return value;
    }
    std::int64_t PrecisionNanos() override { return precision_; }
    // The last value read, and how many readings there were.
    std::int64_t Last() const { return last_.load(); }
    std::int64_t Readings() const { return readings_.load(); }
    std::int64_t Step() const { return step_; }

private:
    const std::int64_t start_;
    const std::int64_t step_;
    const std::int64_t precision_;
    std::atomic<std::int64_t> readings_{0};
    std::atomic<std::int64_t> last_{0};
};

}  // namespace orv::test
