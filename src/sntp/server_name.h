// The server field's text: "host", "host:port", "[IPv6]:port" or a bare
// IPv6 address (which has colons of its own and so takes no port).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orv::sntp {

inline constexpr std::uint16_t kNtpPort = 123;

struct ServerName {
    std::string host;
    std::uint16_t port = kNtpPort;

    friend bool operator==(const ServerName&, const ServerName&) = default;
};

// Blanks around the text are dropped. nullopt for an empty host, blanks or
// control characters inside it, a port that is not a number from 1 to 65535,
// or brackets that do not close.
std::optional<ServerName> ParseServerName(const std::string& text);

// The text that ParseServerName reads back as the same server: the host
// alone for the NTP port.
std::string ServerNameText(const ServerName& server);

}  // namespace orv::sntp
