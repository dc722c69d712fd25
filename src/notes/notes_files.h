// Where the notes store gets and puts the bytes of its file. The store is
// portable; each system gives it the file access it has: POSIX natively
// (notes_files_posix.cpp), Win32 on Windows (platform/notes_files_win32).
#pragma once

#include <optional>
#include <string>

namespace orv {

class NotesFiles {
public:
    virtual ~NotesFiles() = default;

    // The whole file, as bytes; nullopt when it does not exist or cannot be
    // read (Exists tells the two apart).
    virtual std::optional<std::string> Read(const std::string& path) const = 0;

    // Whether anything is there: a file, readable or not, or anything else
    // that a write would have to replace. A writer must never replace a file
    // it could not read, or the notes in it would be lost.
    virtual bool Exists(const std::string& path) const = 0;

    // Replaces the file with exactly these bytes, atomically: the bytes go
    // to a new file in the same folder, reach the disk, and that file is
    // renamed over the old one. Afterwards the file holds either the old or
    // the new bytes, never a mixture or nothing, whatever happens meanwhile
    // (a crash, a kill, a full disk). False when the write was refused
    // (folder missing or read-only, file read-only or locked, disk full):
    // then the file is as it was and no temporary file is left behind.
    virtual bool Replace(const std::string& path, const std::string& bytes) = 0;
};

// The file access of the system the program was built for.
NotesFiles& SystemNotesFiles();

}  // namespace orv
