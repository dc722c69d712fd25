#include "ui/popup_calendar.h"

#include "ui/window.h"

namespace orv::ui {
namespace {

constexpr wchar_t kClassName[] = L"TsPopupCalendar";
constexpr UINT kAcceptMessage = WM_APP + 0x51;   // Enter, a day, the today button
constexpr UINT kCancelMessage = WM_APP + 0x52;   // Esc
constexpr UINT kLostMessage = WM_APP + 0x53;     // activation lost

}  // namespace

TsPopupCalendar::TsPopupCalendar(const Args& args) : args_(args) {
    RegisterClassOnce({.name = kClassName, .style = CS_DROPSHADOW});
    const int height96 = args.show_today_btn ? 160 : 144;
    // Laid out at the DPI of the field's window.
    const int dpi = WindowDpi(args.field);
    const SIZE size{Scale(args.width, dpi), Scale(height96, dpi)};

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
    SetWindowDpi(Handle(), dpi);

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
    // A day clicked, the today button, Enter and Esc end the drop-down; the
    // calendar's other actions (keys, wheel, the title) keep it open. The
    // end is posted so that the calendar finishes its own handling first.
    const auto post = [this](UINT message) {
        if (!done_) PostMessageW(Handle(), message, 0, 0);
    };
    calendar_->OnDayClick = [post] { post(kAcceptMessage); };
    calendar_->OnTodayClick = [post] { post(kAcceptMessage); };
    calendar_->OnKey = [post](WPARAM vk) {
        if (vk == VK_RETURN || vk == VK_ESCAPE) {
            post(vk == VK_RETURN ? kAcceptMessage : kCancelMessage);
            return true;
        }
        return false;
    };

    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    SetActiveWindow(Handle());
    calendar_->FocusGrid();
}

TsPopupCalendar::~TsPopupCalendar() {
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
            // lparam: the window being activated. None of this thread's
            // means the user switched to another program: the form the
            // drop-down belongs to stays the active form, so coming back
            // is no activation of it.
            const HWND next = reinterpret_cast<HWND>(lparam);
            if (next == nullptr || GetWindowThreadProcessId(next, nullptr) != GetCurrentThreadId()) {
                HandBackActiveForm(GetWindow(Handle(), GW_OWNER));
            }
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
