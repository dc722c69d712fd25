/*
 * TsEdit is a one-line text field made of two windows: an outer window that paints a black frame
 * and is the tab stop, and a system EDIT inside it that holds and edits the text. The constructor
 * creates the outer window, then the EDIT, then sets the font, and only then places the EDIT,
 * because the layout measures that font. HandleMessage passes the text, selection and dialog-code
 * messages on to the EDIT. It turns the EDIT's change and focus notifications into OnChange, a
 * repaint of the frame and notices to the parent.
 */
#include "ui/edit.h"

#include "ui/control_paint.h"
#include "ui/font_cache.h"
#include "ui/palette.h"
#include "platform/text.h"

namespace orv::ui {
namespace {
constexpr wchar_t kClassName[] = L"TsEdit";
}

TsEdit::TsEdit(const Args& args) {
    RegisterClassOnce({.name = kClassName, .style = CS_DBLCLKS, .cursor = IDC_IBEAM});
    black_ = CreateSolidBrush(palette::kBlack);
    // The field itself is the tab stop; the focus it gets goes on to the
    // EDIT, which holds the text.
    WindowArgs window = ChildArgs(args, WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN);
    // The initial text goes to the EDIT below, so the outer window gets no caption of its own.
    window.caption.clear();
    CreateOf(kClassName, window);
    // Created 1 by 1 pixel at the origin; LayoutEdit gives it its real place once the font is
    // known. A field made disabled starts with a disabled EDIT.
    edit_ = CreateWindowExW(0, L"EDIT", platform::Widen(args.caption).c_str(),
                            WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (args.digits_only ? ES_NUMBER : 0) |
                                (args.enabled ? 0 : WS_DISABLED), 0, 0, 1, 1,
                            Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ApplyFont();
    // A max_length of zero or less sets no limit, which leaves the EDIT's own default in force.
    if (args.max_length > 0) {
        SendMessageW(edit_, EM_LIMITTEXT, static_cast<WPARAM>(args.max_length), 0);
    }
    LayoutEdit();
}

TsEdit::~TsEdit() {
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
    // The brush is the only GDI object this field owns; font_ comes from the shared cache and is
    // not deleted.
    DeleteObject(black_);
}

std::string TsEdit::Text() const {
    return platform::Narrow(paint::CaptionOf(edit_));
}

void TsEdit::SetText(const std::string& text) {
    SetWindowTextW(edit_, platform::Widen(text).c_str());
}

void TsEdit::SelectAll() {
    SendMessageW(edit_, EM_SETSEL, 0, -1);
}

void TsEdit::SetFocus() {
    ::SetFocus(edit_);
}

void TsEdit::ApplyFont() {
    const int dpi = Dpi();
    font_ = ControlFont(dpi);
    // A new font resets the margins.
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // Sent after WM_SETFONT, since a new font resets the margins; one pixel at 96 DPI on each
    // side, scaled.
    SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(Scale(1, dpi), Scale(1, dpi)));
}

// The font goes first: LayoutEdit measures font_ for the EDIT's height.
void TsEdit::DpiChanged() {
    ApplyFont();
    LayoutEdit();
    Invalidate();
}

void TsEdit::LayoutEdit() {
    if (edit_ == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(Handle(), &client);
    // The EDIT as high as one line, centred inside a two-pixel border.
    const int border = Scale(2, Dpi());
    // Example at 96 DPI with a client height of 21: border is 2 and room is 17, so a 14-pixel row
    // gives top (21-14)/2 = 3. A row taller than 17 is cut to 17, which gives a top of 2.
    int height = MeasuringDc(font_).RowHeight();
    const int room = client.bottom - 2 * border;
    if (height > room) {
        height = room;
    }
    const int top = (client.bottom - height) / 2;
    MoveWindow(edit_, border, top, client.right - 2 * border, height, TRUE);
}

void TsEdit::Paint() {
    paint::BufferedPaint p(Handle());
    paint::Fill(p.Dc(), p.Client(), palette::kBlack);
    // A thin frame, in the accent colour while the field has the focus.
    paint::Frame(p.Dc(), p.Client(), focused_ ? palette::kAccentHot : palette::kFrameLight);
}

LRESULT TsEdit::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETTEXT:
    case WM_GETDLGCODE:
    case EM_SETSEL:
    case EM_GETSEL:
    case EM_LIMITTEXT:
    case EM_REPLACESEL:
        // Code that holds only the outer window still reads and sets the text and selection.
        // WM_GETDLGCODE lets the dialog keys treat the field as the EDIT does.
        return SendMessageW(edit_, message, wparam, lparam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_SETFOCUS:
        ::SetFocus(edit_);
        return 0;
    case WM_ENABLE:
        EnableWindow(edit_, static_cast<BOOL>(wparam));
        Invalidate();
        return 0;
    case WM_SIZE:
        LayoutEdit();
        return 0;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lparam) == edit_ && edit_ != nullptr) {
            switch (HIWORD(wparam)) {
            case EN_CHANGE: {
                // The handle is kept before OnChange, which may destroy the field; the parent is
                // told only if the window still exists afterwards.
                const HWND self = Handle();
                if (OnChange) {
                    OnChange();
                }
                if (IsWindow(self)) {
                    paint::NotifyParent(self, EN_CHANGE);
                }
                return 0;
            }
            case EN_SETFOCUS:
            case EN_KILLFOCUS:
                // The frame's accent colour follows the EDIT's focus, not the outer window's.
                focused_ = HIWORD(wparam) == EN_SETFOCUS;
                Invalidate();
                paint::NotifyParent(Handle(), HIWORD(wparam));
                return 0;
            default:
                return 0;
            }
        }
        return 0;
    // A disabled or read-only EDIT asks with WM_CTLCOLORSTATIC; both get the black brush owned by
    // this field, with dimmed text while disabled.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        const HDC dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, IsWindowEnabled(Handle()) ? palette::kSilver : palette::kTextDim);
        SetBkColor(dc, palette::kBlack);
        return reinterpret_cast<LRESULT>(black_);
    }
    case WM_LBUTTONDOWN:
        // Clicks on the border put the focus into the text too.
        ::SetFocus(edit_);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so the background is not erased first.
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return DefaultHandling(message, wparam, lparam);
    }
}

}  // namespace orv::ui
