/*
 * Finds the running executable's path and its folder through GetModuleFileNameW, and tells an
 * existing file from a folder or a missing name by its attributes.
 */
#include "platform/files.h"

#include <windows.h>

#include <vector>

namespace orv::platform {

std::wstring ProgramFile() {
    // Paths can be longer than MAX_PATH: grow until the whole name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return {};
        }
        // A result equal to the buffer size means the name was cut short. The buffer then doubles:
        // 260, 520, 1040 and so on.
        if (n < buffer.size()) {
            return std::wstring(buffer.data(), n);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring ProgramFolder() {
    std::wstring path = ProgramFile();
    const std::size_t separator = path.find_last_of(L"\\/");
    // Keeps the separator: "C:\Apps\orv.exe" gives "C:\Apps\". A path with no separator gives an
    // empty string.
    path.resize(separator == std::wstring::npos ? 0 : separator + 1);
    return path;
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace orv::platform
