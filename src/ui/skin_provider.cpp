/*
 * Draws and runs one extra title-bar button in a form's frame, and snaps the form to its monitor's
 * work area while it moves. Handle sees the form's messages first. Frame paints draw the button
 * again after the default frame, and hit testing reports HTOBJECT over it. A press there starts
 * mouse capture; moves and the release under capture change its pressed look and may raise
 * OnTitleButtonMouseUp. TitleButtonRect is the single source of the button's geometry, so
 * painting, hit testing and tracking agree; tracking_ and pressed_look_ carry a press from one
 * message to the next.
 */
#include "ui/skin_provider.h"

#include <cstdlib>

#include "ui/palette.h"
#include "ui/window.h"

namespace orv::ui {

// The size is taken first so that each snap only moves the rectangle; right and bottom are rebuilt
// from it at the end. Example with distance 10, work left 0 and r.left 7: 7 < 10, so left becomes
// 0, and right becomes 0 plus the old width.
void SnapToWorkArea(RECT& r, const RECT& work, int distance) {
    const LONG width = r.right - r.left;
    const LONG height = r.bottom - r.top;
    // A right edge 6 pixels inside or outside work.right (absolute difference) snaps by moving
    // left so that right lands on work.right.
    if (std::abs(r.right - work.right) < distance) {
        r.left = work.right - width;
    }
    if (std::abs(r.bottom - work.bottom) < distance) {
        r.top = work.bottom - height;
    }
    // Checked after the right edge, so a rectangle near both sides ends with its left edge on
    // work.left.
    if (std::abs(r.left - work.left) < distance) {
        r.left = work.left;
    }
    if (std::abs(r.top - work.top) < distance) {
        r.top = work.top;
    }
    r.right = r.left + width;
    r.bottom = r.top + height;
}

// Works in window coordinates (origin at the window's top-left corner), which is what WM_NCHITTEST
// and the window DC use below.
RECT TsSkinProvider::TitleButtonRect() const {
    RECT window;
    GetWindowRect(form_, &window);
    const int width = window.right - window.left;
    // The caption's sizes at the form's DPI, as the system draws it.
    const int frame = SystemMetricFor(form_, SM_CXFIXEDFRAME);
    const int caption = SystemMetricFor(form_, SM_CYCAPTION);
    const int button_w = SystemMetricFor(form_, SM_CXSIZE) - 2;
    const int button_h = caption - 4;
    // Close, maximise and minimise buttons from the right, then ours.
    const int close_left = width - frame - 2 - button_w;
    const int minimize_left = close_left - 2 - 2 * button_w;
    const int left = minimize_left - 4 - button_w;
    const int top = SystemMetricFor(form_, SM_CYFIXEDFRAME) + 2;
    return RECT{left, top, left + button_w, top + button_h};
}

bool TsSkinProvider::OverTitleButton(LPARAM client_point) const {
    // The casts to short keep negative coordinates negative, as on a monitor left of or above the
    // primary one. The point is made relative to the window's corner so it can be compared with
    // TitleButtonRect.
    POINT p{static_cast<short>(LOWORD(client_point)), static_cast<short>(HIWORD(client_point))};
    ClientToScreen(form_, &p);
    RECT window;
    GetWindowRect(form_, &window);
    p.x -= window.left;
    p.y -= window.top;
    const RECT button = TitleButtonRect();
    return PtInRect(&button, p) != FALSE;
}

void TsSkinProvider::PaintTitleButton() {
    // The window DC covers the frame as well as the client area, so the button can be painted on
    // the caption.
    const HDC dc = GetWindowDC(form_);
    if (dc == nullptr) {
        return;
    }
    RECT r = TitleButtonRect();
    // The pressed look swaps the fill to the accent colour and swaps the light and dark pens, so
    // the edge appears sunken.
    FillRect(dc, &r, palette::Brush(pressed_look_ ? palette::kAccent : palette::kWindow));
    // Raised (or pressed) edge in the skin's colours.
    const HPEN light = palette::Pen(pressed_look_ ? palette::kFrameDark : palette::kFrameLight);
    const HPEN dark = palette::Pen(pressed_look_ ? palette::kFrameLight : palette::kFrameDark);
    const HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, dark);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left - 1, r.bottom - 1);
    // Puts back the DC's original pen before the DC is released.
    SelectObject(dc, old);
    // A small bar chart: the statistics behind the button.
    const HBRUSH bars = palette::Brush(palette::kText);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // The bars are 2 pixels wide on buttons at least 14 wide, else 1; the gap between bars equals
    // the bar width.
    const int bar = w >= 14 ? 2 : 1;
    const int base = r.top + h - 3;
    const int heights[3] = {h / 3, h * 2 / 3 - 1, h / 2};
    for (int i = 0; i < 3; ++i) {
        // Centres three bars and two gaps (5 bar widths) on the button. Example: w 34, bar 2 gives
        // x = left + 17 - 5 + i * 4, so bars at left + 12, 16 and 20.
        const int x = r.left + w / 2 - (3 * bar + 2 * bar) / 2 + i * 2 * bar;
        RECT b{x, base - heights[i], x + bar, base};
        FillRect(dc, &b, bars);
    }
    ReleaseDC(form_, dc);
}

