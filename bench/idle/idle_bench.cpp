// What Orvanta.exe costs while nobody touches it, under Wine, in one run:
//   CPU time (kernel + user, GetProcessTimes) over a stretch of idling in
//   three states: the main window shown, the program in the tray, and the
//   Notes window open with a note shown (whose clock line ticks each
//   second); the bare window of the start-up benchmark idles as well, for
//   the floor that any window of this system costs;
//   memory (working set and private bytes) after start, with each window
//   open in turn (Add/Subtract, Notes, the quick-note prompt, the about box,
//   the statistics box), and once they are all closed again.
// The program runs from a copy in a temporary folder (its notes file lives
// beside it), is driven with real key and mouse input and messages, and is
// closed at the end.
//   idle_bench [seconds-per-state]
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dateengine/clock.h"
#include "dateengine/date_text.h"
#include "platform/platform.h"

namespace {

std::wstring BinFolder() {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    path.resize(path.find_last_of(L"\\/") + 1);
    return path;
}

// Polls until done() holds or timeout_ms passes; done()'s last answer.
bool WaitFor(const std::function<bool()>& done, int timeout_ms = 15000) {
    for (int waited = 0; waited < timeout_ms; waited += 20) {
        if (done()) {
            return true;
        }
        Sleep(20);
    }
    return done();
}

// A temporary copy of the program's folder: the program and its notes file.
class ProgramCopy {
public:
    ProgramCopy() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"orvanta-idle-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
        ok_ = CopyFileW((BinFolder() + L"Orvanta.exe").c_str(), Exe().c_str(), FALSE) != FALSE;
    }
    ~ProgramCopy() {
        DeleteFileW(Exe().c_str());
        DeleteFileW((folder_ + L"main.ini").c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    bool Ok() const { return ok_; }
    std::wstring Exe() const { return folder_ + L"Orvanta.exe"; }
    const std::wstring& Folder() const { return folder_; }

    // One note, for today, in the user's date format, as the program writes it.
    void WriteNoteForToday() const {
        const std::string section = orv::FormatDateText(orv::ClockDate());
        std::ofstream out(std::filesystem::path(folder_ + L"main.ini"), std::ios::binary);
        out << "[" << section << "]\r\nText=idle\r\n";
    }

private:
    std::wstring folder_;
    bool ok_ = false;
};

// A started process, ended on destruction if it still runs.
class Process {
public:
    Process(const std::wstring& exe, const std::wstring& folder) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring command = L"\"" + exe + L"\"";
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                                  &pi_) != FALSE;
    }
    ~Process() {
        if (started_) {
            if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0) {
                TerminateProcess(pi_.hProcess, 1);
            }
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
    }
    bool Started() const { return started_; }
    HANDLE Handle() const { return pi_.hProcess; }
    DWORD Id() const { return pi_.dwProcessId; }

    double CpuSeconds() const {
        FILETIME created, exited, kernel, user;
        GetProcessTimes(pi_.hProcess, &created, &exited, &kernel, &user);
        const auto ticks = [](FILETIME t) {
            return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        };
        return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
    }

