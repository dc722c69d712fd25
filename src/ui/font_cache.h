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

}  // namespace orv::ui
