#include "ui/memo.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "platform/text.h"
#include "ui/control_paint.h"
#include "ui/font_cache.h"

namespace orv::ui {

namespace {
constexpr wchar_t kClassName[] = L"TsMemo";

// The height of a row of the EDIT's text, and how many whole rows it shows.
int RowHeightOf(HWND edit) {
    return MeasuringDc(reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0))).RowHeight();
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
    cls.cursor = IDC_IBEAM;  // the EDIT's, over the lines it will hold
    RegisterClassOnce(cls);
    background_brush_ = CreateSolidBrush(background_);

    // A tab stop itself until the EDIT is made (which then is the tab stop
    // inside, found through WS_EX_CONTROLPARENT).
    WindowArgs window = ChildArgs(args, WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP);
    window.caption.clear();
    CreateOf(kClassName, window);
    SetLinesFrom(args.caption);  // no caption: one empty line
}

TsMemo::~TsMemo() {
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
    DeleteObject(background_brush_);
}

HWND TsMemo::EditHandle() {
    return edit_ != nullptr ? edit_ : MakeEdit();
}

HWND TsMemo::MakeEdit() {
    RECT client;
    GetClientRect(Handle(), &client);
    const HWND edit =
        CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0,
                        client.right, client.bottom, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (edit == nullptr) {
        return nullptr;
    }
    edit_ = edit;
    SetWindowLongPtrW(edit_, GWLP_USERDATA, GetWindowLongPtrW(edit_, GWLP_WNDPROC));
    SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReadOnlyEditProc));
    ApplyFont();
    // Lines are added by replacement, which the EDIT would cut at its
    // default limit: no limit but the system's.
    SendMessageW(edit_, EM_LIMITTEXT, 0, 0);
    SetWindowTextW(edit_, Text().c_str());
    // Tab from the window's dialog keys now finds the EDIT's tab stop inside.
    SetWindowLongPtrW(Handle(), GWL_STYLE, GetWindowLongPtrW(Handle(), GWL_STYLE) & ~static_cast<LONG_PTR>(WS_TABSTOP));
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    ShowWindow(edit_, SW_SHOWNA);
    return edit_;
}

void TsMemo::ApplyFont() {
    const int dpi = Dpi();
    // A new font resets the margins.
    SendMessageW(edit_, WM_SETFONT,
                 reinterpret_cast<WPARAM>(Font()),
                 TRUE);
    SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(Scale(3, dpi), Scale(3, dpi)));
}

void TsMemo::DpiChanged() {
    if (edit_ != nullptr) {
        ApplyFont();
    } else {
        FitWithoutEdit();
    }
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
    if (edit_ == nullptr) {
        // Everything was on view: a view that showed the last line goes on
        // showing it.
        AfterChangeWithoutEdit(true);
        return;
    }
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
    return edit_ != nullptr ? RowHeightOf(edit_) : MeasuringDc(Font()).RowHeight();
}

int TsMemo::RowsOnView() const {
    return edit_ != nullptr ? RowsOnViewOf(edit_) : OwnRowsIn(MeasuringDc(Font()).Get()).on_view;
}

int TsMemo::FirstVisibleRow() const {
    return edit_ != nullptr ? static_cast<int>(SendMessageW(edit_, EM_GETFIRSTVISIBLELINE, 0, 0)) : 0;
}

bool TsMemo::LastRowOnView() const {
    if (edit_ == nullptr) {
        const OwnRows own = OwnRowsIn(MeasuringDc(Font()).Get());
        return own.on_view >= own.text;  // from the first row
    }
    const int rows = static_cast<int>(SendMessageW(edit_, EM_GETLINECOUNT, 0, 0));
    return FirstVisibleRow() + RowsOnView() >= rows;
}

