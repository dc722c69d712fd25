/*
 * A self-drawn list of text items that keeps its own item vector, selection and top row, and
 * answers the list box messages from that state. Each Entry holds the UTF-8 text, its UTF-16 form
 * for drawing and LB_GETTEXT, and an upper-cased copy for the type-ahead search. Keyboard, mouse,
 * scroll bar and wheel input all end in Select or SetTopIndex; choices made by the user go through
 * ChooseByUser, which raises OnClick and then LBN_SELCHANGE, checking after each callback that the
 * window still exists. Every change to the items ends in Changed, which resets the scroll bar and
 * repaints.
 */
#include "ui/list_box.h"

#include <windowsx.h>

#include <algorithm>

#include "platform/text.h"
#include "ui/control_paint.h"
#include "ui/font_cache.h"

namespace orv::ui {
namespace {

// Upper-cases in place with the system's case mapping; the empty check avoids a call with a
// zero-length buffer.
std::wstring Upper(std::wstring text) {
    if (!text.empty()) {
        CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    }
    return text;
}

// Copies text with its terminating zero into a buffer of the caller's;
// returns the characters copied without the zero.
LRESULT CopyOut(const std::wstring& text, wchar_t* out, std::size_t room) {
    if (out == nullptr || room == 0) {
        return 0;
    }
    // room - 1 keeps space for the terminating zero. Example: a 10-character text into room 4
    // copies 3 characters, writes the zero at out[3] and returns 3.
    const std::size_t n = std::min(text.size(), room - 1);
    std::copy_n(text.data(), n, out);
    out[n] = L'\0';
    return static_cast<LRESULT>(n);
}

}  // namespace

TsListBox::TsListBox(const Args& args) : args_(args) {
    RegisterClassOnce({.name = kClassName, .style = CS_DBLCLKS});
    // Sets item_height_ before the window exists, so VisibleRows, which divides by it, never sees
    // the initial zero.
    TakeDpiSizes(WindowDpi(args.parent));
    // The list box style bits tell the system (and tools) what this list is.
    DWORD style = WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (args.sorted) {
        style |= LBS_SORT;
    }
    if (args.tab_stop) {
        style |= WS_TABSTOP;
    }
    WindowArgs window = ChildArgs(args, style);
    window.caption.clear();
    CreateOf(kClassName, window);
    // After CreateOf, because SetScrollInfo needs the handle.
    UpdateScrollBar();
}

TsListBox::~TsListBox() {
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
}

// ------------------------------------------------------------ items

TsListBox::Entry TsListBox::MakeEntry(const std::string& text) {
    Entry entry{text, platform::Widen(text), {}};
    // Filled second because it is derived from the UTF-16 form.
    entry.upper = Upper(entry.wide);
    return entry;
}

int TsListBox::InsertionPoint(const std::string& text) const {
    if (!args_.sorted) {
        return Count();
    }
    // std::string compares its characters as unsigned: UTF-8 in code order.
    const auto it = std::upper_bound(items_.begin(), items_.end(), text,
                                     [](const std::string& t, const Entry& e) { return t < e.text; });
    return static_cast<int>(it - items_.begin());
}

void TsListBox::Clear() {
    items_.clear();
    selected_ = -1;
    top_ = 0;
    search_.clear();
    Changed();
}

void TsListBox::SetItems(const std::vector<std::string>& items) {
    std::vector<Entry> entries;
    entries.reserve(items.size());
    for (const std::string& text : items) {
        entries.push_back(MakeEntry(text));
    }
    if (args_.sorted) {
        // stable_sort keeps equal texts in their given order, matching AddItem's place after equal
        // texts.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.text < b.text; });
    }
    items_ = std::move(entries);
    selected_ = -1;
    top_ = 0;
    search_.clear();
    Changed();
}

int TsListBox::AddItem(const std::string& text) {
    const int index = InsertionPoint(text);
    items_.insert(items_.begin() + index, MakeEntry(text));
    // An insert at or before the selected index shifts it down by one, so the same entry stays
    // selected. Example: selected 4, insert at 2, selected becomes 5.
    if (selected_ >= index) {
        ++selected_;
    }
    Changed();
    return index;
}

std::string TsListBox::Item(int index) const {
    if (index < 0 || index >= Count()) {
        return {};
    }
    return items_[static_cast<std::size_t>(index)].text;
}

void TsListBox::SetItemIndex(int index) {
    Select(index);
}

std::string TsListBox::SearchText() const {
    return platform::Narrow(search_);
}

void TsListBox::SetFocus() {
    ::SetFocus(Handle());
}

// ------------------------------------------------------------ selection and scrolling

void TsListBox::Select(int index) {
    // Any out-of-range index, -1 included, clears the selection, and only a real item is scrolled
    // into view.
    if (index < 0 || index >= Count()) {
        index = -1;
    }
    if (index != selected_) {
        selected_ = index;
        Invalidate();
    }
    if (index >= 0) {
        EnsureVisible(index);
    }
}

bool TsListBox::ChooseByUser(int index) {
    Select(index);
    // The handle is kept before the callback: OnClick may destroy the window, and IsWindow on the
    // saved handle tells whether this object may still be used.
    const HWND self = Handle();
    if (OnClick) {
        OnClick();
    }
    if (!IsWindow(self)) {
        return false;
    }
    paint::NotifyParent(self, LBN_SELCHANGE);
    // The parent's handler may destroy the window too, so the handle is checked again.
    return IsWindow(self) != FALSE;
}

int TsListBox::VisibleRows() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    // Integer division counts whole rows only. Example: a client 100 px high with 14-px items
    // gives 7. The minimum of 1 keeps paging and scrolling moving on a very short client.
    return std::max(1, static_cast<int>(client.bottom) / item_height_);
}

