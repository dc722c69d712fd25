#include "ui/font_cache.h"

#include <compare>
#include <map>
#include <mutex>
#include <string>

#include "ui/palette.h"

namespace orv::ui {
namespace {

struct FontKey {
    int dpi = 0;
    std::wstring face;
    int height96 = 0;
    bool bold = false;
    BYTE charset = DEFAULT_CHARSET;
    auto operator<=>(const FontKey&) const = default;
};

}  // namespace

HFONT SharedFont(int dpi, const wchar_t* face, int height96, bool bold, BYTE charset) {
    // The fonts are never deleted: windows may hold them until the process
    // ends, and the system frees them then.
    static std::map<FontKey, HFONT> fonts;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    FontKey key{dpi, face, height96, bold, charset};
    if (const auto found = fonts.find(key); found != fonts.end()) {
        return found->second;
    }
    const HFONT font = palette::CreateFontOf(dpi, face, height96, bold, charset);
    if (font != nullptr) {  // a failure is not remembered: the next request tries again
        fonts.emplace(std::move(key), font);
    }
    return font;
}

HFONT ControlFont(int dpi, bool bold) {
    return SharedFont(dpi, palette::kArialFace, 11, bold, RUSSIAN_CHARSET);
}

}  // namespace orv::ui
