/*
 * A static text window that paints its own caption over a filled background, using a shared font
 * chosen for the window's DPI. The constructor keeps the layout rectangle in 96-DPI pixels and the
 * font settings, so DpiChanged can fetch the font again and Place can rescale the rectangle. When
 * fit_text is set, Place runs after creation, after each WM_SETTEXT and after each DPI change,
 * growing the window to the measured one-line text. Paint draws the caption with DrawFlags, in a
 * dim colour while the window is disabled.
 */
#include "ui/label.h"

#include <algorithm>

#include "platform/text.h"
#include "ui/control_paint.h"
#include "ui/font_cache.h"

namespace orv::ui {

TsLabel::TsLabel(const Args& args)
    : alignment_(args.alignment),
      text_color_(args.text_color),
      background_(args.background),
      word_wrap_(args.word_wrap),
      font_face_(args.font_face != nullptr ? args.font_face : palette::kArialFace),
      font_height_(args.font_height),
      bold_(args.bold),
      fit_text_(args.fit_text),
      layout96_{args.x, args.y, args.x + args.width, args.y + args.height},
      font_(SharedFont(WindowDpi(args.parent), font_face_, font_height_, bold_, RUSSIAN_CHARSET)) {
    RegisterClassOnce({.name = kClassName, .style = 0});
    CreateOf(kClassName, ChildArgs(args, WS_VISIBLE));
    if (fit_text_) {
        // Runs after CreateOf, because measuring needs the window handle for its caption and its
        // DPI.
        Place();
    }
}

void TsLabel::Place() {
    const int dpi = Dpi();
    RECT r{Scale(layout96_.left, dpi), Scale(layout96_.top, dpi), Scale(layout96_.right, dpi),
           Scale(layout96_.bottom, dpi)};
    const std::wstring text = paint::CaptionOf(Handle());
    RECT need{0, 0, 0, 0};
    DrawTextW(MeasuringDc(font_).Get(), text.c_str(), static_cast<int>(text.size()), &need,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // extra is how much wider the one-line text is than the scaled box. Example: a box of 100 px
    // and text of 130 px gives extra 30; centred, left moves 15 and right 15. With extra 31, left
    // moves 15 and right 16. A negative extra leaves the width as the layout gives it.
    const int extra = need.right - (r.right - r.left);
    if (extra > 0) {
        switch (alignment_) {
        case Alignment::kLeft:
            r.right += extra;
            break;
        case Alignment::kRight:
            r.left -= extra;
            break;
        case Alignment::kCentre:
            r.left -= extra / 2;
            r.right += extra - extra / 2;
            break;
        }
    }
    // The height grows to the text's measured height but never shrinks below the layout's.
    r.bottom = std::max<LONG>(r.bottom, r.top + need.bottom);
    SetWindowPos(Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

TsLabel::~TsLabel() {
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
}

std::string TsLabel::Text() const {
    return platform::Narrow(paint::CaptionOf(Handle()));
}

void TsLabel::SetText(const std::string& text) {
    SetWindowTextW(Handle(), platform::Widen(text).c_str());
}

void TsLabel::SetTextColor(COLORREF color) {
    if (color != text_color_) {
        text_color_ = color;
        Invalidate();
    }
}

void TsLabel::SetAlignment(Alignment alignment) {
    if (alignment != alignment_) {
        alignment_ = alignment;
        Invalidate();
    }
}

void TsLabel::DpiChanged() {
    // The font is fetched again at the new DPI; the old handle is shared, so it is not deleted
    // here.
    font_ = SharedFont(Dpi(), font_face_, font_height_, bold_, RUSSIAN_CHARSET);
    if (fit_text_) {
        Place();
    }
    Invalidate();
}

UINT TsLabel::DrawFlags() const {
    UINT flags = DT_NOPREFIX | DT_EXPANDTABS | DT_TOP;
    switch (alignment_) {
    case Alignment::kLeft:
        flags |= DT_LEFT;
        break;
    case Alignment::kRight:
        flags |= DT_RIGHT;
        break;
    case Alignment::kCentre:
        flags |= DT_CENTER;
        break;
    }
    if (word_wrap_) {
        flags |= DT_WORDBREAK;
    }
    return flags;
}

void TsLabel::Paint() {
    paint::BufferedPaint p(Handle());
    const HDC dc = p.Dc();
    paint::Fill(dc, p.Client(), background_);
    const std::wstring text = paint::CaptionOf(Handle());
    // With an empty caption only the background is filled.
    if (text.empty()) {
        return;
    }
    const HGDIOBJ old_font = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, IsWindowEnabled(Handle()) ? text_color_ : palette::kTextDim);
    RECT r = p.Client();
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DrawFlags());
    SelectObject(dc, old_font);
}

LRESULT TsLabel::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETTEXT: {
        // The default handling stores the new caption first, so Place and Paint then read the new
        // text.
        const LRESULT result = DefaultHandling(message, wparam, lparam);
        if (fit_text_) {
            Place();
        }
        Invalidate();
        return result;
    }
    case WM_ENABLE:
        Invalidate();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_ERASEBKGND:
        // Nothing is erased here because Paint fills the whole client area itself.
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return DefaultHandling(message, wparam, lparam);
    }
}

}  // namespace orv::ui
