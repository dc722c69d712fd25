#include "ui/radio_button.h"

#include <vector>

namespace orv::ui {
namespace {

constexpr wchar_t kClassName[] = L"TsRadioButton";

bool IsRadioButton(HWND hwnd) {
    wchar_t name[32] = {};
    GetClassNameW(hwnd, name, 32);
    return lstrcmpW(name, kClassName) == 0;
}

// The radio buttons of the group that hwnd is in, in z order.
std::vector<HWND> GroupOf(HWND hwnd) {
    HWND start = hwnd;
    while ((GetWindowLongW(start, GWL_STYLE) & WS_GROUP) == 0) {
        const HWND previous = GetWindow(start, GW_HWNDPREV);
        if (previous == nullptr) {
            break;
        }
        start = previous;
    }
    std::vector<HWND> group;
    for (HWND w = start; w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w != start && (GetWindowLongW(w, GWL_STYLE) & WS_GROUP) != 0) {
            break;
        }
        if (IsRadioButton(w)) {
            group.push_back(w);
        }
    }
    return group;
}

}  // namespace

TsRadioButton::TsRadioButton(const Args& args)
    : CheckControl(args.checked, paint::Glyph::kRadio, DLGC_RADIOBUTTON | DLGC_BUTTON) {
    // BS_AUTORADIOBUTTON tells the dialog manager to check it when an arrow
    // key moves the focus onto it.
    Create(kClassName, args, WS_VISIBLE | BS_AUTORADIOBUTTON | (args.group_start ? WS_GROUP : 0));
    UpdateGroup();
}

void TsRadioButton::SetChecked(bool checked) {
    SetState(checked);
    UpdateGroup();
}

void TsRadioButton::UpdateGroup() {
    const std::vector<HWND> group = GroupOf(Handle());
    if (Checked()) {
        for (HWND w : group) {
            if (w != Handle() && SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                // Through the sibling's own object, so that its tab stop follows.
                if (auto* other = static_cast<TsRadioButton*>(reinterpret_cast<Window*>(GetWindowLongPtrW(w, GWLP_USERDATA)))) {
                    other->SetState(false);
                }
            }
        }
    }
    // Tab reaches a group at its checked button, or at its first when none is.
    HWND stop = group.empty() ? Handle() : group.front();
    for (HWND w : group) {
        if (SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED) {
            stop = w;
            break;
        }
    }
    for (HWND w : group) {
        paint::SetStyleBit(w, WS_TABSTOP, w == stop);
    }
}

void TsRadioButton::Click() {
    // Only a change is a click: the checked button clicked again stays as it is.
    if (!IsWindowEnabled(Handle()) || Checked()) {
        return;
    }
    SetChecked(true);
    ReportClick();
}

LRESULT TsRadioButton::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_SETFOCUS) {
        // Focus that comes by the keyboard (an arrow key within the group)
        // checks the button, as with the system's auto radio buttons; a mouse
        // press waits for its release.
        paint::HandlePress(Handle(), press_, message, wparam, lparam, nullptr, nullptr);
        if (!Checked() && GetKeyState(VK_LBUTTON) >= 0) {
            Click();
        }
        return 0;
    }
    return CheckControl::HandleMessage(message, wparam, lparam);
}

}  // namespace orv::ui
