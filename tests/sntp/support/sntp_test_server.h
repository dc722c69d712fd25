// Our own SNTP server for the tests: it answers on 127.0.0.1, on a port the
// system picks, each request as the test scripts it (a good answer with a
// known offset, silence, a late answer, a kiss-o'-death, broken replies...).
// It runs in a thread of its own, only while the object lives, and never
// longer than a minute.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sntp/network.h"
#include "sntp/time_source.h"

namespace orv::test {

enum class Answer {
    kGood,
    kSilent,          // no answer at all
    kLate,            // a good answer, late_ms after the request
    kKissOfDeath,     // stratum 0 with the kiss code
    kWrongMode,       // mode 5 (broadcast)
    kWrongOrigin,     // origin timestamp off by one
    kZeroTransmit,
    kShort,           // the first 20 bytes of a good answer
    kGarbage,         // 48 random bytes
    kForeign,         // a good answer from another port
    kUnsynchronized,  // leap indicator 3
    kStratum16,
    kBadVersion,      // version 7
    kReversed,        // transmit time a second before receive time
};

struct ServerScript {
    // One answer per request from the moment the script is set, in order;
    // the last one answers all the rest.
    std::vector<Answer> answers{Answer::kGood};
    std::int64_t offset_nanos = 0;  // the server's clock minus the shared clock
    // When not empty: the offset of each request in turn instead (the last
    // one for all the rest), for answers that disagree.
    std::vector<std::int64_t> offsets;
    // The server's stated root delay and dispersion, in the packet's short
    // format (1 s = 65536).
    std::uint32_t root_delay = 0;
    std::uint32_t root_dispersion = 0;
    int stratum = 2;
    std::string kiss_code = "RATE";
    int late_ms = 0;
    // When set: the turn-around the server states, T3 = T2 + this, with the
    // clock read once (at T2) instead of again for T3. Longer than the
    // client's whole wait, it makes a round trip below zero.
    std::optional<std::int64_t> stated_hold_nanos;
};

class SntpTestServer {
public:
    SntpTestServer(sntp::Network& network, sntp::TimeSource& clock, ServerScript script = {});
    ~SntpTestServer();
    SntpTestServer(const SntpTestServer&) = delete;
    SntpTestServer& operator=(const SntpTestServer&) = delete;

    bool Running() const { return socket_ != nullptr; }
    std::uint16_t Port() const { return port_; }
    sntp::NetAddress Address() const;
    // "127.0.0.1:<port>", as the server field takes it.
    std::string Text() const;

    void SetScript(ServerScript script);
    // Requests received so far.
    int Requests() const { return requests_.load(); }

private:
    void Run();
    void Reply(const std::vector<std::uint8_t>& request, const sntp::NetAddress& client, int index);

    sntp::Network& network_;
    sntp::TimeSource& clock_;
    std::mutex mutex_;
    ServerScript script_;
    std::unique_ptr<sntp::UdpSocket> socket_;
    std::unique_ptr<sntp::UdpSocket> foreign_;
    std::uint16_t port_ = 0;
    std::atomic<int> requests_{0};
    int script_start_ = 0;  // requests_ when the script was set
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace orv::test
