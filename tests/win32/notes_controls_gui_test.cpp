// The controls of the Notes window: TsListBox (the list of notes) and TsLabel,
// in a dark test window that runs the dialog manager's keyboard handling,
// driven with real clicks, keys and typed characters.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "support/gui_input.h"
#include "support/test_host.h"
#include "ui/font_cache.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace orv {
namespace {

using test::PressKey;
using test::PumpMessages;
using test::TextOf;
using test::TypeUnicode;
using Log = std::vector<std::string>;

constexpr UINT kOpenCommand = 201;
constexpr UINT kDeleteCommand = 202;

// Sends both clicks at one point in one batch, so they fall within the double-click time and the
// list receives a double click rather than two single clicks.
void DoubleClick(HWND hwnd, POINT client) { test::LeftClicksInOneBatch(hwnd, client, 2); }

// Reads the window class name into a 64-character buffer, so a longer name would come back cut
// short. The tests compare the result with "TsListBox" and "TsLabel".
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// True when any of the given style bits is set in GWL_STYLE. The tests use it for WS_TABSTOP,
// LBS_HASSTRINGS and WS_VSCROLL, which the lists switch on and off as items come and go.
bool HasStyle(HWND hwnd, LONG bit) { return (GetWindowLongW(hwnd, GWL_STYLE) & bit) != 0; }

// What reaches a window, seen from a window procedure put in front of its
// own: the WM_PAINT messages it handles and the notifications (WM_COMMAND)
// that a child sends it.
class MessageSpy {
public:
    // The spy is stored as a window property before its procedure is installed, because Proc finds
    // the spy through that property on every message. With the procedure installed first, a
    // message arriving in between would find no spy. Without a child, only WM_PAINT is counted.
    explicit MessageSpy(HWND hwnd, HWND child = nullptr) : hwnd_(hwnd), child_(child) {
        SetPropW(hwnd_, kProp, this);
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    // Restores the previous procedure before removing the property, so Proc never runs without a
    // spy to find. A spy must be destroyed while its window still exists. The tests keep spies as
    // locals, and the host is destroyed later, in TearDown.
    ~MessageSpy() {
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        RemovePropW(hwnd_, kProp);
    }
    MessageSpy(const MessageSpy&) = delete;
    MessageSpy& operator=(const MessageSpy&) = delete;
    // Counted before the message is passed on, so every WM_PAINT that reaches the window is
    // counted, whatever the window's own procedure then does with it.
    int paints = 0;
    std::vector<WORD> notifications;  // from the child, in order

private:
    static constexpr const wchar_t* kProp = L"OrvTestMessageSpy";
    // Every message, counted or not, goes on unchanged to the procedure that was there before, so
    // the window behaves exactly as it would without the spy.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* self = static_cast<MessageSpy*>(GetPropW(hwnd, kProp));
        if (message == WM_PAINT) {
            ++self->paints;
        }
        // For WM_COMMAND, lparam holds the sending control's handle and the high word of wparam
        // holds the notification code, such as LBN_SELCHANGE or LBN_DBLCLK. Commands from the menu
        // or from other children are ignored.
        if (message == WM_COMMAND && self->child_ != nullptr && reinterpret_cast<HWND>(lparam) == self->child_) {
            self->notifications.push_back(HIWORD(wparam));
        }
        return CallWindowProcW(self->previous_, hwnd, message, wparam, lparam);
    }
    HWND hwnd_;
    HWND child_;
    WNDPROC previous_ = nullptr;
};

// Fixture. It builds a host window holding a sorted list and an unsorted list that share one popup
// menu, brings the window to the foreground and focuses the sorted list. OnClick and OnDblClick
// append "click …" and "dbl …" to log_, and the tests drain it with TakeLog.
class NotesControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the brush is made on the first SetUp and reused by every later test in the
        // program.
        static const HBRUSH dark = CreateSolidBrush(ui::palette::kWindow);
        // WS_EX_CONTROLPARENT together with dialog_keys lets Tab and Shift+Tab move the focus
        // between the two lists, which the Tab tests rely on.
        host_ = std::make_unique<test::TestHost>(test::TestHostArgs{.caption = "Заметки",
                                                                     .ex_style = WS_EX_CONTROLPARENT,
                                                                     .x = 150,
                                                                     .y = 120,
                                                                     .client_width = 360,
                                                                     .client_height = 240,
                                                                     .background = dark,
                                                                     .dialog_keys = true});
        // One menu serves both lists. Open is at position 0 and Delete at position 1, and
        // ClickMenuItem chooses by these positions.
        popup_ = CreatePopupMenu();
        AppendMenuW(popup_, MF_STRING, kOpenCommand, L"Открыть");
        AppendMenuW(popup_, MF_STRING, kDeleteCommand, L"Удалить");
        // list_ is sorted and sits at x 10. other_ is unsorted and sits at x 200. Because the id
        // is 10 + x, the two lists get the ids 20 and 210.
        list_ = MakeList(true);
        // Another tab stop, for the focus to go to and come back from.
        other_ = MakeList(false, 200);
        // The window is activated again on every round until it really is in the foreground. The
        // synthesized clicks and keys go to the foreground window, so every test depends on this.
        // If it never happens, the ASSERT ends SetUp.
        ASSERT_TRUE(test::PumpUntil([this] {
            test::Activate(host_->Handle());
            return GetForegroundWindow() == host_->Handle();
        })) << "the test window did not come to the foreground";
        // The pump lets the focus messages be handled. Clearing the log then keeps anything raised
        // during setup out of every test's first TakeLog.
        list_->SetFocus();
        PumpMessages(30);
        log_.clear();
    }

    // The lists go before the host, which is their parent window. The menu goes only after both
    // lists, which were given it, are gone.
    void TearDown() override {
        other_.reset();
        list_.reset();
        host_.reset();
        DestroyMenu(popup_);
        PumpMessages(20);
    }

    // Creates a list 150 wide at y 10 with the shared popup menu and the host as the owner of that
    // menu. The clock returns now_, so the tests set the keyboard search's timing by adding to
    // now_ instead of waiting.
    std::unique_ptr<ui::TsListBox> MakeList(bool sorted, int x = 10, int height = 130) {
        ui::TsListBox::Args args;
        args.parent = host_->Handle();
        args.id = static_cast<UINT>(10 + x);
        args.x = x;
        args.y = 10;
        args.width = 150;
        args.height = height;  // the border and 9 rows of 14 pixels with some left over
        args.sorted = sorted;
        args.popup_menu = popup_;
        args.popup_owner = host_->Handle();
        args.clock = [this] { return now_; };
        auto list = std::make_unique<ui::TsListBox>(args);
        ui::TsListBox* raw = list.get();
        // The raw pointer stays valid as long as the returned unique_ptr lives. The handler logs
        // the item selected at the moment the event fires, so a log entry shows where the
        // selection landed.
        raw->OnClick = [this, raw] { log_.push_back("click " + raw->Item(raw->ItemIndex())); };
        raw->OnDblClick = [this, raw] { log_.push_back("dbl " + raw->Item(raw->ItemIndex())); };
        // Records the screen point the list reports and answers with keep_popup_closed_. When that
        // flag is true, the menu is expected not to open.
        raw->OnContextPopup = [this](POINT screen, bool& handled) {
            popup_points_.push_back(screen);
            handled = keep_popup_closed_;
        };
        return list;
    }

    HWND List() const { return list_->Handle(); }

    // Items "item 00" ... in order.
    void FillNumbered(int count) {
        std::vector<std::string> items;
        for (int i = count - 1; i >= 0; --i) {
            items.push_back("item " + std::string(i < 10 ? "0" : "") + std::to_string(i));
        }
        list_->SetItems(items);
        PumpMessages(20);
    }

    // LB_GETITEMRECT answers in list client coordinates. If it fails, the EXPECT records the
    // failure and the centre of an empty rectangle is returned.
    POINT CentreOfItem(int index) const {
        RECT r{};
        EXPECT_NE(SendMessageW(List(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)),
                  LB_ERR);
        return test::CentreOf(r);
    }

    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int i = 0; i < list_->Count(); ++i) {
            items.push_back(list_->Item(i));
        }
        return items;
    }

    // Returns the log and leaves it empty, so each check sees only the events since the previous
    // one.
    Log TakeLog() { return std::exchange(log_, {}); }

    std::unique_ptr<test::TestHost> host_;
    HMENU popup_ = nullptr;
    std::unique_ptr<ui::TsListBox> list_, other_;
    DWORD now_ = 100000;  // the keyboard search's clock
    Log log_;
    std::vector<POINT> popup_points_;
    bool keep_popup_closed_ = false;
};

