// NetAddress to and from the system's socket addresses, for the POSIX and the
// Winsock network alike. Include it after the system's socket headers
// (<netinet/in.h> and <arpa/inet.h>, or <winsock2.h> and <ws2tcpip.h>): the
// two systems share these structures and differ only in the type of an
// address length (socklen_t, int).
#pragma once

#include <cstring>

#include "sntp/network.h"

namespace orv::sntp {

template <typename Length>
inline void ToSockaddr(const NetAddress& address, sockaddr_storage& storage, Length& length) {
    std::memset(&storage, 0, sizeof storage);
    if (address.family == AddressFamily::kIPv4) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(address.port);
        std::memcpy(&in->sin_addr, address.bytes.data(), 4);
        length = static_cast<Length>(sizeof(sockaddr_in));
    } else {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(address.port);
        std::memcpy(&in6->sin6_addr, address.bytes.data(), 16);
        length = static_cast<Length>(sizeof(sockaddr_in6));
    }
}

// False (and an empty address) for a family other than IPv4 and IPv6.
inline bool FromSockaddr(const sockaddr* sa, NetAddress& address) {
    address = NetAddress{};
    if (sa->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
        address.family = AddressFamily::kIPv4;
        std::memcpy(address.bytes.data(), &in->sin_addr, 4);
        address.port = ntohs(in->sin_port);
        return true;
    }
    if (sa->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
        address.family = AddressFamily::kIPv6;
        std::memcpy(address.bytes.data(), &in6->sin6_addr, 16);
        address.port = ntohs(in6->sin6_port);
        return true;
    }
    return false;
}

}  // namespace orv::sntp
