// The program's start-up inside a test process, through the same application
// object as Orvanta.exe: the application window and the main window, shown
// and active. For tests of the program's forms (they link the program
// library).
#pragma once

#include <windows.h>

#include <memory>

#include "app/orvanta_app.h"
#include "support/gui_input.h"

namespace orv::test {

class ProgramWindows {
public:
    ProgramWindows() : program(std::make_unique<OrvantaApp>()), app(&program->Application()), main(&program->Main()) {
        program->Show(SW_SHOWNORMAL);
        Activate(main->Handle());
        PumpMessages(100);
    }

    ~ProgramWindows() {
        program.reset();
        PumpMessages(20);
    }

    std::unique_ptr<OrvantaApp> program;
    TApplication* app;
    TMainForm* main;
};

}  // namespace orv::test