// ------------------------------------------------------------ items

TEST_F(NotesControlsTest, ItemsGoToTheirOrdinalPlaceDuplicatesIncluded) {
    // The cases pin down the order. "b","a","b","a" answers 0, 0, 2, 1: the second "b" goes after
    // the first "b" at 2, and the second "a" goes after the first "a" at 1, so an equal text is
    // placed after its equals. "02.01.2026" is beaten by "01.02.2027" at the second character, so
    // dates sort as text.
    struct Case {
        const char* name;
        bool sorted;
        std::vector<std::string> added;
        std::vector<int> indices;  // what AddItem answered, one by one
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"dates as text, not as dates",
         true,
         {"02.01.2026", "01.02.2027", "15.12.2025", "01.02.2026"},
         {0, 0, 2, 0},
         {"01.02.2026", "01.02.2027", "02.01.2026", "15.12.2025"}},
        {"a text added twice is there twice", true, {"b", "a", "b", "a"}, {0, 0, 2, 1}, {"a", "a", "b", "b"}},
        {"by character code: capitals first", true, {"a", "B", "b", "A"}, {0, 0, 2, 0}, {"A", "B", "a", "b"}},
        {"Cyrillic by code: Ё, А..Я, а..я", true, {"арбуз", "Ёлка", "Арбуз"}, {0, 0, 1}, {"Ёлка", "Арбуз", "арбуз"}},
        {"a prefix before its longer text", true, {"01.02.2027 b", "01.02.2027"}, {0, 0},
         {"01.02.2027", "01.02.2027 b"}},
        {"unsorted: in the order added", false, {"b", "a", "b"}, {0, 1, 2}, {"b", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list at x 200 for each case, over other_. It writes into the same log_ and is
        // destroyed at the end of the iteration.
        auto list = MakeList(c.sorted, 200);
        std::vector<int> indices;
        for (const std::string& text : c.added) {
            indices.push_back(list->AddItem(text));
        }
        EXPECT_EQ(indices, c.indices);
        ASSERT_EQ(list->Count(), static_cast<int>(c.items.size()));
        for (int i = 0; i < list->Count(); ++i) {
            EXPECT_EQ(list->Item(i), c.items[static_cast<std::size_t>(i)]) << i;
        }
        // The same list as one call.
        list->SetItems(c.added);
        for (int i = 0; i < list->Count(); ++i) {
            EXPECT_EQ(list->Item(i), c.items[static_cast<std::size_t>(i)]) << "SetItems " << i;
        }
    }
    // The lists made in the loop log into log_ too, so an empty log shows that neither AddItem nor
    // SetItems raises OnClick.
    EXPECT_EQ(TakeLog(), Log{}) << "adding items is no click";
}

TEST_F(NotesControlsTest, TheSelectedItemStaysSelectedWhileItemsComeAndGo) {
    // Item 1 is "05.05.2026". Adding "01.02.2027" sorts before both items, since '1' is less than
    // '2' at the second character, so the selection follows its item from 1 to 2. Adding
    // "31.12.2026" sorts last ('3' beats '0'), lands at 3 and leaves the selection at 2.
    list_->SetItems({"02.01.2026", "05.05.2026"});
    list_->SetItemIndex(1);
    EXPECT_EQ(list_->AddItem("01.02.2027"), 0);
    EXPECT_EQ(list_->ItemIndex(), 2) << "the selection moved down with its item";
    EXPECT_EQ(list_->Item(list_->ItemIndex()), "05.05.2026");
    EXPECT_TRUE(list_->Selected(2));
    EXPECT_FALSE(list_->Selected(1));
    EXPECT_EQ(list_->AddItem("31.12.2026"), 3);
    EXPECT_EQ(list_->ItemIndex(), 2) << "an item after it leaves it where it is";

    struct Case {
        int index;
        int selected;
    };
    // With four items, 4 is one past the end. Like -1 and -7, it leaves nothing selected.
    // LB_GETCURSEL is checked as well, so the control's own selection agrees with ItemIndex.
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{4, -1}, Case{-1, -1}, Case{-7, -1}}) {
        SCOPED_TRACE(c.index);
        list_->SetItemIndex(c.index);
        EXPECT_EQ(list_->ItemIndex(), c.selected);
        EXPECT_EQ(SendMessageW(List(), LB_GETCURSEL, 0, 0), c.selected);
    }
    EXPECT_FALSE(list_->Selected(-1)) << "with none selected, -1 is no item";

    list_->SetItemIndex(1);
    list_->SetItems({"x", "y"});
    EXPECT_EQ(list_->ItemIndex(), -1) << "new items: nothing selected";
    list_->SetItemIndex(1);
    list_->Clear();
    EXPECT_EQ(list_->Count(), 0);
    EXPECT_EQ(list_->ItemIndex(), -1);
    // An index with no item gives an empty string rather than failing.
    EXPECT_EQ(list_->Item(0), "");
    EXPECT_EQ(TakeLog(), Log{}) << "choosing in code is no click";
}

