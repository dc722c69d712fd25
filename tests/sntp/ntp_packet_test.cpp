// The packet's bytes, every check a reply must pass, and the arithmetic of
// one exchange on known timestamps.
#include <gtest/gtest.h>

#include <vector>

#include "sntp/ntp_packet.h"
#include "sntp/sntp_texts.h"

namespace orv::sntp {
namespace {

// Whole seconds go in the high 32 bits and the fraction, in units of 2^-32 s, in the low 32, so
// S(1000, 0x1999999A) is 1000 s plus about 0.1 s.
constexpr NtpTimestamp S(std::uint64_t seconds, std::uint32_t fraction = 0) { return (seconds << 32) | fraction; }
// Because of the truncation, 200 * kMs falls a few units short of 0.2 s, which is why the
// turn-around test compares against HalfSum of the packet's own fields rather than a literal.
constexpr NtpDuration kMs = kNtpSecond / 1000;  // a millisecond, rounded down

TEST(NtpPacket, RequestBytes) {
    // The transmit value given to MakeRequest must land at bytes 40 to 47, and every byte but the
    // first must be zero, so this also proves the request leaves all other fields empty.
    const auto bytes = EncodePacket(MakeRequest(0x0123456789ABCDEFull));
    std::array<std::uint8_t, 48> expected{};
    expected[0] = 0x23;  // leap 0, version 4, mode 3
    const std::uint8_t transmit[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // The transmit field starts at offset 40 and is written most significant byte first.
    std::copy(std::begin(transmit), std::end(transmit), expected.begin() + 40);
    EXPECT_EQ(bytes, expected);
}

TEST(NtpPacket, EveryFieldRoundTripsAndLongerDatagramsAreRead) {
    // Each field gets a distinct multi-byte value, so a swapped, misplaced or truncated field
    // breaks the round trip.
    NtpPacket p;
    p.leap = 2;
    p.version = 3;
    p.mode = 4;
    p.stratum = 15;
    p.poll = -6;
    p.precision = -29;
    p.root_delay = 0x00010203;
    p.root_dispersion = 0xFFFEFDFC;
    p.reference_id = 0x52415445;
    p.reference = 0x1111111122222222ull;
    p.origin = 0x3333333344444444ull;
    p.receive = 0xFFFFFFFF00000001ull;
    p.transmit = 0x8000000000000000ull;
    const auto bytes = EncodePacket(p);
    // The first byte packs leap into the top two bits, version into the next three and mode into
    // the low three: (2 << 6) | (3 << 3) | 4 = 0x9C.
    EXPECT_EQ(bytes[0], (2 << 6) | (3 << 3) | 4);
    // A poll of -6 is stored as its two's complement byte, 0xFA.
    EXPECT_EQ(bytes[2], 0xFA);
    // The reference id is written big-endian, so its top byte, 0x52, comes first at offset 12 and
    // reads as 'R'.
    EXPECT_EQ(bytes[12], 'R');
    std::vector<std::uint8_t> datagram(bytes.begin(), bytes.end());
    EXPECT_EQ(DecodePacket(datagram.data(), datagram.size()), p);
    // Bytes past the 48-byte header are ignored, and the decoded packet is unchanged.
    datagram.resize(68, 0xAA);  // a key id and digest after the header
    EXPECT_EQ(DecodePacket(datagram.data(), datagram.size()), p);
    // Anything under 48 bytes decodes to nothing, including a null pointer with length zero.
    EXPECT_FALSE(DecodePacket(datagram.data(), 47));
    EXPECT_FALSE(DecodePacket(nullptr, 0));
}

TEST(NtpPacket, KissCodes) {
    EXPECT_EQ(KissCode(0x52415445), "RATE");
    EXPECT_EQ(KissCode(0x44454E59), "DENY");
    // Trailing zero bytes end the code, so only two letters remain here.
    EXPECT_EQ(KissCode(0x41430000), "AC");
    EXPECT_EQ(KissCode(0), "");
    // A zero byte inside the code is not an end: like any unprintable byte it shows as '?', while
    // only the trailing zero is dropped.
    EXPECT_EQ(KissCode(0x41014200), "A?B");
    EXPECT_EQ(KissCode(0xFF414243), "?ABC");
}

// A reply as a server would send it to the request with transmit value
// kOurs, sent at T1 = 1000 s and received at T4 = 1000.1 s.
class ReplyTest : public ::testing::Test {
protected:
    // The request carried this transmit value, and a reply must echo it in its origin field.
    static constexpr NtpTimestamp kOurs = 0x5EED5EED12345678ull;
    static constexpr NtpTimestamp kT1 = S(1000);
    static constexpr NtpTimestamp kT4 = S(1000, 0x1999999A);  // +0.1 s
    // kNtpSecond >> 20 is 4096 units, 2^-20 s. Any measured round trip below this is raised to it.
    static constexpr NtpDuration kPrecision = kNtpSecond >> 20;  // our clock's, about a microsecond
    // Replies from any other address or port than this one count as foreign.
    NetAddress server_ = IPv4Address(127, 0, 0, 1, 12300);

    // Good passes every check: version 4, server mode, stratum 2, leap left at zero, our origin
    // echoed, and receive equal to transmit, so the server held the request for no time at all.
    NtpPacket Good() const {
        NtpPacket p;
        p.version = 4;
        p.mode = kModeServer;
        p.stratum = 2;
        p.origin = kOurs;
        p.receive = S(1005, 0x0CCCCCCD);   // +5.05 s
        p.transmit = S(1005, 0x0CCCCCCD);
        return p;
    }
    // The reply is encoded to its full 48 bytes, and T1, T4 and the precision stay fixed, so each
    // test varies only the packet or its sender.
    ReplyCheck Check(const NtpPacket& p, const NetAddress& from) const {
        const auto bytes = EncodePacket(p);
        return CheckReply(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), from, server_, kOurs, kT1, kT4,
                          kPrecision);
    }
    ReplyCheck Check(const NtpPacket& p) const { return Check(p, server_); }
};

TEST_F(ReplyTest, AGoodReplyGivesItsExchange) {
    const ReplyCheck check = Check(Good());
    ASSERT_EQ(check.fault, ReplyFault::kNone);
    EXPECT_EQ(check.exchange.stratum, 2);
    // ((5.05 - 0) + (5.05 - 0.1)) / 2 = 5.0 s; round trip 0.1 s.
    EXPECT_NEAR(static_cast<double>(check.exchange.offset), 5.0 * kNtpSecond, 2.0);
    // With a zero turn-around the round trip is the whole wait T4 - T1.
    EXPECT_EQ(check.exchange.round_trip, Difference(kT4, kT1));
}

TEST_F(ReplyTest, EveryRejectionAndItsReason) {
    // change alters a good reply to provoke one fault. A null reason means the text is not
    // compared for that case.
    struct Case {
        const char* what;
        void (*change)(NtpPacket&);
        ReplyFault fault;
        const char* reason;
    };
    const Case cases[] = {
        {"other origin", [](NtpPacket& p) { p.origin ^= 1; }, ReplyFault::kOriginMismatch,
         "это ответ не на наш запрос (метка времени запроса не совпадает)"},
        {"zero origin", [](NtpPacket& p) { p.origin = 0; }, ReplyFault::kOriginMismatch, nullptr},
        {"version 0", [](NtpPacket& p) { p.version = 0; }, ReplyFault::kBadVersion,
         "неизвестная версия протокола (0)"},
        {"version 5", [](NtpPacket& p) { p.version = 5; }, ReplyFault::kBadVersion, nullptr},
        {"client mode", [](NtpPacket& p) { p.mode = kModeClient; }, ReplyFault::kWrongMode,
         "неверный режим пакета (3 вместо 4)"},
        {"broadcast mode", [](NtpPacket& p) { p.mode = 5; }, ReplyFault::kWrongMode, nullptr},
        {"kiss", [](NtpPacket& p) { p.stratum = 0; p.reference_id = 0x44454E59; }, ReplyFault::kKissOfDeath,
         "отказ сервера (код DENY)"},
        {"unsynchronized", [](NtpPacket& p) { p.leap = 3; }, ReplyFault::kUnsynchronized,
         "часы сервера не синхронизированы"},
        {"stratum 16", [](NtpPacket& p) { p.stratum = 16; }, ReplyFault::kBadStratum,
         "недопустимый слой (stratum 16)"},
        {"stratum 255", [](NtpPacket& p) { p.stratum = 255; }, ReplyFault::kBadStratum, nullptr},
        {"zero transmit", [](NtpPacket& p) { p.transmit = 0; }, ReplyFault::kZeroTransmit,
         "нет времени отправки (нулевая метка)"},
        {"zero receive", [](NtpPacket& p) { p.receive = 0; }, ReplyFault::kZeroReceive,
         "нет времени приёма (нулевая метка)"},
        {"reversed", [](NtpPacket& p) { p.transmit = p.receive - 1; }, ReplyFault::kServerReversed,
         "время отправки раньше времени приёма"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from Good, so only the one altered field can cause the fault.
        NtpPacket p = Good();
        c.change(p);
        const ReplyCheck check = Check(p);
        EXPECT_EQ(check.fault, c.fault);
        // Of all these faults only the origin mismatch counts as dropped.
        EXPECT_EQ(IsDropped(check.fault), c.fault == ReplyFault::kOriginMismatch);
        if (c.reason != nullptr) {
            EXPECT_EQ(FaultText(check), c.reason);
        }
    }
    // Stratum 1 and 15 and leap indicators 0 to 2 are fine.
    for (const int stratum : {1, 15}) {
        NtpPacket p = Good();
        // Stratum 1 and 15 are the ends of the accepted range, and leap 2 shows that only leap 3
        // is refused.
        p.stratum = static_cast<std::uint8_t>(stratum);
        p.leap = 2;
        EXPECT_EQ(Check(p).fault, ReplyFault::kNone) << stratum;
    }
}

TEST_F(ReplyTest, ATurnAroundLongerThanOurWaitIsUsedWithTheRoundTripAtOurPrecision) {
    // The server states it held the request 0.2 s, longer than our whole
    // wait of 0.1 s: a round trip of -0.1 s, below anything our clock can
    // tell. The offset is ((5.05 - 0) + (5.25 - 0.1)) / 2 = 5.1 s.
    NtpPacket p = Good();
    p.transmit = p.receive + 200 * kMs;
    const ReplyCheck check = Check(p);
    ASSERT_EQ(check.fault, ReplyFault::kNone);
    // A round trip of -0.1 s is not rejected: it is raised to our precision.
    EXPECT_EQ(check.exchange.round_trip, kPrecision);
    // The offset is still the plain half sum of the two differences, untouched by the raise.
    EXPECT_EQ(check.exchange.offset, HalfSum(Difference(p.receive, kT1), Difference(p.transmit, kT4)));
    EXPECT_EQ(SignedMillisecondsText(check.exchange.offset), "+5100,000 мс");
    // A reply with no fault gives an empty fault text.
    EXPECT_EQ(FaultText(check), "");
}

TEST_F(ReplyTest, KissesAreOnlyBelievedInAReplyToOurRequest) {
    NtpPacket p = Good();
    p.stratum = 0;
    p.reference_id = 0x52415445;
    // Stratum 0 makes the reference id a kiss code, read as four letters.
    EXPECT_EQ(Check(p).kiss_code, "RATE");
    p.origin = 0;  // a forged kiss cannot know our transmit value
    // The origin check comes before the kiss check, so a kiss that does not echo our transmit
    // value is not believed.
    EXPECT_EQ(Check(p).fault, ReplyFault::kOriginMismatch);
    // The same port on another host is foreign as well.
    EXPECT_EQ(Check(Good(), IPv4Address(127, 0, 0, 2, 12300)).fault, ReplyFault::kForeignSender);
}

TEST_F(ReplyTest, ShortForeignAndGarbageDatagramsAreDroppedNeverTrusted) {
    const auto good = EncodePacket(Good());
    // Every size below 48, including zero, is short and dropped.
    for (std::size_t size : {0u, 1u, 20u, 47u}) {
        SCOPED_TRACE(size);
        const ReplyCheck check = CheckReply(std::vector<std::uint8_t>(good.begin(), good.begin() + size), server_,
                                            server_, kOurs, kT1, kT4, kPrecision);
        EXPECT_EQ(check.fault, ReplyFault::kShort);
        EXPECT_TRUE(IsDropped(check.fault));
    }
    EXPECT_EQ(FaultText(CheckReply(std::vector<std::uint8_t>(20, 0), server_, server_, kOurs, kT1, kT4, kPrecision)),
              "слишком короткий пакет (20 байт вместо 48)");
    EXPECT_EQ(FaultText(CheckReply(std::vector<std::uint8_t>(1, 0), server_, server_, kOurs, kT1, kT4, kPrecision)),
              "слишком короткий пакет (1 байт вместо 48)");
    // The same host on another port is foreign too, and the text names the sender's full address.
    const ReplyCheck foreign = Check(Good(), IPv4Address(127, 0, 0, 1, 12301));
    EXPECT_EQ(foreign.fault, ReplyFault::kForeignSender);
    EXPECT_EQ(FaultText(foreign), "пакет пришёл с чужого адреса (127.0.0.1:12301)");
    // Every one-byte pattern of a whole datagram: none is accepted.
    for (int value = 0; value < 256; ++value) {
        // A uniform datagram has eight equal origin bytes, and kOurs's bytes are not all equal, so
        // none of these can pass the origin check.
        const std::vector<std::uint8_t> garbage(48, static_cast<std::uint8_t>(value));
        EXPECT_NE(CheckReply(garbage, server_, server_, kOurs, kT1, kT4, kPrecision).fault, ReplyFault::kNone) << value;
    }
}

TEST(Exchange, OffsetAndRoundTripOnKnownTimestamps) {
    // Shifting 2^32 seconds left by 32 overflows the 64 bits, so at(era_end) is 0: the start of
    // era 1.
    const std::uint64_t era_end = 0x100000000ull;  // seconds: era 1 starts at 0
    // Bits above the low 32 of the seconds fall off the shift, which wraps times across the era
    // end the way a real timestamp does.
    auto at = [](std::int64_t seconds, std::uint32_t fraction = 0) {
        return static_cast<NtpTimestamp>(static_cast<std::uint64_t>(seconds) << 32) | fraction;
    };
    constexpr NtpDuration us = kNtpSecond >> 20;  // a precision of about a microsecond
    constexpr NtpDuration unit = 1;
    const struct {
        const char* what;
        NtpTimestamp t1, t2, t3, t4;
        NtpDuration precision;  // of our clock
        NtpDuration offset, round_trip;
    } cases[] = {
        {"in step", at(7), at(8), at(8), at(9), us, 0, 2 * kNtpSecond},
        {"our clock 3 s ahead (negative offset)", at(10), at(8), at(8), at(12), us, -3 * kNtpSecond, 2 * kNtpSecond},
        {"asymmetric: 1 s out, 3 s back", at(10), at(11), at(11), at(14), us, -kNtpSecond, 4 * kNtpSecond},
        {"a half unit rounds down", at(0, 0), at(0, 1), at(0, 1), at(0, 1), unit, 0, 1},
        {"a negative half unit rounds down", at(0, 2), at(0, 2), at(0, 2), at(0, 3), unit, -1, 1},
        {"we are before the era end, the server after",
         at(era_end - 1), at(2), at(2), at(era_end + 1),  // our T4 already wrapped: 1
         us, 2 * kNtpSecond, 2 * kNtpSecond},
        {"we are after the era end, the server before", at(3), at(era_end - 10), at(era_end - 10), at(5), us,
         -14 * kNtpSecond, 2 * kNtpSecond},
        {"an hour behind across the era end", at(era_end - 1800), at(1800), at(1800, 0x80000000), at(era_end - 1799),
         us, 3599 * kNtpSecond + 0xC0000000, 0x80000000},
        // Round trips below the precision count as the precision; the
        // offset is computed as ever.
        {"the server states a turn-around (0.5 s) longer than our whole wait (0.25 s)", at(100), at(105),
         at(105, 0x80000000), at(100, 0x40000000), us, 5 * kNtpSecond + 0x20000000, us},
        {"equal timestamps: a clock too coarse to see the exchange", at(100), at(100), at(100), at(100),
         kNtpSecond / 64, 0, kNtpSecond / 64},
        {"one unit of wait across the era end", at(era_end - 1, 0xFFFFFFFF), at(era_end - 1, 0xFFFFFFFF),
         at(era_end - 1, 0xFFFFFFFF), at(era_end), us, -1, us},
        {"a round trip of exactly the precision stays", at(0), at(0), at(0), at(0, 4096), 4096, -2048, 4096},
        {"one unit below it counts as the precision", at(0), at(0), at(0), at(0, 4095), 4096, -2048, 4096},
        {"one unit above it stays", at(0), at(0), at(0), at(0, 4097), 4096, -2049, 4097},
        {"our clock set back 1 s during the exchange", at(200), at(205), at(205), at(199), us,
         5 * kNtpSecond + kNtpSecond / 2, us},
        // T4 - T1 is -2^63 units: minus the turn-around it does not fit.
        {"a wait so negative that the subtraction overflows", at(0), at(1), at(2), NtpTimestamp{1} << 63, us,
         3 * (NtpDuration{1} << 31) - (NtpDuration{1} << 62), us},
        {"a precision of zero counts as one unit", at(5), at(5), at(5), at(5), 0, 0, unit},
        {"and so does a negative one", at(5), at(5), at(6), at(5), -us, kNtpSecond / 2, unit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Exchange e;
        ReplyFault fault = ReplyFault::kShort;
        // fault starts as kShort, so the check below proves ComputeExchange writes kNone on
        // success.
        ASSERT_TRUE(ComputeExchange(c.t1, c.t2, c.t3, c.t4, c.precision, e, fault));
        EXPECT_EQ(fault, ReplyFault::kNone);
        EXPECT_EQ(e.offset, c.offset);
        EXPECT_EQ(e.round_trip, c.round_trip);
    }
    // The server 5 s ahead, 100 ms each way, the request held 10 ms:
    // T1 100 s, T2 105.1 s, T3 105.11 s, T4 100.21 s (fractions rounded to
    // units, far below a microsecond).
    Exchange e;
    ReplyFault fault;
    // The fractions approximate 0.1, 0.11 and 0.21 s. The wait of 0.21 s less the 0.01 s hold
    // gives 0.2 s, and (5.1 + 4.9) / 2 gives 5.0 s.
    ASSERT_TRUE(ComputeExchange(at(100), at(105, 0x1999999A), at(105, 0x1C28F5C3), at(100, 0x35C28F5C), us, e, fault));
    EXPECT_EQ(MillisecondsText(e.round_trip), "200,000 мс");
    EXPECT_EQ(SignedMillisecondsText(e.offset), "+5000,000 мс");
    // Clamping never lets a reversed server through.
    EXPECT_FALSE(ComputeExchange(at(100), at(105, 1), at(105), at(101), us, e, fault));
    EXPECT_EQ(fault, ReplyFault::kServerReversed);
}

TEST(Exchange, TheSmallestRoundTripIsKept) {
    std::vector<Exchange> none;
    // An empty list has no best exchange.
    EXPECT_EQ(BestExchange(none), nullptr);
    std::vector<Exchange> exchanges(4);
    const NtpDuration trips[] = {30, 10, 20, 10};
    for (int i = 0; i < 4; ++i) {
        exchanges[static_cast<std::size_t>(i)].round_trip = trips[i];
        exchanges[static_cast<std::size_t>(i)].offset = 100 + i;
    }
    ASSERT_NE(BestExchange(exchanges), nullptr);
    // On a tie in round trip the earlier exchange wins: index 1 with offset 101, not index 3 with
    // offset 103.
    EXPECT_EQ(BestExchange(exchanges)->offset, 101);  // the first of the two 10s
}

}  // namespace
}  // namespace orv::sntp
