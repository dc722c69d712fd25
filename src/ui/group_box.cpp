/*
 * Shared behaviour for captioned group frames, and TsGroupBox, which is built only from it.
 * GroupFrameArgs makes the frame a control parent, so that dialog navigation reaches the controls
 * inside. HandleGroupFrameMessage paints the frame and caption at the window's DPI. It repaints
 * when the text or enabled state changes, and forwards the children's notifications and colour
 * requests to the frame's own parent. GroupFrameWidthFor sizes a frame to its caption.
 */
#include "ui/group_box.h"

#include "platform/text.h"
#include "ui/control_paint.h"
#include "ui/font_cache.h"
#include "ui/palette.h"

namespace orv::ui {
namespace {
constexpr wchar_t kClassName[] = L"TsGroupBox";
}

WindowArgs GroupFrameArgs(const ControlArgs& args) {
    WindowArgs window = ChildArgs(args, WS_VISIBLE | WS_CLIPCHILDREN);
    // WS_EX_CONTROLPARENT lets Tab and the arrow keys step into the frame's children instead of
    // skipping them.
    window.ex_style = WS_EX_CONTROLPARENT;
    return window;
}

std::optional<LRESULT> HandleGroupFrameMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        paint::BufferedPaint p(hwnd);
        paint::Fill(p.Dc(), p.Client(), palette::kWindow);
        const int dpi = WindowDpi(hwnd);
        paint::GroupFrame(p.Dc(), p.Client(), ControlFont(dpi), paint::CaptionOf(hwnd), IsWindowEnabled(hwnd) != FALSE,
                          dpi);
        return 0;
    }
    case WM_SETTEXT: {
        // The default handling stores the text; the caption is drawn by WM_PAINT here, so the
        // frame must be repainted.
        const LRESULT result = DefWindowProcW(hwnd, message, wparam, lparam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        // The font is the shared one at the window's current DPI; a caller must not delete it.
        return reinterpret_cast<LRESULT>(ControlFont(WindowDpi(hwnd)));
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        // The controls inside belong to the window that holds the frame.
        if (const HWND parent = GetParent(hwnd)) {
            return SendMessageW(parent, message, wparam, lparam);
        }
        return 0;
    default:
        // The caller passes messages not handled here to its default handling.
        return std::nullopt;
    }
}

int GroupFrameWidthFor(const std::string& caption) {
    const std::wstring text = platform::Widen(caption);
    SIZE size{};
    // Measured at kLayoutDpi, so the result is a 96-DPI width whatever the screen's DPI. For
    // example, a caption 60 pixels wide gives 8 + 60 + 2 + 2 + 4 = 76.
    GetTextExtentPoint32W(MeasuringDc(ControlFont(kLayoutDpi)).Get(), text.c_str(), static_cast<int>(text.size()),
                          &size);
    // As paint::GroupFrame lays the caption out: 8 pixels in, 2 of padding
    // after the text, inside the frame's 2-pixel edge; then 4 to spare.
    return 8 + size.cx + 2 + 2 + 4;
}

TsGroupBox::TsGroupBox(const Args& args) {
    // Class style 0: no double-click messages, since the frame only holds other controls.
    RegisterClassOnce({.name = kClassName, .style = 0});
    CreateOf(kClassName, GroupFrameArgs(args));
}

TsGroupBox::~TsGroupBox() {
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
}

LRESULT TsGroupBox::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    if (const auto result = HandleGroupFrameMessage(Handle(), message, wparam, lparam)) {
        return *result;
    }
    return DefaultHandling(message, wparam, lparam);
}

}  // namespace orv::ui
