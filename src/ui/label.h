// TsLabel: a static text in the dark skin (window class "TsLabel"). It takes
// neither the focus nor the mouse: clicks go through to the window beneath.
#pragma once

#include <windows.h>

#include <string>

#include "ui/control_args.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace orv::ui {

class TsLabel final : public Window {
public:
    enum class Alignment { kLeft, kRight, kCentre };

    struct Args : ControlArgs {  // caption: the text
        Alignment alignment = Alignment::kLeft;
        COLORREF text_color = palette::kSilver;
        // What lies behind the text: the colour of the window it stands on.
        COLORREF background = palette::kWindow;
        const wchar_t* font_face = palette::kArialFace;  // with the defaults: the controls' font
        int font_height = 11;                            // pixels at 96 DPI
        bool bold = false;
        // Breaks the text into lines at word ends to fit the width; without
        // it the text is one line (line breaks in it still start new lines).
        bool word_wrap = false;
    };

    static constexpr const wchar_t* kClassName = L"TsLabel";

    explicit TsLabel(const Args& args);
    ~TsLabel() override;

    std::string Text() const;  // UTF-8
    void SetText(const std::string& text);
    void SetTextColor(COLORREF color);
    COLORREF TextColor() const { return text_color_; }
    Alignment GetAlignment() const { return alignment_; }
    void SetAlignment(Alignment alignment);
    HFONT Font() const { return font_; }

    // The DrawText flags the text is drawn with (alignment, wrapping).
    UINT DrawFlags() const;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void Paint();

    Alignment alignment_;
    COLORREF text_color_;
    COLORREF background_;
    bool word_wrap_;
    HFONT font_ = nullptr;  // shared, not ours to delete
};

}  // namespace orv::ui
