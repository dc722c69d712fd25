// Where DLLs come from: the system folder only, never the program's folder
// or the current folder, where anyone who can write there could put a DLL
// of the same name.
#pragma once

#include <windows.h>

namespace orv::platform {

// The program's first step: DLLs loaded later by name (by us, or by the
// system's DLLs on our behalf) are searched for in the system folder only
// (SetDefaultDllDirectories, looked up at run time: systems before
// Windows 8 without KB2533623 lack it), and the current folder is taken
// out of the search in any case (SetDllDirectoryW with an empty folder).
// Whether SetDefaultDllDirectories was there and took effect.
bool RestrictDllSearch();

// A system DLL by its file name ("dwmapi.dll"): the module already loaded
// into the process, else the file from the system folder only; nullptr when
// neither. Every DLL the program loads at run time comes through here. The
// module stays loaded for the process's life (never freed).
HMODULE LoadSystemLibrary(const wchar_t* name);

// A function of a system DLL (LoadSystemLibrary) by name; nullptr when the
// DLL or the function cannot be had, with ERROR_DLL_NOT_FOUND or
// ERROR_PROC_NOT_FOUND as the last error.
FARPROC FindSystemFunction(const wchar_t* dll, const char* name);
template <class Fn>
Fn FindSystemFunction(const wchar_t* dll, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(FindSystemFunction(dll, name)));
}

// The same for a DLL whose resources only are read (strings, icons): the
// module already loaded, else the system folder's file mapped as data (no
// code of it runs). Holds the module until destroyed.
class SystemLibraryData {
public:
    explicit SystemLibraryData(const wchar_t* name);
    ~SystemLibraryData();
    SystemLibraryData(const SystemLibraryData&) = delete;
    SystemLibraryData& operator=(const SystemLibraryData&) = delete;

    HMODULE Module() const { return module_; }

private:
    HMODULE module_ = nullptr;
    bool owned_ = false;  // mapped here, freed on destruction
};

}  // namespace orv::platform
