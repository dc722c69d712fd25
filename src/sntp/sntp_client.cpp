/*
 * Runs one SNTP query. Query parses and resolves the server text, walks the addresses while
 * skipping any on the kiss list, and hands each to AskAddress, which opens one UDP socket and runs
 * the spaced request and reply loop. AskAddress returns either the best exchange or a failure;
 * Query returns at once on success, cancel or network failure, and otherwise keeps the failure
 * with the highest Weight. The KissList is state shared across queries: AskAddress adds an address
 * when it receives a kiss, and Query consults the list before asking. Every wait is on the steady
 * clock in slices of at most kSlice, so cancel is polled between slices.
 */
#include "sntp/sntp_client.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace orv::sntp {
namespace {

using Steady = std::chrono::steady_clock;
constexpr auto kSlice = std::chrono::milliseconds(100);

// Sleeps until the moment in slices; false when cancelled meanwhile.
bool SleepUntil(Steady::time_point until, const std::atomic<bool>& cancel) {
    // Cancel is tested before the deadline, so a cancel that is already set returns false even
    // when the moment has passed.
    while (!cancel.load()) {
        const auto now = Steady::now();
        if (now >= until) {
            return true;
        }
        std::this_thread::sleep_for(std::min<Steady::duration>(until - now, kSlice));
    }
    return false;
}

// How much a failure tells the user: the most telling one of several
// addresses is reported.
int Weight(QueryFailure failure) {
    // Query replaces its kept failure only on a strictly higher weight, so among equal failures
    // the first address's result stands.
    switch (failure) {
    case QueryFailure::kKissOfDeath:
        return 3;
    case QueryFailure::kRejected:
        return 2;
    case QueryFailure::kNoAnswer:
        return 1;
    default:
        return 0;
    }
}

}  // namespace

void KissList::Add(const NetAddress& address, const std::string& code) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Keyed by address text: a second kiss from the same address overwrites the earlier code.
    codes_[address.Text()] = code;
}

std::optional<std::string> KissList::Find(const NetAddress& address) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = codes_.find(address.Text());
    if (it == codes_.end()) {
        return std::nullopt;
    }
    return it->second;
}

SntpClient::SntpClient(Network& network, TimeSource& clock, RandomSource& random, KissList& kisses)
    : network_(network), clock_(clock), random_(random), kisses_(kisses) {}

QueryResult SntpClient::Query(const std::string& server_text, const QueryOptions& options,
                              const std::atomic<bool>& cancel,
                              const std::function<void(const QueryProgress&)>& progress) {
    QueryResult result;
    result.server_text = server_text;
    const std::optional<ServerName> server = ParseServerName(server_text);
    if (!server) {
        result.failure = QueryFailure::kBadServerName;
        return result;
    }
    result.server = *server;
    if (progress) {
        progress(QueryProgress{0, options.samples, {}});
    }
    const Resolution resolution = network_.Resolve(server->host, server->port);
    // Cancel is checked only once Resolve returns, because resolution is one blocking call.
    if (cancel.load()) {
        result.failure = QueryFailure::kCancelled;
        return result;
    }
    if (resolution.addresses.empty()) {
        result.failure = QueryFailure::kNotResolved;
        result.resolve_error = resolution.error;
        return result;
    }

    int requests = 0;
    int asked = 0;
    std::optional<QueryResult> telling;  // the most telling failure so far
    for (const NetAddress& address : resolution.addresses) {
        // A max_addresses below 1 still allows one address; kissed addresses are not counted,
        // because asked grows only after the kiss check.
        if (asked >= std::max(1, options.max_addresses)) {
            break;
        }
        // The address is not asked again; its stored code becomes a kKissOfDeath result with the
        // top weight, 3.
        if (const std::optional<std::string> code = kisses_.Find(address)) {
            // Refused earlier in this run: not asked again.
            QueryResult kissed = result;
            kissed.failure = QueryFailure::kKissOfDeath;
            kissed.address = address;
            kissed.kiss_code = *code;
            if (!telling || Weight(kissed.failure) > Weight(telling->failure)) {
                telling = kissed;
            }
            continue;
        }
        ++asked;
        QueryResult answer = AskAddress(address, options, cancel, progress, requests);
        answer.server_text = result.server_text;
        answer.server = result.server;
        answer.requests = requests;
        // Success, cancel and network failure end the whole query; the remaining addresses are not
        // tried.
        if (answer.failure == QueryFailure::kNone || answer.failure == QueryFailure::kCancelled ||
            answer.failure == QueryFailure::kNetwork) {
            return answer;
        }
        if (!telling || Weight(answer.failure) > Weight(telling->failure)) {
            telling = answer;
        }
    }
    // The loop always runs at least once (asked starts at 0, below a limit of at least 1), and
    // every pass that does not return leaves telling set.
    telling->requests = requests;
    return *telling;
}

