/*
 * Creates a group frame window with one TsRadioButton per item, stacked in equal steps below the
 * caption; the first item starts the radio group, so checking one unchecks the rest. Item clicks
 * are relayed through the group's own OnClick, and ItemIndex and SetItemIndex read and set the
 * checked item by position.
 */
#include "ui/radio_group.h"

#include "ui/group_box.h"

namespace orv::ui {
namespace {

constexpr wchar_t kClassName[] = L"TsRadioGroup";
constexpr UINT kFirstItemId = 100;
// Room above the items for the caption, and round them, at 96 DPI.
constexpr int kTopMargin = 15;
constexpr int kBottomMargin = 4;
constexpr int kSideMargin = 8;

}  // namespace

TsRadioGroup::TsRadioGroup(const Args& args) {
    RegisterClassOnce({.name = kClassName, .style = 0});
    CreateOf(kClassName, GroupFrameArgs(args));

    // The items share the room below the caption evenly, one under the other.
    const int count = static_cast<int>(args.items.size());
    const int room = args.height - kTopMargin - kBottomMargin;
    // No items means no step and no buttons; the division truncates, so a few pixels may stay
    // unused at the bottom.
    const int step = count > 0 ? room / count : 0;
    for (int i = 0; i < count; ++i) {
        TsRadioButton::Args item;
        item.parent = Handle();
        item.id = kFirstItemId + static_cast<UINT>(i);
        item.x = kSideMargin;
        // Centres the 17-pixel button in its step: height 100 with 3 items gives room 81, step 27
        // and buttons at y 20, 47 and 74.
        item.y = kTopMargin + i * step + (step - 17) / 2;
        item.width = args.width - 2 * kSideMargin;
        item.height = 17;
        item.caption = args.items[static_cast<std::size_t>(i)];
        item.enabled = args.enabled;
        // An item_index outside the items checks none.
        item.checked = i == args.item_index;
        item.group_start = i == 0;
        items_.push_back(std::make_unique<TsRadioButton>(item));
        // Captures this, which holds because items_ owns the buttons and the destructor clears
        // them first.
        items_.back()->OnClick = [this] {
            if (OnClick) {
                OnClick();
            }
        };
    }
}

TsRadioGroup::~TsRadioGroup() {
    // The buttons go before the frame window, while their parent still exists.
    items_.clear();
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
}

int TsRadioGroup::ItemIndex() const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->Checked()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TsRadioGroup::SetItemIndex(int index) {
    // Out-of-range indices are ignored; -1 unchecks every item.
    if (index < -1 || index >= static_cast<int>(items_.size())) {
        return;
    }
    if (index >= 0) {
        items_[static_cast<std::size_t>(index)]->SetChecked(true);
        return;
    }
    for (auto& item : items_) {
        item->SetChecked(false);
    }
}

HWND TsRadioGroup::ItemHandle(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return nullptr;
    }
    return items_[static_cast<std::size_t>(index)]->Handle();
}

LRESULT TsRadioGroup::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COMMAND:
        // The items' notifications stay here: the group reports through OnClick.
        return 0;
    case WM_ENABLE:
        for (auto& item : items_) {
            // Disabling a parent leaves its children's own enabled state unchanged, so the frame's
            // state is passed to each item.
            EnableWindow(item->Handle(), static_cast<BOOL>(wparam));
        }
        Invalidate();
        return 0;
    default:
        break;
    }
    if (const auto result = HandleGroupFrameMessage(Handle(), message, wparam, lparam)) {
        return *result;
    }
    return DefaultHandling(message, wparam, lparam);
}

}  // namespace orv::ui
