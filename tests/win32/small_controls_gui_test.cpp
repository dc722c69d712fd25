// The small skinned controls (TsButton, TsCheckBox, TsRadioButton,
// TsGroupBox, TsRadioGroup, TsEdit) laid out as the Add/Subtract window lays
// them out, in a dark test window that runs the dialog manager's keyboard
// handling, and driven with real clicks and keys.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/gui_input.h"
#include "support/test_host.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/edit.h"
#include "ui/font_cache.h"
#include "ui/group_box.h"
#include "ui/memo.h"
#include "ui/palette.h"
#include "ui/radio_button.h"
#include "ui/radio_group.h"
#include "ui/window.h"

namespace orv {
namespace {

using test::PressKey;
using test::PumpMessages;
using test::TextOf;
using test::TypeText;

// Reads the registered class name into a zeroed 64-wide buffer, so a name is cut to 63 characters
// and a failed call gives an empty string; tests compare it with the class names outside scripts
// see.
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// True when any bit of the mask is set in the window's style; the tests pass a single bit such as
// WS_TABSTOP, so it reads as "has this style".
bool HasStyle(HWND hwnd, LONG bit) { return (GetWindowLongW(hwnd, GWL_STYLE) & bit) != 0; }

// Centre of the client area in client coordinates, so a click lands inside the control whatever
// its size.
POINT Centre(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return test::CentreOf(r);
}

// A real mouse click through the input queue, so focus, capture and the press and release handling
// all run as they do for a user.
void Click(HWND hwnd) { test::LeftClick(hwnd, Centre(hwnd)); }

// A radio group's arguments, filled in member by member: GCC 12 warns of
// "maybe uninitialized" strings (wrongly) for the braced form with its items.
ui::TsRadioGroup::Args GroupArgs(const ui::ControlArgs& frame, std::vector<std::string> items, int item_index) {
    ui::TsRadioGroup::Args args;
    // The slice assignment writes only the ControlArgs part, so the items and index set next are
    // never touched by the frame's values.
    static_cast<ui::ControlArgs&>(args) = frame;
    args.items = std::move(items);
    args.item_index = item_index;
    return args;
}

// For each test, builds the Add/Subtract layout in a fresh host and records every control event in
// log_ as a short string, so a test checks exactly which events a click, key or call raised and in
// what order.
class SmallControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so one brush is made on the first SetUp and every later test's host paints with
        // the same one.
        static const HBRUSH dark = CreateSolidBrush(ui::palette::kWindow);
        // WS_EX_CONTROLPARENT lets Tab and arrow navigation go into the child containers;
        // dialog_keys makes the host pass its keys through the dialog manager.
        host_ = std::make_unique<test::TestHost>(test::TestHostArgs{.caption = "Прибавить/Отнять...",
                                                                     .ex_style = WS_EX_CONTROLPARENT,
                                                                     .x = 200,
                                                                     .y = 150,
                                                                     .client_width = 305,
                                                                     .client_height = 201,
                                                                     .background = dark,
                                                                     .dialog_keys = true});
        const HWND h = host_->Handle();
        // Created in the tab order of the Add/Subtract window.
        par_ = std::make_unique<ui::TsRadioGroup>(
            GroupArgs({.parent = h, .id = 1, .x = 160, .y = 0, .width = 145, .height = 65, .caption = "Параметры:"},
                      {"Прибавить", "Отнять"}, 0));
        // vel_ starts with item 3 chosen, so that item, not the first, carries the Tab stop of its
        // group.
        vel_ = std::make_unique<ui::TsRadioGroup>(
            GroupArgs({.parent = h, .id = 2, .x = 0, .y = 74, .width = 153, .height = 127, .caption = "Величины:"},
                      {"Дни", "Недели", "Месяцы", "Годы"}, 3));
        // The limit of 12 is what the edit test checks by typing 14 digits and keeping 12.
        edit_ = std::make_unique<ui::TsEdit>(
            ui::TsEdit::Args{{.parent = h, .id = 3, .x = 160, .y = 69, .width = 145, .height = 22, .caption = ""},
                             /*max_length=*/12});
        button_ = std::make_unique<ui::TsButton>(ui::TsButton::Args{
            {.parent = h, .id = 4, .x = 176, .y = 96, .width = 113, .height = 25, .caption = "Подсчитать"}});
        // The two check boxes are children of box1_, so their coordinates are relative to the
        // group box's client area.
        box1_ = std::make_unique<ui::TsGroupBox>(ui::TsGroupBox::Args{
            .parent = h, .id = 5, .x = 160, .y = 152, .width = 145, .height = 49, .caption = "Вывести на календарь:"});
        check1_ = std::make_unique<ui::TsCheckBox>(ui::TsCheckBox::Args{
            {.parent = box1_->Handle(), .id = 6, .x = 9, .y = 18, .width = 60, .height = 20, .caption = "Левый"}});
        check2_ = std::make_unique<ui::TsCheckBox>(ui::TsCheckBox::Args{
            {.parent = box1_->Handle(), .id = 7, .x = 72, .y = 18, .width = 66, .height = 20, .caption = "Правый"}});
        // Though it sits at the top left, box2_ is created after the check boxes, so its radio
        // buttons come after them in the Tab order.
        box2_ = std::make_unique<ui::TsGroupBox>(ui::TsGroupBox::Args{
            .parent = h, .id = 8, .x = 0, .y = 0, .width = 153, .height = 73, .caption = "Дата:"});
        // radio1_ starts checked and opens the group, and radio2_ and radio3_ join it; arrows then
        // move within these three only.
        radio1_ = std::make_unique<ui::TsRadioButton>(ui::TsRadioButton::Args{
            {.parent = box2_->Handle(), .id = 9, .x = 8, .y = 16, .width = 60, .height = 20, .caption = "Левый"},
            /*checked=*/true, /*group_start=*/true});
        radio2_ = std::make_unique<ui::TsRadioButton>(ui::TsRadioButton::Args{
            {.parent = box2_->Handle(), .id = 10, .x = 80, .y = 16, .width = 66, .height = 20, .caption = "Правый"}});
        radio3_ = std::make_unique<ui::TsRadioButton>(ui::TsRadioButton::Args{
            {.parent = box2_->Handle(), .id = 11, .x = 8, .y = 40, .width = 55, .height = 20, .caption = "Свое:"}});

