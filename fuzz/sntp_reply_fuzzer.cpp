// The time client's check of a reply. The input is a scene and a datagram:
//
//   byte 0        how the scene is set: bit 0 the reply comes from another
//                 sender (bit 1: another port rather than another address),
//                 bit 2 the server asked is an IPv6 one, bit 3 the request's
//                 transmit value is written into the datagram's origin field
//                 (the reply echoes it; a fuzzer seldom guesses 64 bits),
//                 bits 4-7 the precision of our clock: 2^(2n) units of
//                 2^-32 s, from one unit to a quarter of a second
//   bytes 1-8     the request's transmit value (big-endian, as all below)
//   bytes 9-16    T1, our send time
//   bytes 17-24   T4 - T1, our wait (modulo 2^64)
//   the rest      the datagram
//
// CheckReply is held against the rules worked out a second way: the fields
// read bit by bit, the checks in their order, and offset and round trip
// computed from the four timestamps in 128 bits, where nothing wraps but
// the timestamps themselves, a round trip below the precision taken as the
// precision. The decoded packet must encode back to the
// datagram's first 48 bytes, a kiss must carry its code in printable
// characters, and the offset in nanoseconds must be the exact value rounded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sntp/network.h"
#include "sntp/ntp_packet.h"
#include "sntp/ntp_time.h"

namespace orv::fuzz {
namespace {

using sntp::NtpTimestamp;
using sntp::ReplyFault;
__extension__ typedef __int128 Wide;  // a GCC and clang extension

constexpr std::size_t kSceneSize = 25;

std::uint64_t Read64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

std::uint32_t Read32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void Write64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 7; i >= 0; --i) {
        p[i] = static_cast<std::uint8_t>(v);
        v >>= 8;
    }
}

std::string Hex(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(v));
    return text;
}

std::string WideText(Wide v) {
    if (v == 0) return "0";
    const bool negative = v < 0;
    std::string digits;
    while (v != 0) {
        const int d = static_cast<int>(v % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (d < 0 ? -d : d)));
        v /= 10;
    }
    return negative ? "-" + digits : digits;
}

// a - b between two timestamps: the difference modulo 2^64 that lies in
// [-2^63, 2^63).
Wide Between(NtpTimestamp a, NtpTimestamp b) {
    const Wide two64 = Wide{1} << 64;
    Wide d = static_cast<Wide>(a) - static_cast<Wide>(b);
    if (d >= two64 / 2) d -= two64;
    if (d < -(two64 / 2)) d += two64;
    return d;
}

Wide FloorDivide(Wide value, Wide divisor) {
    Wide q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --q;
    return q;
}

std::string ExpectedKiss(const std::uint8_t* id) {
    int end = 4;
    while (end > 0 && id[end - 1] == 0) --end;
    std::string code;
    for (int i = 0; i < end; ++i) code += id[i] >= 0x20 && id[i] < 0x7F ? static_cast<char>(id[i]) : '?';
    return code;
}

struct Expected {
    ReplyFault fault = ReplyFault::kNone;
    std::string kiss;
    Wide offset = 0;
    Wide round_trip = 0;
};

