// The program's start-up inside a test process, through the same application
// object as Orvanta.exe: the application window and the main window, shown
// and active, with the notes file in a folder of the test's own, which
// stands for the program's folder and the data folder alike (the version
// history, the time-sync utility) unless the test brings a HelpShell of its
// own.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/orvanta_app.h"
#include "help/help.h"
#include "support/gui_input.h"
#include "support/temp_folder.h"

namespace orv::test {

class ProgramWindows {
public:
    // notes: the notes file's bytes at start; none: no notes file.
    explicit ProgramWindows(std::unique_ptr<HelpShell> help = nullptr, const std::string* notes = nullptr)
        : notes_path(WrittenNotes((folder.path() / "main.ini").native(), notes)),
          program(std::make_unique<OrvantaApp>(
              PortableIn(folder), help ? std::move(help) : std::make_unique<HelpShell>(folder.path().wstring() + L"\\"))),
          app(&program->Application()),
          main(&program->Main()) {
        program->Show(SW_SHOWNORMAL);
        Activate(main->Handle());
        PumpMessages(100);
    }

    ~ProgramWindows() {
        program.reset();
        PumpMessages(20);
    }

    TempFolder folder;
    FilePath notes_path;

    // The test's folder as a program's writable folder: the data stay there.
    static platform::DataFolder PortableIn(const TempFolder& folder) {
        platform::DataFolder data;
        data.folder = data.program_folder = folder.path().wstring() + L"\\";
        return data;
    }

    static FilePath WrittenNotes(FilePath path, const std::string* notes) {
        if (notes != nullptr) {
            std::ofstream(std::filesystem::path(path), std::ios::binary) << *notes;
        }
        return path;
    }

    std::unique_ptr<OrvantaApp> program;
    TApplication* app;
    TMainForm* main;
};

}  // namespace orv::test
