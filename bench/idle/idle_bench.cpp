// What Orvanta.exe costs while nobody touches it, under Wine, in one run:
//   CPU time over a stretch of idling in each state: just started, as a
//   program started with the system finds the pointer, before anything moves
//   it (the pointer away over the desktop; then at rest where the window
//   comes up, over a calendar's days, and from there in the tray with the
//   pointer still unmoved); the main window shown (the focus in the left
//   calendar, then in the left date field, whose caret blinks), the program
//   in the tray, and the Notes window open with a note shown (whose clock
//   line ticks each second); the bare window of the start-up benchmark idles
//   as well, for the floor that any window of this system costs. Under Wine
//   a window's messages and drawing are served by the wineserver and the X
//   server, so besides the program's own time (GetProcessTimes) the Linux
//   side is read through Wine's Z: drive: the program's wake-ups (context
//   switches of its threads, /proc/<pid>/task) and, when tools/bench-idle.sh
//   names them (ORV_WINESERVER_PID, ORV_XVFB_PID), the CPU time of this
//   session's wineserver and Xvfb;
//   Three notes with reminders due are set in every state: the reminder
//   window is shown and the day timer waits for midnight.
//   memory after start, with each window open in turn (Add/Subtract, Notes,
//   the quick-note prompt, the about box, the statistics box), and once they
//   are all closed again.
// The program runs from a copy in a temporary folder (its notes file lives
// beside it), is driven with real key and mouse input and messages, and is
// closed at the end.
//   idle_bench [seconds-per-state]
#include <windows.h>
#include <psapi.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dateengine/clock.h"
#include "dateengine/date_text.h"
#include "dateengine/datetime.h"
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

// ------------------------------------------------ the Linux side, via Z:

std::string ReadWhole(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

// The numbered entries of a folder (processes, threads).
std::vector<std::wstring> NumberedEntries(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (data.cFileName[0] >= L'0' && data.cFileName[0] <= L'9') names.emplace_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

std::wstring ProcFolder(long long pid) {
    return L"Z:\\proc\\" + std::to_wstring(pid);
}

// A Linux process's CPU time (user + system, seconds) and the context
// switches of all its threads (each a wake-up after a wait, or a
// preemption); zeros when it cannot be read.
struct UnixUsage {
    double cpu_seconds = 0;
    long long switches = 0;
};

UnixUsage ReadUnixUsage(long long pid) {
    UnixUsage usage;
    if (pid <= 0) return usage;
    const std::string stat = ReadWhole(ProcFolder(pid) + L"\\stat");
    const std::size_t paren = stat.rfind(')');
    if (paren != std::string::npos) {
        // After "pid (name) ": the state is field 3, utime and stime 14 and 15.
        std::vector<std::string> fields;
        std::size_t at = paren + 2;
        while (at < stat.size()) {
            const std::size_t space = stat.find(' ', at);
            fields.push_back(stat.substr(at, space == std::string::npos ? std::string::npos : space - at));
            if (space == std::string::npos) break;
            at = space + 1;
        }
        if (fields.size() > 12) {
            const long long ticks = std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str());
            usage.cpu_seconds = static_cast<double>(ticks) / 100.0;
        }
    }
    for (const std::wstring& task : NumberedEntries(ProcFolder(pid) + L"\\task")) {
        const std::string status = ReadWhole(ProcFolder(pid) + L"\\task\\" + task + L"\\status");
        for (const std::string key : {"\nvoluntary_ctxt_switches:", "\nnonvoluntary_ctxt_switches:"}) {
            const std::size_t at = status.find(key);
            if (at != std::string::npos) usage.switches += std::atoll(status.c_str() + at + key.size());
        }
    }
    return usage;
}

// The Linux process of a Windows program started from a file: the one whose
// command line names that file.
long long UnixPidOf(const std::wstring& exe) {
    std::string wanted;
    for (const wchar_t c : exe) {
        wanted += c < 128 ? static_cast<char>(std::tolower(static_cast<int>(c))) : '?';
    }
    for (const std::wstring& pid : NumberedEntries(L"Z:\\proc")) {
        std::string command = ReadWhole(L"Z:\\proc\\" + pid + L"\\cmdline");
        for (char& c : command) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (command.find(wanted) != std::string::npos) return std::wcstoll(pid.c_str(), nullptr, 10);
    }
    return 0;
}

long long PidFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoll(value) : 0;
}