    struct Memory {
        double working_set_mib = 0;
        double private_mib = 0;
    };
    Memory MemoryNow() const {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(pi_.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
        return {static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0),
                static_cast<double>(counters.PrivateUsage) / (1024.0 * 1024.0)};
    }

private:
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

struct WindowSearch {
    DWORD process;
    const wchar_t* cls;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND hwnd, LPARAM l) {
    auto* search = reinterpret_cast<WindowSearch*>(l);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (owner == search->process && std::wstring(cls) == search->cls && IsWindowVisible(hwnd)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of the process with this class, or nullptr.
HWND VisibleWindow(DWORD process, const wchar_t* cls) {
    WindowSearch search{process, cls, nullptr};
    EnumWindows(&FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindow(DWORD process, const wchar_t* cls) {
    HWND hwnd = nullptr;
    WaitFor([&] { return (hwnd = VisibleWindow(process, cls)) != nullptr; });
    return hwnd;
}

bool WaitGone(DWORD process, const wchar_t* cls) {
    return WaitFor([&] { return VisibleWindow(process, cls) == nullptr; });
}

INPUT KeyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_DOWN || vk == VK_UP || vk == VK_HOME || vk == VK_END) {
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    }
    return in;
}

// A key pressed and released, with a modifier (0, VK_CONTROL, VK_SHIFT) held.
void PressKey(WORD vk, WORD modifier = 0) {
    std::vector<INPUT> inputs;
    if (modifier != 0) inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(vk, false));
    inputs.push_back(KeyInput(vk, true));
    if (modifier != 0) inputs.push_back(KeyInput(modifier, true));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Sleep(150);
}

void MoveMouseTo(POINT screen, DWORD buttons = 0) {
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((screen.x * 65535LL + (width - 1) / 2) / (width - 1));
    in.mi.dy = static_cast<LONG>((screen.y * 65535LL + (height - 1) / 2) / (height - 1));
    in.mi.dwFlags = buttons | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    SendInput(1, &in, sizeof in);
    Sleep(100);
}

// The pointer rests over the desktop, away from every window of the program
// (a pointer resting on a control can cost the system's hover tracking).
void ParkPointer() {
    MoveMouseTo({GetSystemMetrics(SM_CXSCREEN) - 4, 4});
}

bool BringToFront(HWND hwnd) {
    return WaitFor(
        [&] {
            if (GetForegroundWindow() == hwnd) return true;
            SetForegroundWindow(hwnd);
            return false;
        },
        5000);
}

// The centre of the extra title-bar button, found by asking the window
// along the middle of its caption.
bool TitleButtonCentre(HWND hwnd, POINT& centre) {
    RECT window;
    GetWindowRect(hwnd, &window);
    const int y = window.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    int left = -1, right = -1;
    for (int x = window.right - 1; x > window.left; --x) {
        const LRESULT hit = SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y));
        if (hit == HTOBJECT) {
            if (right < 0) right = x;
            left = x;
        } else if (right >= 0) {
            break;
        }
    }
    if (right < 0) return false;
    centre = {(left + right) / 2, y};
    return true;
}

struct MemoryRow {
    std::string what;
    Process::Memory memory;
};

// Idles for the given seconds and gives the CPU seconds the process took.
double IdleCpu(const Process& process, int seconds) {
    const double before = process.CpuSeconds();
    Sleep(static_cast<DWORD>(seconds) * 1000);
    return process.CpuSeconds() - before;
}

