// Start-up of Orvanta.
#include <windows.h>
#include <commctrl.h>

#include "app/main_form.h"
#include "ui/platform.h"
#include "ui/text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);

    orv::ui::InstallPlatformSources();
    orv::ui::RereadLocaleDateSettings();
    orv::ui::Window::SetExceptionHandler([](const std::exception& e) {
        MessageBoxW(nullptr, orv::ui::Widen(e.what()).c_str(), L"Orvanta", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    });

    orv::TMainForm main_form;
    orv::MainForm = &main_form;
    ShowWindow(main_form.Handle(), show);
    UpdateWindow(main_form.Handle());

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    orv::MainForm = nullptr;
    return 0;
}