bool TsMemo::TextTallerThanView() const {
    if (edit_ == nullptr) {
        const OwnRows own = OwnRowsIn(MeasuringDc(Font()).Get());
        return own.text > own.on_view;
    }
    RECT format{};
    SendMessageW(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const int rows = static_cast<int>(SendMessageW(edit_, EM_GETLINECOUNT, 0, 0));
    return rows * RowHeight() > format.bottom - format.top;
}

// ------------------------------------------------------ without the EDIT

// What the multi-line EDIT does with the text: breaks it at the format
// rectangle's width between words (inside a word too long for a row),
// rows of the font's height from the top, no prefix characters.
constexpr UINT kEditLikeText = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

RECT TsMemo::FormatRect() const {
    RECT client;
    GetClientRect(Handle(), &client);
    const int margin = Scale(3, Dpi());
    return RECT{client.left + margin, client.top, std::max(client.left + margin, client.right - margin),
                client.bottom};
}

std::wstring TsMemo::Text() const {
    std::wstring text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i != 0) {
            text += L"\r\n";
        }
        text += platform::Widen(lines_[i]);
    }
    return text;
}

HFONT TsMemo::Font() const {
    return SharedFont(Dpi(), palette::kArialFace, font_height_, false, RUSSIAN_CHARSET);
}

TsMemo::OwnRows TsMemo::OwnRowsIn(HDC dc) const {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int row_height = tm.tmHeight > 0 ? tm.tmHeight : 1;
    RECT r = FormatRect();
    // The EDIT's format rectangle holds whole rows, at least one.
    const int on_view = std::max(1, static_cast<int>((r.bottom - r.top) / row_height));
    const std::wstring text = Text();
    if (text.empty()) {
        return {1, on_view};
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, kEditLikeText | DT_CALCRECT);
    return {std::max(1, static_cast<int>((r.bottom - r.top + row_height - 1) / row_height)), on_view};
}

namespace {

// Characters the EDIT draws as DrawText does, and between which it breaks a
// row only where DrawText does too: at spaces. (It also breaks after
// hyphens, dashes and slashes, expands tabs its own way, and draws some
// characters, the slash among them, in runs of their own.)
bool BreaksOnlyAtSpaces(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') ||
           (c >= 0x0400 && c <= 0x04FF) ||
           (c != 0 && std::wcschr(L" .,:;!?()\"'%+=\u00A0\u00AB\u00BB\u2116", c) != nullptr);
}

// The same within a row that is not broken: dashes too.
bool DrawnAlike(wchar_t c) {
    return BreaksOnlyAtSpaces(c) || c == L'-' || c == 0x2013 || c == 0x2014;
}

int TextWidth(HDC dc, std::wstring_view text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

}  // namespace

bool TsMemo::DrawnAsTheEditDrawsIn(HDC dc) const {
    const RECT format = FormatRect();
    const int row_width = format.right - format.left;
    bool same = true;
    for (const std::string& utf8 : lines_) {
        const std::wstring line = platform::Widen(utf8);
        if (!std::all_of(line.begin(), line.end(), DrawnAlike)) {
            same = false;
        } else if (TextWidth(dc, line) > row_width) {
            // Broken into rows: only between words, each of which fits a row.
            std::size_t start = 0;
            while (same && start < line.size()) {
                std::size_t end = line.find(L' ', start);
                end = end == std::wstring::npos ? line.size() : end;
                const std::wstring_view word(line.data() + start, end - start);
                same = std::all_of(word.begin(), word.end(), BreaksOnlyAtSpaces) && TextWidth(dc, word) <= row_width;
                start = end + 1;
            }
        }
        if (!same) {
            break;
        }
    }
    return same;
}

void TsMemo::PaintLines(HDC dc, const RECT& client) const {
    FillRect(dc, &client, background_brush_);
    const std::wstring text = Text();
    RECT format = FormatRect();
    const HGDIOBJ old = SelectObject(dc, Font());
    SetTextColor(dc, text_color_);
    SetBkColor(dc, background_);
    SetBkMode(dc, OPAQUE);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &format, kEditLikeText);
    SelectObject(dc, old);
}

