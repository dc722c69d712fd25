/*
 * Initialises the common controls at most once per process through InitCommonControlsEx, found at
 * run time, and caches whether this succeeded.
 */
#include "ui/common_controls.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/system_library.h"

namespace orv::ui {

bool LoadCommonControls() {
    // The static is initialised once, even when the first calls run concurrently; a failure is
    // cached as well.
    static const bool loaded = [] {
        // By name: the manifest's activation context picks version 6.
        using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        const auto init = platform::FindSystemFunction<InitFn>(L"comctl32.dll", "InitCommonControlsEx");
        const INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        return init != nullptr && init(&icc) != FALSE;
    }();
    return loaded;
}

}  // namespace orv::ui
