// A small modal dialog that asks for one line of text: a prompt, an edit
// field preset with a default text, OK and Cancel.
#pragma once

#include <string>

namespace orv::ui {

struct PromptResult {
    bool accepted = false;  // OK (or Enter)
    std::string text;       // what was typed; the default text when not accepted
};

// Layout of the dialog, in dialog units of its font ("MS Sans Serif" 8).
namespace prompt_layout {
inline constexpr int kClientWidth = 180;
inline constexpr int kMargin = 8;          // the prompt's left and top
inline constexpr int kTextWidth = 164;     // the prompt (at most) and the edit field
inline constexpr int kLineHeight = 8;      // one line of the prompt
inline constexpr int kEditGap = 5;         // prompt to edit field
inline constexpr int kEditHeight = 12;
inline constexpr int kButtonGap = 15;      // edit field to buttons
inline constexpr int kButtonWidth = 50;
inline constexpr int kButtonHeight = 14;
inline constexpr int kOkLeft = 38;
inline constexpr int kCancelLeft = 92;
inline constexpr int kBottomMargin = 13;   // below the buttons
inline constexpr int kMaxLength = 255;     // characters the edit field takes
inline constexpr int kPromptId = 100;      // control ids; the buttons are IDOK and IDCANCEL
inline constexpr int kEditId = 101;
}  // namespace prompt_layout

// Shows the dialog titled with caption, centred on the screen, owned by the
// application window and modal to the whole program (every window of the
// program is disabled while it is open; afterwards the window that was
// active is active again and the focus is back where it was). The edit
// field holds default_text, all of it selected. OK gives {true, the text};
// Cancel, Esc and the close button give {false, default_text}.
PromptResult PromptText(const std::string& caption, const std::string& prompt, const std::string& default_text);

}  // namespace orv::ui
