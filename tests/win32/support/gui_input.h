// Real input for GUI tests: mouse and keys through SendInput, so that they
// arrive as the user's would (hit testing, focus, WM_CHAR translation).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orv::test {

// Handles this thread's messages for about ms milliseconds.
void PumpMessages(int ms = 50);

// Pumps until done() holds or timeout_ms passes; gives done()'s last answer.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 5000);

// Brings the window's top-level window to the foreground.
void Activate(HWND hwnd);

// Moves the mouse pointer to a screen point, in order with later input.
void MoveCursorTo(POINT screen);
// The pointer moved by a pixel and back, through the input queue: the
// window under it gets WM_MOUSEMOVE where the pointer rests, as a window
// that appears under a pointer at rest does.
void NudgeCursor();
// Moves the pointer to a screen point and pumps until done() holds, moving
// it by a pixel and back while it does not (at most tries times): under
// Wine the X server reports the program's own pointer moves back, and such
// a late report can still arrive after the move and tell the window under
// the pointer of a place where it was before. done()'s last answer.
bool MoveCursorUntil(POINT screen, const std::function<bool()>& done, int tries = 10);
// The window whose pointer's leaving the system watches for this thread
// (TrackMouseEvent with TME_LEAVE, not yet answered with WM_MOUSELEAVE), or
// nullptr.
HWND LeaveWatchedWindow();
// The WM_MOUSEMOVE messages this thread takes from its queue for one window
// while it lives (a message hook of the thread's own; one at a time): where
// the last one was.
class MouseMoves {
public:
    explicit MouseMoves(HWND hwnd);
    ~MouseMoves();
    MouseMoves(const MouseMoves&) = delete;
    MouseMoves& operator=(const MouseMoves&) = delete;
    // Whether the last one was at this client point.
    bool LastAt(POINT client) const { return count_ > 0 && last_.x == client.x && last_.y == client.y; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam);
    HWND hwnd_;
    int count_ = 0;
    POINT last_{};
    HHOOK hook_ = nullptr;
};
// Moves the pointer to a point of the window's client area and lets it rest
// there until done() holds (at most timeout_ms): moved by a pixel and back
// only while the window's last WM_MOUSEMOVE was elsewhere (a late report of
// an earlier place, as MoveCursorUntil says), never while it was there. For
// what shows a while after the pointer's last move, as a tooltip does: each
// move over the window begins that wait anew. done()'s last answer.
bool RestCursorUntil(HWND hwnd, POINT client, const std::function<bool()>& done, int timeout_ms = 10000);
// A mouse button event (MOUSEEVENTF_LEFTDOWN, ...) at a screen point.
void MouseEventAt(POINT screen, DWORD button_flags);

// A click at a point of the window's client area.
void LeftClick(HWND hwnd, POINT client);
void RightClick(HWND hwnd, POINT client);
// Left clicks at a point of the window's client area (outside it too), in
// one batch of input: two make a double click however slowly the messages
// are handled, and a press that starts a modal loop (a scroll bar arrow's)
// finds its release queued already.
void LeftClicksInOneBatch(HWND hwnd, POINT client, int count);
void MouseWheel(HWND hwnd, POINT client, int steps);  // positive: away from the user

enum Modifiers : unsigned { kNoModifier = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// Presses and releases a virtual key, with modifiers held around it.
void PressKey(WORD vk, unsigned modifiers = kNoModifier);
// Types characters as key presses (digits, letters, '.', '/').
void TypeText(const std::wstring& text);
// Types any characters (Cyrillic too, whatever the keyboard layout) as
// Unicode key input, in one batch: each arrives as a WM_CHAR.
void TypeUnicode(const std::wstring& text);

// The window's text through WM_GETTEXT, as UTF-8.
std::string TextOf(HWND hwnd);

// The text of the message box with this title that action shows on this
// thread, read and the box closed with OK from within the box's own modal
// loop (a timer of this thread); empty when no such box showed.
std::string TextOfBoxShownBy(const wchar_t* title, const std::function<void()>& action);

// A popup menu window (class "#32768") that is on the screen, or nullptr.
HWND ShownPopupMenu();

// Popup menus run a modal loop on the thread that opens them, so a test
// drives them from a second thread: this one waits until a popup menu shows
// (at most timeout_ms), then calls act with its window, or with nullptr when
// none showed. Join the thread after the action that opens the menu.
std::thread WhenPopupMenuShows(std::function<void(HWND menu_window)> act, int timeout_ms = 5000);

// Clicks the item at position of a popup menu once the menu is on the
// screen; false when it does not show within timeout_ms.
bool ClickMenuItem(HMENU menu, UINT position, int timeout_ms = 5000);

// The pixels of a rectangle of the window's client area as the screen shows
// it now, row by row from the top, each 0xRRGGBB.
std::vector<std::uint32_t> CapturePixels(HWND hwnd, const RECT& client_rect);

// How many pixels of a rectangle of the window's client area, as the screen
// shows it now, have exactly this colour.
int CountPixels(HWND hwnd, const RECT& client_rect, COLORREF colour);

// The height of a row of text in the font (an EDIT's rows are this high).
int RowHeightOf(HFONT font);

// The centre of a rectangle.
inline POINT CentreOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace orv::test
