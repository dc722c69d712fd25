#include "dateengine/file_path.h"

#include "dateengine/utf8.h"

namespace orv {

#ifdef _WIN32
std::string DisplayPath(const FilePath& path) { return utf8::FromWide(path); }
FilePath PathFromUtf8(std::string_view text) { return utf8::ToWide(text); }
#else
std::string DisplayPath(const FilePath& path) {
    // Bytes that are no UTF-8 become U+FFFD, as on the way to the screen.
    return utf8::FromUtf32(utf8::ToUtf32(path));
}
FilePath PathFromUtf8(std::string_view text) { return FilePath(text); }
#endif

}  // namespace orv
