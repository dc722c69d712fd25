// The system's network as the tests may use it: datagrams as usual, but
// names are never resolved. Only loopback addresses written as numbers are
// passed to the system; any other name or address is "not found" without a
// query leaving the machine.
#pragma once

#include <memory>
#include <string>

#include "sntp/network.h"

namespace orv::test {

class LoopbackNetwork final : public sntp::Network {
public:
    LoopbackNetwork() : system_(sntp::MakeSystemNetwork()) {}

    sntp::Resolution Resolve(const std::string& host, std::uint16_t port) override {
        if (IsLoopbackNumber(host)) {
            return system_->Resolve(host, port);
        }
        sntp::Resolution none;
        none.error = "the tests resolve no names";
        return none;
    }
    std::unique_ptr<sntp::UdpSocket> OpenUdp(const sntp::NetAddress& local) override {
        return system_->OpenUdp(local);
    }

    static bool IsLoopbackNumber(const std::string& host) {
        if (host == "::1") {
            return true;
        }
        if (host.rfind("127.", 0) != 0) {
            return false;
        }
        int dots = 0;
        for (char c : host) {
            if (c == '.') {
                ++dots;
            } else if (c < '0' || c > '9') {
                return false;
            }
        }
        return dots == 3;
    }

private:
    std::unique_ptr<sntp::Network> system_;
};

}  // namespace orv::test
