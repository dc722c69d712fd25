// The notes store's file access on Windows (SystemNotesFiles() there).
//
// Replace writes the bytes to "<file>.<process id>.<16 random hex digits>.tmp"
// beside the file (a name no other program can take ahead), flushes it, and renames it over the file with MoveFileExW
// (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). It refuses, leaving
// the file as it was and no temporary behind:
//   - when the folder is missing or takes no new file;
//   - when the file is read-only (FILE_ATTRIBUTE_READONLY) or is a folder:
//     MoveFileExW would replace a read-only file without a word;
//   - when another handle holds the file without FILE_SHARE_DELETE (a
//     sharing lock): found beforehand by opening the file for DELETE with
//     every sharing mode, which is the access the rename needs. Windows and
//     Wine also refuse to rename over a file that is open at all, so a lock
//     taken after that look still only makes the rename fail;
//   - when a write or the flush fails (a full disk).
// A hidden or system file stays hidden or system: the temporary file is made
// with those attributes of the file it replaces.
// A writer killed midway can leave its temporary file; the next successful
// Replace of the same file deletes those whose process no longer runs.
#pragma once

#include "notes/notes_files.h"

namespace orv::platform {

class Win32NotesFiles final : public NotesFiles {
public:
    FileBytes Read(const FilePath& path) const override;
    bool Replace(const FilePath& path, const std::string& bytes) override;
    // The same temporary file, renamed onto the name without
    // MOVEFILE_REPLACE_EXISTING.
    bool CreateNew(const FilePath& path, const std::string& bytes) override;
};

}  // namespace orv::platform
