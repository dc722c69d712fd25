#include "ui/group_box.h"

#include "ui/control_paint.h"
#include "ui/palette.h"

namespace orv::ui {
namespace {
constexpr wchar_t kClassName[] = L"TsGroupBox";
}

LRESULT HandleGroupFrameMessage(HWND hwnd, HFONT font, UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
    handled = true;
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        paint::BufferedPaint p(hwnd);
        paint::Fill(p.Dc(), p.Client(), palette::kWindow);
        paint::GroupFrame(p.Dc(), p.Client(), font, paint::CaptionOf(hwnd), IsWindowEnabled(hwnd) != FALSE);
        return 0;
    }
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProcW(hwnd, message, wparam, lparam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font);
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
        handled = false;
        return 0;
    }
}

TsGroupBox::TsGroupBox(const Args& args) {
    RegisterClassOnce({.name = kClassName, .style = 0});
    font_ = palette::CreateFontOf(palette::kArialFace, 11, false, RUSSIAN_CHARSET);
    auto window = ChildArgs(args.parent, args.id, args.x, args.y, args.width, args.height,
                            WS_VISIBLE | WS_CLIPCHILDREN | (args.enabled ? 0 : WS_DISABLED));
    window.ex_style = WS_EX_CONTROLPARENT;
    window.caption = args.caption;
    CreateOf(kClassName, window);
}

TsGroupBox::~TsGroupBox() {
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
    DeleteObject(font_);
}

LRESULT TsGroupBox::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    bool handled = false;
    const LRESULT result = HandleGroupFrameMessage(Handle(), font_, message, wparam, lparam, handled);
    return handled ? result : DefaultHandling(message, wparam, lparam);
}

}  // namespace orv::ui
