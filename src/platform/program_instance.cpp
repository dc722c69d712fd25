/*
 * Detects another running copy of this program in two ways: a named mutex in the session, and the
 * identities of executable files. IdentityOf reduces a path to a volume serial and file index.
 * SameFile, AnotherProcessRuns and FindWindowOfProgram all compare paths through it, so different
 * spellings of one file match. ProcessImageFile gives the path to compare for a process id.
 * AnotherProcessRuns walks a Toolhelp process snapshot. FindWindowOfProgram enumerates top-level
 * windows through CheckProgramWindow, which stops at the first match.
 */
#include "platform/program_instance.h"

#include <tlhelp32.h>

#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::platform {

SessionMutex::SessionMutex(const std::wstring& name) {
    handle_ = CreateMutexW(nullptr, TRUE, (L"Local\\" + name).c_str());
    // A mutex that existed is opened, not taken, whatever the request.
    existed_ = handle_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    // A null handle, where the name is held by an object of another type, leaves both flags false.
    owned_ = handle_ != nullptr && !existed_;
}

SessionMutex::~SessionMutex() {
    if (handle_ == nullptr) {
        return;
    }
    // Only the owning thread may release the mutex, so an unowned one is just closed.
    if (owned_) {
        ReleaseMutex(handle_);
    }
    CloseHandle(handle_);
}

bool SessionMutex::TakeOver() {
    if (!owned_ && handle_ != nullptr) {
        // With a zero timeout a mutex still held elsewhere gives WAIT_TIMEOUT and stays unowned.
        // WAIT_ABANDONED means the owner ended without releasing it, and this thread owns it now.
        const DWORD wait = WaitForSingleObject(handle_, 0);
        owned_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    }
    return owned_;
}

std::wstring ProcessImageFile(DWORD process_id) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    if (process == nullptr) {
        return {};
    }
    std::wstring path;
    // Sizes tried are 260, 520 and so on up to 16640. The next, 33280, is past the bound and ends
    // the loop with an empty path.
    for (DWORD room = MAX_PATH; room <= 32768; room *= 2) {
        std::vector<wchar_t> buffer(room);
        DWORD size = room;
        if (QueryFullProcessImageNameW(process, 0, buffer.data(), &size) != FALSE) {
            // On success size is the length without the NUL.
            path.assign(buffer.data(), size);
            break;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            break;
        }
    }
    CloseHandle(process);
    return path;
}

namespace {

// A file's identity: its volume and its index on that volume.
struct FileIdentity {
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;
    bool operator==(const FileIdentity&) const = default;
};

// False for an empty path, a file that cannot be opened or a failed query. identity is then left
// as it was.
bool IdentityOf(const std::wstring& path, FileIdentity& identity) {
    if (path.empty()) {
        return false;
    }
    // Opened for its attributes only, beside any other user of the file (the
    // running program holds its own executable open).
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(file, &info) != FALSE;
    CloseHandle(file);
    if (ok) {
        identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    }
    return ok;
}

struct ProgramWindowSearch {
    const wchar_t* window_class;
    const std::wstring* caption;
    FileIdentity program;
    HWND found;
};

bool HasClassAndCaption(HWND hwnd, const wchar_t* window_class, const std::wstring& caption) {
    wchar_t cls[256] = {};
    const int class_length = GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)));
    if (std::wstring_view(cls, static_cast<std::size_t>(class_length)) != window_class) {
        return false;
    }
    // GetWindowTextW copies at most size minus one characters, one more than the caption. For
    // "Orv" up to four are read, so "Orv2" differs instead of being cut to a match.
    std::wstring text(caption.size() + 2, L'\0');  // room for one more: a longer caption shows
    const int length = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text == caption;
}

BOOL CALLBACK CheckProgramWindow(HWND hwnd, LPARAM l) {
    auto* search = reinterpret_cast<ProgramWindowSearch*>(l);
    if (!HasClassAndCaption(hwnd, search->window_class, *search->caption)) {
        // TRUE goes on with the enumeration; the FALSE below stops it.
        return TRUE;
    }
    DWORD process_id = 0;
    GetWindowThreadProcessId(hwnd, &process_id);
    FileIdentity image;
    // A process that cannot be queried gives an empty path, which IdentityOf rejects, so its
    // window is passed over.
    if (IdentityOf(ProcessImageFile(process_id), image) && image == search->program) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

bool SameFile(const std::wstring& a, const std::wstring& b) {
    FileIdentity first;
    FileIdentity second;
    return IdentityOf(a, first) && IdentityOf(b, second) && first == second;
}

bool AnotherProcessRuns(const std::wstring& program_file, bool started_before) {
    FileIdentity program;
    if (!IdentityOf(program_file, program)) {
        return false;
    }
    const DWORD own = GetCurrentProcessId();
    FILETIME own_start{}, unused{};
    FILETIME exited{}, kernel{}, user{};
    // The own start time is needed only to order processes.
    if (started_before && !GetProcessTimes(GetCurrentProcess(), &own_start, &exited, &kernel, &user)) {
        return false;
    }
    // Pairs compare start time first, then process id. Two processes started at the same instant
    // with ids 400 and 700: 400 counts as the earlier.
    const auto start_key = [](const FILETIME& t, DWORD id) {
        return std::pair((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime, id);
    };
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool found = false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        // Id 0 is the idle process, which has no image file.
        if (entry.th32ProcessID == own || entry.th32ProcessID == 0) {
            continue;
        }
        FileIdentity image;
        if (!IdentityOf(ProcessImageFile(entry.th32ProcessID), image) || !(image == program)) {
            continue;
        }
        if (!started_before) {
            found = true;
            break;
        }
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        // A process that cannot be opened for its times is not counted.
        if (process == nullptr) {
            continue;
        }
        FILETIME start{};
        if (GetProcessTimes(process, &start, &exited, &kernel, &user) &&
            start_key(start, entry.th32ProcessID) < start_key(own_start, own)) {
            found = true;
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found;
}

HWND FindWindowOfProgram(const wchar_t* window_class, const std::wstring& caption, const std::wstring& program_file) {
    ProgramWindowSearch search{window_class, &caption, {}, nullptr};
    if (!IdentityOf(program_file, search.program)) {
        return nullptr;
    }
    // The answer is in search.found, set by the callback; the EnumWindows result is not needed.
    EnumWindows(&CheckProgramWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace orv::platform
