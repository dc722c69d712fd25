// The fonts the controls draw with, made once per process and shared: every
// control asks here instead of owning a font of its own.
#pragma once

#include <windows.h>

namespace orv::ui {

// A font of the given character height in pixels at 96 DPI, scaled to dpi
// (as palette::CreateFontOf makes it). Each distinct font is made at its
// first request and kept for the rest of the program: never delete it.
HFONT SharedFont(int dpi, const wchar_t* face, int height96, bool bold = false, BYTE charset = DEFAULT_CHARSET);

// The controls' own font at dpi: Arial, 11 pixels at 96 DPI, Cyrillic.
HFONT ControlFont(int dpi, bool bold = false);

// A memory DC of the screen with a font chosen, for measuring text in that
// font: the same sizes as a window's DC gives, without asking the system
// for a window's visible region.
class MeasuringDc {
public:
    explicit MeasuringDc(HGDIOBJ font) : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, font)) {}
    ~MeasuringDc() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;

    HDC Get() const { return dc_; }
    // The height of a row of text.
    int RowHeight() const {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc_, &tm);
        return tm.tmHeight > 0 ? tm.tmHeight : 1;
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace orv::ui