Expected ByTheRules(const std::vector<std::uint8_t>& d, bool same_sender, NtpTimestamp sent, NtpTimestamp t1,
                    NtpTimestamp t4, Wide precision) {
    Expected e;
    if (d.size() < 48) {
        e.fault = ReplyFault::kShort;
        return e;
    }
    const int leap = d[0] >> 6, version = (d[0] >> 3) & 7, mode = d[0] & 7, stratum = d[1];
    const NtpTimestamp origin = Read64(&d[24]), t2 = Read64(&d[32]), t3 = Read64(&d[40]);
    if (!same_sender) {
        e.fault = ReplyFault::kForeignSender;
    } else if (origin != sent) {
        e.fault = ReplyFault::kOriginMismatch;
    } else if (version < 1 || version > 4) {
        e.fault = ReplyFault::kBadVersion;
    } else if (mode != 4) {
        e.fault = ReplyFault::kWrongMode;
    } else if (stratum == 0) {
        e.fault = ReplyFault::kKissOfDeath;
        e.kiss = ExpectedKiss(&d[12]);
    } else if (leap == 3) {
        e.fault = ReplyFault::kUnsynchronized;
    } else if (stratum > 15) {
        e.fault = ReplyFault::kBadStratum;
    } else if (t3 == 0) {
        e.fault = ReplyFault::kZeroTransmit;
    } else if (t2 == 0) {
        e.fault = ReplyFault::kZeroReceive;
    } else {
        const Wide held = Between(t3, t2);
        e.round_trip = std::max(Between(t4, t1) - held, precision);
        e.offset = FloorDivide(Between(t2, t1) + Between(t3, t4), 2);
        if (held < 0) {
            e.fault = ReplyFault::kServerReversed;
        }
    }
    return e;
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::fuzz;
    using namespace orv::sntp;

    // Straight from the bytes, at any length: nothing below 48, the first
    // 48 exactly from there on.
    const std::optional<NtpPacket> raw = DecodePacket(data, size);
    FUZZ_CHECK(raw.has_value() == (size >= kNtpPacketSize), "decoded " + std::to_string(size) + " bytes");
    if (raw) {
        const auto bytes = EncodePacket(*raw);
        FUZZ_CHECK(std::equal(bytes.begin(), bytes.end(), data), "the first 48 bytes encode back otherwise");
        FUZZ_CHECK(raw->stratum == data[1] && raw->reference_id == Read32(data + 12) &&
                       raw->transmit == Read64(data + 40),
                   "fields read otherwise");
    }

    std::uint8_t scene[kSceneSize] = {};
    const std::size_t taken = size < kSceneSize ? size : kSceneSize;
    std::copy(data, data + taken, scene);
    std::vector<std::uint8_t> datagram(data + taken, data + size);

    const std::uint8_t how = scene[0];
    const NtpTimestamp sent = Read64(&scene[1]);
    const NtpTimestamp t1 = Read64(&scene[9]);
    const NtpTimestamp t4 = t1 + Read64(&scene[17]);
    const NtpDuration precision = NtpDuration{1} << (2 * (how >> 4));
    if ((how & 8) != 0 && datagram.size() >= 32) Write64(&datagram[24], sent);

    NetAddress asked = IPv4Address(192, 0, 2, 1, 123);
    if ((how & 4) != 0) {
        asked.family = AddressFamily::kIPv6;
        asked.bytes = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    }
    NetAddress sender = asked;
    const bool same_sender = (how & 1) == 0;
    if (!same_sender) {
        if ((how & 2) != 0) {
            sender.port = 124;
        } else {
            sender.bytes[3] ^= 1;
        }
    }

    const ReplyCheck check = CheckReply(datagram, sender, asked, sent, t1, t4, precision);
    const Expected expected = ByTheRules(datagram, same_sender, sent, t1, t4, precision);
    const std::string scene_text = "datagram of " + std::to_string(datagram.size()) + " bytes, sent " + Hex(sent) +
                                   ", T1 " + Hex(t1) + ", T4 " + Hex(t4) + ", precision " +
                                   std::to_string(precision);

    FUZZ_CHECK(check.fault == expected.fault, scene_text + ": fault " + std::to_string(static_cast<int>(check.fault)) +
                                                  ", the rules give " +
                                                  std::to_string(static_cast<int>(expected.fault)));
    FUZZ_CHECK(check.size == datagram.size() && check.sender == sender, scene_text + ": size or sender not kept");
    const bool dropped = expected.fault == ReplyFault::kShort || expected.fault == ReplyFault::kForeignSender ||
                         expected.fault == ReplyFault::kOriginMismatch;
    FUZZ_CHECK(IsDropped(check.fault) == dropped, scene_text + ": dropped or rejected wrongly");
    if (datagram.size() >= kNtpPacketSize) {
        FUZZ_CHECK(check.packet == *DecodePacket(datagram.data(), datagram.size()), scene_text + ": packet not kept");
    }

    if (check.fault == ReplyFault::kKissOfDeath) {
        FUZZ_CHECK(check.kiss_code == expected.kiss,
                   scene_text + ": kiss " + Shown(check.kiss_code) + ", the rules give " + Shown(expected.kiss));
        FUZZ_CHECK(check.kiss_code == KissCode(check.packet.reference_id), scene_text + ": two kiss codes");
        FUZZ_CHECK(check.kiss_code.size() <= 4, Shown(check.kiss_code));
        for (const char c : check.kiss_code) FUZZ_CHECK(c >= 0x20 && c < 0x7F, Shown(check.kiss_code));
    } else {
        FUZZ_CHECK(check.kiss_code.empty(), scene_text + ": a kiss code without a kiss");
    }

    if (check.fault == ReplyFault::kNone) {
        const Exchange& x = check.exchange;
        FUZZ_CHECK(datagram.size() >= kNtpPacketSize && check.packet.mode == kModeServer &&
                       check.packet.origin == sent && check.packet.stratum >= 1 && check.packet.stratum <= 15 &&
                       check.packet.leap != kLeapUnsynchronized,
                   scene_text + ": accepted against the rules");
        FUZZ_CHECK(x.t1 == t1 && x.t2 == check.packet.receive && x.t3 == check.packet.transmit && x.t4 == t4 &&
                       x.stratum == check.packet.stratum && x.reference_id == check.packet.reference_id,
                   scene_text + ": the exchange keeps other values");
        // Root delay and dispersion: 16.16 seconds, widened to 32.32.
        FUZZ_CHECK(x.root_delay == static_cast<NtpDuration>(check.packet.root_delay) * 65536 &&
                       x.root_dispersion == static_cast<NtpDuration>(check.packet.root_dispersion) * 65536 &&
                       x.root_delay >= 0 && x.root_dispersion >= 0,
                   scene_text + ": root delay and dispersion");
        FUZZ_CHECK(x.round_trip == expected.round_trip && x.offset == expected.offset,
                   scene_text + ": offset " + std::to_string(x.offset) + ", round trip " +
                       std::to_string(x.round_trip) + "; 128 bits give " + WideText(expected.offset) + ", " +
                       WideText(expected.round_trip));
        FUZZ_CHECK(x.round_trip >= precision && x.round_trip > 0, scene_text);
        // The offset in nanoseconds: the exact value, halves rounded up.
        const Wide nanos = FloorDivide(expected.offset * 1000000000 + (Wide{1} << 31), Wide{1} << 32);
        FUZZ_CHECK(DurationToNanos(x.offset) == nanos, scene_text + ": offset " + std::to_string(x.offset) +
                                                           " is " + std::to_string(DurationToNanos(x.offset)) +
                                                           " ns, exactly " + WideText(nanos));
        // The best of one exchange is that exchange.
        const std::vector<Exchange> one{x};
        FUZZ_CHECK(BestExchange(one) == &one.front(), scene_text);
    }
    return 0;
}
