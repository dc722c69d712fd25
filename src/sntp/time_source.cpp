#include "sntp/time_source.h"

#include <chrono>

namespace orv::sntp {

std::int64_t SystemTimeSource::NowUnixNanos() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

SystemRandom::SystemRandom() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    engine_.seed(seed);
}

std::uint64_t SystemRandom::Next() {
    std::lock_guard<std::mutex> lock(mutex_);
    return engine_();
}

}  // namespace orv::sntp
