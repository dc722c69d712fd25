// NetAddress to the system's socket addresses and back: the one conversion
// the POSIX and the Winsock network share, here on the system's own
// structures (natively, and under Wine the Winsock ones).
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "sntp/network.h"
#include "sntp/sockaddr_convert.h"

namespace orv::sntp {
namespace {

#ifdef _WIN32
using SocketLength = int;
#else
using SocketLength = socklen_t;
#endif

// Copies the given bytes into the front of an IPv6 NetAddress and sets the port.
NetAddress IPv6(std::initializer_list<std::uint8_t> bytes, std::uint16_t port) {
    NetAddress address;
    address.family = AddressFamily::kIPv6;
    std::copy(bytes.begin(), bytes.end(), address.bytes.begin());
    address.port = port;
    return address;
}

// Each address, including both any-addresses and the extreme ports, goes into a sockaddr_storage,
// is checked in the system's own structure, then is read back with FromSockaddr.
TEST(SockaddrConvert, BothFamiliesThereAndBack) {
    const NetAddress cases[] = {
        IPv4Address(192, 0, 2, 1, 123),
        IPv4Address(127, 0, 0, 1, 0x1234),
        IPv4Address(255, 254, 253, 252, 65535),
        AnyAddress(AddressFamily::kIPv4),
        IPv6({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 123),
        IPv6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0xABCD),
        IPv6({0xfe, 0x80, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0xff}, 1),
        AnyAddress(AddressFamily::kIPv6),
    };
    for (const NetAddress& address : cases) {
        SCOPED_TRACE(address.Text());
        sockaddr_storage storage;
        std::memset(&storage, 0xAA, sizeof storage);  // what a stack might hold
        SocketLength length = 0;
        ToSockaddr(address, storage, length);
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&storage);
        if (address.family == AddressFamily::kIPv4) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
            EXPECT_EQ(length, static_cast<SocketLength>(sizeof(sockaddr_in)));
            EXPECT_EQ(in->sin_family, AF_INET);
            // The port in network order: high byte first.
            const auto* port = reinterpret_cast<const std::uint8_t*>(&in->sin_port);
            // For port 0x1234 the first byte must be 0x12 and the second 0x34, whatever the
            // machine's own byte order.
            EXPECT_EQ(port[0], address.port >> 8);
            EXPECT_EQ(port[1], address.port & 0xFF);
            EXPECT_EQ(std::memcmp(&in->sin_addr, address.bytes.data(), 4), 0);
            // The padding of sockaddr_in must be cleared, not left holding the fill.
            for (const unsigned char c : in->sin_zero) {
                EXPECT_EQ(c, 0);
            }
        } else {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
            EXPECT_EQ(length, static_cast<SocketLength>(sizeof(sockaddr_in6)));
            EXPECT_EQ(in6->sin6_family, AF_INET6);
            const auto* port = reinterpret_cast<const std::uint8_t*>(&in6->sin6_port);
            EXPECT_EQ(port[0], address.port >> 8);
            EXPECT_EQ(port[1], address.port & 0xFF);
            EXPECT_EQ(std::memcmp(&in6->sin6_addr, address.bytes.data(), 16), 0);
            // NetAddress carries no flow label or scope, so both fields must be zero.
            EXPECT_EQ(in6->sin6_flowinfo, 0u);
            EXPECT_EQ(in6->sin6_scope_id, 0u);
        }
        // Nothing of the old contents is left beyond the address either.
        for (std::size_t i = static_cast<std::size_t>(length); i < sizeof storage; ++i) {
            // The 0xAA fill makes any byte past the returned length that ToSockaddr left unwritten
            // show up here as nonzero.
            ASSERT_EQ(raw[i], 0) << i;
        }

        // Starting from an unrelated address means any field FromSockaddr failed to set would
        // spoil the comparison.
        NetAddress back = IPv4Address(10, 0, 0, 1, 9);
        ASSERT_TRUE(FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), back));
        EXPECT_EQ(back, address);
    }
}

// A family other than IPv4 or IPv6 makes FromSockaddr return false and reset its output to a
// default NetAddress rather than keep the old one.
TEST(SockaddrConvert, OtherFamiliesAreRefusedAndLeaveNoAddress) {
    sockaddr_storage storage;
    std::memset(&storage, 0x11, sizeof storage);
    // Only the family is set; the rest stays filler bytes.
    storage.ss_family = AF_UNSPEC;
    NetAddress address = IPv4Address(192, 0, 2, 1, 123);
    EXPECT_FALSE(FromSockaddr(reinterpret_cast<const sockaddr*>(&storage), address));
    EXPECT_EQ(address, NetAddress{});
}

}  // namespace
}  // namespace orv::sntp
