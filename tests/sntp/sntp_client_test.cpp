// The client against our own SNTP server on 127.0.0.1, scripted per case.
// Client and server read one stepping clock, so a good exchange is exact:
// the offset is the server's, the round trip two steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "sntp/answer_trust.h"
#include "sntp/network.h"
#include "sntp/sntp_client.h"
#include "sntp/sntp_texts.h"
#include "support/loopback_network.h"
#include "support/sntp_test_server.h"
#include "support/stepping_clock.h"

namespace orv::sntp {
namespace {

using test::Answer;

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kStep = 10 * kMs;
// 2026-03-01 12:00:00 UTC
constexpr std::int64_t kStart = std::int64_t{1772366400} * 1000000000;

// Counts up from a seed: known, distinct transmit values.
class CountingRandom final : public RandomSource {
public:
    std::uint64_t Next() override { return ++value_; }

private:
    std::atomic<std::uint64_t> value_{0x1000};
};

class ClientTest : public ::testing::Test {
protected:
    ClientTest() {
        options_.timeout_ms = 300;
        options_.spacing_ms = 0;
    }

    QueryResult Ask(const std::string& server) { return client_.Query(server, options_, cancel_, nullptr); }
    QueryResult Ask() { return Ask(server_.Text()); }
    void Script(std::vector<Answer> answers, std::int64_t offset = 0) {
        test::ServerScript script;
        script.answers = std::move(answers);
        script.offset_nanos = offset;
        server_.SetScript(script);
    }

