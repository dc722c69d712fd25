// A package as a user meets it: package_run_test.sh unpacks it into
// a new folder of a fresh Wine prefix and runs these tests there. Each starts
// the unpacked Orvanta.exe with another folder as its current folder (which
// holds a history.txt of its own as a decoy) and drives it from outside with
// real input, as the user would: the program must find its utility, its
// history and its notes file beside itself, wherever it is started from.
//
//   ORV_PACKAGE_FOLDER  the unpacked Orvanta folder (C:\...\Orvanta)
//   ORV_ELSEWHERE       the current folder to start the program in
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/text.h"
#include "support/gui_input.h"

namespace {

using orv::platform::Narrow;
using orv::platform::Widen;
using orv::test::TextOf;

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(value, n) : std::wstring();
}

const std::wstring& PackageFolder() {
    static const std::wstring folder = Environment(L"ORV_PACKAGE_FOLDER");
    return folder;
}

const std::wstring& Elsewhere() {
    static const std::wstring folder = Environment(L"ORV_ELSEWHERE");
    return folder;
}

// The bytes of a file; empty when there is none.
std::string FileBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The image a process was started from; empty when it cannot be asked.
std::wstring ImageOfProcess(DWORD id) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) {
        return L"";
    }
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    const bool ok = QueryFullProcessImageNameW(process, 0, path, &size) != FALSE;
    CloseHandle(process);
    return ok ? std::wstring(path, size) : L"";
}

DWORD ProcessOfWindow(HWND hwnd) {
    DWORD id = 0;
    GetWindowThreadProcessId(hwnd, &id);
    return id;
}

// A visible top-level window of a class (any, for nullptr) and of a process
// (any, for 0) whose title holds title_part.
struct WindowSearch {
    const wchar_t* cls;
    DWORD process;
    std::wstring title_part;
    HWND found;
};

BOOL CALLBACK FindTopWindow(HWND hwnd, LPARAM l) {
    auto* search = reinterpret_cast<WindowSearch*>(l);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    wchar_t title[256] = {};
    GetWindowTextW(hwnd, title, 256);
    if (IsWindowVisible(hwnd) && (search->cls == nullptr || std::wstring(cls) == search->cls) &&
        (search->process == 0 || ProcessOfWindow(hwnd) == search->process) &&
        std::wstring(title).find(search->title_part) != std::wstring::npos) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForWindow(const wchar_t* cls, DWORD process = 0, const std::wstring& title_part = L"",
                   int timeout_ms = 30000) {
    WindowSearch search{cls, process, title_part, nullptr};
    orv::test::PumpUntil([&] {
        EnumWindows(&FindTopWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    }, timeout_ms);
    return search.found;
}

// A process found by one of its windows, ended for sure: closed through the
// window, killed when it does not end in time.
class ProcessOfWindowGuard {
public:
    explicit ProcessOfWindowGuard(HWND window) : window_(window) {
        process_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, ProcessOfWindow(window));
    }
    ~ProcessOfWindowGuard() {
        if (process_ == nullptr) {
            return;
        }
        PostMessageW(window_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_, 15000) != WAIT_OBJECT_0) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
        CloseHandle(process_);
    }
    ProcessOfWindowGuard(const ProcessOfWindowGuard&) = delete;
    ProcessOfWindowGuard& operator=(const ProcessOfWindowGuard&) = delete;

private:
    HWND window_;
    HANDLE process_ = nullptr;
};

// Windows opens ".txt" files with its "txtfile" class; Wine 8 has the class
// but does not tie the extension to it. The prefix is this run's own, so the
// tie is made for good.
bool TieTextFilesToTheirViewer() {
    static constexpr wchar_t kClass[] = L"txtfile";
    return RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.txt", nullptr, REG_SZ, kClass, sizeof kClass) ==
           ERROR_SUCCESS;
}

std::wstring FromUtf16Le(const std::string& bytes) {
    std::wstring text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return text;
}

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(PackageFolder().empty()) << "ORV_PACKAGE_FOLDER is not set";
        ASSERT_FALSE(Elsewhere().empty()) << "ORV_ELSEWHERE is not set";
        ASSERT_FALSE(SamePath(PackageFolder(), Elsewhere()));
        // A history of the current folder that must not be the one shown.
        static constexpr char kDecoy[] = "\xFF\xFE" "d\0e\0c\0o\0y\0";
        std::ofstream(std::filesystem::path(Elsewhere() + L"\\history.txt"), std::ios::binary)
            .write(kDecoy, sizeof kDecoy - 1);

        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring command = L"\"" + Program() + L"\"";
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, Elsewhere().c_str(),
                                   &si, &pi_))
            << "CreateProcess: " << GetLastError();
        started_ = true;
        main_ = WaitForWindow(L"TMainForm", pi_.dwProcessId, L"Orvanta v");
        ASSERT_NE(main_, nullptr) << "no main window";
        orv::test::Activate(main_);
    }

    void TearDown() override {
        if (!started_) {
            return;
        }
        if (main_ != nullptr && IsWindow(main_)) {
            PostMessageW(main_, WM_CLOSE, 0, 0);
        }
        if (WaitForSingleObject(pi_.hProcess, 30000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the program did not end when its main window was closed";
            TerminateProcess(pi_.hProcess, 1);
            WaitForSingleObject(pi_.hProcess, 5000);
        } else {
            DWORD code = 1;
            GetExitCodeProcess(pi_.hProcess, &code);
            EXPECT_EQ(code, 0u);
        }
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }

    static std::wstring Program() { return PackageFolder() + L"\\Orvanta.exe"; }

    PROCESS_INFORMATION pi_{};
    bool started_ = false;
    HWND main_ = nullptr;
};