// After the pump, all earlier painting is done before the spy is installed. A paint count of 0
// right after SetItems shows that nothing painted while the 40 items went in. A count of 1 after
// pumping shows that one paint followed.
TEST_F(NotesControlsTest, SetItemsIsOneUpdate) {
    FillNumbered(3);
    PumpMessages(30);
    MessageSpy counter(List());
    std::vector<std::string> items;
    for (int i = 0; i < 40; ++i) {
        // The texts run from "1000" down to "961". Sorted as characters, "1000" comes first.
        items.push_back(std::to_string(1000 - i));
    }
    list_->SetItems(items);
    EXPECT_EQ(counter.paints, 0) << "nothing is drawn while the items change";
    EXPECT_EQ(list_->Count(), 40);
    EXPECT_EQ(list_->Item(0), "1000") << "by character: '1' before '9'";
    PumpMessages(50);
    EXPECT_EQ(counter.paints, 1) << "drawn once afterwards";
    EXPECT_EQ(TakeLog(), Log{});
}

// ------------------------------------------------------------ mouse

TEST_F(NotesControlsTest, AClickOnAnItemSelectsItAndRaisesOnClick) {
    list_->SetItems({"01.02.2027", "02.01.2026", "03.03.2026"});
    // The focus is moved away first, so each click must also bring the focus back to the list.
    SetFocus(other_->Handle());
    PumpMessages(20);
    struct Case {
        int index;
        const char* text;
    };
    // The same item clicked again is a click again (a little further
    // along, so that the two clicks make no double click).
    for (const Case& c : {Case{1, "02.01.2026"}, Case{2, "03.03.2026"}, Case{0, "01.02.2027"}, Case{0, "01.02.2027"}}) {
        SCOPED_TRACE(c.index);
        POINT at = CentreOfItem(c.index);
        // Only the repeated click on item 0 is shifted, by twice the double-click width, so it
        // cannot pair with the click before it. The third case also clicks item 0, but item 2 is
        // selected then, so it is not shifted.
        at.x += c.index == 0 && list_->ItemIndex() == 0 ? 2 * GetSystemMetrics(SM_CXDOUBLECLK) : 0;
        test::LeftClick(List(), at);
        EXPECT_EQ(list_->ItemIndex(), c.index);
        EXPECT_EQ(TextOf(List()), c.text) << "WM_GETTEXT gives the selected item";
        EXPECT_EQ(TakeLog(), Log{std::string("click ") + c.text});
        EXPECT_EQ(GetFocus(), List());
    }
    // Below the last item there is nothing to choose.
    test::LeftClick(List(), test::CentreOf(list_->ItemRect(5)));
    EXPECT_EQ(list_->ItemIndex(), 0);
    EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(NotesControlsTest, ADoubleClickRaisesOnClickThenOnDblClick) {
    list_->SetItems({"01.02.2027", "02.01.2026", "03.03.2026"});
    // Spies on the host, with the list as the child whose WM_COMMAND notifications it records.
    const MessageSpy parent(host_->Handle(), List());
    DoubleClick(List(), CentreOfItem(1));
    EXPECT_EQ(TakeLog(), (Log{"click 02.01.2026", "dbl 02.01.2026"}));
    EXPECT_EQ(parent.notifications, (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK})) << "the parent is told too";
    // On the item that was selected already.
    DoubleClick(List(), CentreOfItem(1));
    EXPECT_EQ(TakeLog(), (Log{"click 02.01.2026", "dbl 02.01.2026"}));
    // Below the items: nothing.
    DoubleClick(List(), test::CentreOf(list_->ItemRect(6)));
    EXPECT_EQ(TakeLog(), Log{});
    EXPECT_EQ(list_->ItemIndex(), 1);
}

