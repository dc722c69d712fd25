// One Orvanta per session. The first start holds a named mutex for its
// life; a later start finds the main window of the running copy, a window
// of a process started from this very program file, and hands over to it.
// Another program's window of the same class and caption counts for
// nothing: it can neither stop Orvanta from starting nor be handed the
// foreground.
#pragma once

#include <string>

#include "platform/program_instance.h"

namespace orv {

// The mutex's name in the session's namespace.
inline constexpr wchar_t kInstanceMutexName[] = L"Orvanta.SingleInstance";

struct InstanceWait {
    int timeout_ms = 10000;  // how long a start waits for the first one's window
    int step_ms = 50;
};

// Called with the mutex of this start. When another process made it, looks
// for the running copy's main window, waiting for it (the first copy may
// still be starting) until the wait is over or the first copy has ended;
// found, the window is asked to come into view (ShowInstanceMessage), given
// the foreground, and the answer is true: this start should end. False:
// this start is the one to run.
bool HandOverToRunningInstance(platform::SessionMutex& mutex, const InstanceWait& wait = {});

}  // namespace orv
