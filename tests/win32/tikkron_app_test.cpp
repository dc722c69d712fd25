// Tikkron.exe from outside: where the build puts it, and a copy of it in a
// folder of the test's own, started with /server pointing at our SNTP server
// on 127.0.0.1 and driven with messages as a script would (BM_CLICK,
// WM_GETTEXT).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "notes/ini_file.h"
#include "platform/system_time.h"
#include "platform/text.h"
#include "sntp/network.h"
#include "sntp/time_source.h"
#include "support/loopback_network.h"
#include "support/sntp_test_server.h"
#include "support/temp_folder.h"
#include "tikkron/tikkron_form.h"

#include "app/main_form.h"

namespace orv::tikkron {
namespace {

template <class Condition>
bool WaitFor(Condition condition, int timeout_ms = 20000) {
    for (int waited = 0; waited < timeout_ms; waited += 20) {
        if (condition()) {
            return true;
        }
        Sleep(20);
    }
    return condition();
}

std::filesystem::path TestFolder() {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(std::wstring(self, n)).parent_path();
}

std::string TextOf(HWND hwnd) {
    wchar_t buffer[512] = {};
    const auto n = SendMessageW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer));
    return platform::Narrow(std::wstring(buffer, static_cast<std::size_t>(n)));
}

// The window of a process, once it is shown.
struct FindArgs {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindTikkron(HWND hwnd, LPARAM args_ptr) {
    auto* args = reinterpret_cast<FindArgs*>(args_ptr);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    wchar_t cls[64];
    GetClassNameW(hwnd, cls, 64);
    if (process == args->process && std::wstring(cls) == kTikkronClass && IsWindowVisible(hwnd)) {
        args->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// A visible window of the class, of any process; its process id.
struct FindClassArgs {
    const wchar_t* cls;
    HWND found;
};

BOOL CALLBACK FindVisibleOfClass(HWND hwnd, LPARAM args_ptr) {
    auto* args = reinterpret_cast<FindClassArgs*>(args_ptr);
    wchar_t cls[64];
    GetClassNameW(hwnd, cls, 64);
    if (std::wstring(cls) == args->cls && IsWindowVisible(hwnd)) {
        args->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND VisibleWindowOfClass(const wchar_t* cls) {
    FindClassArgs args{cls, nullptr};
    EnumWindows(&FindVisibleOfClass, reinterpret_cast<LPARAM>(&args));
    return args.found;
}

void PressCtrl(WORD key) {
    INPUT inputs[4] = {};
    const WORD keys[4] = {VK_CONTROL, key, key, VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, inputs, sizeof(INPUT));
}

// Ends a process of ours that a test started, and waits for it.
bool CloseAndWait(HWND window, DWORD timeout_ms) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (process == nullptr) {
        return false;
    }
    const bool ended = WaitForSingleObject(process, timeout_ms) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, timeout_ms);
    }
    CloseHandle(process);
    return ended;
}

// A process the test started: ended at the end of the test whatever
// happened, so that no program outlives it.
class StartedProcess {
public:
    explicit StartedProcess(HANDLE process) : process_(process) {}
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;
    ~StartedProcess() {
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 20000);
        }
        CloseHandle(process_);
    }

private:
    HANDLE process_;
};

// Orvanta.exe with the utility below its folder, as the build lays them
// out: "&Tikkron..." is enabled and Ctrl+N starts the utility.
TEST(TikkronProgram, OrvantaFindsItAndStartsItWithCtrlN) {
    test::TempFolder folder;
    std::filesystem::copy_file(TestFolder() / "Orvanta.exe", folder.path() / "Orvanta.exe");
    std::filesystem::create_directory(folder.path() / "Tikkron");
    std::filesystem::copy_file(TestFolder() / "Tikkron" / "Tikkron.exe", folder.path() / "Tikkron" / "Tikkron.exe");
    ASSERT_EQ(VisibleWindowOfClass(kTikkronClass), nullptr) << "a Tikkron window is open already";

    std::wstring command = L"\"" + (folder.path() / "Orvanta.exe").wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(pi.hThread);
    const StartedProcess orvanta(pi.hProcess);
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (main = VisibleWindowOfClass(kMainFormClass)) != nullptr; }, 30000));
    // The item is decided when the window first becomes active. (Wine keeps
    // a menu inside its own process: another process reads no state, -1;
    // then Ctrl+N below is the proof, since a greyed item starts nothing.)
    const HMENU program_menu = GetSubMenu(GetMenu(main), 0);
    const UINT state = GetMenuState(program_menu, kCmdTimeSync, MF_BYCOMMAND);
    if (state != static_cast<UINT>(-1)) {
        EXPECT_TRUE(WaitFor([&] { return (GetMenuState(program_menu, kCmdTimeSync, MF_BYCOMMAND) & MF_GRAYED) == 0; }))
            << "\"&Tikkron...\" stays greyed";
    }

    SetForegroundWindow(main);
    WaitFor([&] { return GetForegroundWindow() == main; }, 3000);
    PressCtrl('N');
    HWND tikkron = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (tikkron = VisibleWindowOfClass(kTikkronClass)) != nullptr; }, 30000))
        << "Ctrl+N started no Tikkron window";
    if (tikkron != nullptr) {
        wchar_t image[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        DWORD pid = 0;
        GetWindowThreadProcessId(tikkron, &pid);
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE | PROCESS_TERMINATE,
                                           FALSE, pid);
        ASSERT_NE(process, nullptr);
        const StartedProcess started(process);
        QueryFullProcessImageNameW(process, 0, image, &size);
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(image),
                                                folder.path() / "Tikkron" / "Tikkron.exe"))
            << platform::Narrow(image);
        EXPECT_TRUE(CloseAndWait(tikkron, 20000));
    }
    EXPECT_TRUE(CloseAndWait(main, 20000));
}