QueryResult SntpClient::AskAddress(const NetAddress& address, const QueryOptions& options,
                                   const std::atomic<bool>& cancel,
                                   const std::function<void(const QueryProgress&)>& progress, int& requests) {
    QueryResult result;
    result.address = address;
    // One socket serves every sample to this address, so late replies to earlier requests arrive
    // on it and are dropped by the origin check.
    const std::unique_ptr<UdpSocket> socket = network_.OpenUdp(AnyAddress(address.family));
    if (!socket) {
        result.failure = QueryFailure::kNetwork;
        return result;
    }
    // Read before the first request: a clock measures its precision on
    // first use, which must not fall between T1 and T4.
    const NtpDuration precision = DurationFromNanos(clock_.PrecisionNanos());
    std::vector<Exchange> exchanges;
    std::optional<ReplyCheck> rejected;  // the last reply to a request of ours that failed
    std::optional<ReplyCheck> dropped;   // the last datagram dropped
    int failed_in_row = 0;
    const int samples = std::max(1, options.samples);
    Steady::time_point last_sent{};
    std::vector<std::uint8_t> datagram;
    NtpTimestamp last_transmit = 0;

    for (int i = 0; i < samples; ++i) {
        // Spacing runs from the previous send, not from its reply: with spacing_ms 2000 and a
        // reply after 1.5 s, the sleep is 0.5 s.
        if (i > 0 && !SleepUntil(last_sent + std::chrono::milliseconds(options.spacing_ms), cancel)) {
            result.failure = QueryFailure::kCancelled;
            return result;
        }
        if (cancel.load()) {
            result.failure = QueryFailure::kCancelled;
            return result;
        }
        if (progress) {
            progress(QueryProgress{i + 1, samples, address});
        }
        // A random transmit value: the reply must echo it, which no one who
        // did not see the request can guess; it also tells nothing about
        // our clock.
        NtpTimestamp transmit = 0;
        do {
            transmit = random_.Next();
        } while (transmit == 0 || transmit == last_transmit);
        last_transmit = transmit;
        const auto request = EncodePacket(MakeRequest(transmit));
        // Taken before T1 and before sending, so both the timeout and the next spacing run from
        // the same instant.
        last_sent = Steady::now();
        const NtpTimestamp t1 = TimestampFromUnixNanos(clock_.NowUnixNanos());
        if (!socket->SendTo(address, request.data(), request.size())) {
            result.failure = QueryFailure::kNetwork;
            return result;
        }
        ++requests;

        bool usable = false;
        const auto deadline = last_sent + std::chrono::milliseconds(options.timeout_ms);
        for (;;) {
            const auto now = Steady::now();
            if (now >= deadline) {
                break;
            }
            const auto slice = std::min<Steady::duration>(deadline - now, kSlice);
            // Rounding up keeps a remaining 0.4 ms from truncating to a 0 ms receive.
            const int slice_ms =
                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count());
            NetAddress sender;
            const ReceiveStatus status = socket->ReceiveFrom(datagram, sender, slice_ms);
            // Checked after every receive, so a datagram that arrived together with a cancel is
            // discarded.
            if (cancel.load()) {
                result.failure = QueryFailure::kCancelled;
                return result;
            }
            if (status == ReceiveStatus::kFailed) {
                result.failure = QueryFailure::kNetwork;
                return result;
            }
            if (status == ReceiveStatus::kTimedOut) {
                continue;
            }
            // T4 as soon as a datagram is there, and only then: the clock
            // is read just once on each side of the exchange.
            const NtpTimestamp t4 = TimestampFromUnixNanos(clock_.NowUnixNanos());
            const ReplyCheck check = CheckReply(datagram, sender, address, transmit, t1, t4, precision);
            // Dropped datagrams leave the wait running; only the last one is kept, to explain a
            // failure.
            if (IsDropped(check.fault)) {
                dropped = check;
                continue;
            }
            // A kiss ends this address at once, and any usable exchanges already made with it are
            // discarded.
            if (check.fault == ReplyFault::kKissOfDeath) {
                kisses_.Add(address, check.kiss_code);
                result.failure = QueryFailure::kKissOfDeath;
                result.kiss_code = check.kiss_code;
                result.rejected = check;
                return result;
            }
            if (check.fault == ReplyFault::kNone) {
                exchanges.push_back(check.exchange);
                usable = true;
            } else {
                rejected = check;
            }
            // Any reply that passed the drop checks ends the wait for this request, whether it was
            // usable or not.
            break;
        }
        // With give_up_after 2, two unusable requests in a row end the address; once any exchange
        // succeeds, the loop never stops early.
        failed_in_row = usable ? 0 : failed_in_row + 1;
        if (exchanges.empty() && failed_in_row >= std::max(1, options.give_up_after)) {
            break;
        }
    }

    if (const Exchange* best = BestExchange(exchanges)) {
        result.best = *best;
        result.usable = static_cast<int>(exchanges.size());
        result.exchanges = std::move(exchanges);
        return result;
    }
    // A rejected reply is preferred as the reason, but dropped datagrams alone also count as
    // kRejected.
    if (rejected || dropped) {
        result.failure = QueryFailure::kRejected;
        result.rejected = rejected ? *rejected : *dropped;
        return result;
    }
    result.failure = QueryFailure::kNoAnswer;
    return result;
}

}  // namespace orv::sntp
