// DLLs come from the system folder only. A copy of the program (Orvanta.exe,
// history.txt, Tikkron\Tikkron.exe) in a fresh folder gets decoy DLLs under
// the names of system DLLs beside both programs and in the folder it is
// started from; a decoy that is loaded leaves "<name>.loaded" beside itself
// (decoy_dll.c). The programs are started and driven through what loads
// DLLs at run time (the main window shown and activated with its dark title
// bar and menus, the calendars with the system's word for "today", the
// about box, Tikkron started with Ctrl+N and shown), closed, and no decoy
// may have been loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text.h"
#include "support/gui_input.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// System DLLs that the programs load at run time, that the system's DLLs
// load late on their behalf, that a KnownDLL's forwarders lead to (advapi32's
// RtlGenRandom to cryptbase, its Crypt* functions to cryptsp), or that are
// commonly planted beside programs. Wine has no cryptbase.dll or
// bcryptprimitives.dll: a decoy of theirs shows a load by name here, and
// tools/check-imports.py (test imports) checks the import tables, which
// Wine binds to its own DLLs whatever lies beside the program.
constexpr const wchar_t* kDecoyNames[] = {
    L"dwmapi.dll",    L"comctl32.dll",  L"uxtheme.dll",          L"version.dll",  L"shell32.dll",
    L"ws2_32.dll",    L"bcrypt.dll",    L"advapi32.dll",         L"winmm.dll",    L"imm32.dll",
    L"msimg32.dll",   L"dbghelp.dll",   L"propsys.dll",          L"comdlg32.dll", L"rsaenh.dll",
    L"crypt32.dll",   L"cryptbase.dll", L"bcryptprimitives.dll", L"cryptsp.dll",  L"sspicli.dll",
    L"msasn1.dll",    L"userenv.dll",   L"profapi.dll",          L"wintrust.dll", L"iphlpapi.dll",
};
constexpr wchar_t kMarkerSuffix[] = L".loaded";

fs::path TestFolder() {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(std::wstring(self, n)).parent_path();
}

void PlantDecoys(const fs::path& folder) {
    for (const wchar_t* name : kDecoyNames) {
        fs::copy_file(TestFolder() / L"decoy.dll", folder / name, fs::copy_options::overwrite_existing);
    }
}

// The markers any decoy left in the folders, by their paths.
std::vector<std::string> Markers(const std::vector<fs::path>& folders) {
    std::vector<std::string> found;
    for (const fs::path& folder : folders) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.path().wstring().ends_with(kMarkerSuffix)) {
                found.push_back(orv::platform::Narrow(entry.path().wstring()));
            }
        }
    }
    return found;
}

DWORD ProcessOfWindow(HWND hwnd) {
    DWORD id = 0;
    GetWindowThreadProcessId(hwnd, &id);
    return id;
}

// A visible top-level window of the class and of the process (any, for 0).
struct WindowSearch {
    const wchar_t* cls;
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindTopWindow(HWND hwnd, LPARAM l) {
    auto* search = reinterpret_cast<WindowSearch*>(l);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (IsWindowVisible(hwnd) && std::wstring(cls) == search->cls &&
        (search->process == 0 || ProcessOfWindow(hwnd) == search->process)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForWindow(const wchar_t* cls, DWORD process, int timeout_ms = 30000) {
    WindowSearch search{cls, process, nullptr};
    orv::test::PumpUntil([&] {
        EnumWindows(&FindTopWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    }, timeout_ms);
    return search.found;
}

// A program started by the test in a given current folder; ended on
// destruction if it still runs.
class StartedProgram {
public:
    StartedProgram(const fs::path& program, const fs::path& current_folder) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring command = L"\"" + program.wstring() + L"\"";
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  current_folder.c_str(), &si, &pi_) != FALSE;
    }
    ~StartedProgram() {
        if (!started_) {
            return;
        }
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(pi_.hProcess, 1);
            WaitForSingleObject(pi_.hProcess, 5000);
        }
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Started() const { return started_; }
    DWORD Id() const { return pi_.dwProcessId; }

    // Closes the window and waits for the process to end; its exit code, or
    // -1 when it did not end in time.
    long CloseAndWait(HWND window) const {
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi_.hProcess, 30000) != WAIT_OBJECT_0) {
            return -1;
        }
        DWORD code = 1;
        GetExitCodeProcess(pi_.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

// A process found by its window, closed and waited for (killed if need be).
bool CloseProcessOfWindow(HWND window) {
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, ProcessOfWindow(window));
    if (process == nullptr) {
        return false;
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    const bool ended = WaitForSingleObject(process, 30000) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
    }
    CloseHandle(process);
    return ended;
}

// Opens the menu bar's first menu with the keyboard (drawn by the program,
// dark) and closes it again.
void OpenAndCloseFirstMenu() {
    orv::test::PressKey(VK_MENU);
    orv::test::PressKey(VK_DOWN);
    EXPECT_TRUE(orv::test::PumpUntil([] { return orv::test::ShownPopupMenu() != nullptr; }, 10000))
        << "no menu opened";
    orv::test::PressKey(VK_ESCAPE);
    orv::test::PressKey(VK_ESCAPE);
    orv::test::PumpUntil([] { return orv::test::ShownPopupMenu() == nullptr; }, 5000);
}

class DllSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(program_ / L"Tikkron");
        fs::create_directories(elsewhere_);
        for (const wchar_t* file : {L"Orvanta.exe", L"history.txt", L"Tikkron\\Tikkron.exe"}) {
            fs::copy_file(TestFolder() / file, program_ / file);
        }
        for (const fs::path& folder : Folders()) {
            PlantDecoys(folder);
        }
        ASSERT_TRUE(Markers(Folders()).empty());
    }

