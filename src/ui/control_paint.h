// Drawing shared by the small skinned controls (buttons, check boxes, radio
// buttons, group boxes): an off-screen paint buffer and the skin's pieces.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace orv::ui::paint {

// Paints through a memory bitmap of the client area and copies it to the
// window at the end (one BitBlt, so no flicker).
class BufferedPaint {
public:
    explicit BufferedPaint(HWND hwnd);
    ~BufferedPaint();
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;

    HDC Dc() const { return dc_; }
    const RECT& Client() const { return client_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC target_ = nullptr;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_bitmap_ = nullptr;
    RECT client_{};
};

void Fill(HDC dc, const RECT& r, COLORREF color);
void Frame(HDC dc, const RECT& r, COLORREF color);
// A raised (or, pressed, sunken) one-pixel bevel along the rectangle's edges.
void Bevel(HDC dc, const RECT& r, COLORREF light, COLORREF dark);
// A dotted rectangle, every other pixel in the colour.
void DottedFrame(HDC dc, const RECT& r, COLORREF color);

// The window's text as UTF-16.
std::wstring CaptionOf(HWND hwnd);

// A group frame: an etched line round the rectangle, its top line running
// through the middle of the caption, which sits at the top left.
void GroupFrame(HDC dc, const RECT& r, HFONT font, const std::wstring& caption, bool enabled, int dpi);

// The text of a check box or radio button beside its glyph, vertically
// centred in r; returns the rectangle the text takes.
RECT SideCaption(HDC dc, const RECT& r, HFONT font, const std::wstring& caption, COLORREF color);

// Sends WM_COMMAND with the notification code to the control's parent.
void NotifyParent(HWND control, WORD code);

// Keeps the window's style bit set or cleared.
void SetStyleBit(HWND hwnd, LONG bit, bool on);

}  // namespace orv::ui::paint

namespace orv::ui::paint {

enum class Glyph { kCheckBox, kRadio };

// The square of a check box or the circle of a radio button, in box:
// dark face, accent edge when hot or focused, silver mark when checked.
void CheckGlyph(HDC dc, const RECT& box, Glyph kind, bool checked, bool accent, bool pressed, bool enabled);

// Mouse and Space handling shared by the clickable controls: a press that
// is released over the control (or a Space released) makes a click.
struct PressState {
    bool hot = false;          // the mouse pointer is over it
    bool mouse_down = false;   // the left button went down on it and is held
    bool inside = false;       // ... and the pointer is over it now
    bool space_down = false;   // Space went down while it had the focus
    bool Pressed() const { return (mouse_down && inside) || space_down; }
};

// Paints a check box or radio button: the glyph at the left, the caption
// beside it, a dotted frame around the caption while focused.
void PaintCheckControl(HWND hwnd, HFONT font, Glyph kind, bool checked, const PressState& press);

// Handles the mouse, Space and focus messages of a clickable control: the
// answer to the message when it was one of them, nullopt otherwise.
// click(self) runs when a click completes.
std::optional<LRESULT> HandlePress(HWND hwnd, PressState& state, UINT message, WPARAM wparam, LPARAM lparam,
                                   void (*click)(void* self), void* self);

}  // namespace orv::ui::paint
