// Another running copy of this program: a named mutex in the session, and
// the windows of processes started from the very same program file. Paths
// here are UTF-16 as the system gives them, never converted.
#pragma once

#include <windows.h>

#include <string>

#include "platform/files.h"

namespace orv::platform {

// A named mutex in this session's namespace ("Local\<name>"), owned by the
// thread that created it and held for the object's life: the first start
// of a program creates it, later starts find it there.
class SessionMutex {
public:
    explicit SessionMutex(const std::wstring& name);
    ~SessionMutex();
    SessionMutex(const SessionMutex&) = delete;
    SessionMutex& operator=(const SessionMutex&) = delete;

    // Whether another process had made the mutex before this object.
    bool Existed() const { return existed_; }
    // Whether there is no mutex at all: the name is taken by an object of
    // another type (an event, a file mapping...) that another program made.
    bool Failed() const { return handle_ == nullptr; }
    // Whether this thread owns the mutex: it created it, or the owner let
    // it go (it ended) and TakeOver took it.
    bool Owned() const { return owned_; }
    // Takes the mutex without waiting when its owner has let it go (ended,
    // or crashed); whether this thread owns it now.
    bool TakeOver();

private:
    HANDLE handle_ = nullptr;
    bool existed_ = false;
    bool owned_ = false;
};

// The full path of the executable another process was started from; empty
// when the process cannot be asked (gone, or not ours to query).
std::wstring ProcessImageFile(DWORD process_id);
// Whether both paths name one existing file (the same volume and file index,
// whatever links, short names or letter case lead to it).
bool SameFile(const std::wstring& a, const std::wstring& b);

// Whether another process than this one runs the given program file (the
// same volume and file index); with started_before, only one started before
// this process counts (the earlier process id on the same instant).
bool AnotherProcessRuns(const std::wstring& program_file, bool started_before);

// The first top-level window, in the system's order, with exactly this
// class and caption whose process runs the given program file; nullptr
// when there is none. Windows of other programs with the same class and
// caption are passed over.
HWND FindWindowOfProgram(const wchar_t* window_class, const std::wstring& caption, const std::wstring& program_file);

}  // namespace orv::platform
