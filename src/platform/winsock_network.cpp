// The time client's network on Windows: Winsock 2, started for as long as
// a network object lives.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "sntp/network.h"
#include "sntp/sockaddr_convert.h"

namespace orv::sntp {
namespace {

// The receive buffer's size; a longer datagram is delivered cut to this many bytes (see
// WSAEMSGSIZE below).
constexpr std::size_t kMaxDatagram = 2048;

// Owns one bound UDP socket and closes it on destruction. Only OpenUdp makes these.
class WinsockUdpSocket final : public UdpSocket {
public:
    explicit WinsockUdpSocket(SOCKET s) : socket_(s) {}
    ~WinsockUdpSocket() override { closesocket(socket_); }

    // ToSockaddr fills storage and its length from the address. Success means every byte was sent,
    // so a failed or partial sendto both give false.
    bool SendTo(const NetAddress& to, const std::uint8_t* data, std::size_t size) override {
        sockaddr_storage storage;
        int length = 0;
        ToSockaddr(to, storage, length);
        const int sent = sendto(socket_, reinterpret_cast<const char*>(data), static_cast<int>(size), 0,
                                reinterpret_cast<const sockaddr*>(&storage), length);
        return sent == static_cast<int>(size);
    }

    // select bounds the wait so recvfrom does not block. For example, timeout_ms 1500 becomes 1 s
    // and 500 000 µs. A zero or negative timeout leaves wait at zero, a poll that returns at once.
    // Winsock ignores select's first argument.
    ReceiveStatus ReceiveFrom(std::vector<std::uint8_t>& bytes, NetAddress& from, int timeout_ms) override {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket_, &readable);
        timeval wait{};
        if (timeout_ms > 0) {
            wait.tv_sec = timeout_ms / 1000;
            wait.tv_usec = (timeout_ms % 1000) * 1000;
        }
        const int ready = select(0, &readable, nullptr, nullptr, &wait);
        if (ready == 0) {
            return ReceiveStatus::kTimedOut;
        }
        if (ready == SOCKET_ERROR) {
            return ReceiveStatus::kFailed;
        }
        char buffer[kMaxDatagram];
        sockaddr_storage storage;
        int length = sizeof storage;
        const int n = recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&storage), &length);
        if (n == SOCKET_ERROR) {
            bytes.clear();
            const int error = WSAGetLastError();
            // A longer datagram is cut to the buffer; a refusal reported by
            // an earlier send (ICMP port unreachable) means only that no
            // answer comes from there: both leave the wait to go on.
            if (error == WSAEMSGSIZE) {
                // The full buffer is kept and reported as a datagram, cut to kMaxDatagram bytes.
                bytes.assign(buffer, buffer + sizeof buffer);
            } else if (error == WSAECONNRESET || error == WSAEWOULDBLOCK || error == WSAEINTR) {
                return ReceiveStatus::kTimedOut;
            } else {
                return ReceiveStatus::kFailed;
            }
        } else {
            bytes.assign(buffer, buffer + n);
        }
        // A sender address FromSockaddr cannot read becomes an empty NetAddress, but the datagram
        // is still delivered.
        if (!FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), from)) {
            from = NetAddress{};
        }
        return ReceiveStatus::kDatagram;
    }

    // 0 when getsockname or the conversion fails, so 0 also stands for an unknown port.
    std::uint16_t LocalPort() const override {
        sockaddr_storage storage;
        int length = sizeof storage;
        NetAddress local;
        if (getsockname(socket_, reinterpret_cast<sockaddr*>(&storage), &length) != 0 ||
            !FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), local)) {
            return 0;
        }
        return local.port;
    }

private:
    SOCKET socket_;
};

class WinsockNetwork final : public Network {
public:
    // Asks for Winsock 2.2. started_ records whether that worked instead of the constructor
    // throwing; each method checks it, and WSACleanup runs only after a successful startup,
    // keeping the two balanced.
    WinsockNetwork() {
        WSADATA data;
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockNetwork() override {
        if (started_) {
            WSACleanup();
        }
    }

    // AI_NUMERICSERV passes the port as a decimal string, so no service name is looked up.
    // AF_UNSPEC returns both IPv4 and IPv6 addresses. Entries FromSockaddr cannot read are
    // skipped, so an empty list with no error is possible.
    Resolution Resolve(const std::string& host, std::uint16_t port) override {
        Resolution result;
        if (!started_) {
            result.error = "Winsock is not available";
            return result;
        }
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* list = nullptr;
        const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
        if (status != 0) {
            result.error = "getaddrinfo error " + std::to_string(status);
            return result;
        }
        for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
            NetAddress address;
            if (FromSockaddr(a->ai_addr, address)) {
                result.addresses.push_back(address);
            }
        }
        freeaddrinfo(list);
        return result;
    }

    std::unique_ptr<UdpSocket> OpenUdp(const NetAddress& local) override {
        if (!started_) {
            return nullptr;
        }
        // The socket's family follows the local address: kIPv4 gives AF_INET, and anything else
        // gives AF_INET6.
        const SOCKET s = socket(local.family == AddressFamily::kIPv4 ? AF_INET : AF_INET6, SOCK_DGRAM, IPPROTO_UDP);
        if (s == INVALID_SOCKET) {
            return nullptr;
        }
        sockaddr_storage storage;
        int length = 0;
        ToSockaddr(local, storage, length);
        // On failure the socket is closed here, since no object owns it yet. The bound port is
        // what LocalPort later reports.
        if (bind(s, reinterpret_cast<const sockaddr*>(&storage), length) == SOCKET_ERROR) {
            closesocket(s);
            return nullptr;
        }
        return std::make_unique<WinsockUdpSocket>(s);
    }

private:
    bool started_ = false;
};

}  // namespace

// Each network calls WSAStartup on its own. Winsock counts those calls, so several networks may
// live at once.
std::unique_ptr<Network> MakeSystemNetwork() {
    return std::make_unique<WinsockNetwork>();
}

}  // namespace orv::sntp
