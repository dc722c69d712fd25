/*
 * Parses the server field's text into a host and a port, and prints a ServerName back as text.
 * ParseServerName trims blanks, then takes one of three paths: a bracketed host with an optional
 * ":port", a text with exactly one colon split into host and port, or the whole text as the host.
 * ServerNameText reverses this, adding brackets only when a port must follow a host that has
 * colons.
 */
#include "sntp/server_name.h"

namespace orv::sntp {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::optional<std::uint16_t> ParsePort(const std::string& text) {
    // At most five digits keeps value far below the unsigned limit before the range check:
    // "123456" is refused here, while "99999" parses and is refused below; leading zeros pass, so
    // "00123" is port 123.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

bool IsHostText(const std::string& host) {
    if (host.empty()) {
        return false;
    }
    for (char c : host) {
        const auto u = static_cast<unsigned char>(c);
        // Refuses space, control bytes, DEL, brackets and slash; bytes 0x80 and above pass, so
        // non-ASCII names reach the resolver unchanged.
        if (u <= 0x20 || u == 0x7F || c == '[' || c == ']' || c == '/') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<ServerName> ParseServerName(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    const std::string s = text.substr(begin, end - begin);
    ServerName server;
    // "[::1]:8123" gives host "::1" and port 8123; "[::1]" keeps the default port 123.
    if (!s.empty() && s.front() == '[') {
        const std::size_t close = s.find(']');
        if (close == std::string::npos) {
            return std::nullopt;
        }
        server.host = s.substr(1, close - 1);
        const std::string rest = s.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return std::nullopt;
            }
            const auto port = ParsePort(rest.substr(1));
            if (!port) {
                return std::nullopt;
            }
            server.port = *port;
        }
        // A bracketed host must contain a colon, so "[example.org]" is refused; "[]" fails the
        // emptiness check in IsHostText.
        if (server.host.find(':') == std::string::npos || !IsHostText(server.host)) {
            return std::nullopt;
        }
        return server;
    }
    const std::size_t colon = s.find(':');
    // Exactly one colon: "pool:4123" splits into host and port, while "fe80::1" has several and
    // becomes the host whole, taking no port.
    if (colon != std::string::npos && s.find(':', colon + 1) == std::string::npos) {
        const auto port = ParsePort(s.substr(colon + 1));
        if (!port) {
            return std::nullopt;
        }
        server.host = s.substr(0, colon);
        server.port = *port;
    } else {
        server.host = s;  // a name, or an IPv6 address without a port
    }
    if (!IsHostText(server.host)) {
        return std::nullopt;
    }
    return server;
}

std::string ServerNameText(const ServerName& server) {
    const bool ipv6 = server.host.find(':') != std::string::npos;
    // The NTP port is omitted even for an IPv6 host, since its bare form parses back with port
    // 123.
    if (server.port == kNtpPort) {
        return server.host;
    }
    return (ipv6 ? "[" + server.host + "]" : server.host) + ":" + std::to_string(server.port);
}

}  // namespace orv::sntp
