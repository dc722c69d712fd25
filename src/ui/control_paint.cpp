/*
 * Holds the painting and input helpers of the owner-painted controls. BufferedPaint wraps one
 * WM_PAINT: its constructor begins painting into a memory bitmap, and its destructor copies the
 * bitmap to the window and ends painting, so the helpers draw on the buffer's DC. Fill, Frame,
 * Bevel and DottedFrame build outlines from solid strips or single pixels, and GroupFrame,
 * SideCaption and CheckGlyph build on them. HandlePress keeps a PressState up to date from mouse,
 * Space, focus and enable messages and calls back when a click completes. PaintCheckControl reads
 * that state to draw the pressed, hot and focused looks.
 */
#include "ui/control_paint.h"

#include <algorithm>

#include "ui/palette.h"
#include "ui/window.h"

namespace orv::ui::paint {

BufferedPaint::BufferedPaint(HWND hwnd) : hwnd_(hwnd) {
    target_ = BeginPaint(hwnd, &ps_);
    GetClientRect(hwnd, &client_);
    dc_ = CreateCompatibleDC(target_);
    // The bitmap is made compatible with the window DC, not the memory DC, whose default bitmap is
    // 1x1 monochrome. Its size is at least 1x1, so a zero-sized client area still gets a bitmap to
    // select.
    bitmap_ = CreateCompatibleBitmap(target_, client_.right > 0 ? client_.right : 1,
                                     client_.bottom > 0 ? client_.bottom : 1);
    old_bitmap_ = SelectObject(dc_, bitmap_);
}

BufferedPaint::~BufferedPaint() {
    BitBlt(target_, 0, 0, client_.right, client_.bottom, dc_, 0, 0, SRCCOPY);
    // The old bitmap is selected back before the delete, because a bitmap still selected into a DC
    // cannot be deleted; EndPaint comes last.
    SelectObject(dc_, old_bitmap_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    EndPaint(hwnd_, &ps_);
}

void Fill(HDC dc, const RECT& r, COLORREF color) {
    const COLORREF old = SetBkColor(dc, color);
    // ETO_OPAQUE with no text fills the rectangle in the background colour, so no brush is needed;
    // the caller's colour is restored afterwards.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

// Four one-pixel strips drawn just inside r; they overlap at the corners.
void Frame(HDC dc, const RECT& r, COLORREF color) {
    Fill(dc, {r.left, r.top, r.right, r.top + 1}, color);
    Fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, color);
    Fill(dc, {r.left, r.top, r.left + 1, r.bottom}, color);
    Fill(dc, {r.right - 1, r.top, r.right, r.bottom}, color);
}

void Bevel(HDC dc, const RECT& r, COLORREF light, COLORREF dark) {
    // The light top and left strips stop one pixel short, so the dark bottom and right strips own
    // the corners they share.
    Fill(dc, {r.left, r.top, r.right - 1, r.top + 1}, light);
    Fill(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, light);
    Fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, dark);
    Fill(dc, {r.right - 1, r.top, r.right, r.bottom}, dark);
}

void DottedFrame(HDC dc, const RECT& r, COLORREF color) {
    // Sets only pixels at even offsets from the left and top edges.
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, color);
        SetPixel(dc, x, r.bottom - 1, color);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, color);
        SetPixel(dc, r.right - 1, y, color);
    }
}

std::wstring CaptionOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    // Room for the terminator. The string is then cut to the count GetWindowTextW actually copied,
    // which can be shorter than the length it reported (0 on failure).
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return text;
}