bool TsMemo::NeedsEdit() const {
    if (lines_.size() == 1 && lines_.front().empty()) {
        return false;  // nothing to draw, nothing to measure
    }
    const MeasuringDc dc(Font());
    const OwnRows own = OwnRowsIn(dc.Get());
    return own.text > own.on_view || !DrawnAsTheEditDrawsIn(dc.Get());
}

void TsMemo::FitWithoutEdit() {
    Invalidate();
    if (NeedsEdit()) {
        MakeEdit();
    }
}

void TsMemo::AfterChangeWithoutEdit(bool keep_last_row_on_view) {
    Invalidate();
    if (OnChange) {
        OnChange();  // may ask for the scroll bar, which makes the EDIT
    }
    // The lines may need scrolling now, or drawing as only the EDIT does.
    if (edit_ == nullptr && (!NeedsEdit() || MakeEdit() == nullptr)) {
        return;
    }
    if (keep_last_row_on_view && TextTallerThanView()) {
        const int rows = static_cast<int>(SendMessageW(edit_, EM_GETLINECOUNT, 0, 0));
        SendMessageW(edit_, EM_LINESCROLL, 0, rows - RowsOnView() - FirstVisibleRow());
        KeepScrollBarInStep(edit_);
    }
}

void TsMemo::SetVerticalScrollBar(bool shown) {
    if (HasVerticalScrollBar() == shown) {
        return;
    }
    if (edit_ == nullptr && MakeEdit() == nullptr) {
        return;
    }
    const LONG_PTR style = GetWindowLongPtrW(edit_, GWL_STYLE);
    SetWindowLongPtrW(edit_, GWL_STYLE, shown ? (style | WS_VSCROLL) : (style & ~static_cast<LONG_PTR>(WS_VSCROLL)));
    SetWindowPos(edit_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ShowScrollBar(edit_, SB_VERT, shown ? TRUE : FALSE);
    KeepScrollBarInStep(edit_);
}

bool TsMemo::HasVerticalScrollBar() const {
    return edit_ != nullptr && (GetWindowLongPtrW(edit_, GWL_STYLE) & WS_VSCROLL) != 0;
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
    if (edit_ == nullptr) {
        AfterChangeWithoutEdit(false);
        return;
    }
    SetWindowTextW(edit_, Text().c_str());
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
    case WM_GETTEXT: {
        // The lines as the EDIT holds them.
        const std::wstring text = Text();
        if (wparam == 0 || lparam == 0) {
            return 0;
        }
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(wparam) - 1);
        auto* const out = reinterpret_cast<wchar_t*>(lparam);
        text.copy(out, n);
        out[n] = L'\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(Text().size());
    case WM_SETTEXT:
        SetLinesFrom(lparam ? platform::Narrow(reinterpret_cast<const wchar_t*>(lparam)) : std::string());
        return TRUE;
    case WM_SETFOCUS:
        if (EditHandle() != nullptr) {
            SetFocus(edit_);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // The first use: the EDIT takes over where the press was (it lies
        // over the whole pane). The wheel has nothing to scroll yet: all
        // the lines are on view; it goes on to the parent.
        if (edit_ == nullptr && MakeEdit() != nullptr) {
            return SendMessageW(edit_, message, wparam, lparam);
        }
        return DefaultHandling(message, wparam, lparam);
    case WM_PAINT:
        if (edit_ == nullptr) {
            paint::BufferedPaint p(Handle());
            PaintLines(p.Dc(), p.Client());
            return 0;
        }
        return DefaultHandling(message, wparam, lparam);
    case WM_SIZE:
        if (edit_ != nullptr) {
            MoveWindow(edit_, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
        } else {
            FitWithoutEdit();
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
        if (edit_ == nullptr) {
            return 1;  // painted whole
        }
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
