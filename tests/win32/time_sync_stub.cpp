// A stand-in for the time-sync utility in the tests, and for any program
// started directly: notes where it was started from (its current folder),
// how it was asked to show itself and, when it was given one, its first
// argument as CommandLineToArgvW reads it, one a line in "started.txt"
// beside itself, then ends. A window program, so that its start opens no
// console.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    wchar_t self[MAX_PATH];
    std::wstring folder(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    folder.resize(folder.find_last_of(L"\\/") + 1);
    wchar_t current[MAX_PATH];
    const std::wstring current_folder(current, GetCurrentDirectoryW(MAX_PATH, current));

    std::string text = orv::platform::Narrow(current_folder) + "\n" + std::to_string(show) + "\n";
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments != nullptr) {
        if (count > 1) {
            text += orv::platform::Narrow(arguments[1]) + "\n";
        }
        LocalFree(arguments);
    }
    // Written whole under another name first: a reader never sees half of it.
    const std::wstring part = folder + L"started.part";
    const HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE;
    CloseHandle(file);
    return ok && MoveFileExW(part.c_str(), (folder + L"started.txt").c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
