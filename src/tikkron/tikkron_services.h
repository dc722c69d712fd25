// What Tikkron's window works with: the network, the clock, randomness, the
// setter of the system clock, the elevated start of itself, and where it
// keeps its settings. The program gives the system's (SystemServices); tests
// give their own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dateengine/file_path.h"
#include "notes/notes_files.h"
#include "platform/data_folder.h"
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

// The way to administrator rights. This program starts itself elevated only
// from a place that only administrators can change; anywhere else (a
// folder of the user's) whatever runs as the user could swap the file or
// plant a DLL beside it and would be elevated with it. There the user is
// offered the system's own date and time settings instead.
class ElevatedLauncher {
public:
    virtual ~ElevatedLauncher() = default;
    // Whether this program's file, its folder and the folders above it can
    // be changed only by administrators.
    virtual bool InProtectedFolder() = 0;
    // Starts this program elevated with the arguments; only called when
    // InProtectedFolder() said so.
    virtual platform::ElevatedStart Start(HWND owner, const std::string& arguments) = 0;
    // Opens the system's date and time settings (a program of the system
    // folder, not elevated: it asks for rights itself); false when it could
    // not be started.
    virtual bool OpenTimeSettings() = 0;
};

struct Services {
    sntp::Network* network = nullptr;
    sntp::TimeSource* clock = nullptr;
    sntp::RandomSource* random = nullptr;
    ClockSetter* setter = nullptr;
    ElevatedLauncher* launcher = nullptr;
    FilePath ini_path;  // Tikkron.ini; never touched by an instance that can set the clock
    NotesFiles* files = nullptr;  // how ini_path is read and written; null: the system's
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
// the privilege check), "runas" of this executable where its folder is
// protected, the system's date and time settings; the settings in
// Tikkron.ini in the data folder: beside the program where its folder takes
// files, else in the user's profile (platform::ChooseDataFolder).
class SystemServices {
public:
    // data: where Tikkron.ini lives (platform::ChooseDataFolder), its file
    // moved in from the program's folder now where data is the profile's.
    // None for an instance that may set the clock, which neither looks for
    // the data folder (that makes a file) nor reads or writes any file of
    // the user's: ini_path stays empty then.
    explicit SystemServices(const std::optional<platform::DataFolder>& data);
    ~SystemServices();
    const Services& Get() const { return services_; }
    // What start found: a Tikkron.ini moved in from the program's folder
    // (or that could not be), as a box's text; empty when nothing was to be
    // moved.
    const std::string& MoveInText() const { return move_in_text_; }
    bool MoveInFailed() const { return move_in_failed_; }

private:
    std::unique_ptr<sntp::Network> network_;
    sntp::SystemTimeSource clock_;
    sntp::SystemRandom random_;
    std::unique_ptr<ClockSetter> setter_;
    std::unique_ptr<ElevatedLauncher> launcher_;
    std::unique_ptr<platform::DataFolderFiles> files_;
    std::string move_in_text_;
    bool move_in_failed_ = false;
    Services services_;
};

}  // namespace orv::tikkron
