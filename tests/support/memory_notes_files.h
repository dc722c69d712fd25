// Files in memory for the notes store, and a store over one of them, for
// tests that need a notes file but not the disk.
#pragma once

#include <map>
#include <set>
#include <string>

#include "notes/ini_file.h"
#include "notes/notes_files.h"

namespace orv::test {

// Counts reads, replacements and creations, refuses writes on request, and
// has files that cannot be read or are too large to read.
class MemoryNotesFiles : public NotesFiles {
public:
    FileBytes Read(const FilePath& path) const override {
        ++reads;
        if (unreadable.count(path) != 0) return {FileBytes::Status::kUnreadable, {}};
        if (too_large.count(path) != 0) return {FileBytes::Status::kTooLarge, {}};
        const auto it = files.find(path);
        if (it == files.end()) return {FileBytes::Status::kMissing, {}};
        return {FileBytes::Status::kRead, it->second};
    }

    bool Replace(const FilePath& path, const std::string& bytes) override {
        ++replaces;
        if (refuse) return false;
        files[path] = bytes;
        return true;
    }

    bool CreateNew(const FilePath& path, const std::string& bytes) override {
        ++creates;
        if (refuse || files.count(path) != 0) return false;
        files[path] = bytes;
        return true;
    }

    std::map<FilePath, std::string> files;
    std::set<FilePath> unreadable;  // there, but Read cannot get them
    std::set<FilePath> too_large;   // there, but past the size Read takes
    bool refuse = false;
    int creates = 0;
    mutable int reads = 0;
    int replaces = 0;
};

// A notes store over a file in memory.
class MemoryNotes {
public:
    MemoryNotes() = default;
    explicit MemoryNotes(std::string bytes) { files.files[path] = std::move(bytes); }
    MemoryNotes(const MemoryNotes&) = delete;
    MemoryNotes& operator=(const MemoryNotes&) = delete;

    bool Exists() const { return files.files.count(path) != 0; }
    std::string Bytes() const { return Exists() ? files.files.at(path) : std::string(); }

    const FilePath path = PathFromUtf8("C:\\Orvanta\\main.ini");
    MemoryNotesFiles files;
    TIniFile store{path, files};
};

}  // namespace orv::test
