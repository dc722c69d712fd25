// The program's own files and folders. Paths are UTF-16 as the system gives
// them and takes them, never converted on the way.
#pragma once

#include <string>

namespace orv::platform {

// The full path of this process's executable; empty when it cannot be had.
std::wstring ProgramFile();

// The folder that holds the program's executable, with a trailing separator;
// empty when it cannot be had.
std::wstring ProgramFolder();

// Whether the path names an existing file; a folder is no file.
bool FileExists(const std::wstring& path);

}  // namespace orv::platform
