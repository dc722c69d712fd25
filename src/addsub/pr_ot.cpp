/*
 * A tool window that shifts a base date (the left or right calendar's date, or a date typed in)
 * forward or back by a number of days, weeks, months, years or working days and reports the result
 * in a message box. The constructor sizes the window, builds the controls and shows it; the click
 * and change handlers keep the Compute button, the own date field and the working-day check box
 * enabled only when they apply. Compute does the shift and throws on bad input, sButton1Click
 * turns any such exception into an error box, and FormClose re-enables the owner and hides the
 * window.
 */
#include "addsub/pr_ot.h"

#include "addsub/pr_ot_texts.h"

#include <algorithm>
#include <cstdint>

#include "dateengine/date_text.h"
#include "dateengine/errors.h"
#include "dateengine/shift_date.h"
#include "ui/message_box.h"
#include "platform/text.h"

namespace orv {

namespace texts = pr_ot_texts;

namespace {

// The right column starts here; it is 145 pixels wide, or as wide as the
// caption "Вывести на календарь:" needs in the controls' font.
constexpr int kRightColumn = 160;
constexpr int kRightColumnWidth = 145;
constexpr int kClientHeight = 249;
// Below the columns: the move to a working day and where it moved from.
constexpr int kMoveTop = 207;
constexpr int kMovedFromTop = 229;

// Vel's fifth item, after the units of ShiftDate.
constexpr int kWorkingDaysUnit = 4;

int RightColumnWidth() {
    // The column is never narrower than 145 pixels; a wider caption frame widens every control
    // placed at the column width.
    return std::max(kRightColumnWidth, ui::GroupFrameWidthFor(texts::kShowOnCalendar));
}

enum PrOtControl : UINT {
    kParId = 201,
    kVelId,
    kEdit1Id,
    kButton1Id,
    kGroupBox1Id,
    kCheckBox1Id,
    kCheckBox2Id,
    kGroupBox2Id,
    kRadioButton1Id,
    kRadioButton2Id,
    kRadioButton3Id,
    kOwnDateId,
    kCheckBox3Id,
    kLabel1Id,
};

}  // namespace

TPrOt::TPrOt(HWND owner, ui::MainCalendars& main, const prodcal::ProductionCalendar& calendar)
    : ui::Form("PrOt"), owner_(owner), main_(main), calendar_(calendar) {
    const int column = RightColumnWidth();
    // Client width is the left part plus the column, e.g. 160 + 145 = 305 pixels at the narrowest.
    CreateForm(ui::ToolWindowArgs(kPrOtClass, texts::kCaption, kRightColumn + column, kClientHeight, owner));
    BuildControls(column);
    ShowWindow(Handle(), SW_SHOW);
}

TPrOt::~TPrOt() = default;

void TPrOt::BuildControls(int column) {
    // Created in the tab order: Par, Vel, sEdit1, sButton1, sGroupBox1 and
    // sGroupBox2 with their controls.
    ui::TsRadioGroup::Args par;
    par.parent = Handle();
    par.id = kParId;
    par.x = kRightColumn;
    par.width = column;
    par.height = 65;
    par.caption = texts::kOperations;
    par.items = {texts::kAdd, texts::kSubtract};
    // Starts on adding; MoveApplies and the working-day check box depend on this choice.
    par.item_index = kShiftAdd;
    Par = std::make_unique<ui::TsRadioGroup>(par);

    ui::TsRadioGroup::Args vel;
    vel.parent = Handle();
    vel.id = kVelId;
    vel.y = 74;
    vel.width = 153;
    vel.height = 127;
    vel.caption = texts::kUnits;
    vel.items = {texts::kDays, texts::kWeeks, texts::kMonths, texts::kYears, texts::kWorkingDays};
    // Years is chosen at start, one of the units MoveApplies accepts.
    vel.item_index = kShiftYears;
    Vel = std::make_unique<ui::TsRadioGroup>(vel);

    ui::TsEdit::Args edit;
    edit.parent = Handle();
    edit.id = kEdit1Id;
    edit.x = kRightColumn;
    edit.y = 69;
    edit.width = column;
    edit.height = 22;
    sEdit1 = std::make_unique<ui::TsEdit>(edit);

    ui::TsButton::Args button;
    button.parent = Handle();
    button.id = kButton1Id;
    // The 113-pixel button sits 16 pixels in from a 145-pixel column, since (145 - 113) / 2 = 16;
    // a wider column adds half its extra width, e.g. 165 gives x = 160 + 16 + 10 = 186.
    button.x = kRightColumn + 16 + (column - kRightColumnWidth) / 2;  // centred in the column
    button.y = 96;
    button.width = 113;
    button.height = 25;
    button.caption = texts::kCompute;
    // Disabled until sEdit1Change sees text in the edit field.
    button.enabled = false;
    sButton1 = std::make_unique<ui::TsButton>(button);

    ui::TsGroupBox::Args box1;
    box1.parent = Handle();
    box1.id = kGroupBox1Id;
    box1.x = kRightColumn;
    box1.y = 152;
    box1.width = column;
    box1.height = 49;
    box1.caption = texts::kShowOnCalendar;
    sGroupBox1 = std::make_unique<ui::TsGroupBox>(box1);

    ui::TsCheckBox::Args check;
    check.parent = sGroupBox1->Handle();
    check.id = kCheckBox1Id;
    check.x = 9;
    check.y = 18;
    check.width = 60;
    check.height = 20;
    check.caption = texts::kLeft;
    sCheckBox1 = std::make_unique<ui::TsCheckBox>(check);
    // The second check box reuses the first one's arguments, changing only id, x, width and
    // caption.
    check.id = kCheckBox2Id;
    check.x = 72;
    check.width = 66;
    check.caption = texts::kRight;
    sCheckBox2 = std::make_unique<ui::TsCheckBox>(check);

    ui::TsGroupBox::Args box2;
    box2.parent = Handle();
    box2.id = kGroupBox2Id;
    box2.width = 153;
    box2.height = 73;
    box2.caption = texts::kBase;
    sGroupBox2 = std::make_unique<ui::TsGroupBox>(box2);

    ui::TsRadioButton::Args radio;
    radio.parent = sGroupBox2->Handle();
    radio.id = kRadioButton1Id;
    radio.x = 8;
    radio.y = 16;
    radio.width = 60;
    radio.height = 20;
    radio.caption = texts::kLeft;
    radio.checked = true;
    // Only the first radio button starts a group, so all three form one group and only one can be
    // checked.
    radio.group_start = true;
    sRadioButton1 = std::make_unique<ui::TsRadioButton>(radio);
    radio.id = kRadioButton2Id;
    radio.x = 80;
    radio.width = 66;
    radio.caption = texts::kRight;
    radio.checked = false;
    radio.group_start = false;
    sRadioButton2 = std::make_unique<ui::TsRadioButton>(radio);
    radio.id = kRadioButton3Id;
    radio.x = 8;
    radio.y = 40;
    radio.width = 55;
    radio.caption = texts::kOwn;
    sRadioButton3 = std::make_unique<ui::TsRadioButton>(radio);

    ui::TsDateEdit::Args date;
    date.parent = sGroupBox2->Handle();
    date.id = kOwnDateId;
    date.x = 72;
    date.y = 39;
    date.width = 70;
    date.height = 21;
    date.weekends = ui::kSaturdayBit | ui::kSundayBit;
    // Disabled at start because the first radio button starts checked; FollowBaseChoice enables it
    // later.
    date.enabled = false;
    sDateEdit1 = std::make_unique<ui::TsDateEdit>(date);
    // Its own group: the arrow keys stay among the three radio buttons.
    SetWindowLongW(sDateEdit1->Handle(), GWL_STYLE, GetWindowLongW(sDateEdit1->Handle(), GWL_STYLE) | WS_GROUP);

    ui::TsCheckBox::Args move;
    move.parent = Handle();
    move.id = kCheckBox3Id;
    move.x = 8;
    move.y = kMoveTop;
    move.width = kRightColumn + column - 16;
    move.height = 20;
    move.caption = texts::kMoveToWorkingDay;
    sCheckBox3 = std::make_unique<ui::TsCheckBox>(move);

    ui::TsLabel::Args moved;
    moved.parent = Handle();
    moved.id = kLabel1Id;
    moved.x = 8;
    moved.y = kMovedFromTop;
    moved.width = kRightColumn + column - 16;
    moved.height = 16;
    sLabel1 = std::make_unique<ui::TsLabel>(moved);
    // Sets the working-day check box's initial state, which is enabled for the default add and
    // years.
    FollowUnitChoice();

    // Handlers are attached only after every control exists, since they reach the other members.
    Par->OnClick = [this] { ParClick(); };
    Vel->OnClick = [this] { VelClick(); };

    sEdit1->OnChange = [this] { sEdit1Change(); };
    sCheckBox1->OnClick = [this] { sCheckBox1Click(); };
    sRadioButton1->OnClick = [this] { sRadioButton1Click(); };
    sRadioButton2->OnClick = [this] { sRadioButton2Click(); };
    sRadioButton3->OnClick = [this] { sRadioButton3Click(); };
    for (ui::TsRadioButton* base : {sRadioButton1.get(), sRadioButton2.get(), sRadioButton3.get()}) {
        base->OnChange = [this] { FollowBaseChoice(); };
    }
    sButton1->OnClick = [this] { sButton1Click(); };
}

void TPrOt::sEdit1Change() {
    sButton1->SetEnabled(!sEdit1->Text().empty());
}

void TPrOt::sCheckBox1Click() {
    // The two check boxes mirror each other: checking Left unchecks Right, and unchecking Left
    // checks Right.
    sCheckBox2->SetChecked(!sCheckBox1->Checked());
}

void TPrOt::sRadioButton1Click() {
    EnableWindow(sDateEdit1->Handle(), FALSE);
}

void TPrOt::sRadioButton2Click() {
    EnableWindow(sDateEdit1->Handle(), FALSE);
}

void TPrOt::sRadioButton3Click() {
    EnableWindow(sDateEdit1->Handle(), TRUE);
}

void TPrOt::FollowBaseChoice() {
    // However a button got checked (a click, the keyboard, BM_SETCHECK from
    // outside), the own date field is usable exactly while "Свое:" is.
    EnableWindow(sDateEdit1->Handle(), sRadioButton3->Checked() ? TRUE : FALSE);
}

bool TPrOt::MoveApplies() const {
    const int unit = Vel->ItemIndex();
    // Moving to a working day applies only when adding and only to units from days to years;
    // subtracting and the working-days unit leave it off.
    return Par->ItemIndex() == kShiftAdd && unit >= kShiftDays && unit <= kShiftYears;
}

void TPrOt::FollowUnitChoice() {
    EnableWindow(sCheckBox3->Handle(), MoveApplies() ? TRUE : FALSE);
}

void TPrOt::ParClick() {
    FollowUnitChoice();
}

void TPrOt::VelClick() {
    FollowUnitChoice();
}

void TPrOt::LocaleChanged() {
    sDateEdit1->RenewPattern();
}

void TPrOt::Compute() {
    TDateTime base = 0;
    if (sRadioButton1->Checked()) {
        base = main_.LeftDate();
    } else if (sRadioButton2->Checked()) {
        base = main_.RightDate();
    } else {
        base = sDateEdit1->Date();
    }
    sLabel1->SetText("");
    // A refused number throws here, before anything else changes except the cleared label, and the
    // exception reaches sButton1Click.
    const std::int32_t amount = ParseWholeNumber(sEdit1->Text());
    std::optional<TDateTime> shifted;
    if (Vel->ItemIndex() == kWorkingDaysUnit) {
        // The sign as ShiftDate takes it, the product checked alike.
        const int operation = Par->ItemIndex();
        // The product is taken in 64 bits so it cannot wrap: subtracting INT32_MIN gives
        // 2147483648, which is over INT32_MAX and throws EIntOverflow. An operation other than add
        // or subtract gives zero.
        const std::int64_t n = static_cast<std::int64_t>(amount) *
                               (operation == kShiftAdd ? 1 : operation == kShiftSubtract ? -1 : 0);
        if (n > INT32_MAX || n < INT32_MIN) {
            throw EIntOverflow();
        }
        shifted = calendar_.AddWorkingDays(base, static_cast<std::int32_t>(n));
    } else {
        shifted = ShiftDate(amount, Vel->ItemIndex(), Par->ItemIndex(), base);
    }
    std::string moved_from;
    // The move is skipped when no date came out, even if the check box is checked.
    if (shifted && MoveApplies() && sCheckBox3->Checked()) {
        const TDateTime working = calendar_.NextWorkingDay(*shifted);
        if (working != *shifted) {
            // The label and message keep the date before the move, while shifted takes the working
            // day.
            moved_from = texts::kMovedFrom + FormatDateText(*shifted);
            shifted = working;
        }
    }
    // With no date the message shows an empty result rather than throwing; the throw below happens
    // only if the date was to go to a calendar.
    const std::string text = shifted ? FormatDateText(*shifted) : std::string();
    std::string message = texts::kResultText + text + texts::kResultEnd;
    if (!moved_from.empty()) {
        // A carriage return puts the moved-from note on its own line in the message.
        message += "\r" + moved_from + ".";
        sLabel1->SetText(moved_from);
    }
    ui::ShowMessageBox(texts::kResultTitle, message, ui::MessageKind::Information);
    // With neither calendar chosen the work ends after the message, and sButton1Click leaves the
    // window open.
    if (!sCheckBox1->Checked() && !sCheckBox2->Checked()) {
        return;
    }
    if (!shifted) {
        // The result message has already been shown, so an empty result yields that box and then
        // the error box.
        throw EConvertError(QuotedMessage(text, " is not a valid date"));
    }
    // The calendars and fields get the date the message showed.
    if (sCheckBox1->Checked()) {
        main_.ShowOnLeft(*shifted);
    }
    if (sCheckBox2->Checked()) {
        main_.ShowOnRight(*shifted);
    }
}

void TPrOt::sButton1Click() {
    try {
        Compute();
    } catch (const std::exception&) {
        ui::ShowMessageBox(texts::kErrorTitle, texts::kErrorText, ui::MessageKind::Error);
        sEdit1->SetFocus();
        sEdit1->SelectAll();
        return;
    }
    if (sCheckBox1->Checked() || sCheckBox2->Checked()) {
        // The window closes only after the date was sent to a calendar.
        FormClose();
    }
}

void TPrOt::FormClose() {
    EnableWindow(owner_, TRUE);
    // Hidden, not destroyed: the controls and their contents remain.
    ShowWindow(Handle(), SW_HIDE);
}

LRESULT TPrOt::FormMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COMMAND:
        // Enter and Esc from the dialog keys: Enter computes as
        // "Подсчитать" does (when it is enabled), Esc closes.
        if (LOWORD(wparam) == IDOK && lparam == 0) {
            if (IsWindowEnabled(sButton1->Handle())) {
                // BM_CLICK runs the button's OnClick, so Enter goes through the same sButton1Click
                // path, error handling included.
                SendMessageW(sButton1->Handle(), BM_CLICK, 0, 0);
            }
            return 0;
        }
        if (LOWORD(wparam) == IDCANCEL && lparam == 0) {
            // Esc is routed through WM_CLOSE so that it, too, ends in FormClose and re-enables the
            // owner.
            SendMessageW(Handle(), WM_CLOSE, 0, 0);
            return 0;
        }
        return DefaultHandling(message, wparam, lparam);
    case WM_CLOSE:
        FormClose();
        return 0;
    default:
        return DefaultHandling(message, wparam, lparam);
    }
}

}  // namespace orv
