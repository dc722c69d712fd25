// TsEdit: a one-line text field, black with silver text (window class
// "TsEdit"); it wraps a system EDIT control and speaks for it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/window.h"

namespace orv::ui {

class TsEdit final : public Window {
public:
    struct Args {
        HWND parent = nullptr;
        UINT id = 0;
        int x = 0, y = 0, width = 0, height = 0;  // pixels at 96 DPI
        std::string caption;  // the initial text
        bool enabled = true;
        int max_length = 0;  // 0: no limit of our own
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

private:
    void LayoutEdit();
    void Paint();

    HWND edit_ = nullptr;
    HFONT font_ = nullptr;
    HBRUSH black_ = nullptr;
    bool focused_ = false;
};

}  // namespace orv::ui
