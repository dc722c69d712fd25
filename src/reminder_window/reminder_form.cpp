/*
 * Builds and runs the reminder window. The constructor creates a topmost tool window and then its
 * four controls, which ShowReminders and Lines rely on. ShowReminders fills the list and places
 * the window. The "Открыть" button, Enter and a double click all go through Open, which drops
 * indexes outside the list. The "Закрыть" button, Esc and the close box all go through
 * sButton2Click, which hides the window before calling OnAcknowledge.
 */
#include "reminder_window/reminder_form.h"

#include <algorithm>

#include "ui/palette.h"

namespace orv {
namespace {

constexpr char kCaption[] = "Orvanta: напоминания";
constexpr char kHeader[] = "Напоминания на сегодня:";
constexpr char kOpen[] = "Открыть";
constexpr char kClose[] = "Закрыть";

// Pixels at 96 DPI.
constexpr int kClientWidth = 380;
constexpr int kMargin = 8;
constexpr int kHeaderHeight = 16;
constexpr int kItemHeight = 16;
constexpr int kRows = 5;  // rows shown; more scroll
constexpr int kListHeight = kItemHeight * kRows + 4;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
// Client height traced: 8 + 16 + 4 + 84 + 8 + 25 + 8 = 153, the list being 5 rows of 16 plus 4.
constexpr int kClientHeight = kMargin + kHeaderHeight + 4 + kListHeight + kMargin + kButtonHeight + kMargin;
// Away from the taskbar and the screen's edge.
constexpr int kEdgeGap = 12;

enum ReminderControl : UINT {
    kLabel1Id = 301,
    kListBox1Id,
    kButton1Id,
    kButton2Id,
};

}  // namespace

TReminderForm::TReminderForm() : ui::Form("ReminderForm") {
    ui::FormArgs args = ui::ToolWindowArgs(kReminderFormClass, kCaption, kClientWidth, kClientHeight, nullptr);
    // On top of what the user works with, without a taskbar button.
    args.ex_style |= WS_EX_TOPMOST;
    CreateForm(args);
    BuildControls();
}

TReminderForm::~TReminderForm() = default;

void TReminderForm::BuildControls() {
    ui::TsLabel::Args header;
    header.parent = Handle();
    header.id = kLabel1Id;
    header.x = kMargin;
    header.y = kMargin;
    header.width = kClientWidth - 2 * kMargin;
    header.height = kHeaderHeight;
    header.caption = kHeader;
    sLabel1 = std::make_unique<ui::TsLabel>(header);

    ui::TsListBox::Args list;
    list.parent = Handle();
    list.id = kListBox1Id;
    list.x = kMargin;
    list.y = kMargin + kHeaderHeight + 4;
    list.width = kClientWidth - 2 * kMargin;
    list.height = kListHeight;
    list.item_height = kItemHeight;
    list.font_height = 13;
    list.sorted = false;  // nearest first, as given
    sListBox1 = std::make_unique<ui::TsListBox>(list);
    sListBox1->OnDblClick = [this] { sListBox1DblClick(); };

    ui::TsButton::Args button;
    button.parent = Handle();
    button.id = kButton1Id;
    // Open sits left of Close with a margin between them: x = 380 - 8 - 180 - 8 = 184, while Close
    // gets 380 - 8 - 90 = 282.
    button.x = kClientWidth - kMargin - 2 * kButtonWidth - kMargin;
    button.y = kClientHeight - kMargin - kButtonHeight;
    button.width = kButtonWidth;
    button.height = kButtonHeight;
    button.caption = kOpen;
    button.default_button = true;
    sButton1 = std::make_unique<ui::TsButton>(button);
    sButton1->OnClick = [this] { sButton1Click(); };

    // The same Args are reused, so Close keeps the parent, y and size of Open and changes only id,
    // x, caption and the default flag.
    button.id = kButton2Id;
    button.x = kClientWidth - kMargin - kButtonWidth;
    button.caption = kClose;
    button.default_button = false;
    sButton2 = std::make_unique<ui::TsButton>(button);
    sButton2->OnClick = [this] { sButton2Click(); };
}

void TReminderForm::ShowReminders(const std::vector<std::string>& lines, HWND beside) {
    if (lines.empty()) {
        ShowWindow(Handle(), SW_HIDE);
        return;
    }
    sListBox1->SetItems(lines);
    sListBox1->SetItemIndex(0);
    // Placement happens before the SWP_SHOWWINDOW call, so the window appears already at its
    // corner.
    PlaceOnWorkArea(beside);
    // Shown and on top, the focus left where it is.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

std::vector<std::string> TReminderForm::Lines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < sListBox1->Count(); ++i) {
        lines.push_back(sListBox1->Item(i));
    }
    return lines;
}

void TReminderForm::PlaceOnWorkArea(HWND beside) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // Without beside, the point 0,0 picks the primary monitor. If GetMonitorInfoW fails, the
    // system work area is used instead.
    const HMONITOR screen = beside != nullptr ? MonitorFromWindow(beside, MONITOR_DEFAULTTOPRIMARY)
                                            : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    RECT work{};
    if (GetMonitorInfoW(screen, &monitor)) {
        work = monitor.rcWork;
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    }
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int gap = ui::Scale(kEdgeGap, ui::WindowDpi(Handle()));
    // The outer window rectangle is measured, so the frame fits too. max keeps the top left corner
    // inside the work area when the window is larger than it. Example: work.right 1920, gap 12 and
    // width 396 give x = 1512.
    const int x = std::max<int>(work.left, work.right - gap - width);
    const int y = std::max<int>(work.top, work.bottom - gap - height);
    SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TReminderForm::Open(int line) {
    // Skips -1 from a double click with nothing selected, and the 0 of the button when the list is
    // empty.
    if (OnOpen && line >= 0 && line < sListBox1->Count()) {
        OnOpen(line);
    }
}

void TReminderForm::sButton1Click() {
    Open(0);
}

void TReminderForm::sButton2Click() {
    ShowWindow(Handle(), SW_HIDE);
    if (OnAcknowledge) {
        OnAcknowledge();
    }
}

void TReminderForm::sListBox1DblClick() {
    Open(sListBox1->ItemIndex());
}

LRESULT TReminderForm::FormMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CLOSE:
        sButton2Click();
        return 0;
    case WM_COMMAND:
        // lparam 0 marks a command from a key rather than from a control; control notifications go
        // on to the base form.
        if (lparam == 0 && LOWORD(wparam) == IDCANCEL) {  // Esc
            sButton2Click();
            return 0;
        }
        if (lparam == 0 && LOWORD(wparam) == IDOK) {  // Enter: the line chosen, else the first
            // max turns the -1 of no selection into the first line.
            Open(std::max(0, sListBox1->ItemIndex()));
            return 0;
        }
        break;
    default:
        break;
    }
    return Form::FormMessage(message, wparam, lparam);
}

}  // namespace orv
