/*
 * Turns a NetAddress into text and builds the two kinds of address the client makes itself.
 * HostText writes IPv4 as dotted decimal and IPv6 as eight hex groups with one zero run shortened.
 * Text adds the port, putting IPv6 in brackets so its colons stay apart from the port's.
 * IPv4Address fills only the first four bytes; AnyAddress leaves every byte and the port at zero.
 */
#include "sntp/network.h"

#include <cstdio>

namespace orv::sntp {

std::string NetAddress::HostText() const {
    // 64 bytes is more than enough for the longest piece written here: four three-digit numbers
    // with dots, or one hex group.
    char buffer[64];
    if (family == AddressFamily::kIPv4) {
        std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
        return buffer;
    }
    unsigned groups[8];
    for (int i = 0; i < 8; ++i) {
        // Each group is two bytes, high byte first: bytes 0x20 and 0x01 give 0x2001.
        groups[i] = (unsigned{bytes[2 * i]} << 8) | bytes[2 * i + 1];
    }
    // The longest run of two or more zero groups becomes "::" (the first
    // such run when two are equally long).
    int best_start = -1;
    // Starting at 1 means a single zero group never wins, so it is written as "0" rather than
    // "::".
    int best_length = 1;
    for (int i = 0; i < 8;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && groups[j] == 0) {
            ++j;
        }
        // A strict ">" keeps the earlier of equal runs: for 1:0:0:2:0:0:3:4 both runs are two
        // long, so the result is "1::2:0:0:3:4".
        if (j - i > best_length) {
            best_start = i;
            best_length = j - i;
        }
        i = j;
    }
    std::string text;
    for (int i = 0; i < 8; ++i) {
        if (i == best_start) {
            text += "::";
            // The loop's ++i then lands on the first group after the run.
            i += best_length - 1;
            continue;
        }
        // No colon is added at the start or right after "::".
        if (!text.empty() && text.back() != ':') {
            text += ':';
        }
        std::snprintf(buffer, sizeof buffer, "%x", groups[i]);
        text += buffer;
    }
    return text;
}

std::string NetAddress::Text() const {
    const std::string host = HostText();
    const std::string port_text = std::to_string(port);
    return family == AddressFamily::kIPv4 ? host + ":" + port_text : "[" + host + "]:" + port_text;
}

NetAddress IPv4Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port) {
    NetAddress address;
    address.family = AddressFamily::kIPv4;
    address.bytes[0] = a;
    address.bytes[1] = b;
    address.bytes[2] = c;
    address.bytes[3] = d;
    address.port = port;
    return address;
}

NetAddress AnyAddress(AddressFamily family) {
    NetAddress address;
    address.family = family;
    return address;
}

}  // namespace orv::sntp
