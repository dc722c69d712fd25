// Symbolic links for tests, to files and to folders. On Windows through
// CreateSymbolicLinkW (unprivileged in developer mode, else it needs the
// right to make links); Wine 8 answers that call with success and makes
// nothing, but follows the links of its Unix file system, so under Wine the
// link is made by the system's own ln, started as Wine starts Unix
// programs, between the Unix paths of both names.
#pragma once

#include <windows.h>

#include <string>

namespace orv::test {

// The Unix path of a Windows path under Wine; empty elsewhere.
inline std::wstring UnixPath(const std::wstring& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const auto unix_name = kernel32 == nullptr ? nullptr
                                               : reinterpret_cast<UnixName>(reinterpret_cast<void*>(
                                                     GetProcAddress(kernel32, "wine_get_unix_file_name")));
    char* name = unix_name != nullptr ? unix_name(path.c_str()) : nullptr;
    std::wstring wide;
    if (name != nullptr) {
        const int n = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
        wide.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
        MultiByteToWideChar(CP_UTF8, 0, name, -1, wide.data(), n);
        HeapFree(GetProcessHeap(), 0, name);
    }
    return wide;
}

// Whether the name is there (or, with false, gone), waiting up to 30 s for
// that: Wine's handle of a Unix process it started does not wait for its end.
inline bool WaitForName(const std::wstring& name, bool there) {
    for (int waited = 0;; waited += 10) {
        if ((GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) == there) {
            return true;
        }
        if (waited >= 30000) {
            return false;
        }
        Sleep(10);
    }
}

// Starts a program of the Unix system under Wine ("/bin/ln", its arguments
// quoted as a command line).
inline bool RunUnixProgram(const std::wstring& program, const std::wstring& arguments) {
    std::wstring command = program + L" " + arguments;
    std::wstring windows_name = L"Z:" + program;
    for (wchar_t& c : windows_name) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(windows_name.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// Whether the link could be made and leads somewhere (the target exists).
inline bool MakeSymbolicLink(const std::wstring& link, const std::wstring& target, bool folder) {
    const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) &&
        GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    const std::wstring unix_target = UnixPath(target);
    const std::wstring unix_link = UnixPath(link);
    if (unix_target.empty() || unix_link.empty()) {
        return false;  // Windows without the right to make links
    }
    return RunUnixProgram(L"/bin/ln", L"-s \"" + unix_target + L"\" \"" + unix_link + L"\"") &&
           WaitForName(link, true);
}

// Takes a link away, not what it leads to (Wine's DeleteFileW takes the
// file a Unix link leads to: there the link goes with the system's rm).
inline bool RemoveSymbolicLink(const std::wstring& link, bool folder) {
    const std::wstring unix_link = UnixPath(link);
    if (!unix_link.empty()) {
        return RunUnixProgram(L"/bin/rm", L"\"" + unix_link + L"\"") && WaitForName(link, false);
    }
    return (folder ? RemoveDirectoryW(link.c_str()) : DeleteFileW(link.c_str())) != FALSE;
}

}  // namespace orv::test
