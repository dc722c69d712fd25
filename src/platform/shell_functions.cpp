/*
 * Wraps shell32 functions and CoTaskMemFree behind plain calls. Each call looks up its function on
 * first use, in a DLL loaded from the system folder by FindSystemFunction. Each returns its usual
 * failure value when that lookup fails.
 */
#include "platform/shell_functions.h"

#include "platform/system_library.h"

namespace orv::platform::shell {
namespace {

constexpr wchar_t kShell[] = L"shell32.dll";

template <class Fn>
Fn Find(const char* name) {
    return FindSystemFunction<Fn>(kShell, name);
}

}  // namespace

BOOL NotifyIcon(DWORD message, NOTIFYICONDATAW* data) {
    // The function-local static is looked up once, on the first call, and kept for the process; a
    // null result is kept too and never retried.
    static const auto fn = Find<BOOL(WINAPI*)(DWORD, NOTIFYICONDATAW*)>("Shell_NotifyIconW");
    return fn != nullptr ? fn(message, data) : FALSE;
}

HINSTANCE Execute(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                  const wchar_t* folder, int show_command) {
    using Fn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    static const auto fn = Find<Fn>("ShellExecuteW");
    // SE_ERR_DLLNOTFOUND is what the shell itself answers for a missing DLL.
    return fn != nullptr ? fn(owner, verb, file, parameters, folder, show_command)
                         : reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_DLLNOTFOUND));
}

BOOL ExecuteEx(SHELLEXECUTEINFOW* info) {
    static const auto fn = Find<BOOL(WINAPI*)(SHELLEXECUTEINFOW*)>("ShellExecuteExW");
    return fn != nullptr ? fn(info) : FALSE;
}

LPWSTR* CommandLineToArgv(const wchar_t* command_line, int* count) {
    static const auto fn = Find<LPWSTR*(WINAPI*)(LPCWSTR, int*)>("CommandLineToArgvW");
    return fn != nullptr ? fn(command_line, count) : nullptr;
}

HRESULT KnownFolderPath(const GUID& folder, DWORD flags, HANDLE token, PWSTR* path) {
    using Fn = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, PWSTR*);
    static const auto fn = Find<Fn>("SHGetKnownFolderPath");
    *path = nullptr;
    return fn != nullptr ? fn(folder, flags, token, path) : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

void FreeKnownFolderPath(PWSTR path) {
    static const auto fn = FindSystemFunction<void(WINAPI*)(void*)>(L"ole32.dll", "CoTaskMemFree");
    if (path != nullptr && fn != nullptr) {
        fn(path);
    }
}

// GetModuleHandleW only asks; it never loads the DLL.
bool Loaded() { return GetModuleHandleW(kShell) != nullptr; }

}  // namespace orv::platform::shell
