// Start-up of Orvanta.
#include <windows.h>

#include "app/orvanta_app.h"
#include "app/single_instance.h"
#include "platform/system_library.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    // Before anything loads a DLL: system DLLs from the system folder only.
    orv::platform::RestrictDllSearch();
    // One instance: a second start brings the running one forward and ends.
    // The mutex stays held while the program runs.
    orv::platform::SessionMutex instance(orv::kInstanceMutexName);
    if (orv::HandOverToRunningInstance(instance)) {
        return 0;
    }
    orv::OrvantaApp app;
    app.Show(show);
    app.Run();
    return 0;
}