int Fail(const char* what) {
    std::fprintf(stderr, "idle_bench: %s\n", what);
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int seconds = argc > 1 ? _wtoi(argv[1]) : 60;
    constexpr DWORD kSettle = 3000;  // after each change, before measuring
    orv::platform::InstallPlatformSources();
    orv::platform::RereadLocaleDateSettings();

    // The floor: the bare window idling.
    double bare_cpu = 0;
    Process::Memory bare_memory;
    {
        Process bare(BinFolder() + L"BareWindow.exe", BinFolder());
        if (!bare.Started() || WaitForWindow(bare.Id(), L"TBareWindow") == nullptr) return Fail("no bare window");
        ParkPointer();
        Sleep(kSettle);
        bare_memory = bare.MemoryNow();
        bare_cpu = IdleCpu(bare, seconds);
        PostMessageW(VisibleWindow(bare.Id(), L"TBareWindow"), WM_CLOSE, 0, 0);
    }

    ProgramCopy copy;
    if (!copy.Ok()) return Fail("cannot copy Orvanta.exe to a temporary folder");
    copy.WriteNoteForToday();
    Process program(copy.Exe(), copy.Folder());
    if (!program.Started()) return Fail("Orvanta.exe did not start");
    const DWORD pid = program.Id();
    const HWND main = WaitForWindow(pid, L"TMainForm");
    if (main == nullptr) return Fail("no main window");
    ParkPointer();
    Sleep(kSettle);

    std::vector<MemoryRow> memory;
    memory.push_back({"after start", program.MemoryNow()});

    // Each window in turn, measured while open, then closed again.
    struct Opening {
        const char* what;
        std::function<void()> open;
        const wchar_t* cls;
        WORD close_key;
    };
    const std::vector<Opening> openings = {
        {"Add/Subtract open (Ctrl+P)", [] { PressKey('P', VK_CONTROL); }, L"TPrOt", VK_ESCAPE},
        {"Notes open (Ctrl+D)", [] { PressKey('D', VK_CONTROL); }, L"TPrazDay", VK_ESCAPE},
        {"quick-note prompt open (Shift+F10, Down, Enter)",
         [] {
             PressKey(VK_F10, VK_SHIFT);
             PressKey(VK_DOWN);
             PressKey(VK_RETURN);
         },
         L"#32770", VK_ESCAPE},
        {"about box open (F1)", [] { PressKey(VK_F1); }, L"#32770", VK_RETURN},
        {"statistics box open (title-bar button)",
         [main] {
             POINT centre;
             if (TitleButtonCentre(main, centre)) {
                 MoveMouseTo(centre);
                 MoveMouseTo(centre, MOUSEEVENTF_LEFTDOWN);
                 MoveMouseTo(centre, MOUSEEVENTF_LEFTUP);
                 ParkPointer();
             }
         },
         L"#32770", VK_RETURN},
    };
    for (const Opening& opening : openings) {
        if (!BringToFront(main)) return Fail("cannot bring the main window to the front");
        opening.open();
        const HWND window = WaitForWindow(pid, opening.cls);
        if (window == nullptr) {
            std::fprintf(stderr, "idle_bench: did not open: %s\n", opening.what);
            return 1;
        }
        Sleep(kSettle);
        memory.push_back({opening.what, program.MemoryNow()});
        BringToFront(window);
        PressKey(opening.close_key);
        if (!WaitGone(pid, opening.cls)) {
            std::fprintf(stderr, "idle_bench: did not close on its key: %s\n", opening.what);
            PostMessageW(window, WM_CLOSE, 0, 0);
            WaitGone(pid, opening.cls);
        }
        WaitFor([&] { return GetForegroundWindow() == main; }, 3000);
    }
    Sleep(kSettle);
    memory.push_back({"every window closed again", program.MemoryNow()});

    // 1. The main window shown and active, the focus in the left calendar.
    BringToFront(main);
    ParkPointer();
    Sleep(kSettle);
    const double shown_cpu = IdleCpu(program, seconds);

    // 2. In the tray: minimising the main window minimises the application.
    PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (!WaitFor([&] { return !IsWindowVisible(main); })) return Fail("the main window did not go to the tray");
    Sleep(kSettle);
    const double tray_cpu = IdleCpu(program, seconds);

    // 3. Back from the tray as a second start brings it, then the Notes
    // window with the note selected from the keyboard.
    PostMessageW(main, RegisterWindowMessageW(L"Orvanta.ShowInstance"), 0, 0);
    if (!WaitFor([&] { return IsWindowVisible(main) != FALSE; })) return Fail("the main window did not come back");
    BringToFront(main);
    PressKey('D', VK_CONTROL);
    const HWND notes = WaitForWindow(pid, L"TPrazDay");
    if (notes == nullptr) return Fail("the Notes window did not open");
    BringToFront(notes);
    PressKey(VK_DOWN);  // the list has the focus: its first note
    const HWND memo = FindWindowExW(notes, nullptr, L"TsMemo", nullptr);
    const auto memo_text = [memo] {
        wchar_t text[512] = {};
        if (memo != nullptr) SendMessageW(memo, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    if (!WaitFor([&] { return memo_text().find(L"idle") != std::wstring::npos; })) {
        return Fail("the Notes window shows no note");
    }
    ParkPointer();
    Sleep(kSettle);
    const double notes_cpu = IdleCpu(program, seconds);
    memory.push_back({"Notes window showing a note, after the idle run", program.MemoryNow()});

    PostMessageW(notes, WM_CLOSE, 0, 0);
    WaitGone(pid, L"TPrazDay");
    PostMessageW(main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(program.Handle(), 15000) != WAIT_OBJECT_0) return Fail("Orvanta.exe did not end");

    std::printf("CPU time (kernel + user) over %d s of idling, under this system:\n", seconds);
    std::printf("  BareWindow.exe, one empty window shown          %7.3f s\n", bare_cpu);
    std::printf("  Orvanta.exe, main window shown and active       %7.3f s\n", shown_cpu);
    std::printf("  Orvanta.exe, in the tray                        %7.3f s\n", tray_cpu);
    std::printf("  Orvanta.exe, Notes window showing a note        %7.3f s\n", notes_cpu);
    std::printf("memory (working set / private bytes):\n");
    std::printf("  %-52s %6.1f MiB / %6.1f MiB\n", "BareWindow.exe", bare_memory.working_set_mib,
                bare_memory.private_mib);
    for (const MemoryRow& row : memory) {
        std::printf("  Orvanta.exe, %-39s %6.1f MiB / %6.1f MiB\n", row.what.c_str(), row.memory.working_set_mib,
                    row.memory.private_mib);
    }
    return 0;
}