    std::unique_ptr<Network> network_ = std::make_unique<test::LoopbackNetwork>();
    test::SteppingClock clock_{kStart, kStep};
    CountingRandom random_;
    KissList kisses_;
    SntpClient client_{*network_, clock_, random_, kisses_};
    test::SntpTestServer server_{*network_, clock_};
    QueryOptions options_;
    std::atomic<bool> cancel_{false};
};

TEST_F(ClientTest, KnownOffsetsAndRoundTripExactly) {
    ASSERT_TRUE(server_.Running());
    for (const std::int64_t offset : {std::int64_t{0}, 1234567 * std::int64_t{1000}, -250 * kMs,
                                      -5 * 3600 * 1000 * kMs, 86400 * 1000 * kMs + 1}) {
        SCOPED_TRACE(offset);
        Script({Answer::kGood}, offset);
        const int before = server_.Requests();
        const QueryResult result = Ask();
        ASSERT_TRUE(result.Ok()) << FailureText(result);
        EXPECT_EQ(DurationToNanos(result.best.offset), offset);
        EXPECT_EQ(DurationToNanos(result.best.round_trip), 2 * kStep);
        EXPECT_EQ(result.usable, 4);
        EXPECT_EQ(result.requests, 4);
        EXPECT_EQ(server_.Requests() - before, 4);
        EXPECT_EQ(result.address, server_.Address());
        EXPECT_EQ(result.best.stratum, 2);
    }
}

TEST_F(ClientTest, TheExchangeWithTheSmallestRoundTripIsKept) {
    // The first reply is late: the client gives up on it, and the late
    // reply, arriving during the next wait, echoes an old transmit value and
    // is dropped. Three exchanges remain; the clean ones are exact.
    options_.timeout_ms = 500;
    test::ServerScript script;
    script.answers = {Answer::kLate, Answer::kGood};
    script.offset_nanos = 42 * kMs;
    script.late_ms = 750;
    server_.SetScript(script);
    const QueryResult result = Ask();
    ASSERT_TRUE(result.Ok()) << FailureText(result);
    EXPECT_EQ(result.requests, 4);
    EXPECT_EQ(result.usable, 3);
    EXPECT_EQ(DurationToNanos(result.best.round_trip), 2 * kStep);
    EXPECT_EQ(DurationToNanos(result.best.offset), 42 * kMs);
}

TEST_F(ClientTest, AStatedTurnAroundLongerThanTheExchangeCostsNoAnswer) {
    // The server reads the clock once, at T2, and states T3 = T2 + hold:
    // the client's wait is two steps (20 ms), so the round trip is 20 ms
    // minus the hold. The clock's precision here is 1 ms, apart from its
    // step, so that the floor is seen for what it is. The offset comes out
    // at the server's plus half the hold, whatever the round trip.
    constexpr std::int64_t kPrecision = 1 * kMs;
    const struct {
        const char* what;
        std::int64_t hold;
        std::int64_t round_trip;
    } cases[] = {
        {"shorter than the wait", 5 * kMs, 15 * kMs},
        {"the wait less exactly the precision", 19 * kMs, kPrecision},
        {"the wait less half the precision", 19 * kMs + kMs / 2, kPrecision},
        {"as long as the wait: equal times on both sides", 20 * kMs, kPrecision},
        {"longer than the wait", 50 * kMs, kPrecision},
        {"an hour", 3600 * 1000 * kMs, kPrecision},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::SteppingClock clock(kStart, kStep, kPrecision);
        test::SntpTestServer server(*network_, clock);
        ASSERT_TRUE(server.Running());
        test::ServerScript script;
        script.offset_nanos = -3 * kMs;
        script.stated_hold_nanos = c.hold;
        server.SetScript(script);
        SntpClient client(*network_, clock, random_, kisses_);
        const QueryResult result = client.Query(server.Text(), options_, cancel_, nullptr);
        ASSERT_TRUE(result.Ok()) << FailureText(result);
        EXPECT_EQ(result.requests, 4);
        EXPECT_EQ(result.usable, 4);
        ASSERT_EQ(result.exchanges.size(), 4u);
        for (const Exchange& e : result.exchanges) {
            EXPECT_EQ(DurationToNanos(e.round_trip), c.round_trip);
            EXPECT_EQ(DurationToNanos(e.offset), -3 * kMs + c.hold / 2);
        }
        // Four agreeing answers: enough to set the clock by.
        EXPECT_TRUE(CheckTrust(result.exchanges).Ok());
    }
}

TEST(ClientOnTheSystemClock, EveryAnswerOfAServerStatingAMillisecondTurnAroundIsUsed) {
    // The server answers at once and states a turn-around of 1 ms, more
    // than a loopback exchange takes: measured, most round trips come out
    // below zero. However long the exchanges take on this machine, each is
    // used and none has a round trip below the clock's precision.
    test::LoopbackNetwork network;
    SystemTimeSource clock;
    CountingRandom random;
    KissList kisses;
    test::SntpTestServer server(network, clock);
    ASSERT_TRUE(server.Running());
    test::ServerScript script;
    script.stated_hold_nanos = 1 * kMs;
    server.SetScript(script);
    SntpClient client(network, clock, random, kisses);
    QueryOptions options;
    options.spacing_ms = 0;
    std::atomic<bool> cancel{false};
    const QueryResult result = client.Query(server.Text(), options, cancel, nullptr);
    ASSERT_TRUE(result.Ok()) << FailureText(result);
    EXPECT_EQ(result.requests, 4);
    EXPECT_EQ(result.usable, 4);
    const std::int64_t precision = clock.PrecisionNanos();
    EXPECT_GT(precision, 0);
    for (const Exchange& e : result.exchanges) {
        EXPECT_GE(e.round_trip, std::max<NtpDuration>(DurationFromNanos(precision), 1));
    }
}

TEST_F(ClientTest, ASamplesSettingAsksThatOften) {
    options_.samples = 1;
    Script({Answer::kGood}, 0);
    const QueryResult result = Ask();
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.requests, 1);
    EXPECT_EQ(server_.Requests(), 1);
}

TEST_F(ClientTest, BrokenRepliesAreRejectedWithTheirReason) {
    const struct {
        Answer answer;
        QueryFailure failure;
        const char* reason;  // FaultText of the reply kept
    } cases[] = {
        {Answer::kWrongMode, QueryFailure::kRejected, "неверный режим пакета (5 вместо 4)"},
        {Answer::kWrongOrigin, QueryFailure::kRejected,
         "это ответ не на наш запрос (метка времени запроса не совпадает)"},
        {Answer::kZeroTransmit, QueryFailure::kRejected, "нет времени отправки (нулевая метка)"},
        {Answer::kShort, QueryFailure::kRejected, "слишком короткий пакет (20 байт вместо 48)"},
        {Answer::kGarbage, QueryFailure::kRejected, nullptr},
        {Answer::kUnsynchronized, QueryFailure::kRejected, "часы сервера не синхронизированы"},
        {Answer::kStratum16, QueryFailure::kRejected, "недопустимый слой (stratum 16)"},
        {Answer::kBadVersion, QueryFailure::kRejected, "неизвестная версия протокола (7)"},
        {Answer::kReversed, QueryFailure::kRejected, "время отправки раньше времени приёма"},
        {Answer::kSilent, QueryFailure::kNoAnswer, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Script({c.answer}, 0);
        const int before = server_.Requests();
        const QueryResult result = Ask();
        EXPECT_EQ(result.failure, c.failure);
        // Two failed requests in a row without a usable reply end the query.
        EXPECT_EQ(result.requests, 2);
        EXPECT_EQ(server_.Requests() - before, 2);
        if (c.reason != nullptr) {
            EXPECT_EQ(FaultText(result.rejected), c.reason);
            EXPECT_EQ(FailureText(result),
                      "Ответ сервера " + server_.Text() + " отклонён: " + std::string(c.reason) + ".");
        }
    }
}

TEST_F(ClientTest, GarbageAndForeignPacketsSayWhatCame) {
    Script({Answer::kGarbage}, 0);
    QueryResult result = Ask();
    ASSERT_EQ(result.failure, QueryFailure::kRejected);
    EXPECT_EQ(result.rejected.fault, ReplyFault::kOriginMismatch);
    Script({Answer::kForeign}, 0);
    result = Ask();
    ASSERT_EQ(result.failure, QueryFailure::kRejected);
    EXPECT_EQ(result.rejected.fault, ReplyFault::kForeignSender);
    EXPECT_NE(result.rejected.sender, server_.Address());
    EXPECT_EQ(result.rejected.sender.HostText(), "127.0.0.1");
}

TEST_F(ClientTest, ANoAnswerMessage) {
    Script({Answer::kSilent}, 0);
    const QueryResult result = Ask();
    EXPECT_EQ(FailureText(result), "Сервер " + server_.Text() + " не отвечает.");
}

TEST_F(ClientTest, OneBadReplyAmongGoodOnesCostsOnlyItsSample) {
    Script({Answer::kGood, Answer::kWrongMode, Answer::kSilent, Answer::kGood}, 7 * kMs);
    const QueryResult result = Ask();
    ASSERT_TRUE(result.Ok()) << FailureText(result);
    EXPECT_EQ(result.usable, 2);
    EXPECT_EQ(result.requests, 4);
    EXPECT_EQ(DurationToNanos(result.best.offset), 7 * kMs);
}

TEST_F(ClientTest, AKissOfDeathEndsTheAskingAndTheServerIsNotAskedAgain) {
    for (const char* code : {"RATE", "DENY"}) {
        SCOPED_TRACE(code);
        test::SntpTestServer server(*network_, clock_);
        test::ServerScript script;
        script.answers = {Answer::kKissOfDeath};
        script.kiss_code = code;
        server.SetScript(script);
        QueryResult result = Ask(server.Text());
        ASSERT_EQ(result.failure, QueryFailure::kKissOfDeath);
        EXPECT_EQ(result.kiss_code, code);
        EXPECT_EQ(server.Requests(), 1);
        const std::string message = FailureText(result);
        EXPECT_NE(message.find(std::string("код ") + code + ": " + KissMeaning(code)), std::string::npos) << message;
        // Asked again in this run: the same answer, and no request.
        result = Ask(server.Text());
        EXPECT_EQ(result.failure, QueryFailure::kKissOfDeath);
        EXPECT_EQ(result.kiss_code, code);
        EXPECT_EQ(result.requests, 0);
        EXPECT_EQ(server.Requests(), 1);
        EXPECT_EQ(FailureText(result), message);
    }
    EXPECT_EQ(KissMeaning("RATE"), "слишком частые запросы");
    EXPECT_EQ(KissMeaning("DENY"), "доступ запрещён");
    // Another server is still asked.
    Script({Answer::kGood}, 0);
    EXPECT_TRUE(Ask().Ok());
}

TEST_F(ClientTest, BadNamesAndUnknownHosts) {
    QueryResult result = Ask("   ");
    EXPECT_EQ(result.failure, QueryFailure::kBadServerName);
    EXPECT_EQ(FailureText(result), "Укажите сервер времени, например pool.ntp.org.");
    result = Ask("127.0.0.1:99999");
    EXPECT_EQ(result.failure, QueryFailure::kBadServerName);
    EXPECT_NE(FailureText(result).find("«127.0.0.1:99999»"), std::string::npos);
    // A name that is not found (the tests' network resolves none).
    result = Ask("time.example.invalid");
    EXPECT_EQ(result.failure, QueryFailure::kNotResolved);
    EXPECT_EQ(result.requests, 0);
    EXPECT_EQ(FailureText(result), "Сервер «time.example.invalid» не найден: его имя не удалось разрешить.");
}

TEST_F(ClientTest, ACancelEndsTheWaitSoon) {
    Script({Answer::kSilent}, 0);
    options_.timeout_ms = 60000;  // a wait only the cancel ends
    std::atomic<int> progress_seen{0};
    QueryResult result;
    std::thread query([&] {
        result = client_.Query(server_.Text(), options_, cancel_, [&](const QueryProgress& p) {
            if (p.request > 0) {
                progress_seen = p.request;
            }
        });
    });
    for (int i = 0; i < 500 && server_.Requests() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    cancel_ = true;
    query.join();
    EXPECT_EQ(result.failure, QueryFailure::kCancelled);
    EXPECT_EQ(FailureText(result), "Запрос отменён.");
    EXPECT_EQ(progress_seen.load(), 1);
    EXPECT_EQ(server_.Requests(), 1);
}

TEST_F(ClientTest, ProgressCountsTheRequests) {
    Script({Answer::kGood}, 0);
    std::vector<int> seen;
    const QueryResult result =
        client_.Query(server_.Text(), options_, cancel_, [&](const QueryProgress& p) { seen.push_back(p.request); });
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace orv::sntp
