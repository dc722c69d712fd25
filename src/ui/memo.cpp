#include "ui/memo.h"

#include "platform/text.h"
#include "ui/font_cache.h"

namespace orv::ui {

namespace {
constexpr wchar_t kClassName[] = L"TsMemo";
}

TsMemo::TsMemo(const Args& args)
    : background_(args.background), text_color_(args.text_color), font_height_(args.font_height) {
    WindowClassArgs cls;
    cls.name = kClassName;
    RegisterClassOnce(cls);
    background_brush_ = CreateSolidBrush(background_);

    // The text lives in the EDIT inside.
    WindowArgs window = ChildArgs(args, WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    window.caption.clear();
    CreateOf(kClassName, window);

    RECT client;
    GetClientRect(Handle(), &client);
    edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                            0, 0, client.right, client.bottom, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ApplyFont();
    SetLinesFrom(args.caption);  // no caption: one empty line
}

TsMemo::~TsMemo() {
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
    DeleteObject(background_brush_);
}

void TsMemo::ApplyFont() {
    const int dpi = Dpi();
    // A new font resets the margins.
    SendMessageW(edit_, WM_SETFONT,
                 reinterpret_cast<WPARAM>(SharedFont(dpi, palette::kArialFace, font_height_, false, RUSSIAN_CHARSET)),
                 TRUE);
    SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(Scale(3, dpi), Scale(3, dpi)));
}

void TsMemo::DpiChanged() {
    ApplyFont();
}

void TsMemo::ClearLines() {
    lines_.clear();
    ShowLines();
}

void TsMemo::AppendLine(const std::string& line) {
    lines_.push_back(line);
    ShowLines();
}

void TsMemo::DeleteLine(std::size_t index) {
    if (index < lines_.size()) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
        ShowLines();
    }
}

void TsMemo::SetVerticalScrollBar(bool shown) {
    if (HasVerticalScrollBar() == shown) {
        return;
    }
    const LONG_PTR style = GetWindowLongPtrW(edit_, GWL_STYLE);
    SetWindowLongPtrW(edit_, GWL_STYLE, shown ? (style | WS_VSCROLL) : (style & ~static_cast<LONG_PTR>(WS_VSCROLL)));
    SetWindowPos(edit_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ShowScrollBar(edit_, SB_VERT, shown ? TRUE : FALSE);
}

bool TsMemo::HasVerticalScrollBar() const {
    return (GetWindowLongPtrW(edit_, GWL_STYLE) & WS_VSCROLL) != 0;
}

void TsMemo::EndUpdate() {
    if (updating_ > 0 && --updating_ == 0) {
        ShowLines();
    }
}

void TsMemo::ShowLines() {
    if (updating_ > 0) {
        return;
    }
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i != 0) {
            text += "\r\n";
        }
        text += lines_[i];
    }
    SetWindowTextW(edit_, platform::Widen(text).c_str());
    if (OnChange) {
        OnChange();
    }
}

void TsMemo::SetLinesFrom(const std::string& text) {
    lines_.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines_.push_back(std::move(line));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    ShowLines();
}

LRESULT TsMemo::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return SendMessageW(edit_, message, wparam, lparam);
    case WM_SETTEXT:
        SetLinesFrom(lparam ? platform::Narrow(reinterpret_cast<const wchar_t*>(lparam)) : std::string());
        return TRUE;
    case WM_SETFOCUS:
        SetFocus(edit_);
        return 0;
    case WM_SIZE:
        if (edit_ != nullptr) {
            MoveWindow(edit_, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
        }
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
        const HDC dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, text_color_);
        SetBkColor(dc, background_);
        return reinterpret_cast<LRESULT>(background_brush_);
    }
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(Handle(), &r);
        FillRect(reinterpret_cast<HDC>(wparam), &r, background_brush_);
        return 1;
    }
    default:
        return DefaultHandling(message, wparam, lparam);
    }
}

}  // namespace orv::ui
