/*
 * Opens a file through the shell's open verb with ProgramFolder as its working folder, and keeps
 * the returned HINSTANCE as ShellResult's integer code.
 */
#include "platform/shell.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/files.h"
#include "platform/shell_functions.h"

namespace orv::platform {

ShellResult ShellOpen(const std::wstring& path, int show_command) {
    const std::wstring folder = ProgramFolder();
    const HINSTANCE result = shell::Execute(nullptr, L"open", path.c_str(), nullptr,
                                            folder.empty() ? nullptr : folder.c_str(), show_command);
    return {reinterpret_cast<std::uintptr_t>(result)};
}

}  // namespace orv::platform
