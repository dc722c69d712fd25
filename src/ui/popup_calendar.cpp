#include "ui/popup_calendar.h"

#include "ui/window.h"

namespace orv::ui {
namespace {

constexpr wchar_t kClassName[] = L"TsPopupCalendar";
constexpr UINT kAcceptMessage = WM_APP + 0x51;   // Enter, a day, the today button
constexpr UINT kCancelMessage = WM_APP + 0x52;   // Esc
constexpr UINT kLostMessage = WM_APP + 0x53;     // activation lost

// The calendar's parts, in pixels at 96 DPI.
constexpr int kFrame = 4;        // bevel 1 and border 3
constexpr int kTitle = 20 + 3;   // title bar and the strip below it
constexpr int kTodayButton = 18;

// The one open drop-down; its hooks look at the keys and clicks meant for it.
TsPopupCalendar* g_open = nullptr;

}  // namespace

TsPopupCalendar::TsPopupCalendar(const Args& args) : args_(args) {
    RegisterClassOnce({.name = kClassName, .style = CS_DROPSHADOW});
    const int height96 = args.show_today_btn ? 160 : 144;
    const SIZE size{Scale(args.width), Scale(height96)};

    RECT field{};
    GetWindowRect(args.field, &field);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT work{};
    if (GetMonitorInfoW(MonitorFromRect(&field, MONITOR_DEFAULTTONEAREST), &monitor)) {
        work = monitor.rcWork;
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    }
    const POINT at = PlaceBelow(field, size, work);

    WindowArgs w;
    w.style = WS_POPUP | WS_CLIPCHILDREN;
    w.ex_style = WS_EX_TOOLWINDOW;
    w.x = at.x;
    w.y = at.y;
    w.width = size.cx;
    w.height = size.cy;
    w.parent = GetAncestor(args.field, GA_ROOT);
    CreateOf(kClassName, w);

    TsMonthCalendar::Args c;
    c.parent = Handle();
    c.id = 1;
    c.x = 0;
    c.y = 0;
    c.width = args.width;
    c.height = height96;
    c.show_today_btn = args.show_today_btn;
    c.weekends = args.weekends;
    c.weekend_color = args.weekend_color;
    c.start_of_week = args.start_of_week;
    calendar_ = std::make_unique<TsMonthCalendar>(c);
    calendar_->SetCalendarDate(args.date);
    calendar_->OnClick = [this] { CalendarClicked(); };
    calendar_->OnChange = [this] { CalendarChanged(); };

    g_open = this;
    keyboard_hook_ = SetWindowsHookExW(WH_KEYBOARD, &TsPopupCalendar::KeyboardHook, nullptr, GetCurrentThreadId());
    mouse_hook_ = SetWindowsHookExW(WH_MOUSE, &TsPopupCalendar::MouseHook, nullptr, GetCurrentThreadId());

    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    SetActiveWindow(Handle());
    calendar_->FocusGrid();
}

TsPopupCalendar::~TsPopupCalendar() {
    if (keyboard_hook_ != nullptr) {
        UnhookWindowsHookEx(keyboard_hook_);
    }
    if (mouse_hook_ != nullptr) {
        UnhookWindowsHookEx(mouse_hook_);
    }
    if (g_open == this) {
        g_open = nullptr;
    }
    done_ = true;  // destroying the window deactivates it: nothing to report any more
    calendar_.reset();
}

POINT TsPopupCalendar::PlaceBelow(const RECT& field_rect, SIZE popup, const RECT& work_area) {
    POINT at{field_rect.right - popup.cx, field_rect.bottom};
    if (at.y + popup.cy > work_area.bottom) {
        at.y = field_rect.top - popup.cy;
    }
    if (at.x + popup.cx > work_area.right) {
        at.x = work_area.right - popup.cx;
    }
    if (at.x < work_area.left) {
        at.x = work_area.left;
    }
    return at;
}

RECT TsPopupCalendar::GridRect() const {
    RECT r{};
    GetClientRect(calendar_->Handle(), &r);
    InflateRect(&r, -Scale(kFrame), -Scale(kFrame));
    r.top += Scale(kTitle);
    if (args_.show_today_btn) {
        r.bottom -= Scale(kTodayButton);
    }
    r.top += (r.bottom - r.top) / 7;  // the header row holds no days
    return r;
}

RECT TsPopupCalendar::TodayButtonRect() const {
    RECT r{};
    if (!args_.show_today_btn) {
        return r;
    }
    GetClientRect(calendar_->Handle(), &r);
    InflateRect(&r, -Scale(kFrame), -Scale(kFrame));
    r.top = r.bottom - Scale(kTodayButton);
    return r;
}

// A click on a day: the calendar reports the release of the left button in
// its day cells. Its other reports (keys, wheel, frame clicks) leave the
// drop-down open.
void TsPopupCalendar::CalendarClicked() {
    if (done_ || last_mouse_message_ != WM_LBUTTONUP) {
        return;
    }
    POINT p = last_mouse_point_;
    ScreenToClient(calendar_->Handle(), &p);
    const RECT grid = GridRect();
    if (PtInRect(&grid, p)) {
        PostMessageW(Handle(), kAcceptMessage, 0, 0);
    }
}

// The today button changes the date without a click report.
void TsPopupCalendar::CalendarChanged() {
    if (done_ || (last_mouse_message_ != WM_LBUTTONUP && last_mouse_message_ != WM_LBUTTONDOWN)) {
        return;
    }
    POINT p = last_mouse_point_;
    ScreenToClient(calendar_->Handle(), &p);
    const RECT button = TodayButtonRect();
    if (PtInRect(&button, p)) {
        PostMessageW(Handle(), kAcceptMessage, 0, 0);
    }
}

LRESULT CALLBACK TsPopupCalendar::KeyboardHook(int code, WPARAM wparam, LPARAM lparam) {
    TsPopupCalendar* self = g_open;
    if (code == HC_ACTION && self != nullptr && !self->done_) {
        self->last_mouse_message_ = 0;
        const bool down = (lparam & (1u << 31)) == 0;
        const HWND focus = GetFocus();
        const bool ours = focus == self->Handle() || IsChild(self->Handle(), focus);
        if (ours && (wparam == VK_RETURN || wparam == VK_ESCAPE)) {
            if (down) {
                PostMessageW(self->Handle(), wparam == VK_RETURN ? kAcceptMessage : kCancelMessage, 0, 0);
            }
            return 1;  // the calendar never sees them
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK TsPopupCalendar::MouseHook(int code, WPARAM wparam, LPARAM lparam) {
    TsPopupCalendar* self = g_open;
    if (code == HC_ACTION && self != nullptr && !self->done_) {
        const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lparam);
        switch (wparam) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            self->last_mouse_message_ = wparam == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : static_cast<UINT>(wparam);
            self->last_mouse_point_ = info->pt;
            break;
        case WM_MOUSEWHEEL:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            self->last_mouse_message_ = 0;
            break;
        default:
            break;
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void TsPopupCalendar::Finish(bool accepted, bool refocus) {
    if (done_) {
        return;
    }
    done_ = true;
    const TDateTime date = calendar_->CalendarDate();
    const HWND self = Handle();
    if (OnDone) {
        OnDone(accepted, date, refocus);
    }
    if (IsWindow(self)) {
        ShowWindow(self, SW_HIDE);
    }
}

LRESULT TsPopupCalendar::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case kAcceptMessage:
        Finish(true, true);
        return 0;
    case kCancelMessage:
        Finish(false, true);
        return 0;
    case kLostMessage:
        Finish(false, false);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE && !done_) {
            PostMessageW(Handle(), kLostMessage, 0, 0);
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    default:
        break;
    }
    return DefaultHandling(message, wparam, lparam);
}

}  // namespace orv::ui
