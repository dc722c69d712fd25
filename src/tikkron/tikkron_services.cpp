/*
 * Platform-backed implementations of the services the window uses. They include a clock setter on
 * the system clock, a launcher that restarts the program elevated from its checked file, and the
 * parsing of the /settime and /server arguments. SystemServices owns these objects and stores
 * pointers to them in its Services struct. With a data folder it also points the ini path and file
 * access at that folder, and it moves Tikkron.ini in from beside the program, keeping a message
 * about the move.
 */
#include "tikkron/tikkron_services.h"

#include <cwctype>

#include "platform/files.h"
#include "settings/data_folder_texts.h"
#include "platform/text.h"

namespace orv::tikkron {
namespace {

// Its settings, in the data folder.
constexpr wchar_t kSettingsFileName[] = L"Tikkron.ini";

class SystemClockSetter final : public ClockSetter {
public:
    bool HoldsPrivilege() override { return platform::HoldsClockPrivilege(); }
    platform::SetClockOutcome Set(std::int64_t unix_nanos) override { return platform::SetSystemClock(unix_nanos); }
};

// The elevated start runs the file at the path that was checked, never the
// module's path again (platform::SelfElevation).
class SystemLauncher final : public ElevatedLauncher {
public:
    bool InProtectedFolder() override { return elevation_.Check(); }
    platform::ElevatedStart Start(HWND owner, const std::string& arguments) override {
        return elevation_.Start(owner, arguments);
    }
    bool OpenTimeSettings() override { return platform::OpenSystemTimeSettings(); }

private:
    platform::SelfElevation elevation_{platform::ProgramFile()};
};

// Takes '/' or '-', then compares the rest letter by letter after towlower against name, which
// must be lower case. "/SetTime" matches "settime"; "/settimes" and a bare "settime" do not.
bool IsOption(const wchar_t* arg, const wchar_t* name) {
    if (arg == nullptr || (arg[0] != L'/' && arg[0] != L'-')) {
        return false;
    }
    const wchar_t* a = arg + 1;
    while (*a != L'\0' && *name != L'\0') {
        if (std::towlower(*a) != *name) {
            return false;
        }
        ++a;
        ++name;
    }
    return *a == L'\0' && *name == L'\0';
}

}  // namespace

// argv[0] is skipped. /server consumes the next argument; a trailing /server with no value is
// ignored, a later /server overrides an earlier one, and unknown arguments are passed over.
StartArgs ParseStartArgs(int argc, const wchar_t* const* argv) {
    StartArgs args;
    for (int i = 1; i < argc; ++i) {
        if (IsOption(argv[i], L"settime")) {
            args.set_time = true;
        } else if (IsOption(argv[i], L"server") && i + 1 < argc) {
            args.server = platform::Narrow(argv[++i]);
        }
    }
    return args;
}

std::string SetTimeArguments(const std::string& server) {
    // The command line ParseStartArgs reads back in the elevated instance.
    return "/settime /server " + platform::QuoteArgument(server);
}

SystemServices::SystemServices(const std::optional<platform::DataFolder>& data)
    : network_(sntp::MakeSystemNetwork()),
      setter_(std::make_unique<SystemClockSetter>()),
      launcher_(std::make_unique<SystemLauncher>()) {
    // Every pointer refers to a member of this object and stays valid only while it lives.
    services_.network = network_.get();
    services_.clock = &clock_;
    services_.random = &random_;
    services_.setter = setter_.get();
    services_.launcher = launcher_.get();
    // Without a data folder, ini_path and files stay unset, so UsesSettingsFile is false and no
    // settings are read or written.
    if (!data) {
        return;
    }
    files_ = std::make_unique<platform::DataFolderFiles>(data->folder);
    services_.ini_path = data->File(kSettingsFileName);
    services_.files = files_.get();
    const platform::MoveIn moved = platform::MoveFileIn(*data, kSettingsFileName, *files_);
    // No text for kNothing. kCopied gives the moved-in text, and any other outcome gives the
    // failure text, but move_in_failed_ is set only for kFailed.
    if (moved != platform::MoveIn::kNothing) {
        const FilePath from = data->ProgramFile(kSettingsFileName);
        move_in_failed_ = moved == platform::MoveIn::kFailed;
        move_in_text_ = moved == platform::MoveIn::kCopied
                            ? MovedInText(from, services_.ini_path, kMovedTimeSyncSettings)
                            : MoveInFailedText(from, services_.ini_path, kMovedTimeSyncSettings);
    }
}

SystemServices::~SystemServices() = default;

}  // namespace orv::tikkron
