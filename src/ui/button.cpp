/*
 * Draws and drives a push button in the dark skin. The constructor creates the window through
 * ClickableControl::Create, which turns mouse presses and BM_CLICK into Click. Paint draws frame,
 * face, bevel, caption and focus dots from four things read at paint time: enabled, pressed, hot
 * and focused. HandleMessage adds the dialog manager's default-button messages and Enter, then
 * passes everything else to ClickableControl. Click reports only while the window is enabled, so a
 * disabled button raises neither OnClick nor BN_CLICKED.
 */
#include "ui/button.h"

#include "ui/palette.h"

namespace orv::ui {
namespace {

constexpr wchar_t kClassName[] = L"TsButton";
constexpr COLORREF kFace = RGB(56, 61, 72);
constexpr COLORREF kFaceHot = RGB(66, 72, 86);

// WM_GETDLGCODE's lparam points at the message about to be handled, or is null; only Enter's
// key-down or character counts.
bool IsEnterKey(LPARAM lparam) {
    const auto* msg = reinterpret_cast<const MSG*>(lparam);
    return msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam == VK_RETURN;
}

}  // namespace

TsButton::TsButton(const Args& args) : default_(args.default_button) {
    // BS_DEFPUSHBUTTON in the style is what lets the dialog manager see this as the default button
    // and later move that look away with BM_SETSTYLE.
    Create(kClassName, args, WS_VISIBLE | WS_TABSTOP | (args.default_button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
}

void TsButton::SetEnabled(bool enabled) {
    EnableWindow(Handle(), enabled ? TRUE : FALSE);
}

bool TsButton::Enabled() const {
    return IsWindowEnabled(Handle()) != FALSE;
}

void TsButton::Click() {
    if (!Enabled()) {
        return;
    }
    ReportClick();
}

void TsButton::Paint() {
    paint::BufferedPaint p(Handle());
    const HDC dc = p.Dc();
    RECT r = p.Client();
    const bool enabled = Enabled();
    // A press held over a disabled button still draws raised.
    const bool pressed = enabled && press_.Pressed();
    const bool focused = GetFocus() == Handle();

    paint::Fill(dc, r, palette::kWindow);
    if (default_) {
        // The default button: one more dark frame round the bevel.
        paint::Frame(dc, r, palette::kFrameDark);
        // The frame takes one pixel from each side, so face and bevel are filled inside it.
        InflateRect(&r, -1, -1);
    }
    // Pressed gives kWindowDark; otherwise hot and enabled gives kFaceHot; anything else gives
    // kFace.
    paint::Fill(dc, r, pressed ? palette::kWindowDark : (press_.hot && enabled) ? kFaceHot : kFace);
    if (pressed) {
        // Light and dark edges are swapped so the pressed face looks sunk; a disabled button's
        // light edge takes the window colour and flattens.
        paint::Bevel(dc, r, palette::kFrameDark, palette::kFrameLight);
    } else {
        paint::Bevel(dc, r, enabled ? palette::kFrameLight : palette::kWindow, palette::kFrameDark);
    }

    RECT text = r;
    if (pressed) {
        // While pressed, the caption moves one pixel right and down with the face.
        OffsetRect(&text, 1, 1);
    }
    const std::wstring caption = paint::CaptionOf(Handle());
    const HGDIOBJ old_font = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? palette::kText : palette::kTextDim);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old_font);

    if (focused && enabled) {
        RECT dots = r;
        InflateRect(&dots, -Scale(3, Dpi()), -Scale(3, Dpi()));
        paint::DottedFrame(dc, dots, palette::kFocusFrame);
    }
}

LRESULT TsButton::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE:
        // Enter on the focused button comes to the button itself.
        return DLGC_BUTTON | (default_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON) |
               (IsEnterKey(lparam) ? DLGC_WANTMESSAGE : 0);
    case BM_SETSTYLE:
        // The dialog manager moves the default look between push buttons.
        default_ = (wparam & 0x0F) == BS_DEFPUSHBUTTON;
        paint::SetStyleBit(Handle(), BS_DEFPUSHBUTTON, default_);
        // A nonzero lparam asks for the change to be redrawn now.
        if (lparam) {
            Invalidate();
        }
        return 0;
    case WM_KEYDOWN:
        if (wparam == VK_RETURN) {
            Click();
            return 0;
        }
        break;
    default:
        break;
    }
    return ClickableControl::HandleMessage(message, wparam, lparam);
}

}  // namespace orv::ui
