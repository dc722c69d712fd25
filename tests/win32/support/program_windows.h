// The program's start-up inside a test process: the platform sources, the
// application window and the main window, shown and active. For tests of
// the program's forms (they link the forms library).
#pragma once

#include <windows.h>

#include <memory>

#include "app/application.h"
#include "app/main_form.h"
#include "support/gui_input.h"
#include "ui/message_box.h"
#include "ui/platform.h"

namespace orv::test {

class ProgramWindows {
public:
    ProgramWindows() {
        static const bool platform_ready = [] {
            ui::InstallPlatformSources();
            ui::RereadLocaleDateSettings();
            ui::Window::SetExceptionHandler(&ui::ShowException);
            return true;
        }();
        (void)platform_ready;
        app = std::make_unique<TApplication>();
        ui::SetApplicationWindow(app->Handle());
        main = std::make_unique<TMainForm>(app->Handle());
        app->SetMainWindow(main->Handle());
        ShowWindow(main->Handle(), SW_SHOWNORMAL);
        app->ShowTaskbarButton();
        Activate(main->Handle());
        PumpMessages(100);
    }

    ~ProgramWindows() {
        main.reset();
        app.reset();
        PumpMessages(20);
    }

    std::unique_ptr<TApplication> app;
    std::unique_ptr<TMainForm> main;
};

}  // namespace orv::test
