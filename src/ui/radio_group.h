// TsRadioGroup: a group frame with a column of radio buttons, one of which
// is the chosen item (window class "TsRadioGroup").
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/control_args.h"
#include "ui/radio_button.h"
#include "ui/window.h"

namespace orv::ui {

class TsRadioGroup final : public Window {
public:
    struct Args : ControlArgs {
        std::vector<std::string> items;
        int item_index = -1;  // -1: none chosen
    };

    explicit TsRadioGroup(const Args& args);
    ~TsRadioGroup() override;

    // The chosen item, -1 when none is.
    int ItemIndex() const;
    // Chooses an item (-1: none) without raising OnClick; other values are ignored.
    void SetItemIndex(int index);

    // Raised after the user chose an item.
    std::function<void()> OnClick;

    // The radio button of an item, nullptr for no item.
    HWND ItemHandle(int index) const;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    std::vector<std::unique_ptr<TsRadioButton>> items_;
};

}  // namespace orv::ui
