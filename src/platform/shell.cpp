#include "platform/shell.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/text.h"

namespace orv::platform {

bool ShellOpen(const std::string& path) {
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", Widen(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;  // above 32: started
}

}  // namespace orv::platform
