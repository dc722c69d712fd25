#include "platform/data_folder.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>


#include "platform/files.h"
#include "platform/random_bytes.h"
#include "platform/shell_functions.h"

namespace orv::platform {
namespace {

constexpr wchar_t kProfileSubfolder[] = L"Orvanta";

std::wstring WithSeparator(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') {
        folder += L'\\';
    }
    return folder;
}

}  // namespace

std::wstring WithoutSeparator(std::wstring folder) {
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) {
        folder.pop_back();
    }
    return folder;
}

std::wstring ProfileDataFolder() {
    PWSTR path = nullptr;
    std::wstring folder;
    // KF_FLAG_CREATE: a profile whose roaming folder was never made gets it,
    // as every program that saves there would.
    if (SUCCEEDED(shell::KnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &path)) && path != nullptr &&
        path[0] != L'\0') {
        folder = WithSeparator(path) + kProfileSubfolder + L"\\";
    }
    shell::FreeKnownFolderPath(path);
    return folder;
}

bool FolderTakesNewFiles(const std::wstring& folder) {
    const std::wstring name = WithSeparator(folder) + L"orvanta-write-check." + RandomHex() + L".tmp";
    // Deleted when closed, even should the program end in between.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

namespace {

// The profile's folder is asked for only where the program's folder takes
// no file: only then is the shell, which names it, loaded at start.
template <class ProfileFolder>
DataFolder Choose(const std::wstring& program_folder, ProfileFolder profile_folder) {
    DataFolder data;
    data.program_folder = WithSeparator(program_folder);
    data.folder = data.program_folder;
    if (!FolderTakesNewFiles(data.program_folder)) {
        const std::wstring profile = WithSeparator(profile_folder());
        if (!profile.empty()) {
            data.folder = profile;
            data.in_profile = true;
        }
    }
    return data;
}

}  // namespace

DataFolder ChooseDataFolder(const std::wstring& program_folder, const std::wstring& profile_folder) {
    return Choose(program_folder, [&] { return profile_folder; });
}

DataFolder ChooseDataFolder() { return Choose(ProgramFolder(), &ProfileDataFolder); }

bool MakeFolder(const std::wstring& folder) {
    const std::wstring path = WithoutSeparator(folder);
    if (path.empty()) {
        return false;
    }
    if (CreateDirectoryW(path.c_str(), nullptr)) {
        return true;
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

MoveIn MoveFileIn(const DataFolder& data, const std::wstring& name, NotesFiles& files) {
    if (!data.in_profile) {
        return MoveIn::kNothing;
    }
    const std::wstring target = data.File(name);
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return MoveIn::kNothing;  // the data folder has its own: never copied over
    }
    const FileBytes original = ReadFileBounded(data.ProgramFile(name));
    if (!original.Read()) {
        return MoveIn::kNothing;
    }
    if (files.CreateNew(target, original.bytes)) {
        return MoveIn::kCopied;
    }
    // One made meanwhile (another start of the program) is the file now.
    return GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES ? MoveIn::kNothing : MoveIn::kFailed;
}

}  // namespace orv::platform
