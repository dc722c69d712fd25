// Another program's window that looks like Orvanta's main window from
// outside: the class TMainForm, the caption "Orvanta v<version>", shown.
// With /mutex it also takes Orvanta's instance mutex first, as a program
// that wants to keep Orvanta from starting would; with /event it makes an
// event of the mutex's name, so that no mutex of that name can be made.
// It ends with exit code 0 when closed, and with 3 at once when it is sent
// the start hand-over that only the running Orvanta should get.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "app/single_instance.h"
#include "version/orvanta_version.h"

namespace {

constexpr int kHandedOver = 3;
UINT g_show_instance = 0;

LRESULT CALLBACK SquatterProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == g_show_instance && message != 0) {
        PostQuitMessage(kHandedOver);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring option = argc > 1 ? argv[1] : L"";
    LocalFree(argv);
    const std::wstring name = std::wstring(L"Local\\") + orv::kInstanceMutexName;
    HANDLE mutex = nullptr;
    HANDLE event = nullptr;
    if (option == L"/mutex") {
        mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    } else if (option == L"/event") {
        event = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    }

    g_show_instance = RegisterWindowMessageW(L"Orvanta.ShowInstance");
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = &SquatterProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    cls.lpszClassName = L"TMainForm";
    RegisterClassExW(&cls);
    const HWND window = CreateWindowExW(0, L"TMainForm", L"Orvanta v" ORVANTA_VERSION_TEXT, WS_OVERLAPPEDWINDOW,
                                        20, 20, 300, 200, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (mutex != nullptr) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    if (event != nullptr) {
        CloseHandle(event);
    }
    return static_cast<int>(msg.wParam);
}