TEST_F(PackageTest, TheMainWindowIsTheUnpackedProgramsStartedFromAnotherFolder) {
    EXPECT_TRUE(SamePath(ImageOfProcess(pi_.dwProcessId), Program())) << Narrow(ImageOfProcess(pi_.dwProcessId));
    EXPECT_TRUE(IsWindowEnabled(main_));
    // Nothing of the program lands in the current folder.
    EXPECT_FALSE(FileExists(Elsewhere() + L"\\main.ini"));
    EXPECT_FALSE(FileExists(Elsewhere() + L"\\Tikkron"));
}

// The item is enabled only while the utility is at its place below the
// program's folder (greyed, Ctrl+N starts nothing): the utility's window
// coming up from the package's own Tikkron.exe shows both.
TEST_F(PackageTest, CtrlNStartsTheUtilityOfThePackage) {
    orv::test::PressKey('N', orv::test::kCtrl);
    const HWND tikkron = WaitForWindow(L"TTikkronForm");
    ASSERT_NE(tikkron, nullptr) << "Ctrl+N brought up no Tikkron window";
    const ProcessOfWindowGuard ended(tikkron);
    const std::wstring image = ImageOfProcess(ProcessOfWindow(tikkron));
    EXPECT_TRUE(SamePath(image, PackageFolder() + L"\\Tikkron\\Tikkron.exe")) << Narrow(image);
}

TEST_F(PackageTest, CtrlHShowsTheHistoryOfThePackageInTheSystemsViewer) {
    const std::string history = FileBytes(PackageFolder() + L"\\history.txt");
    ASSERT_GT(history.size(), 2u);
    ASSERT_EQ(history.substr(0, 2), "\xFF\xFE");
    ASSERT_TRUE(TieTextFilesToTheirViewer());

    orv::test::PressKey('H', orv::test::kCtrl);
    const HWND viewer = WaitForWindow(nullptr, 0, L"history.txt");
    ASSERT_NE(viewer, nullptr) << "no viewer shows history.txt";
    const ProcessOfWindowGuard ended(viewer);
    std::wstring image = ImageOfProcess(ProcessOfWindow(viewer));
    CharLowerBuffW(image.data(), static_cast<DWORD>(image.size()));
    EXPECT_TRUE(image.ends_with(L"\\notepad.exe")) << Narrow(image);
    const HWND edit = FindWindowExW(viewer, nullptr, L"Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Widen(TextOf(edit)), FromUtf16Le(history.substr(2)))
        << "the viewer shows another text: " << TextOf(edit).substr(0, 80);
}

TEST_F(PackageTest, TheFirstNoteCreatesTheNotesFileBesideTheProgram) {
    const std::wstring notes = PackageFolder() + L"\\main.ini";
    ASSERT_FALSE(FileExists(notes)) << "a notes file before the first note";
    const HWND calendar = FindWindowExW(main_, nullptr, L"TsMonthCalendar", nullptr);
    ASSERT_NE(calendar, nullptr);

    // A right click on the calendar (its menu closed again), then Ctrl+A.
    RECT area{};
    GetClientRect(calendar, &area);
    std::thread closer = orv::test::WhenPopupMenuShows([](HWND menu) {
        if (menu != nullptr) orv::test::PressKey(VK_ESCAPE);
    }, 10000);
    orv::test::RightClick(calendar, orv::test::CentreOf(area));
    closer.join();
    orv::test::Activate(main_);
    orv::test::PressKey('A', orv::test::kCtrl);

    const HWND prompt = WaitForWindow(L"#32770", pi_.dwProcessId, L"Ввод описания");
    ASSERT_NE(prompt, nullptr) << "Ctrl+A after the right click asked nothing";
    const HWND field = GetDlgItem(prompt, 101);
    ASSERT_NE(field, nullptr);
    const std::string date = TextOf(field);  // the field starts with the date, all selected
    ASSERT_EQ(date.size(), 10u) << date;
    orv::test::TypeUnicode(L"Package note");
    orv::test::PressKey(VK_RETURN);

    std::string bytes;
    orv::test::PumpUntil([&] {
        bytes = FileBytes(notes);
        return bytes.find("Package note") != std::string::npos;
    }, 20000);
    EXPECT_NE(bytes.find("[" + date + "]\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("=Package note\r\n"), std::string::npos) << bytes;
    EXPECT_FALSE(FileExists(Elsewhere() + L"\\main.ini"));
}

}  // namespace