void GroupFrame(HDC dc, const RECT& r, HFONT font, const std::wstring& caption, bool enabled, int dpi) {
    const HGDIOBJ old_font = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);

    // Etched frame: a dark line with a light one inside it.
    const int line = r.top + tm.tmHeight / 2;
    // Drawn light first, then dark one pixel up and to the left, so where they overlap the dark
    // line wins; the top sits at half the font height, so the caption drawn at r.top straddles it.
    const RECT outer{r.left, line, r.right - 1, r.bottom - 1};
    const RECT inner{r.left + 1, line + 1, r.right, r.bottom};
    Frame(dc, inner, palette::kFrameLight);
    Frame(dc, outer, palette::kFrameDark);

    if (!caption.empty()) {
        // A caption wider than the frame is cut off inside its right edge.
        const int left = r.left + Scale(8, dpi);
        const int pad = Scale(2, dpi);
        // For example, with left 8, pad 2, a 100-pixel caption and r.right 80, right is min(110,
        // 78) = 78, just inside the etched edge.
        const int right = std::min<int>(left + size.cx + pad, r.right - 2);
        // The band erases the frame line behind the caption, with pad pixels before the text;
        // ETO_CLIPPED keeps the text inside it.
        const RECT band{left - pad, r.top, right, r.top + tm.tmHeight};
        Fill(dc, band, palette::kWindow);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, enabled ? palette::kText : palette::kTextDim);
        ExtTextOutW(dc, left, r.top, ETO_CLIPPED, &band, caption.c_str(), static_cast<UINT>(caption.size()), nullptr);
    }
    SelectObject(dc, old_font);
}

RECT SideCaption(HDC dc, const RECT& r, HFONT font, const std::wstring& caption, COLORREF color) {
    const HGDIOBJ old_font = SelectObject(dc, font);
    RECT text = r;
    // DT_CALCRECT only measures: it widens text from r's top-left to one line of caption and draws
    // nothing. DT_NOPREFIX shows '&' as it is.
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    const int height = text.bottom - text.top;
    text.top = r.top + (r.bottom - r.top - height) / 2;
    text.bottom = text.top + height;
    // A caption that is too wide is clamped to r and then ends in an ellipsis; the returned
    // rectangle sizes the focus frame.
    if (text.right > r.right) {
        text.right = r.right;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old_font);
    return text;
}

void NotifyParent(HWND control, WORD code) {
    const HWND parent = GetParent(control);
    if (parent != nullptr) {
        // The same shape as a standard button notification: the control id and code in wParam, the
        // handle in lParam. A control with no parent sends nothing.
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
    }
}

void SetStyleBit(HWND hwnd, LONG bit, bool on) {
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    const LONG wanted = on ? (style | bit) : (style & ~bit);
    // Writes the style only when the bit actually changes.
    if (wanted != style) {
        SetWindowLongW(hwnd, GWL_STYLE, wanted);
    }
}

}  // namespace orv::ui::paint