std::optional<LRESULT> TsSkinProvider::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    // With the button switched off, only screen snapping still runs.
    if (!TitleButton && message != WM_WINDOWPOSCHANGING) {
        return std::nullopt;
    }
    switch (message) {
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_SETTEXT: {
        // The default handling paints the frame and caption over the button, so the button is
        // painted after it.
        const LRESULT result = DefWindowProcW(form_, message, wparam, lparam);
        PaintTitleButton();
        return result;
    }
    case WM_NCHITTEST: {
        POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        RECT window;
        GetWindowRect(form_, &window);
        p.x -= window.left;
        p.y -= window.top;
        const RECT button = TitleButtonRect();
        if (PtInRect(&button, p)) {
            // This answer comes back as the wparam of the following WM_NCLBUTTONDOWN, which is how
            // a press on the button is recognised below.
            return HTOBJECT;
        }
        return std::nullopt;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (wparam == HTOBJECT) {
            tracking_ = true;
            pressed_look_ = true;
            // The capture turns the following moves and the release into client-area messages,
            // handled by the two cases below even when the mouse leaves the frame.
            SetCapture(form_);
            PaintTitleButton();
            return 0;
        }
        return std::nullopt;
    case WM_MOUSEMOVE:
        if (tracking_) {
            const bool over = OverTitleButton(lparam);
            // Paints only when the mouse crosses the button's edge, not on every move.
            if (over != pressed_look_) {
                pressed_look_ = over;
                PaintTitleButton();
            }
            return 0;
        }
        return std::nullopt;
    case WM_LBUTTONUP:
        if (tracking_) {
            const bool over = OverTitleButton(lparam);
            tracking_ = false;
            // Ends tracking before OnTitleButtonMouseUp runs, so the handler sees the button
            // released and no capture held.
            pressed_look_ = false;
            ReleaseCapture();
            PaintTitleButton();
            if (over && OnTitleButtonMouseUp) {
                OnTitleButtonMouseUp();
            }
            return 0;
        }
        return std::nullopt;
    case WM_CAPTURECHANGED:
        // lparam names the window that takes the capture; when another window takes it, the press
        // is dropped without raising OnTitleButtonMouseUp.
        if (tracking_ && reinterpret_cast<HWND>(lparam) != form_) {
            tracking_ = false;
            pressed_look_ = false;
            PaintTitleButton();
        }
        return std::nullopt;
    case WM_WINDOWPOSCHANGING:
        if (ScreenSnap) {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
            // Only a real move of a restored window is snapped; minimised and maximised windows
            // keep the system's placement.
            if ((pos->flags & SWP_NOMOVE) == 0 && !IsIconic(form_) && !IsZoomed(form_)) {
                RECT r{pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy};
                // With SWP_NOSIZE, cx and cy carry no size, so the current window size is used for
                // the edges.
                if (pos->flags & SWP_NOSIZE) {
                    RECT current;
                    GetWindowRect(form_, &current);
                    r.right = r.left + (current.right - current.left);
                    r.bottom = r.top + (current.bottom - current.top);
                }
                MONITORINFO info{};
                info.cbSize = sizeof info;
                if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) {
                    // Uses the default snap distance; only x and y are written back, so the size
                    // never changes.
                    SnapToWorkArea(r, info.rcWork);
                    pos->x = r.left;
                    pos->y = r.top;
                }
            }
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

}  // namespace orv::ui
