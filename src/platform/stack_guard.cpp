// The stack protector's guard value and its failure handlers, linked into
// each program in place of libssp's. libssp fills the guard through
// CryptAcquireContext, which loads the system's cryptographic providers
// (rsaenh, crypt32, bcrypt) at every start to read eight random bytes and
// unloads them again: a few milliseconds of each start-up. The system's
// random generator (RtlGenRandom) gives the same bytes directly; it is taken
// from the system folder at run time (platform/random_bytes.h), never
// imported, since its import would load cryptbase.dll from the program's
// folder before this constructor runs.
//
// With the guard and the handlers defined here, the linker takes nothing of
// libssp but its fortified string functions, whose failures end here too.
#include <windows.h>

#include <cstdint>

#include "platform/random_bytes.h"

namespace {

// STATUS_STACK_BUFFER_OVERRUN: what the system reports for a smashed stack.
constexpr UINT kStackBufferOverrun = 0xC0000409;

[[noreturn]] void EndAtOnce() {
    // No handler, no unwinding, no message: the stack cannot be trusted.
    TerminateProcess(GetCurrentProcess(), kStackBufferOverrun);
    for (;;) {
    }
}

}  // namespace

extern "C" {

// Read at the entry and the exit of every protected function; set once,
// before any of them runs (below). Never zero, even before that.
std::uintptr_t __stack_chk_guard = static_cast<std::uintptr_t>(0x2F8A6C1D5B39E47ULL);

[[noreturn]] void __stack_chk_fail() { EndAtOnce(); }
[[noreturn]] void __stack_chk_fail_local() { EndAtOnce(); }
// A fortified string function found its buffer too small.
[[noreturn]] void __chk_fail() { EndAtOnce(); }

}  // extern "C"

namespace {

// Runs before every other constructor of the program and before main; it
// has no guard of its own, since it changes the value a guard compares. What
// it calls returns before the value changes. The DLL search is not yet
// restricted here: RandomBytes loads only by full path from the system
// folder.
__attribute__((constructor(101), no_stack_protector)) void SetStackGuard() {
    std::uintptr_t value = 0;
    if (!orv::platform::RandomBytes(&value, sizeof value) || value == 0) {
        // No random bytes: what changes from start to start (the time, the
        // counter, the process and thread ids, the stack's place).
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        LARGE_INTEGER counter{};
        QueryPerformanceCounter(&counter);
        value = (static_cast<std::uintptr_t>(now.dwHighDateTime) << 16) ^ now.dwLowDateTime ^
                static_cast<std::uintptr_t>(counter.QuadPart) ^ (GetCurrentProcessId() << 8) ^
                GetCurrentThreadId() ^ reinterpret_cast<std::uintptr_t>(&value);
        value |= 1;
    }
    __stack_chk_guard = value;
}

}  // namespace
