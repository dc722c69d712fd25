// The time client's network on a POSIX system.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sntp/network.h"
#include "sntp/sockaddr_convert.h"

namespace orv::sntp {
namespace {

// Bigger datagrams are cut to this size by recvfrom, as ReceiveFrom's contract allows.
constexpr std::size_t kMaxDatagram = 2048;

class PosixUdpSocket final : public UdpSocket {
public:
    explicit PosixUdpSocket(int fd) : fd_(fd) {}
    // The object owns fd_ from construction and closes it here.
    ~PosixUdpSocket() override { close(fd_); }

    bool SendTo(const NetAddress& to, const std::uint8_t* data, std::size_t size) override {
        sockaddr_storage storage;
        socklen_t length = 0;
        ToSockaddr(to, storage, length);
        ssize_t sent = 0;
        // A send interrupted by a signal is tried again; a short count is reported as a failure.
        do {
            sent = sendto(fd_, data, size, 0, reinterpret_cast<const sockaddr*>(&storage), length);
        } while (sent < 0 && errno == EINTR);
        return sent == static_cast<ssize_t>(size);
    }

    ReceiveStatus ReceiveFrom(std::vector<std::uint8_t>& bytes, NetAddress& from, int timeout_ms) override {
        pollfd p{fd_, POLLIN, 0};
        // A negative timeout becomes 0, a single check without waiting, because poll would treat
        // -1 as waiting forever.
        const int ready = poll(&p, 1, timeout_ms < 0 ? 0 : timeout_ms);
        // A signal during the wait counts as a timeout, not a failure.
        if (ready == 0 || (ready < 0 && errno == EINTR)) {
            return ReceiveStatus::kTimedOut;
        }
        if (ready < 0) {
            return ReceiveStatus::kFailed;
        }
        std::uint8_t buffer[kMaxDatagram];
        sockaddr_storage storage;
        socklen_t length = sizeof storage;
        // length starts at the full storage size, and recvfrom lowers it to the size of the
        // sender's address.
        const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&storage), &length);
        if (n < 0) {
            bytes.clear();
            return errno == EINTR || errno == EAGAIN ? ReceiveStatus::kTimedOut : ReceiveStatus::kFailed;
        }
        bytes.assign(buffer, buffer + n);
        // When the sender's address cannot be converted, the datagram is still returned, with a
        // zero IPv4 sender at port 0.
        if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), from)) {
            from = NetAddress{};
        }
        return ReceiveStatus::kDatagram;
    }

    std::uint16_t LocalPort() const override {
        sockaddr_storage storage;
        socklen_t length = sizeof storage;
        NetAddress local;
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&storage), &length) != 0 ||
            !FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), local)) {
            // Gives 0 both when the socket's name cannot be read and when it cannot be converted.
            return 0;
        }
        return local.port;
    }

private:
    int fd_;
};

class PosixNetwork final : public Network {
public:
    Resolution Resolve(const std::string& host, std::uint16_t port) override {
        Resolution result;
        addrinfo hints{};
        // AF_UNSPEC asks for both IPv4 and IPv6 results; AI_NUMERICSERV fits because the port is
        // always passed as digits.
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* list = nullptr;
        const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
        if (status != 0) {
            // On failure list is never filled in, so there is nothing to free.
            result.error = gai_strerror(status);
            return result;
        }
        for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
            NetAddress address;
            // Entries that FromSockaddr rejects are skipped, so a successful lookup can still give
            // no addresses with an empty error.
            if (FromSockaddr(a->ai_addr, address)) {
                result.addresses.push_back(address);
            }
        }
        freeaddrinfo(list);
        return result;
    }

    std::unique_ptr<UdpSocket> OpenUdp(const NetAddress& local) override {
        const int fd = socket(local.family == AddressFamily::kIPv4 ? AF_INET : AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC,
                              IPPROTO_UDP);
        if (fd < 0) {
            return nullptr;
        }
        sockaddr_storage storage;
        socklen_t length = 0;
        ToSockaddr(local, storage, length);
        // If bind fails, the descriptor is closed here, because no PosixUdpSocket owns it yet.
        if (bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0) {
            close(fd);
            return nullptr;
        }
        return std::make_unique<PosixUdpSocket>(fd);
    }
};

}  // namespace

std::unique_ptr<Network> MakeSystemNetwork() {
    return std::make_unique<PosixNetwork>();
}

}  // namespace orv::sntp