TEST_F(NotesControlsTest, DraggingWithTheButtonHeldMovesTheSelection) {
    // Sentinel rows. The at() function maps them to 4 scaled pixels above the client area or 4
    // below its bottom. Any other row maps to the vertical middle of that row.
    constexpr int kAbove = -100, kBelow = 100;  // rows meaning past the top and the bottom edge
    struct Case {
        const char* name;
        int count;  // items
        int top;    // the first item shown
        int from, to;  // rows of the press and the release
        int index;     // selected afterwards
        int new_top;
        Log log;       // OnClick, first and last
    };
    // Worked cases with 9 visible rows. With 12 items and top 0, a press on row 7 dragged past the
    // bottom stops on row 8, the last visible row, without scrolling. With top 3, row 1 is item
    // 04, and dragging above the top stops on item 03. A press in an empty row that is released in
    // another empty row leaves nothing selected.
    const Case cases[] = {
        {"down the items", 5, 0, 1, 3, 3, 0, {"click item 01", "click item 03"}},
        {"in the empty rows below the items", 5, 0, 7, 6, -1, 0, {}},
        {"from the empty rows onto an item", 5, 0, 7, 4, 4, 0, {"click item 04"}},
        {"past the bottom edge: the last row", 12, 0, 7, kBelow, 8, 0, {"click item 07", "click item 08"}},
        {"past the top edge: the first row", 12, 3, 1, kAbove, 3, 3, {"click item 04", "click item 03"}},
    };
    RECT client{};
    GetClientRect(List(), &client);
    const int h = list_->ItemHeight();
    // Each case presses at another column: two presses at one point in
    // quick succession would make a double click.
    int x = 0;
    const auto at = [&](int row) {
        POINT p{x, row == kAbove ? -ui::Scale(4) : row == kBelow ? client.bottom + ui::Scale(4) : row * h + h / 2};
        ClientToScreen(List(), &p);
        return p;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The press column moves along by more than twice the double-click width each case, so no
        // two presses can pair into a double click.
        x += 2 * GetSystemMetrics(SM_CXDOUBLECLK) + 4;
        // Refilling the list clears the selection, so each case starts with nothing selected.
        FillNumbered(c.count);
        list_->SetTopIndex(c.top);
        PumpMessages(20);
        test::MoveCursorTo(at(c.from));
        test::MouseEventAt(at(c.from), MOUSEEVENTF_LEFTDOWN);
        test::MouseEventAt(at(c.to), 0);
        test::MouseEventAt(at(c.to), MOUSEEVENTF_LEFTUP);
        EXPECT_EQ(list_->ItemIndex(), c.index);
        EXPECT_EQ(list_->TopIndex(), c.new_top);
        Log log = TakeLog();
        // Only the first and the last OnClick are kept, because the number of items passed on the
        // way depends on how many mouse moves are delivered.
        if (log.size() > 2) {
            log.erase(log.begin() + 1, log.end() - 1);  // the items passed on the way
        }
        EXPECT_EQ(log, c.log);
        // Moving after the release selects nothing.
        test::MoveCursorTo(at(c.from));
        EXPECT_EQ(list_->ItemIndex(), c.index);
        EXPECT_EQ(TakeLog(), Log{});
    }
}

// ------------------------------------------------------------ keyboard

TEST_F(NotesControlsTest, ArrowKeysHomeEndAndPagesMoveTheSelection) {
    FillNumbered(20);
    const int rows = list_->VisibleRows();
    ASSERT_EQ(rows, 9) << "the layout these steps are counted for";
    struct Step {
        WORD key;
        int index;     // selected afterwards
        bool clicked;  // OnClick raised
    };
    // A page is the visible rows less one. From 0, Page Down lands on the bottom visible row, 8,
    // then on 16, then stops at 19, the last item. Page Up from 19 goes to 11, then 3, then 0.
    // Right and Left move like Down and Up. A key that leaves the selection where it is raises no
    // OnClick.
    const Step steps[] = {
        {VK_DOWN, 0, true},  // from nothing: the first item
        {VK_DOWN, 1, true},   {VK_DOWN, 2, true},   {VK_UP, 1, true},     {VK_RIGHT, 2, true},
        {VK_LEFT, 1, true},   {VK_HOME, 0, true},   {VK_UP, 0, false},    {VK_HOME, 0, false},
        {VK_NEXT, 8, true},   {VK_NEXT, 16, true},  {VK_NEXT, 19, true},  {VK_NEXT, 19, false},
        {VK_DOWN, 19, false}, {VK_PRIOR, 11, true}, {VK_PRIOR, 3, true},  {VK_PRIOR, 0, true},
        {VK_END, 19, true},   {VK_END, 19, false},  {VK_UP, 18, true},
    };
    RECT client{};
    GetClientRect(List(), &client);
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << s.key << " to " << s.index);
        PressKey(s.key);
        EXPECT_EQ(list_->ItemIndex(), s.index);
        // OnClick is expected exactly when the key moved the selection.
        EXPECT_EQ(TakeLog(), s.clicked ? Log{"click " + list_->Item(s.index)} : Log{});
        RECT row{};
        // The selected row's rectangle must lie inside the client area, so every key scrolls as
        // needed to keep the selection visible.
        SendMessageW(List(), LB_GETITEMRECT, static_cast<WPARAM>(s.index), reinterpret_cast<LPARAM>(&row));
        EXPECT_GE(row.top, client.top) << "the selected item is in view";
        EXPECT_LE(row.bottom, client.bottom) << "the selected item is in view";
    }
    EXPECT_EQ(GetFocus(), List()) << "the arrows stayed in the list";
}

TEST_F(NotesControlsTest, TypedCharactersSelectTheFirstItemThatBeginsWithThem) {
    list_->SetItems({"10.10.2020", "02.01.2026", "01.12.2026", "01.02.2027"});
    // 01.02.2027, 01.12.2026, 02.01.2026, 10.10.2020
    struct Step {
        DWORD pause;  // milliseconds since the character before
        wchar_t typed;
        const char* search;  // the search text afterwards
        int index;           // selected afterwards
        bool clicked;
    };
    // Traced: a pause of 499 ms keeps adding to the search, while 500 or 600 starts a new one. A
    // search with no matching item, such as "19", keeps its text but moves nothing and raises
    // nothing. Every matching search, or emptying by Backspace, raises OnClick even when the same
    // item stays selected. "0" then "2" gives "02", which selects 02.01.2026 at 2.
    const Step steps[] = {
        {0, L'0', "0", 0, true},
        {100, L'1', "01", 0, true},
        {100, L'.', "01.", 0, true},
        {100, L'1', "01.1", 1, true},
        {600, L'1', "1", 3, true},      // a pause: a new search
        {100, L'9', "19", 3, false},    // no such item: nothing moves
        {100, L'\b', "1", 3, true},     // Backspace: "1" again
        {100, L'\b', "", 0, true},      // emptied: the first item
        {100, L'0', "0", 0, true},
        {499, L'2', "02", 2, true},     // just under the pause
        {500, L'1', "1", 3, true},      // the pause itself starts anew
        {100, L'\b', "", 0, true},
        {100, L'\b', "", 0, true},      // Backspace on nothing: still the first item
        {2000, L'\b', "", 0, true},
        {100, L'5', "5", 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "typed " << static_cast<int>(s.typed) << " into \"" << s.search << '"');
        // The time moves on before the character is typed, and the list reads it through the clock
        // given in MakeList.
        now_ += s.pause;
        if (s.typed == L'\b') {
            PressKey(VK_BACK);
        } else {
            TypeUnicode(std::wstring(1, s.typed));
        }
        EXPECT_EQ(list_->SearchText(), s.search);
        EXPECT_EQ(list_->ItemIndex(), s.index);
        EXPECT_EQ(TakeLog(), s.clicked ? Log{"click " + list_->Item(s.index)} : Log{});
    }
}

