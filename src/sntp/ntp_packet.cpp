#include "sntp/ntp_packet.h"

#include <algorithm>

namespace orv::sntp {
namespace {

void Put32(std::uint8_t* out, std::uint32_t v) {
    out[0] = static_cast<std::uint8_t>(v >> 24);
    out[1] = static_cast<std::uint8_t>(v >> 16);
    out[2] = static_cast<std::uint8_t>(v >> 8);
    out[3] = static_cast<std::uint8_t>(v);
}

void Put64(std::uint8_t* out, std::uint64_t v) {
    Put32(out, static_cast<std::uint32_t>(v >> 32));
    Put32(out + 4, static_cast<std::uint32_t>(v));
}

std::uint32_t Get32(const std::uint8_t* in) {
    return (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) | (std::uint32_t{in[2]} << 8) | in[3];
}

std::uint64_t Get64(const std::uint8_t* in) {
    return (std::uint64_t{Get32(in)} << 32) | Get32(in + 4);
}

}  // namespace

std::array<std::uint8_t, kNtpPacketSize> EncodePacket(const NtpPacket& p) {
    std::array<std::uint8_t, kNtpPacketSize> out{};
    out[0] = static_cast<std::uint8_t>(((p.leap & 3) << 6) | ((p.version & 7) << 3) | (p.mode & 7));
    out[1] = p.stratum;
    out[2] = static_cast<std::uint8_t>(p.poll);
    out[3] = static_cast<std::uint8_t>(p.precision);
    Put32(&out[4], p.root_delay);
    Put32(&out[8], p.root_dispersion);
    Put32(&out[12], p.reference_id);
    Put64(&out[16], p.reference);
    Put64(&out[24], p.origin);
    Put64(&out[32], p.receive);
    Put64(&out[40], p.transmit);
    return out;
}

std::optional<NtpPacket> DecodePacket(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < kNtpPacketSize) {
        return std::nullopt;
    }
    NtpPacket p;
    p.leap = static_cast<std::uint8_t>(data[0] >> 6);
    p.version = static_cast<std::uint8_t>((data[0] >> 3) & 7);
    p.mode = static_cast<std::uint8_t>(data[0] & 7);
    p.stratum = data[1];
    p.poll = static_cast<std::int8_t>(data[2]);
    p.precision = static_cast<std::int8_t>(data[3]);
    p.root_delay = Get32(&data[4]);
    p.root_dispersion = Get32(&data[8]);
    p.reference_id = Get32(&data[12]);
    p.reference = Get64(&data[16]);
    p.origin = Get64(&data[24]);
    p.receive = Get64(&data[32]);
    p.transmit = Get64(&data[40]);
    return p;
}

NtpPacket MakeRequest(NtpTimestamp transmit) {
    NtpPacket p;
    p.leap = 0;
    p.version = 4;
    p.mode = kModeClient;
    p.transmit = transmit;
    return p;
}

std::string KissCode(std::uint32_t reference_id) {
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<unsigned char>(reference_id >> shift);
        code += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : c == 0 ? '\0' : '?';
    }
    while (!code.empty() && code.back() == '\0') {
        code.pop_back();
    }
    for (char& c : code) {
        if (c == '\0') {
            c = '?';
        }
    }
    return code;
}

bool IsDropped(ReplyFault fault) {
    return fault == ReplyFault::kShort || fault == ReplyFault::kForeignSender || fault == ReplyFault::kOriginMismatch;
}

bool ComputeExchange(NtpTimestamp t1, NtpTimestamp t2, NtpTimestamp t3, NtpTimestamp t4, NtpDuration precision,
                     Exchange& out, ReplyFault& fault) {
    const NtpDuration outward = Difference(t2, t1);   // T2 - T1
    const NtpDuration backward = Difference(t3, t4);  // T3 - T4
    const NtpDuration elapsed = Difference(t4, t1);   // our wait
    const NtpDuration held = Difference(t3, t2);      // the server's turn-around
    if (held < 0) {
        fault = ReplyFault::kServerReversed;
        return false;
    }
    // RFC 5905 clamps the round trip at the precision (section 8, and its
    // reference code in A.5.1: delay = max(delay, precision)). A figure
    // below it is below what the clocks can tell: on a fast path a server
    // that states a turn-around longer than our clock saw the whole
    // exchange take, or a clock too coarse to see the exchange at all,
    // makes it zero or negative. The offset does not depend on it; such an
    // answer is as good as any other, often the best of the lot.
    //
    // The floor is our own clock's precision, not the larger of ours and
    // the server's precision field. The RFC's code does the same: the delay
    // is clamped at the system's own precision (s.precision), while both
    // precisions go into the dispersion, a separate figure. The round trip
    // is a span our clock measured, and the field is only the server's
    // unchecked word (anything up to 2^127 s), which would otherwise set the
    // figure the exchanges are ranked by.
    const NtpDuration floor = std::max<NtpDuration>(precision, 1);
    NtpDuration round_trip = 0;
    // held >= 0, so the subtraction can only overflow downwards: below the
    // floor as well.
    if (!CheckedSubtract(elapsed, held, round_trip) || round_trip < floor) {
        round_trip = floor;
    }
    out.t1 = t1;
    out.t2 = t2;
    out.t3 = t3;
    out.t4 = t4;
    out.offset = HalfSum(outward, backward);
    out.round_trip = round_trip;
    fault = ReplyFault::kNone;
    return true;
}

ReplyCheck CheckReply(const std::vector<std::uint8_t>& datagram, const NetAddress& sender, const NetAddress& asked,
                      NtpTimestamp sent_transmit, NtpTimestamp t1, NtpTimestamp t4, NtpDuration precision) {
    ReplyCheck check;
    check.size = datagram.size();
    check.sender = sender;
    const std::optional<NtpPacket> packet = DecodePacket(datagram.data(), datagram.size());
    if (!packet) {
        check.fault = ReplyFault::kShort;
        return check;
    }
    check.packet = *packet;
    const NtpPacket& p = *packet;
    if (!(sender == asked)) {
        check.fault = ReplyFault::kForeignSender;
    } else if (p.origin != sent_transmit) {
        check.fault = ReplyFault::kOriginMismatch;
    } else if (p.version == 0 || p.version > 4) {
        check.fault = ReplyFault::kBadVersion;
    } else if (p.mode != kModeServer) {
        check.fault = ReplyFault::kWrongMode;
    } else if (p.stratum == 0) {
        check.fault = ReplyFault::kKissOfDeath;
        check.kiss_code = KissCode(p.reference_id);
    } else if (p.leap == kLeapUnsynchronized) {
        check.fault = ReplyFault::kUnsynchronized;
    } else if (p.stratum > kMaxStratum) {
        check.fault = ReplyFault::kBadStratum;
    } else if (p.transmit == 0) {
        check.fault = ReplyFault::kZeroTransmit;
    } else if (p.receive == 0) {
        check.fault = ReplyFault::kZeroReceive;
    } else if (ComputeExchange(t1, p.receive, p.transmit, t4, precision, check.exchange, check.fault)) {
        check.exchange.stratum = p.stratum;
        check.exchange.reference_id = p.reference_id;
        check.exchange.root_delay = ShortFormatDuration(p.root_delay);
        check.exchange.root_dispersion = ShortFormatDuration(p.root_dispersion);
    }
    return check;
}

const Exchange* BestExchange(const std::vector<Exchange>& exchanges) {
    const Exchange* best = nullptr;
    for (const Exchange& e : exchanges) {
        if (best == nullptr || e.round_trip < best->round_trip) {
            best = &e;
        }
    }
    return best;
}

}  // namespace orv::sntp
