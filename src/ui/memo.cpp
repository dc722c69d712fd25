#include "ui/memo.h"

#include "platform/text.h"
#include "ui/font_cache.h"

namespace orv::ui {

namespace {
constexpr wchar_t kClassName[] = L"TsMemo";

// The height of a row of the EDIT's text, and how many whole rows it shows.
int RowHeightOf(HWND edit) {
    const HDC dc = GetDC(edit);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return tm.tmHeight > 0 ? tm.tmHeight : 1;
}

int RowsOnViewOf(HWND edit) {
    RECT format{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    return (format.bottom - format.top) / RowHeightOf(edit);
}

// A scroll bar given to the EDIT after it was made is one it does not keep
// up to date everywhere (Wine's keeps the style it was made with): the bar
// is set to the rows and the view here.
void KeepScrollBarInStep(HWND edit) {
    if ((GetWindowLongPtrW(edit, GWL_STYLE) & WS_VSCROLL) == 0) {
        return;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = static_cast<int>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0)) - 1;
    info.nPage = static_cast<UINT>(RowsOnViewOf(edit));
    info.nPos = static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    SCROLLINFO shown{};
    shown.cbSize = sizeof shown;
    shown.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(edit, SB_VERT, &shown);
    if (shown.nMin != info.nMin || shown.nMax != info.nMax || shown.nPage != info.nPage || shown.nPos != info.nPos) {
        SetScrollInfo(edit, SB_VERT, &info, TRUE);
    }
}

// The pane is read-only: Tab, Enter and Esc belong to the window around it.
// A multi-line EDIT claims every key from the dialog keys (Tab would stay
// in the pane), and its Esc there posts a close to its parent, the pane.
LRESULT CALLBACK ReadOnlyEditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    const LRESULT result = CallWindowProcW(original, hwnd, message, wparam, lparam);
    switch (message) {
    case WM_GETDLGCODE:
        return result & ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_SIZE:
    case WM_SETTEXT:
    case EM_LINESCROLL:
    case EM_SCROLL:
    case EM_SCROLLCARET:
    case EM_REPLACESEL:
        // What may have moved the view or changed the rows.
        KeepScrollBarInStep(hwnd);
        return result;
    default:
        return result;
    }
}
}  // namespace

TsMemo::TsMemo(const Args& args)
    : background_(args.background), text_color_(args.text_color), font_height_(args.font_height) {
    WindowClassArgs cls;
    cls.name = kClassName;
    RegisterClassOnce(cls);
    background_brush_ = CreateSolidBrush(background_);

    // The text lives in the EDIT inside.
    WindowArgs window = ChildArgs(args, WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    window.caption.clear();
    // Tab from the window's dialog keys finds the EDIT's tab stop inside.
    window.ex_style |= WS_EX_CONTROLPARENT;
    CreateOf(kClassName, window);

    RECT client;
    GetClientRect(Handle(), &client);
    edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                            0, 0, client.right, client.bottom, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(edit_, GWLP_USERDATA, GetWindowLongPtrW(edit_, GWLP_WNDPROC));
    SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReadOnlyEditProc));
    ApplyFont();
    // Lines are added by replacement, which the EDIT would cut at its
    // default limit: no limit but the system's.
    SendMessageW(edit_, EM_LIMITTEXT, 0, 0);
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
    const bool first = lines_.empty();
    lines_.push_back(line);
    if (updating_ > 0) {
        return;  // shown when the update ends
    }
    const std::size_t end = OffsetOfLine(lines_.size() - 1);
    const std::wstring text = platform::Widen(line);
    ReplaceKeepingView(first ? end : end - 2, first ? end : end - 2, first ? text : L"\r\n" + text);
}

void TsMemo::DeleteLine(std::size_t index) {
    if (index >= lines_.size()) {
        return;
    }
    std::size_t begin = OffsetOfLine(index);
    std::size_t end = begin + platform::Widen(lines_[index]).size();
    if (index + 1 < lines_.size()) {
        end += 2;  // its line break goes with it
    } else if (index > 0) {
        begin -= 2;  // the last line: the break before it goes
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    if (updating_ > 0) {
        return;
    }
    ReplaceKeepingView(begin, end, L"");
}

std::size_t TsMemo::OffsetOfLine(std::size_t index) const {
    std::size_t offset = 0;
    for (std::size_t i = 0; i < index && i < lines_.size(); ++i) {
        offset += platform::Widen(lines_[i]).size() + 2;
    }
    return offset;
}

void TsMemo::ReplaceKeepingView(std::size_t begin, std::size_t end, const std::wstring& text) {
    const int first_row = FirstVisibleRow();
    const bool showed_last_row = LastRowOnView();
    DWORD selection_start = 0;
    DWORD selection_end = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&selection_start),
                 reinterpret_cast<LPARAM>(&selection_end));
    // The EDIT scrolls to its caret on a replacement: nothing is drawn
    // until the view is back where it was.
    SendMessageW(edit_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(begin), static_cast<LPARAM>(end));
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(edit_, EM_SETSEL, selection_start, selection_end);
    if (OnChange) {
        OnChange();  // may add or take away the scroll bar, which breaks the lines anew
    }
    if (!TextTallerThanView()) {
        SendMessageW(edit_, EM_LINESCROLL, 0, -FirstVisibleRow());  // all of it on view
    } else {
        SendMessageW(edit_, EM_LINESCROLL, 0, first_row - FirstVisibleRow());
        if (showed_last_row && !LastRowOnView()) {
            const int rows = static_cast<int>(SendMessageW(edit_, EM_GETLINECOUNT, 0, 0));
            SendMessageW(edit_, EM_LINESCROLL, 0, rows - RowsOnView() - FirstVisibleRow());
        }
    }
    KeepScrollBarInStep(edit_);
    SendMessageW(edit_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(edit_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

int TsMemo::RowHeight() const {
    return RowHeightOf(edit_);
}

int TsMemo::RowsOnView() const {
    return RowsOnViewOf(edit_);
}

int TsMemo::FirstVisibleRow() const {
    return static_cast<int>(SendMessageW(edit_, EM_GETFIRSTVISIBLELINE, 0, 0));
}

bool TsMemo::LastRowOnView() const {
    const int rows = static_cast<int>(SendMessageW(edit_, EM_GETLINECOUNT, 0, 0));
    return FirstVisibleRow() + RowsOnView() >= rows;
}

bool TsMemo::TextTallerThanView() const {
    RECT format{};
    SendMessageW(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const int rows = static_cast<int>(SendMessageW(edit_, EM_GETLINECOUNT, 0, 0));
    return rows * RowHeight() > format.bottom - format.top;
}

void TsMemo::SetVerticalScrollBar(bool shown) {
    if (HasVerticalScrollBar() == shown) {
        return;
    }
    const LONG_PTR style = GetWindowLongPtrW(edit_, GWL_STYLE);
    SetWindowLongPtrW(edit_, GWL_STYLE, shown ? (style | WS_VSCROLL) : (style & ~static_cast<LONG_PTR>(WS_VSCROLL)));
    SetWindowPos(edit_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ShowScrollBar(edit_, SB_VERT, shown ? TRUE : FALSE);
    KeepScrollBarInStep(edit_);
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
