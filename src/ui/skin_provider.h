// TsSkinProvider: what the skin adds to a form's frame: one extra title-bar
// button left of the caption buttons, and snapping to the screen's edges.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

namespace orv::ui {

// Puts each edge of r that is closer than distance pixels to the same edge
// of work onto it; right and bottom first, then left and top, so that left
// and top win when both apply. The size of r is kept.
void SnapToWorkArea(RECT& r, const RECT& work, int distance = 10);

class TsSkinProvider {
public:
    explicit TsSkinProvider(HWND form) : form_(form) {}

    bool ScreenSnap = true;
    // Whether the frame carries the extra title-bar button.
    bool TitleButton = true;
    // The left button released over the extra title-bar button after being
    // pressed on it.
    std::function<void()> OnTitleButtonMouseUp;

    // Lets the provider see the form's messages first: the answer to a
    // message it handled completely, nullopt for one the form handles.
    std::optional<LRESULT> Handle(UINT message, WPARAM wparam, LPARAM lparam);

    // The extra button's rectangle in window coordinates.
    RECT TitleButtonRect() const;

private:
    void PaintTitleButton();
    // Whether a point of a mouse message (client coordinates) is over the button.
    bool OverTitleButton(LPARAM client_point) const;

    HWND form_;
    bool tracking_ = false;  // the button was pressed and the mouse is captured
    bool pressed_look_ = false;
};

}  // namespace orv::ui