TEST_F(NotesControlsTest, TheSearchIgnoresLetterCaseCyrillicToo) {
    // Matching ignores case, Ё and ё included. "ё" selects "Ёжик", the first of the two Ё items in
    // sorted order, and a following "Л" then narrows the search to "ёлка".
    list_->SetItems({"ёлка", "Анна", "Яблоко", "борис", "Ёжик", "Fox"});
    // Fox, Ёжик, Анна, Яблоко, борис, ёлка
    struct Step {
        DWORD pause;
        const wchar_t* typed;
        const char* selected;
    };
    const Step steps[] = {
        {0, L"Б", "борис"},     {1000, L"ё", "Ёжик"}, {100, L"Л", "ёлка"}, {1000, L"аН", "Анна"},
        {1000, L"ЯБЛ", "Яблоко"}, {1000, L"f", "Fox"},  {1000, L"ЁЖ", "Ёжик"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.selected);
        now_ += s.pause;
        // A string is typed one character at a time, so several OnClick entries may be logged.
        // Only the last one is checked.
        TypeUnicode(s.typed);
        EXPECT_EQ(list_->Item(list_->ItemIndex()), s.selected);
        const Log log = TakeLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), std::string("click ") + s.selected);
    }
}

TEST_F(NotesControlsTest, ControlCharactersSearchNothingAndTabLeaves) {
    list_->SetItems({"01.02.2027", "02.01.2026"});
    TypeUnicode(L"0");
    EXPECT_EQ(TakeLog(), Log{"click 01.02.2027"});
    // Ctrl+B likewise gives 0x02. Neither control character is added to the search.
    PressKey('A', test::kCtrl);  // a control character, 0x01
    PressKey('B', test::kCtrl);
    EXPECT_EQ(list_->SearchText(), "0");
    TypeUnicode(L"2");
    EXPECT_EQ(list_->SearchText(), "02");
    EXPECT_EQ(TakeLog(), Log{"click 02.01.2026"});

    // The list's dialog code does not ask for Tab, so the dialog handling moves the focus. The
    // search text survives losing and regaining the focus.
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), other_->Handle()) << "Tab goes on to the next control";
    PressKey(VK_TAB, test::kShift);
    EXPECT_EQ(GetFocus(), List());
    EXPECT_EQ(list_->SearchText(), "02");
    EXPECT_EQ(TakeLog(), Log{});
}

// ------------------------------------------------------------ scripts and screen readers

