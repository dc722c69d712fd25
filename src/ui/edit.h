// TsEdit: a one-line text field, black with silver text (window class
// "TsEdit"); it wraps a system EDIT control and speaks for it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/control_args.h"
#include "ui/window.h"

namespace orv::ui {

class TsEdit final : public Window {
public:
    struct Args : ControlArgs {  // caption: the initial text
        int max_length = 0;  // 0: no limit of our own
        // Digits only: other characters typed are refused (ES_NUMBER);
        // text set or pasted is the owner's to check.
        bool digits_only = false;
    };

    explicit TsEdit(const Args& args);
    ~TsEdit() override;

    std::string Text() const;  // UTF-8
    // Raises OnChange when the text changes.
    void SetText(const std::string& text);
    void SelectAll();
    void SetFocus();
    HWND EditHandle() const { return edit_; }

    // Every change of the text, typed or set.
    std::function<void()> OnChange;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

    void DpiChanged() override;

private:
    // The font and margins of the EDIT at the field's DPI.
    void ApplyFont();
    void LayoutEdit();
    void Paint();

    HWND edit_ = nullptr;
    HFONT font_ = nullptr;  // shared, not ours to delete
    HBRUSH black_ = nullptr;
    bool focused_ = false;
};

}  // namespace orv::ui