    std::vector<fs::path> Folders() const { return {program_, program_ / L"Tikkron", elsewhere_}; }

    orv::test::TempFolder root_{"orvanta-dll-"};
    fs::path program_ = root_.path() / L"Orvanta";
    fs::path elsewhere_ = root_.path() / L"elsewhere";
};

// The detector itself: a decoy loaded on purpose, by its full path, leaves
// its marker (Wine loads a file of a system DLL's name when named so).
TEST_F(DllSearchTest, ADecoyLoadedByItsFullPathLeavesItsMarker) {
    const fs::path decoy = elsewhere_ / L"dwmapi.dll";
    const HMODULE module = LoadLibraryW(decoy.c_str());
    ASSERT_NE(module, nullptr) << "LoadLibraryW: " << GetLastError();
    FreeLibrary(module);
    EXPECT_EQ(Markers(Folders()), std::vector<std::string>{orv::platform::Narrow(decoy.wstring() + kMarkerSuffix)});
}

TEST_F(DllSearchTest, OrvantaAndTheTikkronItStartsLoadNoDecoy) {
    StartedProgram orvanta(program_ / L"Orvanta.exe", elsewhere_);
    ASSERT_TRUE(orvanta.Started()) << "CreateProcess: " << GetLastError();
    const HWND main = WaitForWindow(L"TMainForm", orvanta.Id());
    ASSERT_NE(main, nullptr) << "no main window";
    orv::test::Activate(main);
    OpenAndCloseFirstMenu();

    // The about box (a system message box), closed with Enter.
    orv::test::PressKey(VK_F1);
    const HWND about = WaitForWindow(L"#32770", orvanta.Id(), 10000);
    EXPECT_NE(about, nullptr) << "F1 showed no about box";
    if (about != nullptr) {
        orv::test::PressKey(VK_RETURN);
        orv::test::PumpUntil([&] { return !IsWindow(about); }, 5000);
    }

    // The import's Open dialog (comdlg32, loaded on its first use, and what
    // the dialog loads in turn), left with Esc.
    orv::test::Activate(main);
    orv::test::PressKey('I', orv::test::kCtrl);
    const HWND open = WaitForWindow(L"#32770", orvanta.Id(), 10000);
    EXPECT_NE(open, nullptr) << "Ctrl+I showed no Open dialog";
    if (open != nullptr) {
        orv::test::PumpMessages(300);
        orv::test::PressKey(VK_ESCAPE);
        orv::test::PumpUntil([&] { return !IsWindow(open); }, 5000);
    }

    orv::test::Activate(main);
    orv::test::PressKey('N', orv::test::kCtrl);
    const HWND tikkron = WaitForWindow(L"TTikkronForm", 0);
    ASSERT_NE(tikkron, nullptr) << "Ctrl+N brought up no Tikkron window";
    orv::test::Activate(tikkron);
    orv::test::PumpMessages(300);
    EXPECT_TRUE(CloseProcessOfWindow(tikkron)) << "Tikkron did not end when closed";

    EXPECT_EQ(orvanta.CloseAndWait(main), 0);
    EXPECT_EQ(Markers(Folders()), std::vector<std::string>{}) << "decoys were loaded";
}

TEST_F(DllSearchTest, TikkronStartedFromAFolderOfDecoysLoadsNone) {
    StartedProgram tikkron(program_ / L"Tikkron" / L"Tikkron.exe", elsewhere_);
    ASSERT_TRUE(tikkron.Started()) << "CreateProcess: " << GetLastError();
    const HWND window = WaitForWindow(L"TTikkronForm", tikkron.Id());
    ASSERT_NE(window, nullptr) << "no Tikkron window";
    orv::test::Activate(window);
    orv::test::PumpMessages(300);
    EXPECT_EQ(tikkron.CloseAndWait(window), 0);
    EXPECT_EQ(Markers(Folders()), std::vector<std::string>{}) << "decoys were loaded";
}

}  // namespace
