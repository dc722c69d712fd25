// The wall clock and the randomness the time client reads, behind small
// interfaces so that tests can give their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>

namespace orv::sntp {

// The system's clock in UTC: nanoseconds since 1970-01-01 00:00.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual std::int64_t NowUnixNanos() = 0;
    // The clock's precision in nanoseconds, above zero: the smallest step
    // between two of its readings, which is its resolution or the time a
    // reading takes, whichever is larger (RFC 5905's "precision"). No
    // interval measured with the clock is finer than that.
    virtual std::int64_t PrecisionNanos() = 0;
};

// std::chrono::system_clock.
class SystemTimeSource final : public TimeSource {
public:
    std::int64_t NowUnixNanos() override;
    // Measured on first use, then kept: at most 50 ms of reading the clock
    // (a clock that ticks every 15.625 ms shows two steps in that time); a
    // clock that does not move at all in that time counts as that coarse.
    std::int64_t PrecisionNanos() override;

private:
    std::once_flag measured_;
    std::int64_t precision_nanos_ = 0;
};

// The smallest forward step between successive readings of a clock, over
// at most `steps` steps: read() gives a reading, and the readings go on while
// more() says so (the caller's bound). A reading behind the one before (the
// clock was set back) is no step; the next is measured from it. 0 when the
// clock never moved forward.
std::int64_t SmallestStep(const std::function<std::int64_t()>& read, const std::function<bool()>& more, int steps);

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint64_t Next() = 0;
};

// A generator seeded from std::random_device; safe to share between threads.
class SystemRandom final : public RandomSource {
public:
    SystemRandom();
    std::uint64_t Next() override;

private:
    std::mutex mutex_;
    std::mt19937_64 engine_;
};

}  // namespace orv::sntp
