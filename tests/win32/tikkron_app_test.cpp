// Tikkron.exe from outside: where the build puts it, and a copy of it in a
// folder of the test's own, started with /server pointing at our SNTP server
// on 127.0.0.1 and driven with messages as a script would (BM_CLICK,
// WM_GETTEXT).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "notes/ini_file.h"
#include "platform/text.h"
#include "sntp/network.h"
#include "sntp/time_source.h"
#include "support/loopback_network.h"
#include "support/sntp_test_server.h"
#include "support/temp_folder.h"
#include "tikkron/tikkron_form.h"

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
    // The server is remembered beside the program.
    EXPECT_EQ(TIniFile(test::Utf8Path(folder.path() / "Tikkron.ini")).GetValue("Tikkron", "Server", ""),
              server.Text());
}

}  // namespace
}  // namespace orv::tikkron
