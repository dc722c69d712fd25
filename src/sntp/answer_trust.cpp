#include "sntp/answer_trust.h"

#include <algorithm>

namespace orv::sntp {

NtpDuration RootDistance(const Exchange& exchange) {
    // Both come from 32-bit short-format fields: no overflow.
    return exchange.root_delay / 2 + exchange.root_dispersion;
}

TrustCheck CheckTrust(const std::vector<Exchange>& exchanges) {
    TrustCheck check;
    check.exchanges = static_cast<int>(exchanges.size());
    if (exchanges.empty()) {
        check.fault = TrustFault::kTooFewExchanges;
        return check;
    }
    NtpDuration lowest = exchanges.front().offset;
    NtpDuration highest = lowest;
    for (const Exchange& e : exchanges) {
        lowest = std::min(lowest, e.offset);
        highest = std::max(highest, e.offset);
        check.root_distance = std::max(check.root_distance, RootDistance(e));
    }
    // Offsets are within +-2^31 s of each other's era: the spread is exact
    // unless the answers are wildly apart, and then it only has to be big.
    if (!CheckedSubtract(highest, lowest, check.spread)) {
        check.spread = INT64_MAX;
    }
    if (check.root_distance > kMaxRootDistance) {
        check.fault = TrustFault::kTooFarFromReference;
    } else if (check.exchanges < kMinExchangesToSet) {
        check.fault = TrustFault::kTooFewExchanges;
    } else if (check.spread > kMaxOffsetSpread) {
        check.fault = TrustFault::kDisagreeing;
    }
    return check;
}

ChangeSize ClassifyChange(NtpDuration offset) {
    // The magnitude without negating INT64_MIN.
    const bool beyond_unusual = offset > kUnusualChange || offset < -kUnusualChange;
    if (beyond_unusual) {
        return ChangeSize::kUnusual;
    }
    if (offset > kLargeChange || offset < -kLargeChange) {
        return ChangeSize::kLarge;
    }
    return ChangeSize::kSmall;
}

}  // namespace orv::sntp
