// Files and folders, with UTF-8 paths.
#pragma once

#include <string>

namespace orv::platform {

// The folder that holds the program's executable, with a trailing separator.
std::string ProgramFolder();

// Whether the path names an existing file; a folder is no file.
bool FileExists(const std::string& path);

}  // namespace orv::platform
