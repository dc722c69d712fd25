// The programs' own stack guard: set from the system's random generator
// before main, different at each start, and a smashed stack or a fortified
// copy past its buffer ends the process at once with the system's status
// for it. And their own terminate handler: an exception nothing catches
// ends the process by abort(), without the verbose handler's report.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

std::wstring SelfPath() {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::wstring(self, n);
}

// Runs this program again with the argument; its exit code, and what it
// printed on its standard output.
DWORD RunSelf(const std::wstring& argument, std::string* output = nullptr) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) return 0xFFFFFFFF;
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    si.hStdError = write;
    PROCESS_INFORMATION pi{};
    std::wstring command = L"\"" + SelfPath() + L"\" " + argument;
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(write);
    if (!started) {
        CloseHandle(read);
        return 0xFFFFFFFF;
    }
    std::string text;
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(read);
    WaitForSingleObject(pi.hProcess, 30000);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (output != nullptr) *output = text;
    return code;
}

// Writes past a local array, as an overflow would; the guard behind it is
// overwritten and the return checks it.
__attribute__((noinline)) void Smash(const char* text, std::size_t length) {
    char small[8];
    volatile char* to = small;
    for (std::size_t i = 0; i < length; ++i) to[i] = text[i];
    std::printf("%c", small[0]);
}

constexpr DWORD kStackBufferOverrun = 0xC0000409;

TEST(StackGuard, IsRandomAndEndsASmashedStackOrAnOverlongFortifiedCopy) {
    EXPECT_NE(__stack_chk_guard, 0u);
    EXPECT_NE(__stack_chk_guard, static_cast<std::uintptr_t>(0x2F8A6C1D5B39E47ULL)) << "never set";
    std::string first, second;
    ASSERT_EQ(RunSelf(L"--print-guard", &first), 0u);
    ASSERT_EQ(RunSelf(L"--print-guard", &second), 0u);
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, second) << "the same guard in two starts";

    EXPECT_EQ(RunSelf(L"--smash"), kStackBufferOverrun);
    EXPECT_EQ(RunSelf(L"--overlong-copy"), kStackBufferOverrun);
}

TEST(TerminateHandler, AnUncaughtExceptionAbortsWithoutAReport) {
    std::string output;
    EXPECT_EQ(RunSelf(L"--throw", &output), 3u) << "abort()'s exit code";
    EXPECT_EQ(output.find("terminate called"), std::string::npos) << output;
    EXPECT_EQ(output.find("uncaught"), std::string::npos) << output;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--throw") == 0) {
        throw std::runtime_error("uncaught");
    }
    if (argc == 2 && std::strcmp(argv[1], "--print-guard") == 0) {
        std::printf("%llx", static_cast<unsigned long long>(__stack_chk_guard));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--smash") == 0) {
        const std::string text(64, 'x');
        Smash(text.data(), text.size());
        return 1;  // not reached
    }
    if (argc == 2 && std::strcmp(argv[1], "--overlong-copy") == 0) {
        char small[8];
        const std::string text(64, 'y');
        // Past the buffer the compiler knows the size of: __memcpy_chk fails.
        std::memcpy(small, text.data(), text.size() - static_cast<std::size_t>(argc - 2));
        std::printf("%c", small[0]);
        return 1;  // not reached
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
