// The NTP packet (48 bytes, big-endian), the client's request, the checks a
// reply must pass, and the offset and round trip of one exchange.
//
//   T1  our transmit time    (kept by us; the request carries a random value)
//   T2  server's receive     T3  server's transmit     T4  our receive
//   offset     = ((T2 - T1) + (T3 - T4)) / 2   (server's clock minus ours)
//   round trip = max((T4 - T1) - (T3 - T2), precision of our clock)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sntp/network.h"
#include "sntp/ntp_time.h"

namespace orv::sntp {

inline constexpr std::size_t kNtpPacketSize = 48;
inline constexpr std::uint8_t kModeClient = 3;
inline constexpr std::uint8_t kModeServer = 4;
inline constexpr std::uint8_t kLeapUnsynchronized = 3;
inline constexpr std::uint8_t kMaxStratum = 15;

struct NtpPacket {
    std::uint8_t leap = 0;     // 2 bits
    std::uint8_t version = 4;  // 3 bits
    std::uint8_t mode = kModeClient;  // 3 bits
    std::uint8_t stratum = 0;
    std::int8_t poll = 0;
    std::int8_t precision = 0;
    std::uint32_t root_delay = 0;
    std::uint32_t root_dispersion = 0;
    std::uint32_t reference_id = 0;
    NtpTimestamp reference = 0;
    NtpTimestamp origin = 0;
    NtpTimestamp receive = 0;
    NtpTimestamp transmit = 0;

    friend bool operator==(const NtpPacket&, const NtpPacket&) = default;
};

std::array<std::uint8_t, kNtpPacketSize> EncodePacket(const NtpPacket& packet);
// The first 48 bytes as a packet (a longer datagram's extension fields and
// key are ignored); nullopt when there are fewer.
std::optional<NtpPacket> DecodePacket(const std::uint8_t* data, std::size_t size);

// The client's request: version 4, mode 3, every field zero but the
// transmit timestamp, which holds the given (random) value; the reply's
// origin timestamp must echo it.
NtpPacket MakeRequest(NtpTimestamp transmit);

// The kiss code of a stratum 0 packet: the four ASCII characters of its
// reference id ("RATE", "DENY"), trailing NULs dropped, any other byte as
// '?'.
std::string KissCode(std::uint32_t reference_id);

// Why a datagram is not a usable reply, in the order the checks run.
enum class ReplyFault {
    kNone,
    // Not a reply to this request, or not one we can tell: the datagram is
    // dropped and the client goes on waiting for the real reply.
    kShort,           // fewer than 48 bytes
    kForeignSender,   // not from the address and port asked
    kOriginMismatch,  // origin timestamp is not our transmit timestamp
    // The reply to this request, and unusable: decides the exchange.
    kBadVersion,      // version 0 or above 4
    kWrongMode,       // mode other than 4 (server)
    kKissOfDeath,     // stratum 0: the server refuses; see the kiss code
    kUnsynchronized,  // leap indicator 3: the server's clock is not set
    kBadStratum,      // stratum above 15
    kZeroTransmit,    // transmit timestamp zero
    kZeroReceive,     // receive timestamp zero
    kServerReversed,  // server's transmit time before its receive time
};

// Whether the datagram is dropped (not ours) rather than rejected.
bool IsDropped(ReplyFault fault);

struct Exchange {
    NtpTimestamp t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    NtpDuration offset = 0;
    NtpDuration round_trip = 0;
    std::uint8_t stratum = 0;
    std::uint32_t reference_id = 0;
    // The server's own distance from its reference clock, as it states it.
    NtpDuration root_delay = 0;
    NtpDuration root_dispersion = 0;
};

struct ReplyCheck {
    ReplyFault fault = ReplyFault::kNone;
    std::size_t size = 0;         // of the datagram
    NtpPacket packet;             // as decoded (when 48 bytes or more)
    NetAddress sender;
    Exchange exchange;            // when fault is kNone
    std::string kiss_code;        // when fault is kKissOfDeath
};

// Checks a datagram received at t4 from sender as the reply to the request
// sent to asked with the transmit value sent_transmit at our time t1, and
// computes the exchange when it passes; precision is our clock's (see
// ComputeExchange).
ReplyCheck CheckReply(const std::vector<std::uint8_t>& datagram, const NetAddress& sender, const NetAddress& asked,
                      NtpTimestamp sent_transmit, NtpTimestamp t1, NtpTimestamp t4, NtpDuration precision);

// Offset and round trip of four timestamps; false when the server's times
// are reversed (then fault says so). A round trip below precision, the
// precision of the clock that read T1 and T4, negative ones included,
// counts as that precision (a precision below one unit as one unit), as
// RFC 5905 has it: the round trip is never below zero.
bool ComputeExchange(NtpTimestamp t1, NtpTimestamp t2, NtpTimestamp t3, NtpTimestamp t4, NtpDuration precision,
                     Exchange& out, ReplyFault& fault);

// The exchange with the smallest round trip (the first of equals): its
// offset is the least disturbed by the network. nullptr for none.
const Exchange* BestExchange(const std::vector<Exchange>& exchanges);

}  // namespace orv::sntp
