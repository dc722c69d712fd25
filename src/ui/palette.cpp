#include "ui/palette.h"

#include <mutex>
#include <vector>

#include "ui/window.h"

namespace orv::ui::palette {

namespace {

struct KeptObject {
    COLORREF color;
    int width;  // 0 for a brush
    HGDIOBJ object;
};

// Painting happens on the window thread; a lock keeps a second thread's
// first use (a test's) from racing it all the same.
HGDIOBJ Kept(COLORREF color, int width) {
    static std::vector<KeptObject> kept;
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    HGDIOBJ found = nullptr;
    for (const KeptObject& k : kept) {
        if (k.color == color && k.width == width) {
            found = k.object;
            break;
        }
    }
    if (found == nullptr) {
        found = width == 0 ? static_cast<HGDIOBJ>(CreateSolidBrush(color))
                           : static_cast<HGDIOBJ>(CreatePen(PS_SOLID, width, color));
        if (found != nullptr) {
            kept.push_back({color, width, found});
        }
    }
    return found;
}

}  // namespace

HBRUSH Brush(COLORREF color) { return static_cast<HBRUSH>(Kept(color, 0)); }

HPEN Pen(COLORREF color, int width) { return static_cast<HPEN>(Kept(color, width < 1 ? 1 : width)); }

HFONT CreateFontOf(int dpi, const wchar_t* face, int height96, bool bold, BYTE charset) {
    LOGFONTW lf{};
    lf.lfHeight = -Scale(height96, dpi);  // negative: character height, not cell height
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = charset;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

}  // namespace orv::ui::palette
