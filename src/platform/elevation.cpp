#include "platform/elevation.h"

#include <shellapi.h>

#include "platform/text.h"

namespace orv::platform {

ElevatedStart StartElevated(HWND owner, const std::string& path, const std::string& arguments) {
    const std::wstring file = Widen(path);
    const std::wstring parameters = Widen(arguments);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    ElevatedStart start;
    if (ShellExecuteExW(&info)) {
        start.status = ElevatedStartStatus::kStarted;
        start.process = info.hProcess;
        return start;
    }
    start.error = GetLastError();
    start.status = start.error == ERROR_CANCELLED ? ElevatedStartStatus::kCancelled : ElevatedStartStatus::kFailed;
    return start;
}

std::string QuoteArgument(const std::string& argument) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

}  // namespace orv::platform
