/*
 * Draws a sunken bar whose left part fills in proportion to position_ out of maximum_, and maps
 * the progress bar messages onto SetMaximum and SetPosition. The maximum is kept at least 1, so
 * the fill's division never divides by zero, and the position stays in 0..maximum.
 */
#include "ui/progress_bar.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/control_paint.h"
#include "ui/palette.h"

namespace orv::ui {

TsProgressBar::TsProgressBar(const Args& args) : maximum_(std::max(1, args.maximum)) {
    RegisterClassOnce({.name = kClassName, .style = 0});
    CreateOf(kClassName, ChildArgs(args, WS_VISIBLE));
}

TsProgressBar::~TsProgressBar() {
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
}

void TsProgressBar::SetMaximum(int maximum) {
    maximum_ = std::max(1, maximum);
    // A lower maximum pulls the position down with it: position 80 with a new maximum 50 becomes
    // 50.
    position_ = std::min(position_, maximum_);
    Invalidate();
}

void TsProgressBar::SetPosition(int position) {
    const int clamped = std::clamp(position, 0, maximum_);
    if (clamped != position_) {
        position_ = clamped;
        Invalidate();
    }
}

void TsProgressBar::Paint() {
    paint::BufferedPaint p(Handle());
    const HDC dc = p.Dc();
    const RECT& client = p.Client();
    paint::Fill(dc, client, palette::kWindowDark);
    paint::Bevel(dc, client, palette::kFrameDark, palette::kFrameLight);  // sunken
    RECT inner{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    const int width = inner.right - inner.left;
    if (width > 0 && position_ > 0) {
        RECT filled = inner;
        // Widened to long long so width times position cannot overflow; width 200, position 30 and
        // maximum 120 fill 50 pixels.
        filled.right = inner.left + static_cast<int>(static_cast<long long>(width) * position_ / maximum_);
        paint::Fill(dc, filled, IsWindowEnabled(Handle()) ? palette::kAccent : palette::kTextDim);
    }
}

LRESULT TsProgressBar::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case PBM_SETRANGE32:
        SetMaximum(static_cast<int>(lparam));
        return 0;
    case PBM_SETPOS: {
        const int previous = position_;
        SetPosition(static_cast<int>(wparam));
        // The answer is the position before the clamp changed it.
        return previous;
    }
    case PBM_GETPOS:
        return position_;
    // Transparent to the mouse: clicks reach whatever lies beneath.
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return DefaultHandling(message, wparam, lparam);
    }
}

}  // namespace orv::ui
