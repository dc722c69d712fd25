// Where the notes store gets and puts the bytes of its file. The store is
// portable; each system gives it the file access it has: POSIX natively
// (notes_files_posix.cpp), Win32 on Windows (platform/notes_files_win32).
#pragma once

#include <cstdint>
#include <string>

#include "dateengine/file_path.h"

namespace orv {

// The most a file of ours may hold for the program to read it: far beyond
// any real notes or settings file, and small enough that reading it never
// takes the machine's memory.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t{64} << 20;
inline constexpr char kMaxReadSizeText[] = "64 МБ";

// What a read of a whole file found.
struct FileBytes {
    enum class Status {
        kRead,        // bytes holds the whole file
        kMissing,     // no such file (or no such folder)
        kUnreadable,  // something is there but cannot be read: a folder, a
                      // file held without read sharing, no permission
        kTooLarge,    // more than the cap: not read at all
    };
    Status status = Status::kMissing;
    std::string bytes;

    bool Read() const { return status == Status::kRead; }
};

// Reads the whole file at most cap bytes long; a longer one is not read (its
// size is looked at first, and the read stops past the cap should the file
// grow meanwhile).
FileBytes ReadFileBounded(const FilePath& path, std::uint64_t cap = kMaxReadBytes);

class NotesFiles {
public:
    virtual ~NotesFiles() = default;

    // The whole file, as bytes, or why not. A writer must never replace a
    // file it could not read, or the notes in it would be lost.
    virtual FileBytes Read(const FilePath& path) const = 0;

    // Replaces the file with exactly these bytes, atomically: the bytes go
    // to a new file in the same folder, reach the disk, and that file is
    // renamed over the old one. Afterwards the file holds either the old or
    // the new bytes, never a mixture or nothing, whatever happens meanwhile
    // (a crash, a kill, a full disk). False when the write was refused
    // (folder missing or read-only, file read-only or locked, disk full):
    // then the file is as it was and no temporary file is left behind.
    virtual bool Replace(const FilePath& path, const std::string& bytes) = 0;

    // Makes the file with exactly these bytes where no file is, atomically:
    // the bytes go to a new file in the same folder, reach the disk, and that
    // file takes the name only if the name is still free. False, with no
    // file made and no temporary file left, when something has the name
    // (even one made meanwhile) or the write was refused. A file access that
    // cannot promise this refuses every call.
    virtual bool CreateNew(const FilePath& path, const std::string& bytes) {
        (void)path;
        (void)bytes;
        return false;
    }
};

// The file access of the system the program was built for.
NotesFiles& SystemNotesFiles();

}  // namespace orv