        // Each handler reads the state inside the handler, so an entry shows the state after the
        // change: clicking vel_'s item 1 logs "vel 1".
        par_->OnClick = [this] { log_.push_back("par " + std::to_string(par_->ItemIndex())); };
        vel_->OnClick = [this] { log_.push_back("vel " + std::to_string(vel_->ItemIndex())); };
        edit_->OnChange = [this] { log_.push_back("edit " + edit_->Text()); };
        button_->OnClick = [this] { log_.push_back("button"); };
        check1_->OnClick = [this] { log_.push_back(check1_->Checked() ? "check1 on" : "check1 off"); };
        check2_->OnClick = [this] { log_.push_back(check2_->Checked() ? "check2 on" : "check2 off"); };
        radio1_->OnClick = [this] { log_.push_back("radio1"); };
        radio2_->OnClick = [this] { log_.push_back("radio2"); };
        radio3_->OnClick = [this] { log_.push_back("radio3"); };

        // Activation and a pump let focus and the first paints settle; clearing the log drops
        // anything raised while the controls were made, so each test starts from an empty log.
        test::Activate(h);
        PumpMessages(50);
        log_.clear();
    }

    // Children go before their containers and all controls before the host, the reverse of
    // creation; the pump lets the destruction messages run before the next test makes its host.
    void TearDown() override {
        radio3_.reset(); radio2_.reset(); radio1_.reset(); box2_.reset();
        check2_.reset(); check1_.reset(); box1_.reset();
        button_.reset(); edit_.reset(); vel_.reset(); par_.reset();
        host_.reset();
        PumpMessages(30);
    }

    // The log since the last call.
    std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }

    using Log = std::vector<std::string>;

    // Held by pointer so TearDown can fix the order of destruction and a test can destroy single
    // controls early.
    std::unique_ptr<test::TestHost> host_;
    std::unique_ptr<ui::TsRadioGroup> par_, vel_;
    std::unique_ptr<ui::TsEdit> edit_;
    std::unique_ptr<ui::TsButton> button_;
    std::unique_ptr<ui::TsGroupBox> box1_, box2_;
    std::unique_ptr<ui::TsCheckBox> check1_, check2_;
    std::unique_ptr<ui::TsRadioButton> radio1_, radio2_, radio3_;
    // Filled by the handlers set in SetUp; TakeLog empties it.
    Log log_;
};