void TsListBox::SetTopIndex(int index) {
    // last_top keeps the last page full. Example: 20 items and 7 rows give a top of at most 13,
    // showing items 13 to 19; with fewer items than rows it is 0.
    const int last_top = std::max(0, Count() - VisibleRows());
    index = std::clamp(index, 0, last_top);
    if (index != top_) {
        top_ = index;
        Invalidate();
    }
    // The thumb is set even when top_ did not change, so after a clamped drag it snaps back to the
    // real position.
    SetScrollPos(Handle(), SB_VERT, top_, TRUE);
}

void TsListBox::EnsureVisible(int index) {
    const int rows = VisibleRows();
    if (index < top_) {
        SetTopIndex(index);
    } else if (index >= top_ + rows) {
        // Below the view the item becomes the last visible row. Example: top 0, 7 rows, index 9
        // gives top 3.
        SetTopIndex(index - rows + 1);
    }
}

void TsListBox::TakeDpiSizes(int dpi) {
    font_ = SharedFont(dpi, args_.font_face != nullptr ? args_.font_face : palette::kArialFace, args_.font_height,
                       false, RUSSIAN_CHARSET);
    // At least 1, so the divisions by item_height_ stay valid at any DPI.
    item_height_ = std::max(1, Scale(args_.item_height, dpi));
}

void TsListBox::DpiChanged() {
    TakeDpiSizes(Dpi());
    UpdateScrollBar();  // the rows that fit changed
    Invalidate();
}

void TsListBox::UpdateScrollBar() {
    // The page is the rows that fit whole: the bar hides itself when every
    // item fits, and shows (narrowing the client area) when they do not.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // With nMax at Count - 1 and the page at the visible rows, a list that fits has a page
    // covering the whole range.
    info.nMax = std::max(0, Count() - 1);
    info.nPage = static_cast<UINT>(VisibleRows());
    // top_ is clamped here because a resize or a smaller item set can leave it past the last full
    // page.
    top_ = std::clamp(top_, 0, std::max(0, Count() - VisibleRows()));
    info.nPos = top_;
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
}

void TsListBox::Changed() {
    UpdateScrollBar();
    Invalidate();
}

RECT TsListBox::ItemRect(int index) const {
    RECT client{};
    GetClientRect(Handle(), &client);
    // Rows above top_ get negative tops, so the rectangle may lie outside the client area.
    const int top = (index - top_) * item_height_;
    return {0, top, client.right, top + item_height_};
}

int TsListBox::ItemAt(POINT client) const {
    RECT r{};
    GetClientRect(Handle(), &r);
    if (!PtInRect(&r, client)) {
        return -1;
    }
    // Example: top 5, item height 14, y 30 gives 5 + 30 / 14 = 7.
    const int index = top_ + static_cast<int>(client.y) / item_height_;
    return index < Count() ? index : -1;
}

// ------------------------------------------------------------ keyboard