// ------------------------------------------------------------ the program

// A temporary copy of the program's folder: the program, the bare window
// and the notes file.
class ProgramCopy {
public:
    ProgramCopy() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"orvanta-idle-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
        ok_ = CopyFileW((BinFolder() + L"Orvanta.exe").c_str(), Exe().c_str(), FALSE) != FALSE &&
              CopyFileW((BinFolder() + L"BareWindow.exe").c_str(), Bare().c_str(), FALSE) != FALSE;
    }
    ~ProgramCopy() {
        DeleteFileW(Exe().c_str());
        DeleteFileW(Bare().c_str());
        DeleteFileW((folder_ + L"main.ini").c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    bool Ok() const { return ok_; }
    std::wstring Exe() const { return folder_ + L"Orvanta.exe"; }
    std::wstring Bare() const { return folder_ + L"BareWindow.exe"; }
    const std::wstring& Folder() const { return folder_; }

    // Notes with reminders, in the user's date format, as the program writes
    // them: one for today (its reminder shows at start), one in three days
    // reminded five days before, and a yearly one a year ago tomorrow
    // reminded the day before; all of them due, so the reminder window is
    // up and the day timer set in every state measured.
    void WriteNotesWithReminders() const {
        const orv::TDateTime today = orv::ClockDate();
        std::ofstream out(std::filesystem::path(folder_ + L"main.ini"), std::ios::binary);
        out << "[" << orv::FormatDateText(today) << "]\r\nText=idle\r\n";
        out << "[" << orv::FormatDateText(orv::AddDays(today, 3)) << "]\r\nText=idle trip\r\nRemind=5\r\n";
        out << "[" << orv::FormatDateText(orv::AddYears(orv::AddDays(today, 1), -1))
            << "]\r\nText=idle yearly\r\nYearly=1\r\nRemind=1\r\n";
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
        if (started_) {
            WaitForInputIdle(pi_.hProcess, 15000);
            unix_pid_ = UnixPidOf(exe);
        }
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
    long long UnixPid() const { return unix_pid_; }

    double CpuSeconds() const {
        FILETIME created, exited, kernel, user;
        GetProcessTimes(pi_.hProcess, &created, &exited, &kernel, &user);
        const auto ticks = [](FILETIME t) {
            return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        };
        return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
    }

    struct Memory {
        double working_set_mib = 0;  // GetProcessMemoryInfo
        double private_mib = 0;      // its PrivateUsage (which Wine leaves 0 for another process)
        double anonymous_mib = 0;    // Linux's RssAnon: resident memory of the process's own
    };
    Memory MemoryNow() const {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(pi_.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
        Memory memory{static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0),
                      static_cast<double>(counters.PrivateUsage) / (1024.0 * 1024.0), 0};
        if (unix_pid_ > 0) {
            const std::string status = ReadWhole(ProcFolder(unix_pid_) + L"\\status");
            const std::string key = "\nRssAnon:";
            const std::size_t at = status.find(key);
            if (at != std::string::npos) memory.anonymous_mib = std::atof(status.c_str() + at + key.size()) / 1024.0;
        }
        return memory;
    }

private:
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
    long long unix_pid_ = 0;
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

// The window with the keyboard focus in the thread of a window.
HWND FocusOf(HWND hwnd) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &gui);
    return gui.hwndFocus;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    return cls;
}

// Whether the focus is in the left one of the main window's calendars.
bool FocusInLeftCalendar(HWND main) {
    const HWND focus = FocusOf(main);
    if (ClassOf(focus) != L"TsMonthCalendar" || GetParent(focus) != main) return false;
    RECT mine;
    GetWindowRect(focus, &mine);
    for (HWND other = FindWindowExW(main, nullptr, L"TsMonthCalendar", nullptr); other != nullptr;
         other = FindWindowExW(main, other, L"TsMonthCalendar", nullptr)) {
        RECT r;
        GetWindowRect(other, &r);
        if (r.left < mine.left) return false;
    }
    return true;
}

// The right one of the main window's calendars.
HWND RightCalendar(HWND main) {
    HWND right = nullptr;
    LONG right_left = LONG_MIN;
    for (HWND c = FindWindowExW(main, nullptr, L"TsMonthCalendar", nullptr); c != nullptr;
         c = FindWindowExW(main, c, L"TsMonthCalendar", nullptr)) {
        RECT r;
        GetWindowRect(c, &r);
        if (r.left > right_left) {
            right = c;
            right_left = r.left;
        }
    }
    return right;
}

// The screen point of a day's cell in a calendar, as the calendar tells it.
bool DayOnScreen(HWND calendar, int day, POINT& screen) {
    if (calendar == nullptr) return false;
    const LRESULT centre = SendMessageW(calendar, RegisterWindowMessageW(L"TsMonthCalendar.DayCentre"),
                                        static_cast<WPARAM>(day), 0);
    if (centre == -1) return false;
    screen = {static_cast<short>(LOWORD(centre)), static_cast<short>(HIWORD(centre))};
    return ClientToScreen(calendar, &screen) != FALSE;
}

struct MemoryRow {
    std::string what;
    Process::Memory memory;
};

// What a stretch of idling cost.
struct IdleCost {
    double process_cpu = 0;  // GetProcessTimes, kernel + user
    double unix_cpu = 0;     // the same from the Linux side
    long long switches = 0;  // the program's context switches
    double server_cpu = 0;   // this session's wineserver
    double xvfb_cpu = 0;     // and its X server
};

struct Snapshot {
    double process_cpu;
    UnixUsage program, server, xvfb;
};

Snapshot Take(const Process& process) {
    return {process.CpuSeconds(), ReadUnixUsage(process.UnixPid()),
            ReadUnixUsage(PidFromEnvironment("ORV_WINESERVER_PID")), ReadUnixUsage(PidFromEnvironment("ORV_XVFB_PID"))};
}

IdleCost IdleFor(const Process& process, int seconds) {
    const Snapshot before = Take(process);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    const Snapshot after = Take(process);
    return {after.process_cpu - before.process_cpu, after.program.cpu_seconds - before.program.cpu_seconds,
            after.program.switches - before.program.switches, after.server.cpu_seconds - before.server.cpu_seconds,
            after.xvfb.cpu_seconds - before.xvfb.cpu_seconds};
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

    ProgramCopy copy;
    if (!copy.Ok()) return Fail("cannot copy Orvanta.exe and BareWindow.exe to a temporary folder");

    // The floor: the bare window idling.
    IdleCost bare_cost;
    Process::Memory bare_memory;
    {
        Process bare(copy.Bare(), copy.Folder());
        if (!bare.Started() || WaitForWindow(bare.Id(), L"TBareWindow") == nullptr) return Fail("no bare window");
        ParkPointer();
        Sleep(kSettle);
        bare_memory = bare.MemoryNow();
        bare_cost = IdleFor(bare, seconds);
        PostMessageW(VisibleWindow(bare.Id(), L"TBareWindow"), WM_CLOSE, 0, 0);
    }

    // 0. Started as a program started with the system finds the pointer, and
    // measured before anything moves the pointer: the main window shown and
    // active, the focus in the left calendar, no caret.
    //  a. the pointer away over the desktop, never over the window;
    copy.WriteNotesWithReminders();
    ParkPointer();
    IdleCost started_away;
    POINT days{};  // where the right calendar's days come up on the screen
    {
        Process first(copy.Exe(), copy.Folder());
        if (!first.Started()) return Fail("Orvanta.exe did not start");
        const HWND first_main = WaitForWindow(first.Id(), L"TMainForm");
        if (first_main == nullptr) return Fail("no main window");
        if (!BringToFront(first_main)) return Fail("the main window did not become active");
        Sleep(kSettle);
        if (!FocusInLeftCalendar(first_main)) return Fail("after start the focus is not in the left calendar");
        started_away = IdleFor(first, seconds);
        if (!DayOnScreen(RightCalendar(first_main), 15, days)) return Fail("no day 15 in the right calendar");
        PostMessageW(first_main, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(first.Handle(), 15000) != WAIT_OBJECT_0) return Fail("Orvanta.exe did not end");
    }
    //  b. the pointer at rest where the window comes up (the window is
    //     centred: at the same place each start), over the right calendar's
    //     days, and not moved again;
    MoveMouseTo(days);
    Process program(copy.Exe(), copy.Folder());
    if (!program.Started()) return Fail("Orvanta.exe did not start");
    const DWORD pid = program.Id();
    const HWND main = WaitForWindow(pid, L"TMainForm");
    if (main == nullptr) return Fail("no main window");
    if (!BringToFront(main)) return Fail("the main window did not become active");
    Sleep(kSettle);
    if (!FocusInLeftCalendar(main)) return Fail("after start the focus is not in the left calendar");
    if (WindowFromPoint(days) != RightCalendar(main)) return Fail("the pointer is not over the right calendar");

    std::vector<MemoryRow> memory;
    memory.push_back({"after start", program.MemoryNow()});
    const IdleCost started_under = IdleFor(program, seconds);

    //  c. from there into the tray, the pointer still where it was.
    PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (!WaitFor([&] { return !IsWindowVisible(main); })) return Fail("the main window did not go to the tray");
    Sleep(kSettle);
    const IdleCost tray_unmoved = IdleFor(program, seconds);
    PostMessageW(main, RegisterWindowMessageW(L"Orvanta.ShowInstance"), 0, 0);
    if (!WaitFor([&] { return IsWindowVisible(main) != FALSE; })) return Fail("the main window did not come back");
    ParkPointer();

    // Each window in turn, measured while open, then closed by its key.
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
    const IdleCost shown = IdleFor(program, seconds);

    // 1b. The same with the focus in the left date field, whose caret (the
    // system's) blinks: Tab from the left calendar to the right one, the
    // result pane, the left field.
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    if (ClassOf(FocusOf(main)) != L"TsDateEdit") return Fail("Tab did not reach the left date field");
    ParkPointer();
    Sleep(kSettle);
    const IdleCost in_field = IdleFor(program, seconds);

    // 2. In the tray: minimising the main window minimises the application.
    PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (!WaitFor([&] { return !IsWindowVisible(main); })) return Fail("the main window did not go to the tray");
    Sleep(kSettle);
    const IdleCost tray = IdleFor(program, seconds);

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
    const IdleCost notes_cost = IdleFor(program, seconds);
    memory.push_back({"Notes window showing a note, after its idle run", program.MemoryNow()});

    PostMessageW(notes, WM_CLOSE, 0, 0);
    WaitGone(pid, L"TPrazDay");
    PostMessageW(main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(program.Handle(), 15000) != WAIT_OBJECT_0) return Fail("Orvanta.exe did not end");

    std::printf("%d s of idling under this system: CPU seconds of the program (GetProcessTimes, and Linux's\n"
                "count), its threads' context switches, and the CPU seconds of the session's wineserver and Xvfb:\n",
                seconds);
    std::printf("  %-52s %8s %8s %9s %10s %8s\n", "", "process", "linux", "switches", "wineserver", "Xvfb");
    const auto cost_row = [](const char* what, const IdleCost& c) {
        std::printf("  %-52s %8.3f %8.2f %9lld %10.2f %8.2f\n", what, c.process_cpu, c.unix_cpu, c.switches,
                    c.server_cpu, c.xvfb_cpu);
    };
    cost_row("BareWindow.exe, one empty window shown", bare_cost);
    cost_row("Orvanta.exe, started, pointer away from it", started_away);
    cost_row("Orvanta.exe, started under the resting pointer", started_under);
    cost_row("Orvanta.exe, then in the tray, pointer unmoved", tray_unmoved);
    cost_row("Orvanta.exe, main window shown and active", shown);
    cost_row("Orvanta.exe, the same, focus in a date field", in_field);
    cost_row("Orvanta.exe, in the tray, reminders shown and set", tray);
    cost_row("Orvanta.exe, Notes window showing a note", notes_cost);
    if (program.UnixPid() == 0) std::printf("  (the program's Linux process was not found: no Linux figures)\n");

    std::printf("memory in MiB: working set and private bytes as Wine reports them, and the resident memory of\n"
                "the process's own (RssAnon) from Linux; each box or window measured while open, then closed:\n");
    std::printf("  %-62s %8s %8s %8s\n", "", "working", "private", "RssAnon");
    const auto memory_row = [](const std::string& what, const Process::Memory& m) {
        std::printf("  %-62s %8.1f %8.1f %8.1f\n", what.c_str(), m.working_set_mib, m.private_mib, m.anonymous_mib);
    };
    memory_row("BareWindow.exe", bare_memory);
    for (const MemoryRow& r : memory) {
        memory_row("Orvanta.exe, " + r.what, r.memory);
    }
    return 0;
}
