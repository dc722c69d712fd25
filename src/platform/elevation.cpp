#include "platform/elevation.h"

#include <shellapi.h>

#include "platform/program_start.h"
#include "platform/shell_functions.h"
#include "platform/text.h"

namespace orv::platform {

ElevatedStart StartElevated(HWND owner, const std::wstring& path, const std::string& arguments) {
    const std::wstring& file = path;
    const std::wstring parameters = Widen(arguments);
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    ElevatedStart start;
    if (shell::ExecuteEx(&info)) {
        start.status = ElevatedStartStatus::kStarted;
        start.process = info.hProcess;
        return start;
    }
    start.error = GetLastError();
    start.status = start.error == ERROR_CANCELLED ? ElevatedStartStatus::kCancelled : ElevatedStartStatus::kFailed;
    return start;
}

bool OpenSystemTimeSettings() {
    const std::wstring folder = SystemFolder();
    if (folder.empty()) {
        return false;
    }
    const std::wstring program = folder + L"control.exe";
    std::wstring command_line = L"\"" + program + L"\" timedate.cpl";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::string QuoteArgument(const std::string& argument) {
    // Only '"' and '\\' are treated, both ASCII: the same in either form.
    return Narrow(QuoteArgument(Widen(argument)));
}

}  // namespace orv::platform
