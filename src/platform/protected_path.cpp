/*
 * Decides whether a program file and every folder above it can be changed only by administrative
 * accounts. OnlyAdministratorsCanChangeProgram first resolves the path through an open handle
 * (ResolveProgram, ResolveOpenFile). It then walks from the file up to the drive root, reading
 * each object's owner and access list with CheckObject and judging them with
 * OnlyAdministratorsCanChange against the rights that matter for that object's PathPart. Any
 * failure to open, read or parse counts as unprotected, so every error path returns false.
 */
#include "platform/protected_path.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

namespace orv::platform {
namespace {

// NT SERVICE\TrustedInstaller, which owns the system's own folders.
constexpr wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// True for the Administrators group, LocalSystem or TrustedInstaller; a null or malformed SID
// counts as not administrative.
bool IsAdministrative(PSID sid) {
    if (sid == nullptr || !IsValidSid(sid)) {
        return false;
    }
    if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || IsWellKnownSid(sid, WinLocalSystemSid)) {
        return true;
    }
    PSID installer = nullptr;
    if (!ConvertStringSidToSidW(kTrustedInstaller, &installer)) {
        return false;
    }
    const bool same = EqualSid(sid, installer) != FALSE;
    LocalFree(installer);
    return same;
}

ACCESS_MASK ChangingRights(PathPart part) {
    // Rights that allow change for every part: deleting the object, rewriting its access list or
    // owner, and the generic write, generic all and maximum-allowed bits.
    ACCESS_MASK rights = DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL | MAXIMUM_ALLOWED;
    switch (part) {
    case PathPart::kProgramFile:
        return rights | FILE_WRITE_DATA | FILE_APPEND_DATA;
    case PathPart::kProgramFolder:
        return rights | FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD;
    case PathPart::kOuterFolder:
        return rights | FILE_DELETE_CHILD;
    }
    return rights;
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) {
            CloseHandle(h_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return h_; }
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

HANDLE OpenForSecurity(const std::wstring& path) {
    // Backup semantics opens folders too; the object itself, not what a
    // link in its place points to, is what its folder lets be replaced, so
    // the caller has resolved links already.
    return CreateFileW(path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool CheckObject(const std::wstring& path, PathPart part) {
    const Handle object(OpenForSecurity(path));
    if (!object.Valid()) {
        return false;
    }
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Only owner and access list are requested; the pointer arguments stay null because both are
    // read back out of the descriptor, which the system allocates and LocalFree releases.
    if (GetSecurityInfo(object.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                        nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const bool only = OnlyAdministratorsCanChange(descriptor, part);
    LocalFree(descriptor);
    return only;
}

}  // namespace

bool OnlyAdministratorsCanChange(PSECURITY_DESCRIPTOR descriptor, PathPart part) {
    if (descriptor == nullptr) {
        return false;
    }
    PSID owner = nullptr;
    BOOL owner_defaulted = FALSE;
    // A descriptor without an owner yields a null SID, which IsAdministrative rejects, so it fails
    // here as well.
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &owner_defaulted) || !IsAdministrative(owner)) {
        return false;
    }
    BOOL present = FALSE;
    BOOL dacl_defaulted = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &dacl_defaulted) || !present || dacl == nullptr) {
        return false;  // no access list: everyone may do everything
    }
    ACL_SIZE_INFORMATION size{};
    if (!GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) {
        return false;
    }
    const ACCESS_MASK changing = ChangingRights(part);
    for (DWORD i = 0; i < size.AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) {
            return false;
        }
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if ((header->AceFlags & INHERIT_ONLY_ACE) != 0) {
            continue;  // passed on to what is made inside, not this object's own
        }
        switch (header->AceType) {
        case ACCESS_DENIED_ACE_TYPE:
        case ACCESS_DENIED_OBJECT_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE:
        // Denying, audit, alarm and label entries grant nothing, so they are passed over whatever
        // SID they name.
        case SYSTEM_AUDIT_ACE_TYPE:
        case SYSTEM_ALARM_ACE_TYPE:
        case SYSTEM_MANDATORY_LABEL_ACE_TYPE:
            continue;
        case ACCESS_ALLOWED_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
            // Both: header, mask, then the SID.
            const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
            // A grant fails the check only when it holds a changing right for this part and names
            // a SID outside the administrative set; SidStart is the first word of that SID.
            if ((allowed->Mask & changing) != 0 &&
                !IsAdministrative(const_cast<DWORD*>(&allowed->SidStart))) {
                return false;
            }
            continue;
        }
        default: {
            // Any other granting entry: its mask follows the header too, and
            // whom it grants is not read here, so a changing right fails.
            const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
            if ((allowed->Mask & changing) != 0) {
                return false;
            }
            continue;
        }
        }
    }
    return true;
}

ResolvedProgram ResolveProgram(const std::wstring& program) {
    if (program.empty()) {
        return {};
    }
    // Full sharing lets the file be opened while others use it, and opening without the
    // reparse-point flag follows links to the real file.
    const Handle file(CreateFileW(program.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                  nullptr));
    return file.Valid() ? ResolveOpenFile(file.Get()) : ResolvedProgram{};
}

ResolvedProgram ResolveOpenFile(HANDLE file) {
    ResolvedProgram resolved;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        return resolved;
    }
    std::wstring path;
    // GetFinalPathNameByHandleW returns the length without the zero when it fits, and the size
    // needed, zero included, when it does not; the buffer then grows to that size.
    std::vector<wchar_t> buffer(1024);
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            return resolved;
        }
        if (length < buffer.size()) {
            path.assign(buffer.data(), length);
            break;
        }
        buffer.resize(length + 1);
    }
    // "\\?\C:\folder\program.exe"; a network path ("\\?\UNC\...") follows
    // the rules of another machine.
    const std::wstring prefix = L"\\\\?\\";
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() < prefix.size() + 4 ||
        path[prefix.size() + 1] != L':' || path[prefix.size() + 2] != L'\\') {
        return resolved;
    }
    resolved.path = path.substr(prefix.size());
    // Volume serial and file index together identify the file itself, so two ResolvedProgram
    // values compare equal only for the same file.
    resolved.volume = info.dwVolumeSerialNumber;
    resolved.index_high = info.nFileIndexHigh;
    resolved.index_low = info.nFileIndexLow;
    return resolved;
}

bool OnlyAdministratorsCanChangeProgram(const std::wstring& program) {
    const std::wstring path = ResolveProgram(program).path;
    if (path.empty()) {
        return false;
    }
    // Looked at in the long form, which no length limits.
    const std::wstring resolved = L"\\\\?\\" + path;
    const std::size_t root_end = 7;  // just after "\\?\C:\"
    if (!CheckObject(resolved, PathPart::kProgramFile)) {
        return false;
    }
    PathPart part = PathPart::kProgramFolder;
    std::wstring folder = resolved;
    for (;;) {
        const std::size_t slash = folder.find_last_of(L'\\');
        // A path that runs out of backslashes before reaching the root fails rather than being
        // taken as protected.
        if (slash == std::wstring::npos || slash + 1 < root_end) {
            return false;
        }
        // The folder without its trailing backslash, but the root with it.
        folder.resize(slash + 1 == root_end ? root_end : slash);
        if (!CheckObject(folder, part)) {
            return false;
        }
        if (folder.size() == root_end) {
            return true;
        }
        // Every folder above the program's own is checked only for what could rename or delete the
        // folders below it.
        part = PathPart::kOuterFolder;
    }
}

}  // namespace orv::platform
