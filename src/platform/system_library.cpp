#include "platform/system_library.h"

#include <string>

#include "platform/program_start.h"

namespace orv::platform {
namespace {

// LoadLibraryExW from the system folder only. Systems without the search
// flags (Windows 7 before KB2533623) refuse them as an invalid parameter;
// there the DLL is named by its full path in the system folder, which is
// not searched either.
HMODULE LoadFromSystemFolder(const wchar_t* name, DWORD flags) {
    if (const HMODULE module = LoadLibraryExW(name, nullptr, flags | LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        return module;
    }
    if (GetLastError() != ERROR_INVALID_PARAMETER) {
        return nullptr;
    }
    const std::wstring folder = SystemFolder();
    if (folder.empty()) {
        return nullptr;
    }
    return LoadLibraryExW((folder + name).c_str(), nullptr, flags);
}

}  // namespace

bool RestrictDllSearch() {
    // kernel32 is in every process: nothing is loaded to find the function.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const auto set_default = kernel32 == nullptr
        ? nullptr
        : reinterpret_cast<SetDefaultDllDirectoriesFn>(
              reinterpret_cast<void*>(GetProcAddress(kernel32, "SetDefaultDllDirectories")));
    const bool restricted = set_default != nullptr && set_default(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
    // Where the above is missing, at least the current folder is not searched.
    SetDllDirectoryW(L"");
    return restricted;
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
    if (const HMODULE loaded = GetModuleHandleW(name)) {
        return loaded;
    }
    return LoadFromSystemFolder(name, 0);
}

FARPROC FindSystemFunction(const wchar_t* dll, const char* name) {
    const HMODULE module = LoadSystemLibrary(dll);
    if (module == nullptr) {
        SetLastError(ERROR_DLL_NOT_FOUND);
        return nullptr;
    }
    const FARPROC fn = GetProcAddress(module, name);
    if (fn == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
    }
    return fn;
}

SystemLibraryData::SystemLibraryData(const wchar_t* name) {
    module_ = GetModuleHandleW(name);
    if (module_ == nullptr) {
        module_ = LoadFromSystemFolder(name, LOAD_LIBRARY_AS_DATAFILE);
        owned_ = module_ != nullptr;
    }
}

SystemLibraryData::~SystemLibraryData() {
    if (owned_) {
        FreeLibrary(module_);
    }
}

}  // namespace orv::platform