TEST_F(NotesControlsTest, AnotherThreadReadsTheListWithListBoxMessages) {
    // Sorted, the items are "01.02.2027 Отпуск", "02.01.2026 Встреча" and "15.12.2025". Item 1 is
    // 10 + 1 + 7 = 18 characters long.
    list_->SetItems({"02.01.2026 Встреча", "01.02.2027 Отпуск", "15.12.2025"});
    list_->SetItemIndex(1);
    struct Read {
        LRESULT count = 0, cursel = 0, len1 = 0, bad_len = 0, bad_text = 0, set = 0, cursel_after = 0, set_none = 0;
        std::vector<std::wstring> texts;
        std::wstring window_text, window_text_none;
    } read;
    std::atomic<bool> done{false};
    // SendMessageW from this thread is handled by the list's own thread, and only while that
    // thread pumps messages. That is why the main thread pumps until done is set. The reader alone
    // writes read, and read is looked at only after the join.
    std::thread reader([&] {
        const HWND h = List();
        read.count = SendMessageW(h, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < read.count; ++i) {
            const LRESULT len = SendMessageW(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
            // One extra character leaves room for the terminator. Resizing to the count LB_GETTEXT
            // returns drops the terminator.
            std::wstring text(static_cast<std::size_t>(len) + 1, L'?');
            const LRESULT copied =
                SendMessageW(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<std::size_t>(copied));
            read.texts.push_back(text);
        }
        read.cursel = SendMessageW(h, LB_GETCURSEL, 0, 0);
        read.len1 = SendMessageW(h, LB_GETTEXTLEN, 1, 0);
        // Index 3 and index 7 are past the three items, so both answers are LB_ERR.
        read.bad_len = SendMessageW(h, LB_GETTEXTLEN, 3, 0);
        wchar_t buffer[64];
        read.bad_text = SendMessageW(h, LB_GETTEXT, 7, reinterpret_cast<LPARAM>(buffer));
        wchar_t title[64] = {};
        SendMessageW(h, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(title));
        read.window_text = title;
        read.set = SendMessageW(h, LB_SETCURSEL, 2, 0);
        read.cursel_after = SendMessageW(h, LB_GETCURSEL, 0, 0);
        // Clearing the selection with -1 answers LB_ERR, the same as a standard list box.
        // ItemIndex is -1 afterwards.
        read.set_none = SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        // The buffer is spoiled first, so an empty string afterwards shows that WM_GETTEXT wrote
        // an empty text rather than leaving the old one.
        title[0] = L'?';
        SendMessageW(h, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(title));
        read.window_text_none = title;
        done = true;
    });
    test::PumpUntil([&] { return done.load(); });
    reader.join();
    EXPECT_EQ(read.count, 3);
    EXPECT_EQ(read.texts, (std::vector<std::wstring>{L"01.02.2027 Отпуск", L"02.01.2026 Встреча", L"15.12.2025"}));
    EXPECT_EQ(read.cursel, 1);
    EXPECT_EQ(read.len1, 18);
    EXPECT_EQ(read.bad_len, LB_ERR);
    EXPECT_EQ(read.bad_text, LB_ERR);
    EXPECT_EQ(read.window_text, L"02.01.2026 Встреча") << "WM_GETTEXT: the selected item";
    EXPECT_EQ(read.set, 2);
    EXPECT_EQ(read.cursel_after, 2);
    EXPECT_EQ(read.set_none, LB_ERR);
    EXPECT_EQ(read.window_text_none, L"") << "no selection: no text";
    EXPECT_EQ(list_->ItemIndex(), -1);
    EXPECT_EQ(TakeLog(), Log{}) << "LB_SETCURSEL is no click";

    EXPECT_EQ(ClassOf(List()), L"TsListBox");
    EXPECT_TRUE(HasStyle(List(), WS_TABSTOP));
    EXPECT_TRUE(HasStyle(List(), LBS_HASSTRINGS));
    // Arrows and characters but not Tab. That is why Tab leaves the list in the earlier test while
    // the arrows and typed characters stay in it.
    EXPECT_EQ(SendMessageW(List(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(List(), WM_GETFONT, 0, 0)), ui::ControlFont(ui::SystemDpi()))
        << "Arial 11, the controls' font";
}

TEST_F(NotesControlsTest, ItemsAreFourteenPixelsHighScaled) {
    FillNumbered(4);
    struct Case {
        int item_height;  // 96 DPI
    };
    // 14 is what the list uses when item_height is left unset. 20 is set explicitly. Both are
    // 96-DPI heights that the list scales, and each row starts at its index times the scaled
    // height.
    for (const Case& c : {Case{14}, Case{20}}) {
        SCOPED_TRACE(c.item_height);
        ui::TsListBox::Args args;
        args.parent = host_->Handle();
        args.x = 200;
        args.y = 10;
        args.width = 100;
        args.height = 100;
        if (c.item_height != 14) {
            args.item_height = c.item_height;
        }
        ui::TsListBox list(args);
        list.SetItems({"a", "b", "c"});
        EXPECT_EQ(SendMessageW(list.Handle(), LB_GETITEMHEIGHT, 0, 0), ui::Scale(c.item_height));
        for (int i = 0; i < 3; ++i) {
            RECT r{};
            SendMessageW(list.Handle(), LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
            EXPECT_EQ(r.top, i * ui::Scale(c.item_height)) << i;
            EXPECT_EQ(r.bottom - r.top, ui::Scale(c.item_height)) << i;
        }
    }
    // Clicks land by those rows.
    test::LeftClick(List(), {5, list_->ItemHeight() * 2 + 1});
    EXPECT_EQ(list_->ItemIndex(), 2);
    test::LeftClick(List(), {5, list_->ItemHeight() * 2 - 1});
    EXPECT_EQ(list_->ItemIndex(), 1);
}

// ------------------------------------------------------------ scrolling

TEST_F(NotesControlsTest, AScrollBarShowsWhenTheItemsDoNotFitAndTheWheelScrolls) {
    // With 130 pixels, 9 rows of 14 fit and the tenth item does not, so the scroll bar appears
    // only with the tenth.
    FillNumbered(9);
    EXPECT_FALSE(HasStyle(List(), WS_VSCROLL)) << "nine rows fit";
    list_->AddItem("item 09");
    PumpMessages(20);
    EXPECT_TRUE(HasStyle(List(), WS_VSCROLL)) << "the tenth does not";
    list_->Clear();
    EXPECT_FALSE(HasStyle(List(), WS_VSCROLL));

    FillNumbered(30);
    EXPECT_TRUE(HasStyle(List(), WS_VSCROLL));
    RECT client{};
    GetClientRect(List(), &client);
    const POINT middle = test::CentreOf(client);
    struct Step {
        int wheel;  // notches, positive away from the user
        int top;
    };
    // Traced with three rows per notch in these numbers: -1 gives 3, -2 gives 9, and -10 would
    // give 39 but stops at 21, which is 30 items less 9 rows. Then +1 gives 18, +5 gives 3 and +1
    // gives 0.
    for (const Step& s : {Step{-1, 3}, Step{-2, 9}, Step{-10, 21}, Step{1, 18}, Step{5, 3}, Step{1, 0}}) {
        SCOPED_TRACE(s.wheel);
        test::MouseWheel(List(), middle, s.wheel);
        EXPECT_EQ(list_->TopIndex(), s.top);
        EXPECT_EQ(GetScrollPos(List(), SB_VERT), s.top) << "the bar follows";
    }
    EXPECT_EQ(list_->ItemIndex(), -1) << "the wheel selects nothing";

    // The scroll bar's lower arrow, clicked.
    RECT window{};
    GetWindowRect(List(), &window);
    // The centre of the bottom arrow of the vertical scroll bar, found from the window rectangle
    // and the system's arrow size, then turned into client coordinates for the click.
    POINT arrow{window.right - 1 - GetSystemMetrics(SM_CXVSCROLL) / 2,
                window.bottom - 1 - GetSystemMetrics(SM_CYVSCROLL) / 2};
    ScreenToClient(List(), &arrow);
    test::LeftClicksInOneBatch(List(), arrow, 1);
    EXPECT_EQ(list_->TopIndex(), 1);

    // A selection moved out of view brings it back.
    list_->SetItemIndex(25);
    // Selecting 25 scrolls just far enough that it is the bottom visible row: 25 - 9 + 1 = 17.
    EXPECT_EQ(list_->TopIndex(), 25 - 9 + 1);
    EXPECT_EQ(TakeLog(), Log{});
}

// ------------------------------------------------------------ popup menu

TEST_F(NotesControlsTest, ARightClickAsksThenOpensThePopupMenuForItsOwner) {
    list_->SetItems({"01.02.2027", "02.01.2026", "03.03.2026"});
    list_->SetItemIndex(0);
    const POINT at = CentreOfItem(2);
    POINT screen = at;
    ClientToScreen(List(), &screen);
    // The thread waits for the menu to show and then chooses position 1, Delete. Since the host
    // owns the menu, the host records the command.
    std::thread choose = test::WhenPopupMenuShows([&](HWND) { test::ClickMenuItem(popup_, 1); });
    test::RightClick(List(), at);
    choose.join();
    PumpMessages(50);
    ASSERT_EQ(popup_points_.size(), 1u);
    // The point given to OnContextPopup is the screen point of the right click.
    EXPECT_EQ(popup_points_[0].x, screen.x);
    EXPECT_EQ(popup_points_[0].y, screen.y);
    EXPECT_EQ(host_->commands, std::vector<UINT>{kDeleteCommand});
    EXPECT_EQ(list_->ItemIndex(), 0) << "a right click selects nothing";
    EXPECT_EQ(TakeLog(), Log{});

    // A handler that says it handled the request keeps the menu closed.
    keep_popup_closed_ = true;
    std::atomic<bool> opened{false};
    // The callback checks for a null menu handle. If a menu does open, Escape closes it so the
    // test does not hang, and opened records that it opened.
    std::thread watch = test::WhenPopupMenuShows(
        [&](HWND menu) {
            if (menu != nullptr) {
                opened = true;
                test::PressKey(VK_ESCAPE);
            }
        },
        1000);
    test::RightClick(List(), at);
    watch.join();
    EXPECT_EQ(popup_points_.size(), 2u);
    EXPECT_FALSE(opened) << "a handled popup stays closed";
}

TEST_F(NotesControlsTest, TheContextMenuKeysOpenThePopupMenuAtTheSelectedItem) {
    list_->SetItems({"01.02.2027", "02.01.2026", "03.03.2026"});
    list_->SetItemIndex(1);
    // For the keyboard, the point offered is the centre of the selected item, in screen
    // coordinates.
    POINT expected = CentreOfItem(1);
    ClientToScreen(List(), &expected);
    struct Case {
        const char* name;
        WORD key;
        unsigned modifiers;
    };
    for (const Case& c : {Case{"the menu key", VK_APPS, test::kNoModifier}, Case{"Shift+F10", VK_F10, test::kShift}}) {
        SCOPED_TRACE(c.name);
        popup_points_.clear();
        host_->commands.clear();
        std::thread choose = test::WhenPopupMenuShows([&](HWND) { test::ClickMenuItem(popup_, 0); });
        PressKey(c.key, c.modifiers);
        choose.join();
        PumpMessages(50);
        ASSERT_EQ(popup_points_.size(), 1u) << "asked once";
        EXPECT_EQ(popup_points_[0].x, expected.x);
        EXPECT_EQ(popup_points_[0].y, expected.y);
        EXPECT_EQ(host_->commands, std::vector<UINT>{kOpenCommand});
    }
    EXPECT_EQ(TakeLog(), Log{});
}

// ------------------------------------------------------------ label

// The columns of the label that hold something else than its background.
struct Ink {
    // left is the first column and right the last column holding any pixel unlike the background.
    int left = -1, right = -1;  // client pixels; -1: none
};

// UpdateWindow first, so any pending paint is done before the pixels are read. Each column is
// scanned top down and left at its first differing pixel. Because the comparison is exact,
// smoothed edge pixels count as ink. An all-background label gives -1 for both columns.
Ink InkOf(HWND label, COLORREF background) {
    UpdateWindow(label);
    RECT client{};
    GetClientRect(label, &client);
    const HDC dc = GetDC(label);
    Ink ink;
    for (int x = 0; x < client.right; ++x) {
        for (int y = 0; y < client.bottom; ++y) {
            if (GetPixel(dc, x, y) != background) {
                if (ink.left < 0) {
                    ink.left = x;
                }
                ink.right = x;
                break;
            }
        }
    }
    ReleaseDC(label, dc);
    return ink;
}

TEST_F(NotesControlsTest, LabelsDrawTheirTextAlignedOverTheirBackground) {
    using Align = ui::TsLabel::Alignment;
    // The label's args are 96-DPI units and the label scales them, so its client width is
    // Scale(160).
    const int width = ui::Scale(160);
    const auto expect_aligned = [width](const Ink& ink, Align alignment) {
        ASSERT_GE(ink.left, 0) << "the text is drawn";
        // The text must fill less than half the width, or no alignment could be told from another.
        EXPECT_LT(ink.right - ink.left + 1, width / 2);
        switch (alignment) {
        case Align::kLeft:
            EXPECT_LE(ink.left, ui::Scale(2));
            break;
        case Align::kRight:
            EXPECT_GE(ink.right, width - 1 - ui::Scale(2));
            break;
        case Align::kCentre:
            EXPECT_NEAR((ink.left + ink.right) / 2, width / 2, ui::Scale(3));
            break;
        }
    };
    struct Case {
        Align alignment;
        const char* name;
    };
    for (const Case& c : {Case{Align::kLeft, "left"}, Case{Align::kRight, "right"}, Case{Align::kCentre, "centre"}}) {
        SCOPED_TRACE(c.name);
        ui::TsLabel::Args args;
        args.parent = host_->Handle();
        args.x = 10;
        args.y = 160;
        args.width = 160;
        args.height = 16;
        args.caption = "Дата:";
        args.alignment = c.alignment;
        args.font_face = ui::palette::kFormFace;
        const ui::TsLabel made(args);
        expect_aligned(InkOf(made.Handle(), ui::palette::kWindow), c.alignment);

        // Another label switched to the alignment afterwards.
        args.y = 185;
        args.alignment = c.alignment == Align::kLeft ? Align::kRight : Align::kLeft;
        ui::TsLabel switched(args);
        UpdateWindow(switched.Handle());
        switched.SetAlignment(c.alignment);
        EXPECT_EQ(switched.GetAlignment(), c.alignment);
        expect_aligned(InkOf(switched.Handle(), ui::palette::kWindow), c.alignment);
    }
}

TEST_F(NotesControlsTest, ALabelAnswersItsTextAndRepaintsWhenItChanges) {
    ui::TsLabel::Args args;
    args.parent = host_->Handle();
    args.x = 10;
    args.y = 160;
    args.width = 160;
    args.height = 16;
    args.caption = "До события:";
    args.font_face = ui::palette::kFormFace;
    ui::TsLabel label(args);
    EXPECT_EQ(ClassOf(label.Handle()), L"TsLabel");
    EXPECT_EQ(TextOf(label.Handle()), "До события:");
    EXPECT_EQ(label.Text(), "До события:");
    // The font is the shared one for the form face at 11 points, not bold, with the Russian
    // character set.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(label.Handle(), WM_GETFONT, 0, 0)),
              ui::SharedFont(ui::SystemDpi(), ui::palette::kFormFace, 11, false, RUSSIAN_CHARSET));
    const Ink before = InkOf(label.Handle(), ui::palette::kWindow);
    ASSERT_GE(before.left, 0);

    // Text set by a message from outside is seen by Text(), and the label repaints it. The longer
    // text ends further to the right.
    SendMessageW(label.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Осталось 3 дня и ещё немного"));
    EXPECT_EQ(label.Text(), "Осталось 3 дня и ещё немного");
    EXPECT_GT(InkOf(label.Handle(), ui::palette::kWindow).right, before.right) << "the longer text is drawn";
    label.SetText("");
    EXPECT_EQ(TextOf(label.Handle()), "");
    EXPECT_EQ(InkOf(label.Handle(), ui::palette::kWindow).left, -1) << "nothing left drawn";

    // Not for the keyboard, not for the mouse.
    EXPECT_FALSE(HasStyle(label.Handle(), WS_TABSTOP));
    // A static dialog code and no WS_TABSTOP. From list_, two Tabs go to other_ and straight back,
    // passing the label.
    EXPECT_EQ(SendMessageW(label.Handle(), WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    label.SetText("Заметка");
    list_->SetFocus();
    test::LeftClick(label.Handle(), {2, 2});
    EXPECT_EQ(GetFocus(), List()) << "a click on a label leaves the focus";
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), List()) << "Tab passes labels over";
}

TEST_F(NotesControlsTest, ALabelDrawsInItsColoursAndDimsWhenDisabled) {
    ui::TsLabel::Args args;
    args.parent = host_->Handle();
    args.x = 10;
    args.y = 150;
    args.width = 100;
    args.height = 40;
    args.caption = "Ш";
    args.text_color = ui::palette::kRed;
    args.background = ui::palette::kBlack;
    args.font_height = 30;
    args.bold = true;
    ui::TsLabel label(args);
    struct Case {
        bool enabled;
        COLORREF text;   // found inside the strokes
        COLORREF other;  // found nowhere
    };
    // In this order: the new colour shows with nothing else changed.
    for (const Case& c : {Case{true, ui::palette::kRed, ui::palette::kTextDim},
                          Case{true, ui::palette::kWhite, ui::palette::kRed},
                          Case{false, ui::palette::kTextDim, ui::palette::kWhite}}) {
        SCOPED_TRACE(c.enabled);
        EnableWindow(label.Handle(), c.enabled);
        if (c.text == ui::palette::kWhite) {
            label.SetTextColor(ui::palette::kWhite);
            EXPECT_EQ(label.TextColor(), ui::palette::kWhite);
        }
        UpdateWindow(label.Handle());
        RECT client{};
        GetClientRect(label.Handle(), &client);
        const HDC dc = GetDC(label.Handle());
        int text = 0, other = 0, background = 0;
        for (int x = 0; x < client.right; ++x) {
            for (int y = 0; y < client.bottom; ++y) {
                const COLORREF pixel = GetPixel(dc, x, y);
                text += pixel == c.text;
                other += pixel == c.other;
                background += pixel == ui::palette::kBlack;
            }
        }
        ReleaseDC(label.Handle(), dc);
        // A bold 30-pixel letter has strokes wide enough to hold more than 20 pixels of exactly
        // the text colour. The black background must cover over half the client area.
        EXPECT_GT(text, 20);
        EXPECT_EQ(other, 0);
        EXPECT_GT(background, client.right * client.bottom / 2);
    }
}

// Not a test: keeps the window on the screen for a screenshot
// (--gtest_also_run_disabled_tests, ORV_SHOWCASE_MS milliseconds).
TEST_F(NotesControlsTest, DISABLED_Showcase) {
    FillNumbered(14);
    list_->AddItem("01.02.2027 Отпуск");
    list_->AddItem("02.01.2026 Встреча");
    list_->SetItemIndex(2);
    other_->SetItems({"ёлка", "Анна", "Яблоко", "борис"});
    other_->SetItemIndex(1);
    ui::TsLabel::Args args;
    args.parent = host_->Handle();
    args.x = 10;
    args.y = 150;
    args.width = 150;
    args.height = 16;
    args.caption = "Дата события:";
    args.font_face = ui::palette::kFormFace;
    const ui::TsLabel left(args);
    args.y = 170;
    args.caption = "справа";
    args.alignment = ui::TsLabel::Alignment::kRight;
    const ui::TsLabel right(args);
    args.y = 190;
    args.caption = "по центру";
    args.alignment = ui::TsLabel::Alignment::kCentre;
    args.text_color = ui::palette::kRed;
    const ui::TsLabel centre(args);
    list_->SetFocus();
    // With ORV_SHOWCASE_MS unset, the window stays for 3000 ms. A value atoi cannot read gives 0.
    const char* ms = std::getenv("ORV_SHOWCASE_MS");
    PumpMessages(ms ? std::atoi(ms) : 3000);
}

}  // namespace
}  // namespace orv
