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
        // The label grows to hold its text on one line in its font (some
        // faces come in a few sizes only and do not follow the DPI
        // exactly): wider away from the side it is aligned to, and higher.
        bool fit_text = false;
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
    void DpiChanged() override;

private:
    void Paint();
    // At the label's DPI: the layout's place, grown to the text when asked.
    void Place();

    Alignment alignment_;
    COLORREF text_color_;
    COLORREF background_;
    bool word_wrap_;
    const wchar_t* font_face_;  // a constant of the program's
    int font_height_;           // pixels at 96 DPI
    bool bold_;
    bool fit_text_;
    RECT layout96_;  // the place the layout gives, pixels at 96 DPI
    HFONT font_ = nullptr;  // shared, not ours to delete
};

}  // namespace orv::ui