bool TsListBox::OnKeyDown(WPARAM vk) {
    const int last = Count() - 1;
    // A page step is one row less than the rows that fit, keeping one row of context. Example: 7
    // rows give 6.
    const int page = std::max(1, VisibleRows() - 1);
    int target = selected_;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        target = selected_ - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        target = selected_ + 1;
        break;
    case VK_PRIOR:
        target = selected_ - page;
        break;
    case VK_NEXT:
        target = selected_ + page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = last;
        break;
    default:
        return false;
    }
    // The key is still reported as handled with no items, so the default handling does not see it.
    if (items_.empty()) {
        return true;
    }
    // With nothing selected every move but End starts at the first item.
    if (selected_ < 0 && vk != VK_END) {
        target = 0;
    }
    target = std::clamp(target, 0, last);
    if (target != selected_) {
        ChooseByUser(target);
    }
    return true;
}

void TsListBox::OnChar(wchar_t c) {
    // These characters are dropped before the timer is read, so they neither reset nor extend the
    // search.
    if (c != L'\b' && c < L' ') {
        return;  // Enter, Esc, Tab and the other control characters search nothing
    }
    const DWORD now = args_.clock ? args_.clock() : static_cast<DWORD>(GetMessageTime());
    // The unsigned difference of DWORD times stays correct across the millisecond counter's wrap.
    // Example: last 100, now 550 gives 450 and the character extends the search; now 700 starts a
    // new one. typed_before_ makes the first character start afresh whatever last_typed_ holds.
    if (!typed_before_ || now - last_typed_ >= kSearchPause) {
        search_.clear();
    }
    typed_before_ = true;
    last_typed_ = now;
    if (c == L'\b') {
        if (!search_.empty()) {
            search_.pop_back();
        }
    } else {
        search_ += c;
    }
    if (items_.empty()) {
        return;
    }
    if (search_.empty()) {
        // Backspace took the last character: back to the first item.
        ChooseByUser(0);
        return;
    }
    // Both sides use the same upper-casing, so "ab" finds "Abc"; the first match in list order
    // wins.
    const std::wstring prefix = Upper(search_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].upper.starts_with(prefix)) {
            ChooseByUser(static_cast<int>(i));
            return;
        }
    }
    // No item starts so: the selection stays, quietly (no beep); the
    // character stays in the search text until Backspace or a pause.
}

// ------------------------------------------------------------ mouse

void TsListBox::OnButtonDown(POINT client, bool double_click) {
    const HWND self = Handle();
    // Taking the focus runs other windows' focus handlers, which may destroy this window, so the
    // saved handle is checked.
    if (GetFocus() != self) {
        ::SetFocus(self);
        if (!IsWindow(self)) {
            return;
        }
    }
    const int index = ItemAt(client);
    // The handlers run before the mouse is captured: one that opens a modal
    // window (a prompt, a message box) must not find the mouse held here.
    if (!double_click) {
        if (index >= 0 && !ChooseByUser(index)) {
            return;
        }
        // Still held after the handler: dragging moves the selection.
        if (GetKeyState(VK_LBUTTON) < 0) {
            SetCapture(self);
            tracking_ = true;
        }
        return;
    }
    if (index < 0) {
        return;  // below the last item: nothing chosen
    }
    // The first click of the two chose the item already.
    if (index != selected_ && !ChooseByUser(index)) {
        return;
    }
    if (OnDblClick) {
        OnDblClick();
    }
    // OnDblClick may have destroyed the window.
    if (IsWindow(self)) {
        paint::NotifyParent(self, LBN_DBLCLK);
    }
}

void TsListBox::OnMouseMove(POINT client) {
    if (!tracking_ || items_.empty()) {
        return;
    }
    // Dragging with the button held moves the selection along the items in
    // view; past the top or bottom edge it stays at the first or last of them
    // (the list does not scroll under the mouse: the wheel and the scroll bar
    // do). Below the last item, inside the list, there is nothing to take.
    RECT r{};
    GetClientRect(Handle(), &r);
    int index = 0;
    // Above the client the first visible row is taken, below it the last; the clamp covers lists
    // shorter than the view. Example: top 0, 7 rows, 4 items, dragged below gives 6, clamped to 3.
    if (client.y < r.top) {
        index = top_;
    } else if (client.y >= r.bottom) {
        index = top_ + VisibleRows() - 1;
    } else {
        index = top_ + static_cast<int>(client.y) / item_height_;
        if (index >= Count()) {
            return;
        }
    }
    index = std::clamp(index, 0, Count() - 1);
    if (index != selected_) {
        ChooseByUser(index);
    }
}