namespace orv::ui::paint {

void CheckGlyph(HDC dc, const RECT& box, Glyph kind, bool checked, bool accent, bool pressed, bool enabled) {
    // The edge takes the accent only when the control is enabled and accent is asked for; a
    // pressed glyph gets the kTitle face.
    const COLORREF edge = !enabled ? palette::kFrameLight : accent ? palette::kAccentHot : palette::kFrameLight;
    const COLORREF face = pressed ? palette::kTitle : palette::kWindowDark;
    const COLORREF mark = enabled ? palette::kSilver : palette::kTextDim;
    const int size = box.right - box.left;
    if (kind == Glyph::kCheckBox) {
        Fill(dc, box, face);
        Frame(dc, box, edge);
        if (checked) {
            // A tick: down from the left to a point low in the middle, then up to the right.
            const HGDIOBJ old_pen = SelectObject(dc, palette::Pen(mark, size >= 16 ? 3 : 2));
            // The tick points are in thirteenths of the box. A 13-pixel box gives (3,6), (5,9),
            // (10,3) from its corner; boxes of 16 pixels or more use a 3-pixel pen.
            const POINT tick[] = {
                {box.left + size * 3 / 13, box.top + size * 6 / 13},
                {box.left + size * 5 / 13, box.top + size * 9 / 13},
                {box.left + size * 10 / 13, box.top + size * 3 / 13},
            };
            Polyline(dc, tick, 3);
            SelectObject(dc, old_pen);
        }
        return;
    }
    const HGDIOBJ old_pen = SelectObject(dc, palette::Pen(edge));
    const HGDIOBJ old_brush = SelectObject(dc, palette::Brush(face));
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (checked) {
        SelectObject(dc, palette::Brush(mark));
        SelectObject(dc, palette::Pen(mark));
        // For example, a 13-pixel circle gets an inset of 4, which leaves a dot 5 pixels across.
        const int inset = size * 4 / 13;
        Ellipse(dc, box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
    }
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
}

// nullopt tells the caller to handle the message itself.
std::optional<LRESULT> HandlePress(HWND hwnd, PressState& state, UINT message, WPARAM wparam, LPARAM lparam,
                                   void (*click)(void* self), void* self) {
    const auto redraw = [hwnd] { InvalidateRect(hwnd, nullptr, FALSE); };
    const auto over = [hwnd, lparam] {
        RECT client{};
        GetClientRect(hwnd, &client);
        // The coordinates are signed 16-bit values; the cast keeps them negative while the
        // captured pointer is left of or above the window, so over() is false there.
        const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        return PtInRect(&client, p) != FALSE;
    };
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        // Capture makes the button-up arrive even when the pointer is released outside; a
        // double-click counts as another press.
        SetCapture(hwnd);
        state.mouse_down = true;
        state.inside = true;
        redraw();
        return 0;
    case WM_MOUSEMOVE: {
        const bool inside = over();
        // Leave tracking is requested while the control is not hot; WM_MOUSELEAVE clears hot,
        // which arms it again for the next entry.
        if (!state.hot) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&track);
        }
        // Redraws only when the look changes: a change of hover, or a held press crossing the
        // edge.
        if (state.hot != inside || (state.mouse_down && state.inside != inside)) {
            state.hot = inside;
            state.inside = inside;
            redraw();
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        state.hot = false;
        redraw();
        return 0;
    case WM_LBUTTONUP: {
        // A click needs both a press that began here and a release over the control.
        const bool clicked = state.mouse_down && over();
        state.mouse_down = false;
        // ReleaseCapture sends WM_CAPTURECHANGED, but mouse_down is already false, so that handler
        // does nothing more.
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        redraw();
        if (clicked) {
            click(self);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing capture to another window cancels the press without a click.
        if (state.mouse_down) {
            state.mouse_down = false;
            redraw();
        }
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_SPACE) {
            // Bit 30 holds the key's previous state; it is set on auto-repeats, so they are
            // ignored.
            if ((lparam & (1 << 30)) == 0) {  // not an auto-repeat
                state.space_down = true;
                redraw();
            }
            return 0;
        }
        return std::nullopt;
    case WM_KEYUP:
        if (wparam == VK_SPACE) {
            // Space clicks only if its press was seen here; a focus change in between clears
            // space_down, so the release does nothing.
            if (state.space_down) {
                state.space_down = false;
                redraw();
                click(self);
            }
            return 0;
        }
        return std::nullopt;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state.space_down = false;
        redraw();
        return 0;
    case WM_ENABLE:
        // Enabling or disabling drops every pending press and the hover.
        state = PressState{};
        redraw();
        return 0;
    default:
        return std::nullopt;
    }
}

void PaintCheckControl(HWND hwnd, HFONT font, Glyph kind, bool checked, const PressState& press) {
    BufferedPaint p(hwnd);
    const HDC dc = p.Dc();
    const RECT& client = p.Client();
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const bool focused = GetFocus() == hwnd;
    Fill(dc, client, palette::kWindow);

    const int dpi = WindowDpi(hwnd);
    const int size = Scale(13, dpi);
    // The box is centred vertically; for example, a 17-pixel-high client with a 13-pixel box gives
    // top 2.
    const int top = (client.bottom - size) / 2;
    const RECT box{0, top, size, top + size};
    // The accent appears when the control is hot or focused; pressed and accent both need the
    // control to be enabled.
    CheckGlyph(dc, box, kind, checked, enabled && (press.hot || focused), enabled && press.Pressed(), enabled);

    RECT text_area{size + Scale(5, dpi), 0, client.right - 1, client.bottom};
    const RECT text = SideCaption(dc, text_area, font, CaptionOf(hwnd), enabled ? palette::kText : palette::kTextDim);
    if (focused) {
        RECT dots = text;
        // The focus dots sit 2 scaled pixels out at each side of the text and 1 pixel above and
        // below it.
        InflateRect(&dots, Scale(2, dpi), 1);
        DottedFrame(dc, dots, palette::kFocusFrame);
    }
}

}  // namespace orv::ui::paint
