// Whether a program lives where only administrators can change it.
//
// A program that starts itself with administrator rights must not lie in a
// folder that programs without those rights can change: whatever runs as
// the user could replace the file, or put a DLL beside it, and would run
// elevated as soon as the user agrees to the system's prompt. Program Files
// is such a place; Downloads, Documents or the Desktop are not.
#pragma once

#include <windows.h>

#include <string>

namespace orv::platform {

// The part of a program's path an object is; each part matters for other
// rights.
enum class PathPart {
    kProgramFile,    // writing, deleting or replacing it
    kProgramFolder,  // adding a file (a DLL) to it, deleting or renaming what is in it
    kOuterFolder,    // deleting or renaming what is in it (the folders below)
};

// Whether only administrators, the system and TrustedInstaller can change
// the object of this descriptor in the ways that matter for its part: they
// own it (an owner may always rewrite the access rules), and no one else
// is granted such a right by an entry that applies to the object itself.
// Entries that only pass on to what is made inside are not its rights;
// denying entries are not counted on. A missing access list grants
// everything.
bool OnlyAdministratorsCanChange(PSECURITY_DESCRIPTOR descriptor, PathPart part);

// A program's file as the file system finds it now: its final path, with
// every symbolic link, junction, substituted drive and short name followed
// ("C:\folder\program.exe"), and the file's identity there.
struct ResolvedProgram {
    std::wstring path;  // empty: not found, or not on a drive letter (a network path)
    unsigned long volume = 0;
    unsigned long index_high = 0;
    unsigned long index_low = 0;
    bool operator==(const ResolvedProgram&) const = default;
};
ResolvedProgram ResolveProgram(const std::wstring& program);
// The same for a file open with this handle (any access).
ResolvedProgram ResolveOpenFile(HANDLE file);

// The same for the program at this path (links and junctions resolved):
// the file, its folder and every folder up to the drive's root. False on
// any doubt: a descriptor that cannot be read, a network path.
bool OnlyAdministratorsCanChangeProgram(const std::wstring& program);

}  // namespace orv::platform
