#include "ui/palette.h"

#include "ui/window.h"

namespace orv::ui::palette {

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