TEST(TikkronProgram, TheBuildPutsItInTheFolderOrvantaLooksIn) {
    const auto folder = TestFolder();
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / "Orvanta.exe"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Tikkron" / "Tikkron.exe"));
}

TEST(TikkronProgram, DrivenFromOutsideItShowsTheServersOffsetAndRemembersTheServer) {
    test::TempFolder folder;
    const auto exe = folder.path() / "Tikkron.exe";
    std::filesystem::copy_file(TestFolder() / "Tikkron" / "Tikkron.exe", exe);

    // The real clock on both sides: the offset found lies within half the
    // round trip of the server's.
    test::LoopbackNetwork loopback;
    sntp::Network* network = &loopback;
    sntp::SystemTimeSource clock;
    test::SntpTestServer server(*network, clock);
    ASSERT_TRUE(server.Running());
    test::ServerScript script;
    script.offset_nanos = std::int64_t{2000} * 1000000;
    server.SetScript(script);

    std::wstring command = L"\"" + exe.wstring() + L"\" /server " + platform::Widen(server.Text());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.path().wstring().c_str(), &si, &pi));
    FindArgs find{pi.dwProcessId, nullptr};
    ASSERT_TRUE(WaitFor([&] {
        EnumWindows(&FindTikkron, reinterpret_cast<LPARAM>(&find));
        return find.found != nullptr;
    }, 30000));
    const HWND form = find.found;
    const HWND group = GetDlgItem(form, kResultGroupId);
    EXPECT_EQ(TextOf(GetDlgItem(form, kServerEditId)), server.Text());
    EXPECT_EQ(TextOf(GetDlgItem(group, kOffsetTextId)), "—");

    SendMessageW(GetDlgItem(form, kCheckButtonId), BM_CLICK, 0, 0);
    const HWND status = GetDlgItem(form, kStatusTextId);
    ASSERT_TRUE(WaitFor([&] { return TextOf(status).rfind("Время получено", 0) == 0; })) << TextOf(status);
    EXPECT_EQ(server.Requests(), 4);
    EXPECT_EQ(TextOf(GetDlgItem(group, kAddressTextId)), server.Text());
    EXPECT_EQ(TextOf(GetDlgItem(group, kOffsetWordsId)), "ваши часы отстают на 2 секунды");
    // "+2000,123 мс" and "0,456 мс (туда и обратно)": read back as numbers.
    const std::string offset = TextOf(GetDlgItem(group, kOffsetTextId));
    const std::string trip = TextOf(GetDlgItem(group, kRoundTripTextId));
    auto millis = [](std::string text) {
        for (char& c : text) {
            c = c == ',' ? '.' : c;
        }
        return std::strtod(text.c_str(), nullptr);
    };
    ASSERT_EQ(offset.front(), '+') << offset;
    EXPECT_LE(std::abs(millis(offset) - 2000.0), millis(trip) / 2 + 0.002) << offset << " " << trip;
    EXPECT_NE(TextOf(GetDlgItem(group, kExactTimeTextId)), "—");

    PostMessageW(form, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // The server is remembered beside the program by an ordinary user's
    // instance; one that can set the clock (Wine gives every program that
    // right) leaves files beside it alone.
    const bool can_set_clock = platform::HoldsClockPrivilege();
    EXPECT_EQ(TIniFile((folder.path() / "Tikkron.ini").native()).GetValue("Tikkron", "Server", ""),
              can_set_clock ? std::string() : server.Text());
    EXPECT_EQ(std::filesystem::exists(folder.path() / "Tikkron.ini"), !can_set_clock);
}

}  // namespace
}  // namespace orv::tikkron
