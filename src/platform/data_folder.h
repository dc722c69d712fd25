// Where the user's files live: the notes, the settings, the user's
// production calendar. Beside the program when a file can be made there (a
// portable program keeps its data with it), else in the user's profile, in
// a folder of the program's own under the roaming application data. Decided
// once at start, by making and deleting a file: a folder's name says
// nothing about whether it takes files.
#pragma once

#include <string>

#include "notes/notes_files.h"

namespace orv::platform {

struct DataFolder {
    std::wstring folder;          // with a trailing separator
    std::wstring program_folder;  // with a trailing separator
    bool in_profile = false;      // folder is the profile's: the program's folder takes no file

    std::wstring File(const std::wstring& name) const { return folder + name; }
    std::wstring ProgramFile(const std::wstring& name) const { return program_folder + name; }
};

// A folder as the shell's windows name it and CreateDirectoryW takes it:
// without the separator at its end (but a drive's root, "C:\\").
std::wstring WithoutSeparator(std::wstring folder);

// The program's folder in the user's roaming application data
// ("...\AppData\Roaming\Orvanta\"), from the system's known-folder call;
// empty when the system names none. The folder itself is not made here.
std::wstring ProfileDataFolder();

// Whether a new file can be made in the folder now: a file of a random name
// is created there and deleted again.
bool FolderTakesNewFiles(const std::wstring& folder);

// The program's folder when it takes new files (or when no profile folder
// is known), else the profile's.
DataFolder ChooseDataFolder(const std::wstring& program_folder, const std::wstring& profile_folder);
// The same for this program's folder and ProfileDataFolder().
DataFolder ChooseDataFolder();

// Makes the folder where it is missing (its parent has to exist); whether a
// folder is there now.
bool MakeFolder(const std::wstring& folder);

// Moving in, once: where the data folder is the profile's, has no file of
// this name, and the program's folder has one that can be read, that file
// is copied into the data folder (made atomically, never over a file: one
// made meanwhile wins), and the original is left as it is.
enum class MoveIn {
    kNothing,  // nothing to move in, or the data folder already has the file
    kCopied,
    kFailed,  // the copy could not be made: nothing was written
};
MoveIn MoveFileIn(const DataFolder& data, const std::wstring& name, NotesFiles& files);

// The file access for files in the data folder: the folder is made before
// the first file is written into it, so that a program that only reads
// leaves no folder behind.
class DataFolderFiles final : public NotesFiles {
public:
    explicit DataFolderFiles(std::wstring folder, NotesFiles& files = SystemNotesFiles())
        : folder_(std::move(folder)), files_(files) {}

    FileBytes Read(const FilePath& path) const override { return files_.Read(path); }
    bool Replace(const FilePath& path, const std::string& bytes) override {
        return MakeFolder(folder_) && files_.Replace(path, bytes);
    }
    bool CreateNew(const FilePath& path, const std::string& bytes) override {
        return MakeFolder(folder_) && files_.CreateNew(path, bytes);
    }

private:
    std::wstring folder_;
    NotesFiles& files_;
};

}  // namespace orv::platform
