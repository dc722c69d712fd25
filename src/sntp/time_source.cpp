/*
 * Supplies the real wall clock, a measured precision for it and a random generator shared between
 * threads. PrecisionNanos measures only once, through SmallestStep. SmallestStep takes its reading
 * and its stop condition as functions, so any clock can drive it.
 */
#include "sntp/time_source.h"

#include <algorithm>
#include <chrono>

namespace orv::sntp {

std::int64_t SystemTimeSource::NowUnixNanos() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemTimeSource::PrecisionNanos() {
    // call_once runs the measurement a single time, even with concurrent callers, who wait for it;
    // later calls return the stored value.
    std::call_once(measured_, [this] {
        using Steady = std::chrono::steady_clock;
        constexpr auto kLongest = std::chrono::milliseconds(50);
        const auto until = Steady::now() + kLongest;
        // The bound is looked at every 64th reading only: a reading of the
        // steady clock between two of the system clock's would count in the
        // step.
        int readings = 0;
        bool going = true;
        const std::int64_t step = SmallestStep([this] { return NowUnixNanos(); },
                                               [&] {
                                                   // The deadline is checked only on every 64th call
                                                   // and going keeps its last value in between, so up
                                                   // to 63 further readings can follow the 50 ms bound.
                                                   if (++readings % 64 == 0) {
                                                       going = Steady::now() < until;
                                                   }
                                                   return going;
                                               },
                                               3);
        // A clock that never moved forward within the bound reports 50,000,000 ns, which keeps the
        // result above zero.
        precision_nanos_ =
            step > 0 ? step : std::chrono::duration_cast<std::chrono::nanoseconds>(kLongest).count();
    });
    return precision_nanos_;
}

std::int64_t SmallestStep(const std::function<std::int64_t()>& read, const std::function<bool()>& more, int steps) {
    std::int64_t smallest = 0;
    int seen = 0;
    std::int64_t last = read();
    while (seen < steps && more()) {
        const std::int64_t now = read();
        // A reading equal to or behind the last is no step, but last still moves to it, so after
        // the clock is set back the next step is measured from the new value.
        if (now > last) {
            // Modulo 2^64, which is exact for now > last.
            const std::uint64_t difference = static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(last);
            // The difference is clamped, so a jump wider than the int64 range still fits the
            // result.
            const auto step = static_cast<std::int64_t>(std::min<std::uint64_t>(difference, INT64_MAX));
            smallest = seen == 0 ? step : std::min(smallest, step);
            ++seen;
        }
        last = now;
    }
    return smallest;
}

SystemRandom::SystemRandom() {
    std::random_device device;
    // Eight values from random_device pass through seed_seq to seed the engine.
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    engine_.seed(seed);
}

std::uint64_t SystemRandom::Next() {
    // The engine itself does not synchronize, so the lock serializes draws by concurrent callers.
    std::lock_guard<std::mutex> lock(mutex_);
    return engine_();
}

}  // namespace orv::sntp
