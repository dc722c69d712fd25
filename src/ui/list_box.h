// TsListBox: a dark list of text items (window class "TsListBox"), drawn by
// the control itself: black with silver text, the selected item in the
// accent colour with white text, whether or not the list has the focus.
//
// The user selects with the mouse, the arrow keys, Home, End, PageUp,
// PageDown and by typing the start of an item; each such choice raises
// OnClick. A vertical scroll bar shows when the items do not fit, and the
// mouse wheel scrolls. The window speaks the system list box's messages that
// scripts and screen readers read with: LB_GETCOUNT, LB_GETTEXTLEN,
// LB_GETTEXT (UTF-16), LB_GETCURSEL, LB_SETCURSEL (no OnClick),
// LB_GETITEMHEIGHT, LB_GETTOPINDEX, LB_SETTOPINDEX, LB_GETITEMRECT, LB_GETSEL;
// WM_GETTEXT answers the selected item's text ("" with none). Its style
// carries LBS_HASSTRINGS, so that those messages are carried across
// processes as for a system list box. Its parent gets WM_COMMAND with
// LBN_SELCHANGE after each OnClick, LBN_DBLCLK after each OnDblClick, and
// LBN_SETFOCUS and LBN_KILLFOCUS.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/control_args.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace orv::ui {

class TsListBox final : public Window {
public:
    struct Args : ControlArgs {  // caption: not used
        int item_height = 14;  // pixels at 96 DPI, scaled
        // Items kept in ascending order of their text, compared character by
        // character by code (ordinal: "01.02.2027" before "02.01.2026", "B"
        // before "a"); otherwise in the order they were added.
        bool sorted = true;
        HMENU popup_menu = nullptr;  // opened on a right click or the context-menu key
        HWND popup_owner = nullptr;  // gets the menu's WM_COMMAND; nullptr: the parent
        bool tab_stop = true;
        const wchar_t* font_face = palette::kArialFace;
        int font_height = 11;  // pixels at 96 DPI
        COLORREF background = palette::kBlack;
        COLORREF text_color = palette::kSilver;
        // The time of a typed character in milliseconds, for the keyboard
        // search; empty: the time of its message (GetMessageTime).
        std::function<DWORD()> clock;
    };

    static constexpr const wchar_t* kClassName = L"TsListBox";
    // Characters typed less than this many milliseconds apart make one
    // search text.
    static constexpr DWORD kSearchPause = 500;

    explicit TsListBox(const Args& args);
    ~TsListBox() override;

    // Removes every item; nothing is selected afterwards.
    void Clear();
    // Replaces the items (sorted, when the list sorts) in one update: one
    // repaint afterwards, none while it runs; nothing is selected afterwards.
    void SetItems(const std::vector<std::string>& items);
    // Adds an item at its sorted place (at the end when the list does not
    // sort; after equal texts, which stay) and returns its index. The
    // selected item stays selected.
    int AddItem(const std::string& text);

    int Count() const { return static_cast<int>(items_.size()); }
    // The item's text (UTF-8); "" outside the items.
    std::string Item(int index) const;
    // The selected item, -1 for none.
    int ItemIndex() const { return selected_; }
    // Selects the item and scrolls it into view; an index outside the items
    // (-1 among them) leaves none selected. Never raises OnClick.
    void SetItemIndex(int index);
    bool Selected(int index) const { return index >= 0 && index == selected_; }

    // The first item shown, and what the rows take: for scripts and tests.
    int TopIndex() const { return top_; }
    void SetTopIndex(int index);
    int ItemHeight() const { return item_height_; }  // scaled pixels
    // The item's row in client pixels (it may lie outside the client area).
    RECT ItemRect(int index) const;
    // The item under a point of the client area, -1 for none.
    int ItemAt(POINT client) const;
    // Rows that fit whole into the client area (at least one).
    int VisibleRows() const;
    // The keyboard search's text as it stands (UTF-8).
    std::string SearchText() const;

    void SetFocus();

    // The user selected an item: a click on an item (also on the selected
    // one), a move with the keys, a match of the keyboard search.
    std::function<void()> OnClick;
    // An item double-clicked; the first click has raised OnClick already.
    std::function<void()> OnDblClick;
    // Before the popup menu opens, at this screen point; setting handled
    // keeps it closed. The window enables and disables menu items here.
    std::function<void(POINT screen, bool& handled)> OnContextPopup;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void DpiChanged() override;

private:
    // The font and the item height at dpi.
    void TakeDpiSizes(int dpi);
    struct Entry {
        std::string text;   // UTF-8
        std::wstring wide;  // as drawn and as LB_GETTEXT gives it
        std::wstring upper; // for the keyboard search
    };

    static Entry MakeEntry(const std::string& text);
    int InsertionPoint(const std::string& text) const;

    // A selection made by the user: selects, scrolls it into view, raises
    // OnClick and notifies the parent. False when a handler destroyed the
    // window.
    bool ChooseByUser(int index);
    void Select(int index);
    void EnsureVisible(int index);
    void UpdateScrollBar();
    void Changed();  // after the items changed: scroll bar, repaint

    bool OnKeyDown(WPARAM vk);  // false: not a key of the list
    void OnChar(wchar_t c);
    void OnButtonDown(POINT client, bool double_click);
    void OnMouseMove(POINT client);
    void OnVScroll(WORD request);
    void OnWheel(int delta);
    void OpenContextPopup(POINT screen);
    void OpenContextPopupFromKeyboard();

    void Paint();
    void PaintFrame();

    Args args_;
    std::vector<Entry> items_;
    int selected_ = -1;
    int top_ = 0;
    int item_height_ = 0;
    HFONT font_ = nullptr;  // shared, not ours to delete
    bool focused_ = false;
    bool tracking_ = false;  // the left button went down on the list and is held
    int wheel_remainder_ = 0;
    std::wstring search_;
    DWORD last_typed_ = 0;
    bool typed_before_ = false;
};

}  // namespace orv::ui
