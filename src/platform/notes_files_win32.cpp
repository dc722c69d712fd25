#include "platform/notes_files_win32.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>

#include "platform/text.h"

namespace orv::platform {

namespace {

// The most one ReadFile or WriteFile call moves.
constexpr DWORD kChunk = 1u << 20;

// Attributes a replaced file keeps.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE Get() const { return h_; }
    // False when closing reported an error (the last chance for a deferred
    // write error to show).
    bool Close() {
        if (!Valid()) {
            return true;
        }
        const BOOL ok = CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok != FALSE;
    }

private:
    HANDLE h_;
};

bool WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kChunk));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, part, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// Makes "<target>.<pid>.<counter>.tmp" that did not exist before, for
// writing; an invalid handle when the folder takes no new file.
HANDLE CreateTemporary(const std::wstring& target, DWORD attributes, std::wstring& name) {
    static std::atomic<unsigned> counter{0};
    const std::wstring stem = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".";
    // Names left by an earlier run of the same process id are skipped.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + std::to_wstring(counter.fetch_add(1)) + L".tmp";
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Whether the rename can replace the file now: nobody holds it without
// sharing its deletion.
bool TargetFree(const std::wstring& target) {
    Handle probe(CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.Valid();
}

// Renames the written temporary over the target. A scanner or indexer may
// hold either file for a moment after it was closed: a few quick retries.
bool MoveOver(const std::wstring& temporary, const std::wstring& target) {
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        const bool transient = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                               (error == ERROR_ACCESS_DENIED && TargetFree(target));
        if (!transient || attempt == 4) {
            return false;
        }
        Sleep(20);
    }
}

// Whether the process with this id has ended (or never was).
bool ProcessGone(DWORD pid) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        // Access denied means it runs under someone else: keep its file.
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    const bool gone = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return gone;
}

// Deletes "<target>.<pid>.<counter>.tmp" left by writers that were killed
// midway: only those of processes that no longer run.
void SweepLeftovers(const std::wstring& target) {
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
    const std::wstring prefix = target.substr(folder.size()) + L".";
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((target + L".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    const DWORD own = GetCurrentProcessId();
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || name.size() <= prefix.size() + 4 ||
            _wcsnicmp(name.c_str(), prefix.c_str(), prefix.size()) != 0) {
            continue;
        }
        // What lies between the prefix and ".tmp" must be "<digits>.<digits>".
        const std::wstring middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        const std::size_t dot = middle.find(L'.');
        const auto digits = [](const std::wstring& s) {
            return !s.empty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
        };
        if (dot == std::wstring::npos || !digits(middle.substr(0, dot)) || !digits(middle.substr(dot + 1))) {
            continue;
        }
        const unsigned long long pid = std::stoull(middle.substr(0, dot));
        if (pid > MAXDWORD || pid == own || !ProcessGone(static_cast<DWORD>(pid))) {
            continue;
        }
        DeleteFileW((folder + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

std::optional<std::string> Win32NotesFiles::Read(const std::string& path) const {
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid()) {
        return std::nullopt;
    }
    std::string bytes;
    LARGE_INTEGER size;
    if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0 &&
        static_cast<unsigned long long>(size.QuadPart) < bytes.max_size()) {
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    // Read to the end, whatever the size said: the file may grow meanwhile.
    std::string chunk(kChunk, '\0');
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), chunk.data(), kChunk, &got, nullptr)) {
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(chunk.data(), got);
    }
}

bool Win32NotesFiles::Replace(const std::string& path, const std::string& bytes) {
    const std::wstring target = Widen(path);
    DWORD kept = 0;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0 || !TargetFree(target)) {
            return false;
        }
        kept = attributes & kKeptAttributes;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;  // no such folder, or the name cannot be looked at
    }

    std::wstring temporary;
    Handle file(CreateTemporary(target, kept, temporary));
    if (!file.Valid()) {
        return false;
    }
    const bool written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
    if (!file.Close() || !written || !MoveOver(temporary, target)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    SweepLeftovers(target);
    return true;
}

bool Win32NotesFiles::Exists(const std::string& path) const {
    return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace orv::platform

namespace orv {

NotesFiles& SystemNotesFiles() {
    static platform::Win32NotesFiles files;
    return files;
}

}  // namespace orv
