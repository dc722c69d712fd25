// The server field's forms and the results in words.
#include <gtest/gtest.h>

#include "sntp/network.h"
#include "sntp/server_name.h"
#include "sntp/sntp_texts.h"

namespace orv::sntp {
namespace {

// Turns whole milliseconds into a duration through nanoseconds, so Ms(250) is
// DurationFromNanos(250000000).
NtpDuration Ms(std::int64_t ms) { return DurationFromNanos(ms * 1000000); }

// Each case gives a text, whether ParseServerName accepts it, and the host and port it must yield.
// Without a port the result carries 123, and blanks around the text are dropped.
TEST(ServerName, FormsTheFieldTakes) {
    const struct {
        const char* text;
        bool ok;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"pool.ntp.org", true, "pool.ntp.org", 123},
        {"  pool.ntp.org\t", true, "pool.ntp.org", 123},
        {"127.0.0.1:40123", true, "127.0.0.1", 40123},
        {"localhost:1", true, "localhost", 1},
        {"[::1]:5000", true, "::1", 5000},
        {"[::1]", true, "::1", 123},
        {"2001:db8::1", true, "2001:db8::1", 123},
        {"", false, "", 0},
        {"   ", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12a", false, "", 0},
        {"my host", false, "", 0},
        {"[::1", false, "", 0},
        {"[::1]x", false, "", 0},
        {"[host]:5", false, "", 0},
        {":123", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto server = ParseServerName(c.text);
        ASSERT_EQ(server.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(server->host, c.host);
            EXPECT_EQ(server->port, c.port);
            // Writing the parsed server back with ServerNameText and parsing that text again must
            // give the same server, so every accepted form here survives a round trip.
            EXPECT_EQ(ParseServerName(ServerNameText(*server)), server);
        }
    }
    // Port 123 is left out of the text, while an IPv6 host with another port gets brackets so its
    // colons are not taken for the port separator.
    EXPECT_EQ(ServerNameText({"pool.ntp.org", 123}), "pool.ntp.org");
    EXPECT_EQ(ServerNameText({"::1", 5000}), "[::1]:5000");
}

TEST(NetAddressText, IPv4AndIPv6) {
    EXPECT_EQ(IPv4Address(192, 0, 2, 1, 123).Text(), "192.0.2.1:123");
    NetAddress v6;
    v6.family = AddressFamily::kIPv6;
    v6.port = 123;
    // An IPv6 address left untouched has all zero bytes, which shorten to just the double colon.
    EXPECT_EQ(v6.Text(), "[::]:123");
    v6.bytes[15] = 1;
    EXPECT_EQ(v6.HostText(), "::1");
    // As groups this is 2001, db8, 0, 0, 1, 0, 0, 1: two runs of two zero groups, of equal length.
    v6.bytes = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(v6.HostText(), "2001:db8::1:0:0:1");  // the first of two equal runs
    v6.bytes = {0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(v6.HostText(), "2001:db8:1::");
    // As groups this is 2001, 0, 1, 1, 1, 1, 1, 1, so the only zero group is a run of one.
    v6.bytes = {0x20, 0x01, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    EXPECT_EQ(v6.HostText(), "2001:0:1:1:1:1:1:1");  // one zero group stays
}

TEST(SntpTexts, Milliseconds) {
    // 1234 ms plus 567000 ns is 1234.567 ms, written with a decimal comma, three decimals and a
    // plus sign for a positive value.
    EXPECT_EQ(SignedMillisecondsText(Ms(1234) + DurationFromNanos(567000)), "+1234,567 мс");
    EXPECT_EQ(SignedMillisecondsText(-Ms(250)), "-250,000 мс");
    EXPECT_EQ(SignedMillisecondsText(0), "0,000 мс");
    EXPECT_EQ(SignedMillisecondsText(DurationFromNanos(-400)), "0,000 мс");  // under half a microsecond
    EXPECT_EQ(MillisecondsText(Ms(20)), "20,000 мс");
    EXPECT_EQ(MillisecondsText(DurationFromNanos(1500)), "0,002 мс");  // rounded half away from zero
}

// Offsets under half a millisecond either way read as exact. A positive offset says the clock is
// behind (отстают) and a negative one that it is ahead (спешат). Under a second the text counts
// whole milliseconds, and under a minute seconds with one decimal unless whole (1234 ms gives
// 1,2). Beyond that come the two largest units, so 1 h 21 min 30 s drops its seconds.
TEST(SntpTexts, OffsetInWords) {
    const struct {
        NtpDuration offset;
        const char* words;
    } cases[] = {
        {0, "ваши часы идут точно"},
        {DurationFromNanos(499000), "ваши часы идут точно"},
        {DurationFromNanos(-499000), "ваши часы идут точно"},
        {Ms(1), "ваши часы отстают на 1 миллисекунду"},
        {-Ms(3), "ваши часы спешат на 3 миллисекунды"},
        {Ms(250), "ваши часы отстают на 250 миллисекунд"},
        {-Ms(999), "ваши часы спешат на 999 миллисекунд"},
        {Ms(1000), "ваши часы отстают на 1 секунду"},
        {-Ms(1234), "ваши часы спешат на 1,2 секунды"},
        {Ms(5000), "ваши часы отстают на 5 секунд"},
        {Ms(22000), "ваши часы отстают на 22 секунды"},
        {Ms(59940), "ваши часы отстают на 59,9 секунды"},
        {-Ms(125000), "ваши часы спешат на 2 минуты 5 секунд"},
        {Ms(60000), "ваши часы отстают на 1 минуту"},
        {Ms(11 * 60000), "ваши часы отстают на 11 минут"},
        {-Ms(5 * 3600000), "ваши часы спешат на 5 часов"},
        {Ms(3600000 + 21 * 60000 + 30000), "ваши часы отстают на 1 час 21 минуту"},
        {Ms(2 * 86400000 + 3 * 3600000), "ваши часы отстают на 2 дня 3 часа"},
        {-Ms(std::int64_t{111} * 86400000), "ваши часы спешат на 111 дней"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(OffsetInWords(c.offset), c.words);
    }
}

// The cases show PluralOf taking the first form for 1, 21 and 101, the second for 2, 4 and 22, and
// the third for 0, 5, 11, 12, 14 and 111.
TEST(SntpTexts, RussianPlurals) {
    const struct {
        std::int64_t n;
        const char* word;
    } cases[] = {{0, "секунд"}, {1, "секунду"}, {2, "секунды"}, {4, "секунды"}, {5, "секунд"}, {11, "секунд"},
                 {12, "секунд"}, {14, "секунд"}, {21, "секунду"}, {22, "секунды"}, {111, "секунд"}, {101, "секунду"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(PluralOf(c.n, "секунду", "секунды", "секунд"), c.word) << c.n;
    }
}

}  // namespace
}  // namespace orv::sntp
