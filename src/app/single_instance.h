// One Orvanta per session. The first start holds a named mutex for its
// life; a later start finds the main window of the running copy, a window
// of a process started from this very program file, and hands over to it.
// Another program's window of the same class and caption counts for
// nothing: it can neither stop Orvanta from starting nor be handed the
// foreground. Nor can another program's object of the mutex's name: a
// mutex it holds, or an event or file mapping that keeps the mutex from
// being made at all. Then the running copy is found by its window and its
// process alone.
#pragma once

#include <string>

#include "platform/program_instance.h"

namespace orv {

// The mutex's name in the session's namespace.
inline constexpr wchar_t kInstanceMutexName[] = L"Orvanta.SingleInstance";

struct InstanceWait {
    // How long a start waits for the window of a copy of this program that
    // was started before it and has not made its window yet.
    int timeout_ms = 10000;
    // How long it waits at most for a window when the only other copies were
    // started after it (they may be waiting for this one), and when no other
    // copy runs at all not at all: the mutex's holder, or the object of its
    // name, is then another program's.
    int unclaimed_ms = 1000;
    int step_ms = 50;
    // Waits between two looks; tests count instead of sleeping.
    void (*sleep)(int ms) = nullptr;
};

// Called with the mutex of this start. When this start made it, false: it
// is the one to run. Otherwise (another process made the mutex, or an
// object of another type holds its name) looks for the running copy's main
// window, waiting for it while another copy of this program runs that may
// still be making it (InstanceWait), until the mutex's holder has ended;
// found, the window is asked to come into view (ShowInstanceMessage), given
// the foreground, and the answer is true: this start should end. False:
// this start is the one to run.
bool HandOverToRunningInstance(platform::SessionMutex& mutex, const InstanceWait& wait = {});

}  // namespace orv
