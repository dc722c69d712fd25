// The shell's functions (shell32.dll), loaded from the system folder on first
// use rather than at start: loading the shell and what it brings along costs
// a good part of a start-up, and the first window needs none of it. Each
// returns the failure its function would (FALSE, an error code, nullptr)
// with ERROR_DLL_NOT_FOUND or ERROR_PROC_NOT_FOUND as the last error when
// the shell or the function cannot be had.
#pragma once

#include <windows.h>
#include <shellapi.h>

namespace orv::platform::shell {

BOOL NotifyIcon(DWORD message, NOTIFYICONDATAW* data);
HINSTANCE Execute(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                  const wchar_t* folder, int show_command);
BOOL ExecuteEx(SHELLEXECUTEINFOW* info);
LPWSTR* CommandLineToArgv(const wchar_t* command_line, int* count);
// SHGetKnownFolderPath; the path it gives is freed with FreeKnownFolderPath
// (CoTaskMemFree, from the COM library the shell has loaded).
HRESULT KnownFolderPath(const GUID& folder, DWORD flags, HANDLE token, PWSTR* path);
void FreeKnownFolderPath(PWSTR path);

// Whether shell32.dll is in the process now (for tests of the late load).
bool Loaded();

}  // namespace orv::platform::shell
