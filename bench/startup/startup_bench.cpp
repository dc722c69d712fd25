// Measures, alternating in one run, the time from process start to the main
// window shown for Orvanta.exe, for BareWindow.exe (one empty window) and for
// BareWindowManifest.exe (the same with Orvanta's manifest), all beside this
// program, and prints the medians, the ratios and the file sizes.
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
    const std::wstring orvanta = Beside(L"Orvanta.exe");
    const std::wstring bare = Beside(L"BareWindow.exe");
    const std::wstring bare_manifest = Beside(L"BareWindowManifest.exe");
    std::vector<double> orvanta_ms, bare_ms, manifest_ms;
    // One warm-up start of each, not counted.
    TimeToWindow(orvanta, L"TMainForm");
    TimeToWindow(bare, L"TBareWindow");
    TimeToWindow(bare_manifest, L"TBareWindow");
    for (int i = 0; i < runs; ++i) {
        const double a = TimeToWindow(orvanta, L"TMainForm");
        const double b = TimeToWindow(bare, L"TBareWindow");
        const double c = TimeToWindow(bare_manifest, L"TBareWindow");
        if (a < 0 || b < 0 || c < 0) {
            std::fprintf(stderr, "startup_bench: a program did not show its window\n");
            return 1;
        }
        orvanta_ms.push_back(a);
        bare_ms.push_back(b);
        manifest_ms.push_back(c);
    }
    const double a = Median(orvanta_ms);
    const double b = Median(bare_ms);
    const double c = Median(manifest_ms);
    std::printf("start-up to window shown, median of %d alternating runs under this system:\n", runs);
    std::printf("  Orvanta.exe              %8.1f ms   %10lld bytes\n", a, SizeOf(orvanta));
    std::printf("  BareWindow.exe           %8.1f ms   %10lld bytes\n", b, SizeOf(bare));
    std::printf("  BareWindowManifest.exe   %8.1f ms   %10lld bytes\n", c, SizeOf(bare_manifest));
    std::printf("  Orvanta / bare           %8.2f\n", b > 0 ? a / b : 0.0);
    std::printf("  Orvanta / bare+manifest  %8.2f\n", c > 0 ? a / c : 0.0);
    return 0;
}
