// The program's one dark look ("Cold (internal)"): colours and fonts that
// every window and control draws with.
#pragma once

#include <windows.h>

namespace orv::ui::palette {

// Colours as the layouts name them.
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kSilver = RGB(192, 192, 192);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kRed = RGB(255, 0, 0);

// The skin's own colours.
inline constexpr COLORREF kWindow = RGB(43, 47, 56);       // window and panel background
inline constexpr COLORREF kWindowDark = RGB(30, 33, 40);   // sunken areas, grid background
inline constexpr COLORREF kTitle = RGB(24, 27, 33);        // calendar title bar, today button
inline constexpr COLORREF kFrameLight = RGB(88, 96, 112);  // bevel, light edge
inline constexpr COLORREF kFrameDark = RGB(14, 16, 20);    // bevel, dark edge
inline constexpr COLORREF kText = RGB(214, 219, 228);      // ordinary text on the skin
inline constexpr COLORREF kTextDim = RGB(128, 136, 150);   // disabled text
inline constexpr COLORREF kAccent = RGB(64, 118, 178);     // selection
inline constexpr COLORREF kAccentHot = RGB(90, 146, 210); // hot button, focus frame
inline constexpr COLORREF kFocusFrame = RGB(170, 200, 235);
inline constexpr COLORREF kShortDayMark = RGB(240, 176, 48);  // a calendar's shortened working day
inline constexpr COLORREF kDecreeDayMark = RGB(64, 208, 200); // a calendar's non-working day by decree

// Menus: the menu bar and every popup menu.
inline constexpr COLORREF kMenu = kWindowDark;
inline constexpr COLORREF kMenuHot = kAccent;  // the highlighted item
inline constexpr COLORREF kMenuSeparator = kFrameLight;
inline constexpr COLORREF kMenuFrame = kFrameLight;  // a popup menu's border

// A pale tint of c (towards white by amount/255).
constexpr COLORREF Tint(COLORREF c, int amount) {
    const auto mix = [amount](int v) { return v + (255 - v) * amount / 255; };
    return RGB(mix(GetRValue(c)), mix(GetGValue(c)), mix(GetBValue(c)));
}

// A solid brush and a solid pen of the colour, made on first use and kept
// for the program's life, shared by every paint: never deleted by a caller.
// (The look has a handful of colours, so a few GDI objects in all.)
HBRUSH Brush(COLORREF color);
HPEN Pen(COLORREF color, int width = 1);

// A font of the given character height in pixels at 96 DPI (the layouts'
// "height"), scaled to dpi. The caller owns the font; the controls share
// theirs instead (SharedFont, ui/font_cache.h).
HFONT CreateFontOf(int dpi, const wchar_t* face, int height96, bool bold = false, BYTE charset = DEFAULT_CHARSET);

// Fonts the layouts use.
inline constexpr wchar_t kFormFace[] = L"MS Sans Serif";
inline constexpr wchar_t kArialFace[] = L"Arial";

}  // namespace orv::ui::palette
