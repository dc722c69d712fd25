/*
 * Drives real input for GUI tests. Keyboard and absolute mouse records are built and sent through
 * SendInput, then the thread's queue is pumped the way the program's own loop does it, so that
 * windows react before a test looks at them. Cursor moves wait until GetCursorPos agrees, and
 * MouseMoves hooks the thread's message retrieval to see which moves a window was really told
 * about. The remaining helpers find shown popup menus, click their items, read and close message
 * boxes, and sample window pixels.
 */
#include "support/gui_input.h"

#include <algorithm>
#include <cstdint>

#include <vector>

#include "platform/text.h"
#include "ui/window.h"

namespace orv::test {
namespace {

// The whole batch goes in one SendInput call so that no other input can come between its records.
// The 30 ms pump lets the windows handle the input before the caller checks anything.
void SendAll(std::vector<INPUT>& inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpMessages(30);
}

// The scan code is derived from the virtual key. The navigation keys listed below need the
// extended flag, otherwise their scan codes read as the numeric keypad's keys.
INPUT KeyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    switch (vk) {  // keys of the extended block
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE:
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        break;
    default:
        break;
    }
    return in;
}

// The point is a copy, so converting it to screen coordinates leaves the caller's point as it was.
void MoveTo(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    MoveCursorTo(client);
}

// MoveTo converted only its own copy, so the screen point is computed again here. The press and
// the release each carry that position.
void Click(HWND hwnd, POINT client, DWORD down, DWORD up) {
    MoveTo(hwnd, client);
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    MouseEventAt(screen, down);
    MouseEventAt(screen, up);
}

}  // namespace

namespace {
// Maps a screen point onto the 0..65535 range across the whole virtual desktop, rounding to
// nearest by adding half the divisor. With left 0 and width 1920, x 0 gives 959/1919 = 0 and x
// 1919 gives 65535. The 64-bit product keeps large desktops from overflowing. MOVE is always set,
// so button events move to the point as well.
INPUT AbsoluteMouseInput(POINT screen, DWORD flags) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>(((screen.x - left) * 65535LL + (width - 1) / 2) / (width - 1));
    in.mi.dy = static_cast<LONG>(((screen.y - top) * 65535LL + (height - 1) / 2) / (height - 1));
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    return in;
}
}  // namespace

void MouseEventAt(POINT screen, DWORD button_flags) {
    INPUT in = AbsoluteMouseInput(screen, button_flags);
    SendInput(1, &in, sizeof in);
    PumpMessages(30);
}

void MoveCursorTo(POINT screen) {
    // A move through the input queue, so that it stays in order with the
    // button events that follow (SetCursorPos can arrive after them).
    INPUT in = AbsoluteMouseInput(screen, 0);
    SendInput(1, &in, sizeof in);
    // Waits up to 1 s for the system to report the cursor at the spot, then carries on whether or
    // not it got there.
    PumpUntil(
        [screen] {
            POINT p;
            GetCursorPos(&p);
            return p.x == screen.x && p.y == screen.y;
        },
        1000);
    PumpMessages(50);
}

// Moving one pixel right and back gives the window a fresh WM_MOUSEMOVE while leaving the resting
// point unchanged.
void NudgeCursor() {
    POINT at;
    GetCursorPos(&at);
    MoveCursorTo({at.x + 1, at.y});
    MoveCursorTo(at);
}

// Waits up to tries + 1 rounds of 300 ms, nudging between them. For example, tries 3 gives at most
// four waits and three nudges.
bool MoveCursorUntil(POINT screen, const std::function<bool()>& done, int tries) {
    MoveCursorTo(screen);
    for (int i = 0; i < tries; ++i) {
        if (PumpUntil(done, 300)) {
            return true;
        }
        NudgeCursor();
    }
    return PumpUntil(done, 300);
}