void TsListBox::OnVScroll(WORD request) {
    const int rows = VisibleRows();
    switch (request) {
    case SB_LINEUP:
        SetTopIndex(top_ - 1);
        break;
    case SB_LINEDOWN:
        SetTopIndex(top_ + 1);
        break;
    case SB_PAGEUP:
        SetTopIndex(top_ - rows);
        break;
    case SB_PAGEDOWN:
        SetTopIndex(top_ + rows);
        break;
    case SB_TOP:
        SetTopIndex(0);
        break;
    case SB_BOTTOM:
        // SetTopIndex clamps Count down to the last full page.
        SetTopIndex(Count());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(Handle(), SB_VERT, &info);
        // nTrackPos is where the thumb is being dragged; the stored position is updated only by
        // SetTopIndex.
        SetTopIndex(info.nTrackPos);
        break;
    }
    default:
        break;
    }
}

void TsListBox::OnWheel(int delta) {
    UINT lines = 3;
    // If the query fails the default of 3 lines stays.
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // WHEEL_PAGESCROLL asks for a page per notch.
    const int step = lines == WHEEL_PAGESCROLL ? VisibleRows() : static_cast<int>(lines);
    // Partial deltas from fine wheels add up. Example: two deltas of 60 give 0 notches, then 1
    // with a remainder of 0. Division truncates toward zero, so a negative remainder keeps its
    // sign.
    wheel_remainder_ += delta;
    const int notches = wheel_remainder_ / WHEEL_DELTA;
    wheel_remainder_ -= notches * WHEEL_DELTA;
    if (notches != 0 && step > 0) {
        SetTopIndex(top_ - notches * step);  // away from the user: towards the first item
    }
}

// ------------------------------------------------------------ popup menu

void TsListBox::OpenContextPopup(POINT screen) {
    bool handled = false;
    const HWND self = Handle();
    if (OnContextPopup) {
        OnContextPopup(screen, handled);
    }
    // The handler may set handled, or destroy the window, before the menu opens.
    if (handled || args_.popup_menu == nullptr || !IsWindow(self)) {
        return;
    }
    // Without a parent the list itself owns the menu.
    HWND owner = args_.popup_owner != nullptr ? args_.popup_owner : GetParent(self);
    if (owner == nullptr) {
        owner = self;
    }
    TrackPopupMenu(args_.popup_menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner,
                   nullptr);
}

void TsListBox::OpenContextPopupFromKeyboard() {
    // At the selected item when it is in view, else at the top left.
    RECT client{};
    GetClientRect(Handle(), &client);
    POINT at{client.left, client.top};
    if (selected_ >= 0) {
        const RECT row = ItemRect(selected_);
        // Only a row wholly inside the client area places the menu; otherwise it opens at the top
        // left.
        if (row.top >= client.top && row.bottom <= client.bottom) {
            at = {(row.left + row.right) / 2, (row.top + row.bottom) / 2};
        }
    }
    ClientToScreen(Handle(), &at);
    OpenContextPopup(at);
}

// ------------------------------------------------------------ painting

