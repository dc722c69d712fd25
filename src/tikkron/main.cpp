// Start-up of Tikkron, the time-sync utility beside Orvanta.
//   Tikkron.exe [/server <name>[:<port>]] [/settime]
// /server fills the server field instead of the remembered server;
// /settime (the elevated start) asks that server afresh, sets the clock,
// reports and ends with exit code 0 when the clock was set.
#include <windows.h>
#include <shellapi.h>

#include "platform/platform.h"
#include "platform/system_library.h"
#include "platform/system_time.h"
#include "tikkron/tikkron_form.h"
#include "tikkron/tikkron_texts.h"
#include "ui/message_box.h"
#include "ui/window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before anything loads a DLL: system DLLs from the system folder only.
    orv::platform::RestrictDllSearch();
    orv::platform::InstallPlatformSources();
    orv::platform::RereadLocaleDateSettings();
    orv::ui::Window::SetExceptionHandler(orv::ui::ShowException);
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const orv::tikkron::StartArgs start = orv::tikkron::ParseStartArgs(argc, argv);
    LocalFree(argv);

    // An instance that may set the clock touches no file of the user's.
    const bool may_set_clock = start.set_time || orv::platform::HoldsClockPrivilege();
    orv::tikkron::SystemServices services(may_set_clock ? std::nullopt
                                                        : std::optional(orv::platform::ChooseDataFolder()));
    orv::tikkron::TTikkronForm form(services.Get(), start);
    if (!services.MoveInText().empty()) {
        orv::ui::ShowMessageBox(orv::tikkron_texts::kBoxTitle, services.MoveInText(),
                                services.MoveInFailed() ? orv::ui::MessageKind::Error
                                                        : orv::ui::MessageKind::Information);
    }
    form.OnClosed = [](int exit_code) { PostQuitMessage(exit_code); };
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (orv::ui::Window::PreTranslateMessage(msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
