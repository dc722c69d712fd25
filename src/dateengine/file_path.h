// File paths as the system spells them: UTF-16 on Windows, bytes elsewhere.
// A path goes from the system to the system as it came, never through UTF-8
// (a Windows file name may hold a lone surrogate, which UTF-8 cannot carry);
// it becomes UTF-8 only to be shown in a message.
#pragma once

#include <string>
#include <string_view>

namespace orv {

#ifdef _WIN32
using FilePath = std::wstring;
#else
using FilePath = std::string;
#endif

// The path for a message, in UTF-8; what UTF-8 cannot carry shows as U+FFFD.
std::string DisplayPath(const FilePath& path);

// A name the program spells in its own UTF-8 text ("main.ini").
FilePath PathFromUtf8(std::string_view text);

}  // namespace orv
