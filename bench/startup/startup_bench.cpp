// Measures, alternating in one run, the time from process start to the main
// window shown for Orvanta.exe, for BareWindow.exe (one empty window, built
// plainly), BareWindowManifest.exe (the same with Orvanta's manifest) and
// BareWindowHardened.exe (the same built with the project's hardening: the
// stack protector of libssp), all beside this program, and prints the
// medians, the ratios and the file sizes.
//   startup_bench [runs-per-program]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring Beside(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    path.resize(path.find_last_of(L"\\/") + 1);
    return path + name;
}

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Milliseconds from CreateProcess to a visible window of the class; -1 on failure.
double TimeToWindow(const std::wstring& exe, const wchar_t* cls) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring command = L"\"" + exe + L"\"";
    const double start = Now();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        return -1;
    }
    double elapsed = -1;
    HWND hwnd = nullptr;
    while (Now() - start < 30000) {
        hwnd = FindWindowW(cls, nullptr);
        if (hwnd != nullptr && IsWindowVisible(hwnd)) {
            elapsed = Now() - start;
            break;
        }
        Sleep(0);
    }
    if (hwnd != nullptr) {
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 1);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return elapsed;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

long long SizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? _wtoi(argv[1]) : 15;
    struct Program {
        const wchar_t* file;
        const wchar_t* window_class;
        std::wstring path;
        std::vector<double> ms;
    };
    std::vector<Program> programs = {
        {L"Orvanta.exe", L"TMainForm", {}, {}},
        {L"BareWindow.exe", L"TBareWindow", {}, {}},
        {L"BareWindowManifest.exe", L"TBareWindow", {}, {}},
        {L"BareWindowHardened.exe", L"TBareWindow", {}, {}},
    };
    for (Program& p : programs) {
        p.path = Beside(p.file);
        TimeToWindow(p.path, p.window_class);  // one warm-up start of each, not counted
    }
    for (int i = 0; i < runs; ++i) {
        for (Program& p : programs) {
            const double ms = TimeToWindow(p.path, p.window_class);
            if (ms < 0) {
                std::fprintf(stderr, "startup_bench: a program did not show its window\n");
                return 1;
            }
            p.ms.push_back(ms);
        }
    }
    std::printf("start-up to window shown, median of %d alternating runs under this system:\n", runs);
    std::vector<double> medians;
    for (const Program& p : programs) {
        medians.push_back(Median(p.ms));
        std::printf("  %-24ls %8.1f ms   %10lld bytes\n", p.file, medians.back(), SizeOf(p.path));
    }
    const auto ratio = [&](std::size_t i) { return medians[i] > 0 ? medians[0] / medians[i] : 0.0; };
    std::printf("  Orvanta / bare           %8.2f\n", ratio(1));
    std::printf("  Orvanta / bare+manifest  %8.2f\n", ratio(2));
    std::printf("  Orvanta / bare hardened  %8.2f\n", ratio(3));
    return 0;
}
