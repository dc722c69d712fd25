// Starts Orvanta.exe from this test's folder and checks its windows from
// outside, as a user's tools would see them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring ProgramPath() {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    path.resize(path.find_last_of(L"\\/") + 1);
    return path + L"Orvanta.exe";
}

// A started Orvanta process, ended on destruction if still running.
class RunningProgram {
public:
    RunningProgram() {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring command = L"\"" + ProgramPath() + L"\"";
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                                  &pi_) != FALSE;
    }
    ~RunningProgram() {
        if (started_) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(pi_.hProcess, 1);
            }
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
    }
    bool Started() const { return started_; }
    HANDLE Process() const { return pi_.hProcess; }
    DWORD Id() const { return pi_.dwProcessId; }

    // The main window, once the program has shown it.
    HWND WaitForMainWindow(DWORD timeout_ms = 30000) const {
        for (DWORD waited = 0; waited < timeout_ms; waited += 50) {
            const HWND hwnd = FindWindowW(L"TMainForm", L"Orvanta v1.9");
            if (hwnd != nullptr && IsWindowVisible(hwnd)) {
                return hwnd;
            }
            Sleep(50);
        }
        return nullptr;
    }

private:
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

TEST(Program, ShowsMainWindowAndEndsWithExitCodeZeroWhenClosed) {
    RunningProgram program;
    ASSERT_TRUE(program.Started()) << "CreateProcess failed: " << GetLastError();
    const HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "no visible TMainForm window titled Orvanta v1.9";

    DWORD owner_process = 0;
    GetWindowThreadProcessId(main, &owner_process);
    EXPECT_EQ(owner_process, program.Id());

    RECT client{};
    GetClientRect(main, &client);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(client.right, MulDiv(530, dpi, 96));
    EXPECT_EQ(client.bottom, MulDiv(203, dpi, 96));

    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(program.Process(), 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(program.Process(), &code);
    EXPECT_EQ(code, 0u);
}

}  // namespace
