#include "platform/random_bytes.h"

#include <windows.h>

#include <atomic>

namespace orv::platform {
namespace {

using GenRandomFn = BOOLEAN(WINAPI*)(PVOID, ULONG);

// Found once; a race between two first calls finds the same function twice.
// Constant-initialised, so usable from the first constructor.
std::atomic<GenRandomFn> g_gen_random{nullptr};

// A DLL of the system folder by its full path. Its own imports are looked
// for in the system folder too; systems without the search flags (Windows 7
// before KB2533623) refuse them as an invalid parameter and get the plain
// load by full path.
HMODULE LoadByFullPath(const wchar_t* path) {
    if (const HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        return module;
    }
    if (GetLastError() != ERROR_INVALID_PARAMETER) {
        return nullptr;
    }
    return LoadLibraryExW(path, nullptr, 0);
}

// "<system folder>\<name>" into path; false when it does not fit.
bool SystemFilePath(const wchar_t* name, wchar_t (&path)[MAX_PATH + 32]) {
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    UINT at = length;
    if (path[at - 1] != L'\\') {
        path[at++] = L'\\';
    }
    for (const wchar_t* c = name; *c != L'\0'; ++c) {
        if (at + 1 >= MAX_PATH + 32) {
            return false;
        }
        path[at++] = *c;
    }
    path[at] = L'\0';
    return true;
}

GenRandomFn FindGenRandom() {
    wchar_t path[MAX_PATH + 32];
    HMODULE module = nullptr;
    if (!SystemFilePath(L"cryptbase.dll", path)) {
        return nullptr;
    }
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
        module = LoadByFullPath(path);
    } else {
        const DWORD error = GetLastError();
        // Only where the system has no cryptbase.dll: where it has one,
        // advapi32's function is a forwarder to it, which the loader would
        // resolve by searching.
        if ((error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) ||
            !SystemFilePath(L"advapi32.dll", path)) {
            return nullptr;
        }
        module = LoadByFullPath(path);
    }
    if (module == nullptr) {
        return nullptr;
    }
    // Stays loaded for the process's life.
    return reinterpret_cast<GenRandomFn>(reinterpret_cast<void*>(GetProcAddress(module, "SystemFunction036")));
}

}  // namespace

bool RandomBytes(void* buffer, unsigned long size) {
    GenRandomFn fn = g_gen_random.load(std::memory_order_acquire);
    if (fn == nullptr) {
        fn = FindGenRandom();
        if (fn == nullptr) {
            return false;
        }
        g_gen_random.store(fn, std::memory_order_release);
    }
    return fn(buffer, size) != FALSE;
}

}  // namespace orv::platform
