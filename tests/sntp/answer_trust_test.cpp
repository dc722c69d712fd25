// When an answer may set the clock, and how big a change is: the checks by
// themselves over made-up exchanges, and through the client against our own
// server on 127.0.0.1 with the root delay and dispersion it states.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "sntp/answer_trust.h"
#include "sntp/sntp_client.h"
#include "sntp/sntp_texts.h"
#include "support/loopback_network.h"
#include "support/sntp_test_server.h"
#include "support/stepping_clock.h"

namespace orv::sntp {
namespace {

// One millisecond in NtpDuration units, from integer division of kNtpSecond.
constexpr NtpDuration kMilli = kNtpSecond / 1000;

// Builds an exchange with the given offset and root figures and a fixed 20 ms round trip; the
// other fields keep their defaults.
Exchange At(NtpDuration offset, NtpDuration root_delay = 0, NtpDuration root_dispersion = 0) {
    Exchange e;
    e.offset = offset;
    e.round_trip = 20 * kMilli;
    e.root_delay = root_delay;
    e.root_dispersion = root_dispersion;
    return e;
}

// CheckTrust needs at least two exchanges, a spread of offsets of at most 100 ms and a root
// distance of at most 1.5 s in each one. The distance is checked before the spread.
TEST(AnswerTrust, KeptExchangesMustAgreeAndTheServerBeNearItsReference) {
    const NtpDuration hour = kNtpSecond * 3600;
    const struct {
        const char* what;
        std::vector<Exchange> exchanges;
        TrustFault fault;
    } cases[] = {
        {"none", {}, TrustFault::kTooFewExchanges},
        {"one alone", {At(5 * kMilli)}, TrustFault::kTooFewExchanges},
        {"four that agree", {At(5 * kMilli), At(6 * kMilli), At(4 * kMilli), At(5 * kMilli)}, TrustFault::kNone},
        {"two exactly 100 ms apart", {At(0), At(100 * kMilli)}, TrustFault::kNone},
        {"two 101 ms apart", {At(0), At(101 * kMilli)}, TrustFault::kDisagreeing},
        {"one of four far off", {At(hour), At(hour), At(hour + 2 * kMilli), At(-hour)}, TrustFault::kDisagreeing},
        {"negative and agreeing", {At(-hour), At(-hour - 50 * kMilli)}, TrustFault::kNone},
        // Root distance = delay / 2 + dispersion.
        {"root distance 1.4 s", {At(0, 800 * kMilli, 1000 * kMilli), At(0, 800 * kMilli, 1000 * kMilli)},
         TrustFault::kNone},
        {"root distance 1.6 s", {At(0, 1200 * kMilli, 1000 * kMilli), At(0, 1200 * kMilli, 1000 * kMilli)},
         TrustFault::kTooFarFromReference},
        {"root distance 1.6 s in one of them", {At(0), At(0, 0, 1600 * kMilli), At(0)},
         TrustFault::kTooFarFromReference},
        {"exactly 1.5 s", {At(0, 0, 1500 * kMilli), At(0, 0, 1500 * kMilli)}, TrustFault::kNone},
        // The server's distance is told before the disagreement: it says
        // more about why.
        {"far and disagreeing", {At(0, 0, 1600 * kMilli), At(hour)}, TrustFault::kTooFarFromReference},
        // Offsets so far apart that their difference does not fit.
        {"beyond any spread", {At(INT64_MAX), At(INT64_MIN)}, TrustFault::kDisagreeing},
    };
    // check.exchanges reports the number of exchanges given, even when there are none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TrustCheck check = CheckTrust(c.exchanges);
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.Ok(), c.fault == TrustFault::kNone);
        EXPECT_EQ(check.exchanges, static_cast<int>(c.exchanges.size()));
    }
    // Example: 800 ms / 2 + 1000 ms = 1400 ms.
    EXPECT_EQ(RootDistance(At(0, 800 * kMilli, 1000 * kMilli)), 1400 * kMilli);
    // The packet's short format: 1 s is 65536.
    EXPECT_EQ(ShortFormatDuration(0x00018000), kNtpSecond * 3 / 2);
}

// ClassifyChange uses the size of the offset: up to and including 60 s is small, up to and
// including 15 h is large, and 15 h 1 min or more is unusual.
TEST(AnswerTrust, TheSizeOfAChangeDecidesTheQuestions) {
    const NtpDuration s = kNtpSecond;
    const struct {
        NtpDuration offset;
        ChangeSize size;
    } cases[] = {
        {0, ChangeSize::kSmall},
        {59 * s, ChangeSize::kSmall},
        {60 * s, ChangeSize::kSmall},  // "over a minute" begins after it
        {60 * s + 1, ChangeSize::kLarge},
        {120 * s, ChangeSize::kLarge},
        {(14 * 3600 + 59 * 60) * s, ChangeSize::kLarge},
        {15 * 3600 * s, ChangeSize::kLarge},
        {(15 * 3600 + 60) * s, ChangeSize::kUnusual},
        {INT64_MAX, ChangeSize::kUnusual},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(ClassifyChange(c.offset), c.size);
        // Either way round: a clock ahead is as far off as one behind.
        EXPECT_EQ(ClassifyChange(-c.offset), c.size);
    }
    // INT64_MIN has no positive counterpart in int64, so it stays out of the negating loop; it
    // still counts as unusual.
    EXPECT_EQ(ClassifyChange(INT64_MIN), ChangeSize::kUnusual);
}