// ------------------------------------------------------------ automation

TEST_F(SmallControlsTest, ClassesCaptionsAndTabStopsAsOutsideScriptsSeeThem) {
    struct Case {
        HWND hwnd;
        const wchar_t* class_name;
        const char* text;
        bool tab_stop;
    };
    // Set first so the outer edit window's text can be checked against what the inner field holds.
    edit_->SetText("12");
    // In each radio group only the checked item carries WS_TABSTOP: par_ starts at item 0 and vel_
    // at item 3, so those two expect true and their siblings false.
    const Case cases[] = {
        {par_->Handle(), L"TsRadioGroup", "Параметры:", false},
        {par_->ItemHandle(0), L"TsRadioButton", "Прибавить", true},   // the checked item
        {par_->ItemHandle(1), L"TsRadioButton", "Отнять", false},
        {vel_->ItemHandle(3), L"TsRadioButton", "Годы", true},
        {vel_->ItemHandle(0), L"TsRadioButton", "Дни", false},
        {edit_->Handle(), L"TsEdit", "12", true},
        {button_->Handle(), L"TsButton", "Подсчитать", true},
        {box1_->Handle(), L"TsGroupBox", "Вывести на календарь:", false},
        {check1_->Handle(), L"TsCheckBox", "Левый", true},
        {radio1_->Handle(), L"TsRadioButton", "Левый", true},
        {radio2_->Handle(), L"TsRadioButton", "Правый", false},
    };
    // The trace names the control by its expected text, so a failure shows which row broke.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ClassOf(c.hwnd), c.class_name);
        EXPECT_EQ(TextOf(c.hwnd), c.text);
        EXPECT_EQ(HasStyle(c.hwnd, WS_TABSTOP), c.tab_stop);
    }
    // Each container carries WS_EX_CONTROLPARENT, without which the dialog manager would skip the
    // controls inside it when moving with Tab.
    for (HWND container : {par_->Handle(), vel_->Handle(), box1_->Handle(), box2_->Handle()}) {
        EXPECT_TRUE(GetWindowLongW(container, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    }
    // par_ has two items, so both 2 and -1 fall outside and give no handle.
    EXPECT_EQ(par_->ItemHandle(2), nullptr);
    EXPECT_EQ(par_->ItemHandle(-1), nullptr);
}

TEST_F(SmallControlsTest, DialogCodesTellTheDialogManagerWhatEachControlIs) {
    // A default button made only for this test, to set its DLGC_DEFPUSHBUTTON against the plain
    // button's DLGC_UNDEFPUSHBUTTON; it is destroyed at the end of the test, before TearDown.
    ui::TsButton ok({{.parent = host_->Handle(), .id = 20, .x = 0, .y = 0, .width = 10, .height = 10, .caption = "OK"},
                     /*default_button=*/true});
    struct Case {
        HWND hwnd;
        LRESULT code;
    };
    // The check box reports only DLGC_BUTTON, while radio buttons add DLGC_RADIOBUTTON, which is
    // what lets the dialog manager move the choice within a group by arrows.
    const Case cases[] = {
        {button_->Handle(), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {ok.Handle(), DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {check1_->Handle(), DLGC_BUTTON},
        {radio1_->Handle(), DLGC_BUTTON | DLGC_RADIOBUTTON},
        {par_->ItemHandle(1), DLGC_BUTTON | DLGC_RADIOBUTTON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextOf(c.hwnd));
        EXPECT_EQ(SendMessageW(c.hwnd, WM_GETDLGCODE, 0, 0), c.code);
    }
    // The outer edit window answers with the inner field's own code, so the dialog manager treats
    // the field as an edit; DLGC_HASSETSEL makes it select the whole text when Tab comes to it.
    EXPECT_EQ(SendMessageW(edit_->Handle(), WM_GETDLGCODE, 0, 0),
              SendMessageW(edit_->EditHandle(), WM_GETDLGCODE, 0, 0));
    EXPECT_TRUE(SendMessageW(edit_->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL);
}

// ------------------------------------------------------------ check box

TEST_F(SmallControlsTest, CheckBoxTogglesOnClickSpaceAndBmClickButNotOnSetChecked) {
    // The first click checks the box and the second unchecks it, each logging the new state.
    Click(check1_->Handle());
    EXPECT_TRUE(check1_->Checked());
    EXPECT_EQ(TakeLog(), (Log{"check1 on"}));
    EXPECT_EQ(GetFocus(), check1_->Handle()) << "a click focuses it";
    Click(check1_->Handle());
    EXPECT_EQ(TakeLog(), (Log{"check1 off"}));

    // Space goes to the focused control, which is check1_ after the clicks.
    PressKey(VK_SPACE);
    EXPECT_EQ(TakeLog(), (Log{"check1 on"}));

    // Set by method and by BM_SETCHECK; BM_GETCHECK reads each state back, and no handler runs.
    check1_->SetChecked(false);
    SendMessageW(check2_->Handle(), BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(check1_->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(check2_->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(check2_->Checked());
    EXPECT_EQ(TakeLog(), Log{}) << "setting the state is no click";

    // BM_CLICK acts as a user's click: check2_ goes from checked to unchecked and logs it.
    SendMessageW(check2_->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(check2_->Checked());
    EXPECT_EQ(TakeLog(), (Log{"check2 off"}));

    // A press that leaves the box before the release is no click.
    POINT inside = Centre(check2_->Handle());
    // x of -20 lies left of the client area; both points go to screen coordinates because the
    // mouse events take absolute positions.
    POINT outside{-20, inside.y};
    ClientToScreen(check2_->Handle(), &inside);
    ClientToScreen(check2_->Handle(), &outside);
    test::MouseEventAt(inside, MOUSEEVENTF_LEFTDOWN);
    test::MouseEventAt(outside, MOUSEEVENTF_LEFTUP);
    EXPECT_FALSE(check2_->Checked());
    EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(SmallControlsTest, DisabledControlsIgnoreClicksAndBmClick) {
    // Disabled in three ways: EnableWindow on the control, the wrapper's SetEnabled, and
    // EnableWindow on the radio group, whose items then report disabled as well.
    EnableWindow(check1_->Handle(), FALSE);
    button_->SetEnabled(false);
    EXPECT_FALSE(button_->Enabled());
    EnableWindow(par_->Handle(), FALSE);
    EXPECT_FALSE(IsWindowEnabled(par_->ItemHandle(1))) << "the items follow their group";

    // Each control gets both a real click and BM_CLICK; neither may log or change a state.
    for (HWND hwnd : {check1_->Handle(), button_->Handle(), par_->ItemHandle(1)}) {
        SCOPED_TRACE(TextOf(hwnd));
        Click(hwnd);
        SendMessageW(hwnd, BM_CLICK, 0, 0);
    }
    EXPECT_EQ(TakeLog(), Log{});
    EXPECT_FALSE(check1_->Checked());
    EXPECT_EQ(par_->ItemIndex(), 0);

    // Enabled again, the same controls respond, so the empty log above came from their being
    // disabled.
    button_->SetEnabled(true);
    EnableWindow(par_->Handle(), TRUE);
    Click(button_->Handle());
    Click(par_->ItemHandle(1));
    EXPECT_EQ(TakeLog(), (Log{"button", "par 1"}));
}

// ------------------------------------------------------------ push button

TEST_F(SmallControlsTest, ButtonClicksByMouseSpaceEnterAndBmClick) {
    Click(button_->Handle());
    EXPECT_EQ(TakeLog(), (Log{"button"}));
    EXPECT_EQ(GetFocus(), button_->Handle());

    // After the click the button has focus, so Space and Enter each click it once.
    const WORD keys[] = {VK_SPACE, VK_RETURN};
    for (WORD key : keys) {
        SCOPED_TRACE(key);
        PressKey(key);
        EXPECT_EQ(TakeLog(), (Log{"button"}));
    }
    SendMessageW(button_->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(TakeLog(), (Log{"button"}));

    // Space clicks on its release, not on its press.
    INPUT down{};
    // Press and release go as two separate inputs with a pump between them, so the log can be read
    // after the press alone.
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = VK_SPACE;
    SendInput(1, &down, sizeof down);
    PumpMessages(50);
    EXPECT_EQ(TakeLog(), Log{});
    INPUT up = down;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &up, sizeof up);
    PumpMessages(50);
    EXPECT_EQ(TakeLog(), (Log{"button"}));
}

// ------------------------------------------------------------ radio buttons

TEST_F(SmallControlsTest, ClickingARadioGroupItemChoosesItAloneAndLeavesTheOtherGroupAlone) {
    // Choosing item 1 unchecks the other three and moves WS_TABSTOP to it; par_ keeps item 0.
    Click(vel_->ItemHandle(1));
    EXPECT_EQ(vel_->ItemIndex(), 1);
    EXPECT_EQ(TakeLog(), (Log{"vel 1"}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SendMessageW(vel_->ItemHandle(i), BM_GETCHECK, 0, 0), i == 1 ? BST_CHECKED : BST_UNCHECKED) << i;
        EXPECT_EQ(HasStyle(vel_->ItemHandle(i), WS_TABSTOP), i == 1) << "Tab comes to the chosen item, " << i;
    }
    EXPECT_EQ(par_->ItemIndex(), 0);

    Click(par_->ItemHandle(1));
    EXPECT_EQ(par_->ItemIndex(), 1);
    EXPECT_EQ(vel_->ItemIndex(), 1);
    EXPECT_EQ(TakeLog(), (Log{"par 1"}));

    // Clicking the chosen item again keeps it and logs nothing, as the empty log read at the end
    // shows.
    Click(par_->ItemHandle(1));
    EXPECT_EQ(par_->ItemIndex(), 1) << "a checked radio button stays checked";

    // Choosing again or in code raises nothing.
    vel_->SetItemIndex(2);
    EXPECT_EQ(vel_->ItemIndex(), 2);
    EXPECT_EQ(SendMessageW(vel_->ItemHandle(1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Index 7 is past vel_'s four items and is ignored; -1 clears the choice, and then item 0
    // takes the Tab stop.
    vel_->SetItemIndex(7);
    EXPECT_EQ(vel_->ItemIndex(), 2) << "an index beyond the items changes nothing";
    vel_->SetItemIndex(-1);
    EXPECT_EQ(vel_->ItemIndex(), -1);
    EXPECT_TRUE(HasStyle(vel_->ItemHandle(0), WS_TABSTOP)) << "with none chosen Tab comes to the first";
    // BM_SETCHECK on an item updates the group's ItemIndex to 3 without raising OnClick.
    SendMessageW(vel_->ItemHandle(3), BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(vel_->ItemIndex(), 3);
    EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(SmallControlsTest, ArrowKeysMoveTheChoiceWithinAGroupAndTabLeavesIt) {
    // Starts with item 0 chosen and focused, its click's entry dropped.
    Click(vel_->ItemHandle(0));
    TakeLog();
    struct Step {
        WORD key;
        int index;  // the item checked and focused afterwards
    };
    // Down and Right move forward, Up and Left back; from item 0 the steps give 1, 2, 3, 2, 1,
    // each checking, focusing and logging the new item.
    const Step steps[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_RIGHT, 3}, {VK_UP, 2}, {VK_LEFT, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        PressKey(s.key);
        EXPECT_EQ(GetFocus(), vel_->ItemHandle(s.index));
        EXPECT_EQ(vel_->ItemIndex(), s.index);
        EXPECT_EQ(TakeLog(), (Log{"vel " + std::to_string(s.index)}));
    }
    EXPECT_EQ(par_->ItemIndex(), 0) << "the other group did not move";

    // Tab leaves the group for the inner edit field without changing the choice; Shift+Tab returns
    // to the chosen item 1, not to the first item.
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), edit_->EditHandle());
    EXPECT_EQ(vel_->ItemIndex(), 1);
    PressKey(VK_TAB, test::kShift);
    EXPECT_EQ(GetFocus(), vel_->ItemHandle(1)) << "back at the chosen item";
    EXPECT_EQ(TakeLog(), Log{});

    // Radio buttons of a group box: the group runs from the WS_GROUP one.
    Click(radio1_->Handle());
    // Down moves the choice from radio1_ to radio2_ in box2_'s group, and vel_, a separate group,
    // stays at item 1.
    PressKey(VK_DOWN);
    EXPECT_EQ(GetFocus(), radio2_->Handle());
    EXPECT_TRUE(radio2_->Checked());
    EXPECT_FALSE(radio1_->Checked());
    EXPECT_EQ(vel_->ItemIndex(), 1);
    EXPECT_EQ(TakeLog(), (Log{"radio2"}));
}

TEST_F(SmallControlsTest, RadioButtonsOfAGroupBoxCheckOneAtATime) {
    // Clicking radio3_ unchecks radio1_ and takes the group's Tab stop from it.
    Click(radio3_->Handle());
    EXPECT_EQ(TakeLog(), (Log{"radio3"}));
    EXPECT_TRUE(radio3_->Checked());
    EXPECT_FALSE(radio1_->Checked());
    EXPECT_TRUE(HasStyle(radio3_->Handle(), WS_TABSTOP));
    EXPECT_FALSE(HasStyle(radio1_->Handle(), WS_TABSTOP));

    SendMessageW(radio2_->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(TakeLog(), (Log{"radio2"}));
    EXPECT_FALSE(radio3_->Checked());

    // Checking radio1_ in code unchecks radio2_ in the same group and logs nothing.
    radio1_->SetChecked(true);
    EXPECT_FALSE(radio2_->Checked());
    EXPECT_EQ(SendMessageW(radio1_->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(TakeLog(), Log{});

    // The checked button clicked again, by mouse, Space or BM_CLICK, is no choice.
    Click(radio1_->Handle());
    EXPECT_EQ(GetFocus(), radio1_->Handle());
    PressKey(VK_SPACE);
    SendMessageW(radio1_->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(TakeLog(), Log{});
    EXPECT_TRUE(radio1_->Checked());

    // Space chooses a focused button that is not checked.
    radio2_->SetChecked(true);
    PressKey(VK_SPACE);
    EXPECT_EQ(TakeLog(), (Log{"radio1"}));
    EXPECT_TRUE(radio1_->Checked());
    EXPECT_FALSE(radio2_->Checked());
}

// ------------------------------------------------------------ edit

TEST_F(SmallControlsTest, EditReportsEveryChangeTypedOrSet) {
    // SetFocus on the wrapper puts focus in its inner edit field.
    edit_->SetFocus();
    PumpMessages(20);
    EXPECT_EQ(GetFocus(), edit_->EditHandle());
    // Each typed character raises OnChange, so two characters give two entries: "1", then "12".
    TypeText(L"12");
    EXPECT_EQ(TakeLog(), (Log{"edit 1", "edit 12"}));
    EXPECT_EQ(edit_->Text(), "12");

    edit_->SetText("5");
    EXPECT_EQ(TakeLog(), (Log{"edit 5"}));
    // WM_SETTEXT sent to the outer window reaches the field and raises OnChange; the length of 6
    // counts the four letters, the space and the digit in UTF-16 units.
    SendMessageW(edit_->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Годы 7"));
    EXPECT_EQ(TakeLog(), (Log{"edit Годы 7"}));
    EXPECT_EQ(TextOf(edit_->Handle()), "Годы 7");
    EXPECT_EQ(SendMessageW(edit_->Handle(), WM_GETTEXTLENGTH, 0, 0), 6);

    // Typing over the selection leaves "3"; Backspace then empties it, logging "edit " with an
    // empty text.
    edit_->SelectAll();
    TypeText(L"3");
    EXPECT_EQ(edit_->Text(), "3") << "typing replaced the selection";
    PressKey(VK_BACK);
    EXPECT_EQ(edit_->Text(), "");
    EXPECT_EQ(TakeLog(), (Log{"edit 3", "edit "}));

    // Fourteen digits go into an empty field; only the first twelve are kept.
    TypeText(L"12345678901234");
    EXPECT_EQ(edit_->Text(), "123456789012") << "at most max_length characters";

    // Focus given to the field goes on to the text inside it.
    SetFocus(button_->Handle());
    // Focus is moved away first, so focusing the outer window is a real change that it hands on to
    // the inner field.
    SetFocus(edit_->Handle());
    EXPECT_EQ(GetFocus(), edit_->EditHandle());

    // Disabling the outer window disables the inner field with it.
    EnableWindow(edit_->Handle(), FALSE);
    EXPECT_FALSE(IsWindowEnabled(edit_->EditHandle()));
}

// ------------------------------------------------------------ tab order

TEST_F(SmallControlsTest, TabFollowsCreationOrderThroughGroupBoxChildren) {
    // From par_'s item 0, Tab goes to vel_'s chosen item, the edit field, the button, both check
    // boxes, box2_'s checked radio button, and then wraps back to par_'s item 0.
    SetFocus(par_->ItemHandle(0));
    PumpMessages(20);
    const HWND order[] = {vel_->ItemHandle(3), edit_->EditHandle(), button_->Handle(), check1_->Handle(),
                          check2_->Handle(), radio1_->Handle(), par_->ItemHandle(0)};
    for (HWND expected : order) {
        PressKey(VK_TAB);
        EXPECT_EQ(GetFocus(), expected) << TextOf(expected);
    }
    // After the forward loop focus is on the last entry, so Shift+Tab starts at the second to last
    // and walks down to entry 0.
    for (int i = static_cast<int>(std::size(order)) - 2; i >= 0; --i) {
        PressKey(VK_TAB, test::kShift);
        EXPECT_EQ(GetFocus(), order[i]) << TextOf(order[i]);
    }

    // A disabled button is passed over.
    button_->SetEnabled(false);
    SetFocus(edit_->Handle());
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), check1_->Handle());
    EXPECT_EQ(TakeLog(), Log{}) << "moving the focus clicked nothing";
}

// ------------------------------------------------------------ creation and fonts

// A control changed while its window is hidden is not invalidated then; the
// window's showing paints it whole, in its new state.
TEST_F(SmallControlsTest, AControlChangedWhileHiddenShowsItsNewStateWhenItsWindowShows) {
    // The check box is captured unchecked, again after being checked while hidden and shown, and
    // once more after a forced full repaint.
    const HWND h = host_->Handle();
    RECT box{};
    GetClientRect(check1_->Handle(), &box);
    // The pump lets pending paints finish before each capture.
    const auto pixels = [&] {
        PumpMessages(100);
        return test::CapturePixels(check1_->Handle(), box);
    };
    const std::vector<std::uint32_t> unchecked = pixels();

    ShowWindow(h, SW_HIDE);
    PumpMessages(50);
    check1_->SetChecked(true);
    ShowWindow(h, SW_SHOW);
    test::Activate(h);
    const std::vector<std::uint32_t> shown = pixels();

    // Invalidates and erases the host, its frame and every child and paints them at once, giving
    // the reference picture.
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::vector<std::uint32_t> repainted = pixels();
    EXPECT_NE(shown, unchecked) << "the check does not show";
    EXPECT_EQ(shown, repainted) << "the first paint after showing differs from a full repaint";
}

TEST_F(SmallControlsTest, ControlsCreatedDisabledStartDisabled) {
    const HWND h = host_->Handle();
    // One set of arguments with enabled false serves every kind of control; inner windows, the
    // edit field and the group's item, must start disabled too.
    const ui::ControlArgs off{.parent = h, .id = 40, .x = 0, .y = 0, .width = 40, .height = 20, .enabled = false};
    const ui::TsButton button({off});
    const ui::TsCheckBox check({off});
    const ui::TsRadioButton radio({off});
    const ui::TsGroupBox box(off);
    const ui::TsEdit edit({off});
    // The memo's arguments are filled by slice assignment, as in GroupArgs.
    ui::TsMemo::Args memo_args;
    static_cast<ui::ControlArgs&>(memo_args) = off;
    const ui::TsMemo memo(memo_args);
    const ui::TsRadioGroup group(GroupArgs(off, {"Дни"}, 0));
    for (HWND hwnd : {button.Handle(), check.Handle(), radio.Handle(), box.Handle(), edit.Handle(), edit.EditHandle(),
                      memo.Handle(), group.Handle(), group.ItemHandle(0)}) {
        EXPECT_FALSE(IsWindowEnabled(hwnd)) << test::TextOf(hwnd);
    }
    // A click on the disabled check box changes nothing.
    Click(check.Handle());
    EXPECT_FALSE(check.Checked());
}

TEST_F(SmallControlsTest, MemoCaptionIsItsFirstText) {
    struct Case {
        const char* caption;
        std::vector<std::string> lines;
    };
    // The caption splits at \r\n or \n: "a\nb\n" gives a, b and an empty last line, and an empty
    // caption gives one empty line.
    const Case cases[] = {
        {"", {""}},
        {"В величинах:\r\nЛет: 0", {"В величинах:", "Лет: 0"}},
        {"a\nb\n", {"a", "b", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ui::TsMemo::Args args;
        args.parent = host_->Handle();
        args.caption = c.caption;
        const ui::TsMemo memo(args);
        EXPECT_EQ(memo.Lines(), c.lines);
        // The window text is the lines joined with \r\n, so "a\nb\n" reads back as "a\r\nb\r\n".
        std::string joined;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            joined += (i == 0 ? "" : "\r\n") + c.lines[i];
        }
        EXPECT_EQ(TextOf(memo.Handle()), joined);
    }
}

TEST(SharedFont, EachDistinctFontIsMadeOnceAsAsked) {
    struct Case {
        int dpi;
        const wchar_t* face;
        int height96;
        bool bold;
        BYTE charset;
    };
    const int dpi = ui::SystemDpi();
    // Each row differs from the first in one thing: weight, height, charset, face or dpi; each
    // must give a font of its own, and asking again must give the same one.
    const Case cases[] = {
        {dpi, ui::palette::kArialFace, 11, false, RUSSIAN_CHARSET},
        {dpi, ui::palette::kArialFace, 11, true, RUSSIAN_CHARSET},
        {dpi, ui::palette::kArialFace, 13, false, RUSSIAN_CHARSET},
        {dpi, ui::palette::kArialFace, 11, false, DEFAULT_CHARSET},
        {dpi, ui::palette::kFormFace, 11, false, RUSSIAN_CHARSET},
        {dpi * 3 / 2, ui::palette::kArialFace, 11, false, RUSSIAN_CHARSET},
    };
    std::set<HFONT> fonts;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi " << c.height96 << (c.bold ? " bold " : " ")
                                        << int{c.charset});
        const HFONT font = ui::SharedFont(c.dpi, c.face, c.height96, c.bold, c.charset);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(ui::SharedFont(c.dpi, c.face, c.height96, c.bold, c.charset), font) << "asked again: the same font";
        EXPECT_TRUE(fonts.insert(font).second) << "another font asked for: another font";
        LOGFONTW lf{};
        ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
        EXPECT_STREQ(lf.lfFaceName, c.face);
        // A negative height asks for the character height, scaled from 96 dpi: height 11 at 144
        // dpi gives -MulDiv(11, 144, 96), where 16.5 rounds to -17.
        EXPECT_EQ(lf.lfHeight, -MulDiv(c.height96, c.dpi, 96));
        EXPECT_EQ(lf.lfWeight, c.bold ? FW_BOLD : FW_NORMAL);
        EXPECT_EQ(lf.lfCharSet, c.charset);
    }
    // ControlFont is the shared Arial font of height 11 with the Russian charset, in its bold form
    // when asked.
    EXPECT_EQ(ui::ControlFont(dpi), ui::SharedFont(dpi, ui::palette::kArialFace, 11, false, RUSSIAN_CHARSET));
    EXPECT_EQ(ui::ControlFont(dpi, true), ui::SharedFont(dpi, ui::palette::kArialFace, 11, true, RUSSIAN_CHARSET));
}

TEST_F(SmallControlsTest, ControlsShareOneFontThatOutlivesThem) {
    // Each listed window reports the one shared font; after some controls are destroyed the font
    // object still exists, and the remaining check box still works.
    const HFONT font = ui::ControlFont(ui::SystemDpi());
    for (HWND hwnd : {button_->Handle(), check1_->Handle(), radio1_->Handle(), par_->Handle(), par_->ItemHandle(0),
                      box1_->Handle(), edit_->Handle(), edit_->EditHandle()}) {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), font) << TextOf(hwnd);
    }
    button_.reset();
    check2_.reset();
    edit_.reset();
    par_.reset();
    EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT)) << "the controls that went left the font alone";
    Click(check1_->Handle());
    EXPECT_EQ(TakeLog(), (Log{"check1 on"}));
}

// Not a test: keeps the window on the screen for a screenshot
// (--gtest_also_run_disabled_tests, ORV_SHOWCASE_MS milliseconds).
TEST_F(SmallControlsTest, DISABLED_Showcase) {
    // Sets some visible states and adds a disabled button under the other one, then pumps for
    // ORV_SHOWCASE_MS milliseconds, 3000 when it is unset; a non-numeric value reads as 0.
    edit_->SetText("12");
    check1_->SetChecked(true);
    ui::TsButton off({{.parent = host_->Handle(), .id = 30, .x = 176, .y = 124, .width = 113, .height = 25,
                       .caption = "Недоступна", .enabled = false}});
    Click(vel_->ItemHandle(2));
    SetFocus(button_->Handle());
    const char* ms = std::getenv("ORV_SHOWCASE_MS");
    PumpMessages(ms ? std::atoi(ms) : 3000);
}

}  // namespace
}  // namespace orv