bool RestCursorUntil(HWND hwnd, POINT client, const std::function<bool()>& done, int timeout_ms) {
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    // Records from here on which WM_MOUSEMOVE messages the window actually removed from its queue.
    MouseMoves moves(hwnd);
    MoveCursorTo(screen);
    const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
    while (!done()) {
        // The signed difference keeps the deadline right when GetTickCount wraps around.
        if (static_cast<LONG>(GetTickCount() - end) >= 0) {
            return done();
        }
        // Until the window has been told of the pointer's place last.
        if (!PumpUntil([&] { return moves.LastAt(client); }, 300)) {
            NudgeCursor();
            continue;
        }
        // Resting there: until done, or until a late report moves it.
        PumpUntil([&] { return done() || !moves.LastAt(client); },
                  static_cast<int>(std::max<LONG>(0, static_cast<LONG>(end - GetTickCount()))));
    }
    return true;
}

HWND LeaveWatchedWindow() {
    // TME_QUERY fills the structure with this thread's current tracking. A window is returned only
    // when leave tracking is on.
    TRACKMOUSEEVENT watch{sizeof watch, TME_QUERY, nullptr, 0};
    if (!TrackMouseEvent(&watch) || (watch.dwFlags & TME_LEAVE) == 0) {
        return nullptr;
    }
    return watch.hwndTrack;
}

namespace {
// The hook procedure is static and has no context, so it reaches the live instance through this
// pointer. A newer MouseMoves replaces it, and any destructor clears it.
MouseMoves* g_mouse_moves = nullptr;
}  // namespace

MouseMoves::MouseMoves(HWND hwnd)
    : hwnd_(hwnd), hook_(SetWindowsHookExW(WH_GETMESSAGE, &MouseMoves::Hook, nullptr, GetCurrentThreadId())) {
    g_mouse_moves = this;
}

MouseMoves::~MouseMoves() {
    if (hook_ != nullptr) {
        UnhookWindowsHookEx(hook_);
    }
    g_mouse_moves = nullptr;
}