// The client and the test server share one loopback network and one stepping clock, so whole
// queries run in the process against 127.0.0.1.
class TrustThroughTheClient : public ::testing::Test {
protected:
    // timeout_ms bounds the wait for each request that gets no answer.
    TrustThroughTheClient() {
        options_.timeout_ms = 300;
        options_.spacing_ms = 0;
    }
    // Installs the script, then queries the server at its own text address.
    QueryResult Ask(test::ServerScript script) {
        server_.SetScript(std::move(script));
        return client_.Query(server_.Text(), options_, cancel_, nullptr);
    }

    // Gives the values 0x2001, 0x2002 and so on. The counter is atomic, so concurrent calls each
    // get a distinct value.
    class CountingRandom final : public RandomSource {
    public:
        std::uint64_t Next() override { return ++value_; }

    private:
        std::atomic<std::uint64_t> value_{0x2000};
    };

    // Declared before client_ and server_, as are clock_, random_ and kisses_, because members are
    // built in declaration order and those two take references.
    std::unique_ptr<Network> network_ = std::make_unique<test::LoopbackNetwork>();
    // The start time is given in nanoseconds; the second argument is 10 ms in nanoseconds.
    test::SteppingClock clock_{std::int64_t{1772366400} * 1000000000, 10 * 1000000};
    CountingRandom random_;
    KissList kisses_;
    SntpClient client_{*network_, clock_, random_, kisses_};
    test::SntpTestServer server_{*network_, clock_};
    QueryOptions options_;
    std::atomic<bool> cancel_{false};
};

TEST_F(TrustThroughTheClient, TheServersStatementsReachTheCheckAndItsWords) {
    constexpr std::int64_t ms = 1000000;
    const std::string where = server_.Text();
    test::ServerScript good;
    good.offset_nanos = 7 * ms;
    good.root_delay = 0x0000'4000;       // 250 ms
    good.root_dispersion = 0x0000'1000;  // 62.5 ms
    QueryResult result = Ask(good);
    ASSERT_TRUE(result.Ok());
    ASSERT_EQ(result.exchanges.size(), 4u);
    EXPECT_EQ(result.usable, 4);
    EXPECT_EQ(result.exchanges[0].root_delay, kNtpSecond / 4);
    // Example: 250 ms / 2 + 62.5 ms = 187.5 ms, i.e. 1/8 s + 1/16 s.
    EXPECT_EQ(RootDistance(result.best), kNtpSecond / 8 + kNtpSecond / 16);
    EXPECT_TRUE(CheckTrust(result.exchanges).Ok());
    EXPECT_EQ(TrustFailureText(result, CheckTrust(result.exchanges)), "");

    test::ServerScript split = good;
    // The third offset lies 250 ms from the other three, which is over 100 ms, and the text
    // reports that spread.
    split.offsets = {7 * ms, 7 * ms, 257 * ms, 7 * ms};
    result = Ask(split);
    ASSERT_TRUE(result.Ok());
    TrustCheck check = CheckTrust(result.exchanges);
    EXPECT_EQ(check.fault, TrustFault::kDisagreeing);
    EXPECT_EQ(TrustFailureText(result, check),
              "Ответы сервера " + where + " расходятся на 250 мс (допустимо не больше 100 мс): им нельзя доверять.");

    test::ServerScript far = good;
    far.root_delay = 0x0001'0000;       // 1 s
    far.root_dispersion = 0x0001'1999;  // 1.1 s: 0.5 s + 1.1 s
    result = Ask(far);
    ASSERT_TRUE(result.Ok());
    check = CheckTrust(result.exchanges);
    // 0x1'1999 is just under 1.1 s, so the distance is just under 1.6 s; that is over 1.5 s, and
    // the text shows it as 1600 ms.
    EXPECT_EQ(check.fault, TrustFault::kTooFarFromReference);
    EXPECT_EQ(TrustFailureText(result, check), "Сервер " + where +
                                                   " не уверен в своём времени: его расстояние до эталонных часов "
                                                   "1600 мс (допустимо не больше 1500 мс).");

    // Only one of four requests answered.
    test::ServerScript once = good;
    once.answers = {test::Answer::kGood, test::Answer::kSilent};
    result = Ask(once);
    ASSERT_TRUE(result.Ok());
    check = CheckTrust(result.exchanges);
    // The query itself succeeds with a single exchange; only the trust check finds that too few.
    EXPECT_EQ(check.fault, TrustFault::kTooFewExchanges);
    EXPECT_EQ(TrustFailureText(result, check),
              "От сервера " + where +
                  " получен только 1 годный ответ: этого мало, чтобы сверить ответы между собой и установить по "
                  "ним часы.");
}

}  // namespace
}  // namespace orv::sntp
