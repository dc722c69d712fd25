#include "platform/random_bytes.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "platform/program_start.h"
#include "platform/system_library.h"

namespace orv::platform {
namespace {

using GenRandomFn = BOOLEAN(WINAPI*)(PVOID, ULONG);

// Found once; a race between two first calls finds the same function twice.
// Constant-initialised, so usable from the first constructor.
std::atomic<GenRandomFn> g_gen_random{nullptr};

GenRandomFn FindGenRandom() {
    if (const auto fn = FindSystemFunction<GenRandomFn>(L"cryptbase.dll", "SystemFunction036")) {
        return fn;
    }
    // Only where the system folder has no cryptbase.dll: where it has one,
    // advapi32's function is a forwarder to it, which the loader would
    // resolve by searching.
    const std::wstring folder = SystemFolder();
    if (folder.empty() || GetFileAttributesW((folder + L"cryptbase.dll").c_str()) != INVALID_FILE_ATTRIBUTES ||
        (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND)) {
        return nullptr;
    }
    return FindSystemFunction<GenRandomFn>(L"advapi32.dll", "SystemFunction036");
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