LRESULT CALLBACK MouseMoves::Hook(int code, WPARAM wparam, LPARAM lparam) {
    // Only messages that are removed are counted, so a message peeked and left in the queue is not
    // counted twice.
    if (code == HC_ACTION && wparam == PM_REMOVE && g_mouse_moves != nullptr) {
        const MSG* msg = reinterpret_cast<const MSG*>(lparam);
        if (msg->message == WM_MOUSEMOVE && msg->hwnd == g_mouse_moves->hwnd_) {
            ++g_mouse_moves->count_;
            // Client coordinates are read as signed shorts, so positions left of or above the
            // client area stay negative.
            g_mouse_moves->last_ = {static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The do-while makes at least one pass even when ms is 0. It returns only when the time is up, not
// when the queue is empty.
void PumpMessages(int ms) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // As the program's own message loop: forms see keys first.
            if (ui::Window::PreTranslateMessage(msg)) {
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (static_cast<LONG>(GetTickCount() - end) < 0);
}

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
    while (!done()) {
        // Checks done once more at the deadline, so a condition met during the last pump still
        // counts.
        if (static_cast<LONG>(GetTickCount() - end) >= 0) {
            return done();
        }
        PumpMessages(10);
    }
    return true;
}

void Activate(HWND hwnd) {
    // The root window is the one the system must report as foreground, even when a child was
    // passed.
    const HWND top = GetAncestor(hwnd, GA_ROOT);
    // Input goes to the foreground window: wait until the system agrees.
    PumpUntil(
        [top] {
            if (GetForegroundWindow() == top) {
                return true;
            }
            SetForegroundWindow(top);
            SetActiveWindow(top);
            return false;
        },
        3000);
    PumpMessages(50);
}

void LeftClick(HWND hwnd, POINT client) {
    Click(hwnd, client, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

void RightClick(HWND hwnd, POINT client) {
    Click(hwnd, client, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
}

// All presses and releases go in one batch so that they arrive back to back. For example, count 2
// gives four records, quick enough to count as a double click.
void LeftClicksInOneBatch(HWND hwnd, POINT client, int count) {
    MoveTo(hwnd, client);
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    std::vector<INPUT> inputs;
    for (int i = 0; i < count; ++i) {
        inputs.push_back(AbsoluteMouseInput(screen, MOUSEEVENTF_LEFTDOWN));
        inputs.push_back(AbsoluteMouseInput(screen, MOUSEEVENTF_LEFTUP));
    }
    SendAll(inputs);
    PumpMessages(50);
}

void MouseWheel(HWND hwnd, POINT client, int steps) {
    MoveTo(hwnd, client);
    // The turn carries the pointer's position itself: Wine may place a
    // wheel event without one where the pointer was before the last moves,
    // and send it to the window there.
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    INPUT in = AbsoluteMouseInput(screen, MOUSEEVENTF_WHEEL);
    in.mi.mouseData = static_cast<DWORD>(steps * WHEEL_DELTA);
    std::vector<INPUT> inputs{in};
    SendAll(inputs);
}

// Modifiers go down in the order Ctrl, Shift, Alt and come up in reverse, around a single press of
// the key.
void PressKey(WORD vk, unsigned modifiers) {
    std::vector<INPUT> inputs;
    if (modifiers & kCtrl) inputs.push_back(KeyInput(VK_CONTROL, false));
    if (modifiers & kShift) inputs.push_back(KeyInput(VK_SHIFT, false));
    if (modifiers & kAlt) inputs.push_back(KeyInput(VK_MENU, false));
    inputs.push_back(KeyInput(vk, false));
    inputs.push_back(KeyInput(vk, true));
    if (modifiers & kAlt) inputs.push_back(KeyInput(VK_MENU, true));
    if (modifiers & kShift) inputs.push_back(KeyInput(VK_SHIFT, true));
    if (modifiers & kCtrl) inputs.push_back(KeyInput(VK_CONTROL, true));
    SendAll(inputs);
}

void TypeText(const std::wstring& text) {
    for (wchar_t c : text) {
        // The high byte of VkKeyScanW's result holds the shift state: bit 1 is Shift, 2 is Ctrl, 4
        // is Alt. Characters the layout cannot type return -1 and are skipped without a word.
        const SHORT scan = VkKeyScanW(c);
        if (scan == -1) {
            continue;
        }
        unsigned modifiers = kNoModifier;
        if (HIBYTE(scan) & 1) modifiers |= kShift;
        if (HIBYTE(scan) & 2) modifiers |= kCtrl;
        if (HIBYTE(scan) & 4) modifiers |= kAlt;
        PressKey(LOBYTE(scan), modifiers);
    }
}

// KEYEVENTF_UNICODE sends the character itself in wScan, whatever the keyboard layout. The pump
// afterwards adds 5 ms per character.
void TypeUnicode(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (const wchar_t c : text) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = c;
        in.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(in);
        in.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    SendAll(inputs);
    PumpMessages(static_cast<int>(text.size()) * 5);
}

HWND ShownPopupMenu() {
    HWND menu = nullptr;
    // Searches the top-level windows of the menu class and returns the first visible one.
    while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr) {
        if (IsWindowVisible(menu)) {
            return menu;
        }
    }
    return nullptr;
}

// Runs on its own thread because TrackPopupMenu blocks the calling thread in its modal loop. act
// is called with null when no menu showed before the timeout, and the caller must join the
// returned thread.
std::thread WhenPopupMenuShows(std::function<void(HWND menu_window)> act, int timeout_ms) {
    return std::thread([act = std::move(act), timeout_ms] {
        const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
        HWND menu = nullptr;
        while ((menu = ShownPopupMenu()) == nullptr && static_cast<LONG>(GetTickCount() - end) < 0) {
            Sleep(10);
        }
        if (menu != nullptr) {
            Sleep(50);  // let the menu finish showing before input reaches it
        }
        act(menu);
    });
}

bool ClickMenuItem(HMENU menu, UINT position, int timeout_ms) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
    RECT item{};
    // Without a window handle the item's rectangle is empty until the popup is on the screen, so
    // this loop also waits for the menu to show.
    while (!GetMenuItemRect(nullptr, menu, position, &item) || IsRectEmpty(&item)) {
        if (static_cast<LONG>(GetTickCount() - end) >= 0) {
            return false;
        }
        Sleep(10);
    }
    Sleep(50);
    const POINT centre = CentreOf(item);
    // The move, the press and the release each carry the position: Wine
    // may place a button event without one where the pointer was before.
    INPUT move = AbsoluteMouseInput(centre, 0);
    SendInput(1, &move, sizeof move);
    Sleep(20);
    std::vector<INPUT> inputs{AbsoluteMouseInput(centre, MOUSEEVENTF_LEFTDOWN),
                              AbsoluteMouseInput(centre, MOUSEEVENTF_LEFTUP)};
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // True once the input has been sent, not once the item has been chosen.
    return true;
}

std::string TextOf(HWND hwnd) {
    const auto length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    // One more character than the length, for the terminator that WM_GETTEXT writes. The string is
    // then cut to the number of characters copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return platform::Narrow(text);
}

namespace {

// What the box timer looks for and what it read.
struct BoxReading {
    const wchar_t* title = nullptr;
    std::string text;
    bool seen = false;
};
// Shared between TextOfBoxShownBy, which resets it, and the timer callback, which fills it.
BoxReading g_box_reading;

// Runs as a thread timer, which is dispatched by the modal loop of the box while the action is
// still blocked in it. The seen flag makes it read and close only one box.
void CALLBACK ReadAndCloseBox(HWND, UINT, UINT_PTR, DWORD) {
    if (g_box_reading.seen) {
        return;
    }
    if (const HWND box = FindWindowW(L"#32770", g_box_reading.title)) {
        g_box_reading.seen = true;
        g_box_reading.text = TextOf(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

}  // namespace

std::string TextOfBoxShownBy(const wchar_t* title, const std::function<void()>& action) {
    g_box_reading = BoxReading{title, {}, false};
    // A thread timer with no window fires every 100 ms, but only while this thread pumps messages.
    // The action should therefore show a modal box. When no box with the given title appears, the
    // result is empty.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, &ReadAndCloseBox);
    action();
    KillTimer(nullptr, timer);
    return g_box_reading.text;
}

std::vector<std::uint32_t> CapturePixels(HWND hwnd, const RECT& client_rect) {
    const int width = client_rect.right - client_rect.left;
    const int height = client_rect.bottom - client_rect.top;
    if (width <= 0 || height <= 0) {
        return {};
    }
    const HDC window_dc = GetDC(hwnd);
    const HDC memory = CreateCompatibleDC(window_dc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows top-down, so pixel (x, y) sits at index y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, window_dc, client_rect.left, client_rect.top, SRCCOPY);
    // Flushes pending GDI drawing so the copied bits are complete before they are read.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> result(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < result.size(); ++i) {
        // Only the colour bytes 0x00RRGGBB are kept, and the unused top byte is dropped.
        result[i] = pixels[i] & 0xFFFFFFu;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(hwnd, window_dc);
    return result;
}

int CountPixels(HWND hwnd, const RECT& client_rect, COLORREF colour) {
    // COLORREF stores 0x00BBGGRR while the pixels are 0x00RRGGBB, so the channels are swapped
    // around. For example, RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000.
    const std::uint32_t wanted = (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
                                 (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
    int count = 0;
    for (const std::uint32_t pixel : CapturePixels(hwnd, client_rect)) {
        if (pixel == wanted) {
            ++count;
        }
    }
    return count;
}

// Measures through the screen's DC. The result is tmHeight, which is ascent plus descent without
// external leading.
int RowHeightOf(HFONT font) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight;
}

}  // namespace orv::test
