// The wall clock and the randomness the time client reads, behind small
// interfaces so that tests can give their own.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <random>

namespace orv::sntp {

// The system's clock in UTC: nanoseconds since 1970-01-01 00:00.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual std::int64_t NowUnixNanos() = 0;
};

// std::chrono::system_clock.
class SystemTimeSource final : public TimeSource {
public:
    std::int64_t NowUnixNanos() override;
};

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
