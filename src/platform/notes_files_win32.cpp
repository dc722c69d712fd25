#include "platform/notes_files_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/random_bytes.h"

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

// Makes "<target>.<pid>.<random>.tmp" that did not exist before, for
// writing and for setting its access list; an invalid handle when the
// folder takes no new file.
HANDLE CreateTemporary(const std::wstring& target, DWORD attributes, std::wstring& name) {
    const std::wstring stem = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + RandomHex() + L".tmp";
        // Its owner (this user) may always set its access list.
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                                        attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Where a save goes: the file the path leads to. A notes file that is a
// symbolic link (into a synced folder, say), or lies in a linked folder, is
// written where it really is, so that the link stays a link; the temporary
// file goes beside that file, for the rename to stay within its folder.
// A path to no file yet is the target itself; a link whose file is missing
// is refused (false): what it would make is not the user's to say here.
bool SaveTarget(const std::wstring& path, std::wstring& target) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        target = path;
        return GetLastError() == ERROR_FILE_NOT_FOUND;  // else no such folder, or no look at the name
    }
    // A folder does not open: no folder is replaced either.
    const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    std::vector<wchar_t> buffer(MAX_PATH + 8);
    for (;;) {
        const DWORD length = file.Valid() ? GetFinalPathNameByHandleW(file.Get(), buffer.data(),
                                                                      static_cast<DWORD>(buffer.size()),
                                                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)
                                          : 0;
        if (length == 0) {
            // Where the final path cannot be had, a plain file is its own.
            target = path;
            return file.Valid() && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        }
        if (length < buffer.size()) {
            target.assign(buffer.data(), length);  // "\\?\C:\..." or "\\?\UNC\..."
            return true;
        }
        buffer.resize(length + 1);
    }
}

// Puts the old file's access list on the new one before it takes the old
// one's place: a rename keeps the new file's own, which came from the
// folder, and a file the user had made private would become readable by
// whoever may read the folder. The list as it is, its inherited entries and
// its protection from inheritance included (the new file lies in the same
// folder). The owner is the user who saves: another would take a privilege.
// False when the old file's list cannot be read or not set on the new one.
bool KeepAccessList(const std::wstring& old_file, HANDLE new_file) {
    const Handle old(CreateFileW(old_file.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
    if (!old.Valid()) {
        return false;
    }
    DWORD size = 0;
    GetKernelObjectSecurity(old.Get(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    if (size == 0) {
        return false;
    }
    std::vector<unsigned char> descriptor(size);
    return GetKernelObjectSecurity(old.Get(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size) &&
           SetKernelObjectSecurity(new_file, DACL_SECURITY_INFORMATION, descriptor.data());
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

// Deletes "<target>.<pid>.<hex digits>.tmp" left by writers that were
// killed midway: only those of processes that no longer run. (Older
// versions put a decimal counter where the hex digits are.)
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
        // What lies between the prefix and ".tmp" must be "<digits>.<hex>".
        const std::wstring middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        const std::size_t dot = middle.find(L'.');
        const auto digits = [](const std::wstring& s, std::size_t most, bool hex) {
            return !s.empty() && s.size() <= most && std::all_of(s.begin(), s.end(), [hex](wchar_t c) {
                       return (c >= L'0' && c <= L'9') || (hex && ((c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F')));
                   });
        };
        if (dot == std::wstring::npos || !digits(middle.substr(0, dot), 10, false) ||
            !digits(middle.substr(dot + 1), 16, true)) {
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

FileBytes Win32NotesFiles::Read(const FilePath& path) const { return ReadFileBounded(path); }

bool Win32NotesFiles::Replace(const FilePath& path, const std::string& bytes) {
    std::wstring target;
    if (!SaveTarget(path, target)) {
        return false;
    }
    DWORD kept = 0;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists) {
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
    const bool written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get()) &&
                         (!exists || KeepAccessList(target, file.Get()));
    if (!file.Close() || !written || !MoveOver(temporary, target)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    SweepLeftovers(target);
    return true;
}

bool Win32NotesFiles::CreateNew(const FilePath& path, const std::string& bytes) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;  // something has the name, or no such folder
    }
    std::wstring temporary;
    Handle file(CreateTemporary(path, 0, temporary));
    if (!file.Valid()) {
        return false;
    }
    const bool written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
    // Without MOVEFILE_REPLACE_EXISTING the rename takes the name only while
    // it is free.
    if (!file.Close() || !written || !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace orv::platform

namespace orv {

FileBytes ReadFileBounded(const FilePath& path, std::uint64_t cap) {
    FileBytes result;
    platform::Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        result.status = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileBytes::Status::kMissing
                                                                                         : FileBytes::Status::kUnreadable;
        return result;
    }
    result.status = FileBytes::Status::kUnreadable;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) {
        return result;
    }
    if (static_cast<std::uint64_t>(size.QuadPart) > cap) {
        result.status = FileBytes::Status::kTooLarge;
        return result;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    // Read to the end, whatever the size said: the file may grow meanwhile,
    // but never past the cap.
    std::string chunk(platform::kChunk, '\0');
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), chunk.data(), platform::kChunk, &got, nullptr)) {
            return result;
        }
        if (got == 0) {
            break;
        }
        if (bytes.size() + got > cap) {
            result.status = FileBytes::Status::kTooLarge;
            return result;
        }
        bytes.append(chunk.data(), got);
    }
    result.bytes = std::move(bytes);
    result.status = FileBytes::Status::kRead;
    return result;
}

NotesFiles& SystemNotesFiles() {
    static platform::Win32NotesFiles files;
    return files;
}

}  // namespace orv
