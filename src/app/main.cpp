// Start-up of Orvanta.
#include <windows.h>
#include <commctrl.h>

#include "app/application.h"
#include "app/main_form.h"
#include "ui/message_box.h"
#include "ui/platform.h"
#include "ui/text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    // One instance: a second start brings the running one forward and ends.
    const HWND running = FindWindowW(orv::kMainFormClass, orv::ui::Widen(orv::kMainFormCaption).c_str());
    if (running != nullptr) {
        SetForegroundWindow(running);
        return 0;
    }

    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    orv::ui::InstallPlatformSources();
    orv::ui::RereadLocaleDateSettings();
    orv::ui::Window::SetExceptionHandler(&orv::ui::ShowException);

    orv::TApplication application;
    orv::ui::SetApplicationWindow(application.Handle());
    {
        orv::TMainForm main_form(application.Handle());
        application.SetMainWindow(main_form.Handle());
        application.SetTitle("Orvanta");

        if (show == SW_SHOWMINNOACTIVE) {
            application.Minimize();
        } else {
            ShowWindow(main_form.Handle(), show == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
            UpdateWindow(main_form.Handle());
        }
        application.ShowTaskbarButton();

        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (orv::ui::Window::PreTranslateMessage(msg)) {
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 0;
}
