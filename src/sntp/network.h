// The little of the network the time client needs: name resolution and UDP
// datagrams. The client sees only these interfaces, so its tests run without
// any network; each system gives its implementation: POSIX sockets natively
// (network_posix.cpp), Winsock on Windows (platform/winsock_network).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv::sntp {

enum class AddressFamily { kIPv4, kIPv6 };

// An IP address with a UDP port.
struct NetAddress {
    AddressFamily family = AddressFamily::kIPv4;
    std::array<std::uint8_t, 16> bytes{};  // IPv4: the first four
    std::uint16_t port = 0;

    // "192.0.2.1" or "2001:db8::1" (the longest run of zero groups shortened).
    std::string HostText() const;
    // "192.0.2.1:123" or "[2001:db8::1]:123".
    std::string Text() const;

    friend bool operator==(const NetAddress&, const NetAddress&) = default;
};

NetAddress IPv4Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port);
// The wildcard address of a family, port 0: "any address, any port".
NetAddress AnyAddress(AddressFamily family);

struct Resolution {
    std::vector<NetAddress> addresses;  // in the order the resolver gave them
    std::string error;                  // the system's words when there are none
};

enum class ReceiveStatus { kDatagram, kTimedOut, kFailed };

class UdpSocket {
public:
    virtual ~UdpSocket() = default;
    // Sends one datagram; false when the system refused it.
    virtual bool SendTo(const NetAddress& to, const std::uint8_t* data, std::size_t size) = 0;
    // Waits at most timeout_ms for one datagram and gives its bytes (the
    // first 2048 of a longer one) and its sender.
    virtual ReceiveStatus ReceiveFrom(std::vector<std::uint8_t>& bytes, NetAddress& from, int timeout_ms) = 0;
    // The port the socket is bound to.
    virtual std::uint16_t LocalPort() const = 0;
};

class Network {
public:
    virtual ~Network() = default;
    // The addresses of a host name or a numeric address, for UDP to the port.
    virtual Resolution Resolve(const std::string& host, std::uint16_t port) = 0;
    // A UDP socket bound to the local address (port 0: the system picks
    // one); nullptr when none could be made.
    virtual std::unique_ptr<UdpSocket> OpenUdp(const NetAddress& local) = 0;
};

// The system's network: POSIX sockets or Winsock, by the build.
std::unique_ptr<Network> MakeSystemNetwork();

}  // namespace orv::sntp