void TsListBox::Paint() {
    paint::BufferedPaint p(Handle());
    const HDC dc = p.Dc();
    const RECT& client = p.Client();
    paint::Fill(dc, client, args_.background);
    const bool enabled = IsWindowEnabled(Handle()) != FALSE;
    const HGDIOBJ old_font = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    // The text is inset by 2 px at 96 DPI on each side of its row.
    const int pad = Scale(2, Dpi());
    for (int i = top_; i < Count(); ++i) {
        const RECT row = ItemRect(i);
        // Drawing stops at the first row starting below the client area, so only visible rows are
        // drawn.
        if (row.top >= client.bottom) {
            break;
        }
        const bool selected = i == selected_;
        if (selected) {
            paint::Fill(dc, row, enabled ? palette::kAccent : palette::kFrameLight);
        }
        SetTextColor(dc, !enabled ? palette::kTextDim : selected ? palette::kWhite : args_.text_color);
        RECT text = row;
        text.left += pad;
        text.right -= pad;
        const std::wstring& wide = items_[static_cast<std::size_t>(i)].wide;
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (focused_) {
        // The focus frame on the selected item, or on the first row.
        const RECT row = ItemRect(selected_ >= 0 ? selected_ : top_);
        paint::DottedFrame(dc, row, palette::kFocusFrame);
    }
    SelectObject(dc, old_font);
}

void TsListBox::PaintFrame() {
    // Over the system's one-pixel border: the skin's frame, accented while
    // the list has the focus.
    const HDC dc = GetWindowDC(Handle());
    RECT r{};
    GetWindowRect(Handle(), &r);
    OffsetRect(&r, -r.left, -r.top);
    paint::Frame(dc, r, focused_ ? palette::kAccentHot : palette::kFrameLight);
    ReleaseDC(Handle(), dc);
}

// ------------------------------------------------------------ messages

LRESULT TsListBox::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_GETTEXT:
        if (selected_ < 0) {
            // wparam is the caller's buffer size in characters.
            return CopyOut(std::wstring(), reinterpret_cast<wchar_t*>(lparam), wparam);
        }
        return CopyOut(items_[static_cast<std::size_t>(selected_)].wide, reinterpret_cast<wchar_t*>(lparam), wparam);
    case WM_GETTEXTLENGTH:
        return selected_ < 0 ? 0 : static_cast<LRESULT>(items_[static_cast<std::size_t>(selected_)].wide.size());
    case LB_GETCOUNT:
        return Count();
    case LB_GETTEXTLEN:
        // wparam is unsigned, so a negative index passed by a caller becomes huge and fails the
        // same check.
        if (wparam >= static_cast<WPARAM>(Count())) {
            return LB_ERR;
        }
        return static_cast<LRESULT>(items_[wparam].wide.size());
    case LB_GETTEXT: {
        if (wparam >= static_cast<WPARAM>(Count()) || lparam == 0) {
            return LB_ERR;
        }
        const std::wstring& text = items_[wparam].wide;
        // LB_GETTEXT carries no buffer size, so the caller's buffer must hold LB_GETTEXTLEN + 1
        // characters.
        return CopyOut(text, reinterpret_cast<wchar_t*>(lparam), text.size() + 1);
    }
    case LB_GETCURSEL:
        return selected_;  // LB_ERR (-1) for none
    case LB_SETCURSEL:
        SetItemIndex(static_cast<int>(wparam));
        // An out-of-range index, -1 included, leaves nothing selected and returns LB_ERR.
        return selected_ >= 0 && selected_ == static_cast<int>(wparam) ? selected_ : LB_ERR;
    case LB_GETSEL:
        return wparam < static_cast<WPARAM>(Count()) ? (Selected(static_cast<int>(wparam)) ? 1 : 0) : LB_ERR;
    case LB_GETITEMHEIGHT:
        return item_height_;
    case LB_GETTOPINDEX:
        return top_;
    case LB_SETTOPINDEX:
        // Index 0 is accepted on an empty list, where it changes nothing.
        if (wparam >= static_cast<WPARAM>(Count()) && wparam != 0) {
            return LB_ERR;
        }
        SetTopIndex(static_cast<int>(wparam));
        return 0;
    case LB_GETITEMRECT:
        if (wparam >= static_cast<WPARAM>(Count()) || lparam == 0) {
            return LB_ERR;
        }
        *reinterpret_cast<RECT*>(lparam) = ItemRect(static_cast<int>(wparam));
        return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focused_ = message == WM_SETFOCUS;
        Invalidate();
        // RDW_FRAME makes WM_NCPAINT run, so PaintFrame redraws the border in the new focus
        // colour.
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        paint::NotifyParent(Handle(), focused_ ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return 0;
    case WM_SIZE:
        UpdateScrollBar();
        Invalidate();
        return 0;
    case WM_KEYDOWN:
        // The other keys keep their default handling (the context-menu keys).
        return OnKeyDown(wparam) ? 0 : DefaultHandling(message, wparam, lparam);
    case WM_CHAR:
        OnChar(static_cast<wchar_t>(wparam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnButtonDown(at, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(at);
        return 0;
    case WM_LBUTTONUP:
        if (tracking_) {
            tracking_ = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        tracking_ = false;
        return 0;
    case WM_CONTEXTMENU:
        // An lparam of -1 means the menu was asked for from the keyboard, so the point comes from
        // the selected row.
        if (lparam == -1) {
            OpenContextPopupFromKeyboard();
        } else {
            OpenContextPopup(at);
        }
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wparam));
        return 0;
    case WM_MOUSEWHEEL:

        OnWheel(GET_WHEEL_DELTA_WPARAM(wparam));
        return 0;
    case WM_NCPAINT: {
        // The default handling draws the system border and scroll bar first; PaintFrame then draws
        // the skin's frame over the border.
        const LRESULT result = DefaultHandling(message, wparam, lparam);
        PaintFrame();
        return result;
    }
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
