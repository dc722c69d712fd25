#include "platform/random_bytes.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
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

std::wstring RandomHex() {
    std::uint64_t value = 0;
    if (!RandomBytes(&value, sizeof value)) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        value = static_cast<std::uint64_t>(now.QuadPart) * 0x9E3779B97F4A7C15ull;
    }
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring hex(16, L'0');
    for (int i = 0; i < 16; ++i) {
        hex[static_cast<std::size_t>(i)] = kDigits[(value >> (60 - 4 * i)) & 0xF];
    }
    return hex;
}

}  // namespace orv::platform
