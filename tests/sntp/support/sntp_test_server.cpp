#include "support/sntp_test_server.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>

#include "sntp/ntp_packet.h"

namespace orv::test {

using namespace sntp;

SntpTestServer::SntpTestServer(Network& network, TimeSource& clock, ServerScript script)
    : network_(network), clock_(clock), script_(std::move(script)) {
    socket_ = network_.OpenUdp(IPv4Address(127, 0, 0, 1, 0));
    foreign_ = network_.OpenUdp(IPv4Address(127, 0, 0, 1, 0));
    // If either socket fails, Running reports false, Port stays 0 and no thread starts, so the
    // destructor has nothing to join.
    if (socket_ == nullptr || foreign_ == nullptr) {
        socket_.reset();
        return;
    }
    port_ = socket_->LocalPort();
    thread_ = std::thread([this] { Run(); });
}

SntpTestServer::~SntpTestServer() {
    // Run's loop, the late-answer wait and the last step before sending all check this flag, so a
    // reply in progress stops waiting and sends nothing.
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

NetAddress SntpTestServer::Address() const {
    return IPv4Address(127, 0, 0, 1, port_);
}

std::string SntpTestServer::Text() const {
    return "127.0.0.1:" + std::to_string(port_);
}

void SntpTestServer::SetScript(ServerScript script) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_ = std::move(script);
    // Later requests index the new script from its start: after five requests, the sixth (index 5)
    // takes answers[0].
    script_start_ = requests_.load();
}

void SntpTestServer::Run() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::vector<std::uint8_t> request;
    while (!stop_ && std::chrono::steady_clock::now() < end) {
        NetAddress client;
        if (socket_->ReceiveFrom(request, client, 50) != ReceiveStatus::kDatagram) {
            continue;
        }
        const int index = requests_.fetch_add(1);
        Reply(request, client, index);
    }
}

void SntpTestServer::Reply(const std::vector<std::uint8_t>& request, const NetAddress& client, int index) {
    ServerScript script;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        script = script_;
        // A request numbered just before a SetScript that read the higher count would come out at
        // -1; the max turns that into 0.
        index = std::max(0, index - script_start_);
    }
    // Past the end the last answer repeats, so answers {kSilent, kGood} leaves only the first
    // request unanswered.
    const auto answer = script.answers.empty()
                            ? Answer::kGood
                            : script.answers[std::min<std::size_t>(static_cast<std::size_t>(index),
                                                                   script.answers.size() - 1)];
    if (!script.offsets.empty()) {
        script.offset_nanos =
            script.offsets[std::min<std::size_t>(static_cast<std::size_t>(index), script.offsets.size() - 1)];
    }
    // T2 is read before the silent and decode checks, so every request takes one clock reading
    // even when it gets no answer.
    const std::int64_t t2_nanos = clock_.NowUnixNanos() + script.offset_nanos;
    const NtpTimestamp t2 = TimestampFromUnixNanos(t2_nanos);
    if (answer == Answer::kSilent) {
        return;
    }
    const std::optional<NtpPacket> asked = DecodePacket(request.data(), request.size());
    if (!asked) {
        return;
    }
    if (answer == Answer::kLate) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(script.late_ms);
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    NtpPacket reply;
    reply.leap = 0;
    reply.version = asked->version;
    reply.mode = kModeServer;
    reply.stratum = static_cast<std::uint8_t>(script.stratum);
    reply.poll = asked->poll;
    reply.precision = -20;
    reply.reference_id = 0x7F000001;
    reply.root_delay = script.root_delay;
    reply.root_dispersion = script.root_dispersion;
    reply.origin = asked->transmit;
    reply.receive = t2;
    // Sixteen whole seconds before T2: shifting by 32 puts the count in the seconds half of the
    // timestamp.
    reply.reference = t2 - (NtpTimestamp{16} << 32);
    switch (answer) {
    case Answer::kKissOfDeath: {
        reply.stratum = 0;
        std::uint32_t id = 0;
        // Packs up to four characters of kiss_code, the first in the high byte, with zero bytes
        // after a shorter code.
        for (std::size_t i = 0; i < 4; ++i) {
            id = (id << 8) | (i < script.kiss_code.size() ? static_cast<unsigned char>(script.kiss_code[i]) : 0);
        }
        reply.reference_id = id;
        break;
    }
    case Answer::kWrongMode:
        reply.mode = 5;
        break;
    case Answer::kWrongOrigin:
        reply.origin = asked->transmit + 1;
        break;
    case Answer::kUnsynchronized:
        reply.leap = 3;
        break;
    case Answer::kStratum16:
        reply.stratum = 16;
        break;
    case Answer::kBadVersion:
        reply.version = 7;
        break;
    default:
        break;
    }
    // Without stated_hold_nanos the clock is read a second time for T3, at the same offset. With
    // it, T3 is T2 plus the hold and no reading is made.
    reply.transmit = script.stated_hold_nanos
                         ? TimestampFromUnixNanos(t2_nanos + *script.stated_hold_nanos)
                         : TimestampFromUnixNanos(clock_.NowUnixNanos() + script.offset_nanos);
    if (answer == Answer::kZeroTransmit) {
        reply.transmit = 0;
    }
    if (answer == Answer::kReversed) {
        reply.transmit = t2 - (NtpTimestamp{1} << 32);
    }
    const auto bytes = EncodePacket(reply);
    if (stop_) {
        return;
    }
    switch (answer) {
    case Answer::kShort:
        socket_->SendTo(client, bytes.data(), 20);
        break;
    case Answer::kGarbage: {
        // Seeded by the request's index, so the same position gets the same bytes from run to run.
        std::mt19937 random(static_cast<unsigned>(index) + 7);
        std::uint8_t garbage[kNtpPacketSize];
        for (auto& b : garbage) {
            b = static_cast<std::uint8_t>(random());
        }
        socket_->SendTo(client, garbage, sizeof garbage);
        break;
    }
    case Answer::kForeign:
        // Sent from the second socket, so the reply arrives from a port other than the one asked.
        foreign_->SendTo(client, bytes.data(), bytes.size());
        break;
    default:
        socket_->SendTo(client, bytes.data(), bytes.size());
        break;
    }
}

}  // namespace orv::test
