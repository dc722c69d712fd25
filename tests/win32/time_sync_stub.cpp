// A stand-in for the time-sync utility in the tests: notes where it was
// started from (its current folder) and how it was asked to show itself in
// "started.txt" beside itself, then ends. A window program, so that its
// start opens no console.
#include <windows.h>

#include <string>

#include "platform/text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    wchar_t self[MAX_PATH];
    std::wstring folder(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    folder.resize(folder.find_last_of(L"\\/") + 1);
    wchar_t current[MAX_PATH];
    const std::wstring current_folder(current, GetCurrentDirectoryW(MAX_PATH, current));

    const std::string text = orv::platform::Narrow(current_folder) + "\n" + std::to_string(show) + "\n";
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
