// Whether a query's answer is good enough to set the clock by, and how big
// a change of the clock it asks for.
//
// An SNTP answer is not authenticated: whoever answers for the server (a
// spoofed name, a machine on the path) can state any time. The clock is
// therefore set only when the kept exchanges agree with each other and the
// server is close enough to its own reference (RFC 5905's root distance
// limit), and big moves only after the user has seen them.
#pragma once

#include <cstdint>
#include <vector>

#include "sntp/ntp_packet.h"
#include "sntp/ntp_time.h"

namespace orv::sntp {

// At least this many usable exchanges: one answer alone is checked against
// nothing.
inline constexpr int kMinExchangesToSet = 2;
// The kept exchanges' offsets may lie at most this far apart.
inline constexpr NtpDuration kMaxOffsetSpread = kNtpSecond / 10;  // 100 ms
// RFC 5905's MAXDIST: a server farther than this from its reference is not
// fit to set a clock by.
inline constexpr NtpDuration kMaxRootDistance = kNtpSecond * 3 / 2;  // 1.5 s

// Root delay / 2 + root dispersion, as the server states them.
NtpDuration RootDistance(const Exchange& exchange);

enum class TrustFault {
    kNone,
    kTooFewExchanges,  // fewer than kMinExchangesToSet
    kDisagreeing,      // the offsets lie more than kMaxOffsetSpread apart
    kTooFarFromReference,  // a root distance above kMaxRootDistance
};

struct TrustCheck {
    TrustFault fault = TrustFault::kNone;
    int exchanges = 0;
    NtpDuration spread = 0;             // largest offset minus smallest
    NtpDuration root_distance = 0;      // the largest of the exchanges
    bool Ok() const { return fault == TrustFault::kNone; }
};

// Checks the usable exchanges of one query (the root distance first: it
// says the most about the server).
TrustCheck CheckTrust(const std::vector<Exchange>& exchanges);

// How far a change of the clock goes, for the questions asked before it.
enum class ChangeSize {
    kSmall,    // up to a minute
    kLarge,    // more than a minute: a second, explicit confirmation
    kUnusual,  // more than 15 hours, the system time service's own limit
};
inline constexpr NtpDuration kLargeChange = kNtpSecond * 60;
inline constexpr NtpDuration kUnusualChange = kNtpSecond * 15 * 3600;

ChangeSize ClassifyChange(NtpDuration offset);

}  // namespace orv::sntp
