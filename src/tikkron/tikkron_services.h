// What Tikkron's window works with: the network, the clock, randomness, the
// setter of the system clock, the elevated start of itself, and where it
// keeps its settings. The program gives the system's (SystemServices); tests
// give their own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/elevation.h"
#include "platform/system_time.h"
#include "sntp/network.h"
#include "sntp/sntp_client.h"
#include "sntp/time_source.h"

namespace orv::tikkron {

class ClockSetter {
public:
    virtual ~ClockSetter() = default;
    // Whether setting the clock can work at all; false: ask for rights first.
    virtual bool HoldsPrivilege() = 0;
    virtual platform::SetClockOutcome Set(std::int64_t unix_nanos) = 0;
};

class ElevatedLauncher {
public:
    virtual ~ElevatedLauncher() = default;
    // Starts this program elevated with the arguments.
    virtual platform::ElevatedStart Start(HWND owner, const std::string& arguments) = 0;
};

struct Services {
    sntp::Network* network = nullptr;
    sntp::TimeSource* clock = nullptr;
    sntp::RandomSource* random = nullptr;
    ClockSetter* setter = nullptr;
    ElevatedLauncher* launcher = nullptr;
    std::string ini_path;  // Tikkron.ini
    sntp::QueryOptions options;
};

// How the program was started.
struct StartArgs {
    std::string server;     // /server <name>: the field's text instead of the remembered one
    bool set_time = false;  // /settime: ask the server afresh, set the clock, report and end
};

// Reads "/server <name>" and "/settime" (also with '-', any letter case);
// other arguments are ignored.
StartArgs ParseStartArgs(int argc, const wchar_t* const* argv);
// The arguments of the elevated start that sets the time from this server.
std::string SetTimeArguments(const std::string& server);

// The system's services: Winsock, the system clock, the real setter (with
// the privilege check) and "runas" of this executable; the settings in
// Tikkron.ini beside it.
class SystemServices {
public:
    SystemServices();
    ~SystemServices();
    const Services& Get() const { return services_; }

private:
    std::unique_ptr<sntp::Network> network_;
    sntp::SystemTimeSource clock_;
    sntp::SystemRandom random_;
    std::unique_ptr<ClockSetter> setter_;
    std::unique_ptr<ElevatedLauncher> launcher_;
    Services services_;
};

}  // namespace orv::tikkron
