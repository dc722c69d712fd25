/*
 * Draws a month calendar itself and turns the mouse, keys, wheel and typed characters into calls
 * on a calendar model that holds the date and decides what changes. Each model call returns an
 * outcome, which Apply turns into a redraw, one OnChange per change, and OnClick. Every part is
 * located from the client rectangle through PartRect, using sizes scaled in TakeDpiSizes. The
 * first weekday is pushed into the model before any layout is read. Day looks, when set, give each
 * day's colour, mark and tooltip. Tooltip tools are rebuilt during painting, but only after the
 * pointer has first come over the calendar.
 */
#include "ui/month_calendar.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "dateengine/clock.h"
#include "dateengine/locale_settings.h"
#include "platform/system_library.h"
#include "platform/text.h"
#include "ui/common_controls.h"
#include "ui/control_paint.h"
#include "ui/dark_menu.h"
#include "ui/font_cache.h"

namespace orv::ui {
namespace {

// Sizes at 96 DPI.
constexpr int kBevel = 1;
// The title, grid and today button sit inside the client edge by the bevel plus this border,
// scaled together in TakeDpiSizes.
constexpr int kBorder = 3;
constexpr int kTitleHeight = 20;
constexpr int kStripHeight = 3;
constexpr int kTodayHeight = 18;
constexpr int kNavButtonMargin = 6;  // beside a navigation button's label
// The year and month menu opens this far above the press, in pixels at 96 DPI, but never above the
// top of the monitor.
constexpr int kMenuLift = 120;
constexpr int kMarkSize = 5;  // the side of a day's mark
// The common controls library's word for "today".
constexpr UINT kTodayStringId = 4163;

// Returns empty where the library or the string cannot be had. The static lambda runs once per
// process, on the first call.
std::string PlatformTodayWord() {
    // Read once: the copy loaded by then, else the system's file as data
    // (no code of it runs, nothing is registered).
    static const std::string word = [] {
        const platform::SystemLibraryData comctl(L"comctl32.dll");
        if (comctl.Module() == nullptr) {
            return std::string();
        }
        wchar_t buffer[128] = {};
        // LoadStringW returns the count of characters copied, cut to fit the buffer, or 0 when the
        // string is missing.
        const int n = LoadStringW(comctl.Module(), kTodayStringId, buffer, static_cast<int>(std::size(buffer)));
        return n > 0 ? platform::Narrow(std::wstring_view(buffer, static_cast<std::size_t>(n))) : std::string();
    }();
    return word;
}

// Uses the DC's own brush with its colour set for this call, so no brush is made or deleted.
void Fill(HDC dc, const RECT& r, COLORREF colour) {
    SetDCBrushColor(dc, colour);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void FrameLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    SetDCPenColor(dc, colour);
    const HGDIOBJ old = SelectObject(dc, GetStockObject(DC_PEN));
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
}

// Fills with the DC brush and outlines with the DC pen, then puts back the objects that were
// selected, leaving the DC as it came.
void RoundFill(HDC dc, const RECT& r, COLORREF fill, COLORREF edge, int radius) {
    SetDCBrushColor(dc, fill);
    SetDCPenColor(dc, edge);
    const HGDIOBJ old_brush = SelectObject(dc, GetStockObject(DC_BRUSH));
    const HGDIOBJ old_pen = SelectObject(dc, GetStockObject(DC_PEN));
    RoundRect(dc, r.left, r.top, r.right, r.bottom, radius, radius);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
}

// One line, centred vertically in r, ending in an ellipsis where it overflows. The font is
// selected only for this draw.
void Text(HDC dc, const std::string& text, RECT r, COLORREF colour, HFONT font, UINT align = DT_CENTER) {
    const std::wstring wide = platform::Widen(text);
    SetTextColor(dc, colour);
    const HGDIOBJ old = SelectObject(dc, font);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r,
              align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
}

RECT Inflated(RECT r, int dx, int dy) {
    InflateRect(&r, dx, dy);
    return r;
}

bool Contains(const RECT& r, POINT p) { return PtInRect(&r, p) != FALSE; }

// Entries 0 and 3 are the year buttons and entries 1 and 2 the month buttons. TakeDpiSizes and
// PaintTitle both rely on this order.
constexpr const char* kNavLabels[] = {"<<", "<", ">", ">>"};

// The width of a text in the given font.
int LabelWidth(HDC dc, HFONT font, const std::string& text) {
    const HGDIOBJ old = SelectObject(dc, font);
    const std::wstring wide = platform::Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    return size.cx;
}

// The width of the wider of two labels in the given font.
int LabelWidth(HFONT font, const char* a, const char* b) {
    // Measured in a MeasuringDc rather than the calendar's own DC, because the constructor takes
    // the sizes before its window exists.
    const MeasuringDc measuring(font);
    return std::max(LabelWidth(measuring.Get(), font, a), LabelWidth(measuring.Get(), font, b));
}

}  // namespace

// The model starts at the clock's date. The sizes come from the parent's DPI because this window
// is not made until CreateOf below.
TsMonthCalendar::TsMonthCalendar(const Args& args) : args_(args), model_(ClockDate()) {
    TakeDpiSizes(WindowDpi(args.parent));
    today_caption_ = orv::TodayCaption(PlatformTodayWord());

    WindowClassArgs cls;
    cls.name = kClassName;
    // Double clicks then arrive as the DBLCLK messages, which HandleMessage treats like the
    // matching presses.
    cls.style = CS_DBLCLKS;
    RegisterClassOnce(cls);

    CreateOf(kClassName, ChildArgs(args, WS_VISIBLE | WS_CLIPSIBLINGS | (args.tab_stop ? WS_TABSTOP : 0)));
}

void TsMonthCalendar::TakeDpiSizes(int dpi) {
    metrics_.inset = Scale(kBevel + kBorder, dpi);
    metrics_.title_height = Scale(kTitleHeight, dpi);
    metrics_.strip = Scale(kStripHeight, dpi);
    metrics_.today_height = Scale(kTodayHeight, dpi);
    font_ = ControlFont(dpi);
    bold_font_ = ControlFont(dpi, true);
    // Each button is as wide as its label and a margin: the fonts do not
    // grow in step with the DPI (hinting, substitutes), and what the month
    // buttons leave is room for the month's name.
    const int margin = Scale(kNavButtonMargin, dpi);
    // For example, if "<<" measures 14 pixels and ">>" 15 pixels in bold at 96 DPI, each year
    // button is 15 + 6 = 21 pixels wide.
    metrics_.year_button_width = LabelWidth(bold_font_, kNavLabels[0], kNavLabels[3]) + margin;
    metrics_.month_button_width = LabelWidth(bold_font_, kNavLabels[1], kNavLabels[2]) + margin;
}

void TsMonthCalendar::DpiChanged() {
    TakeDpiSizes(Dpi());
    Invalidate();
}

TsMonthCalendar::~TsMonthCalendar() {
    if (tooltip_ != nullptr) {
        DestroyWindow(tooltip_);
    }
    if (year_menu_ != nullptr) {
        DestroyMenu(year_menu_);
    }
}

TDateTime TsMonthCalendar::CalendarDate() const {
    return model_.Date();
}

void TsMonthCalendar::SetCalendarDate(TDateTime date) {
    // Only a date that differs from the current one is applied, so setting the same date again
    // raises nothing.
    if (model_.SetDate(date)) {
        Apply({false, 1});
    }
}

void TsMonthCalendar::FocusGrid() {
    SetFocus(Handle());
}

bool TsMonthCalendar::GridHasFocus() const {
    return Handle() != nullptr && GetFocus() == Handle();
}

// A start_of_week from 0 to 6 in the arguments wins. Otherwise the user's locale setting is read
// as a single digit. If both fail, 0 is used.
int TsMonthCalendar::FirstWeekday() const {
    if (args_.start_of_week >= 0 && args_.start_of_week <= 6) {
        return args_.start_of_week;
    }
    wchar_t buffer[4] = {};
    // GetLocaleInfoW counts the terminating null, so a result above 1 means at least one character
    // was read.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, buffer, 4) > 1) {
        const int weekday = buffer[0] - L'0';
        if (weekday >= 0 && weekday <= 6) {
            return weekday;
        }
    }
    return 0;
}

// Called before every layout read and every model step that depends on columns, so the grid
// follows a change in the locale's week start without being told of it.
void TsMonthCalendar::SyncFirstWeekday() const {
    model_.SetFirstWeekday(FirstWeekday());
}

MonthLayout TsMonthCalendar::Layout() const {
    SyncFirstWeekday();
    return model_.Layout();
}

GridCell TsMonthCalendar::SelectedCell() const {
    SyncFirstWeekday();
    return model_.SelectedCell();
}

RECT TsMonthCalendar::ClientRect() const {
    RECT r{};
    GetClientRect(Handle(), &r);
    return r;
}

// Nothing is cached; each call works from the current client rectangle. For example, a 200 by 180
// client at 96 DPI has an inner rectangle of 4,4 to 196,176. That gives a title of 4..24 in y, a
// today button of 158..176, and a grid from 27 (title plus strip) to 158.
RECT TsMonthCalendar::PartRect(Part part) const {
    const RECT client = ClientRect();
    const RECT inner = Inflated(client, -metrics_.inset, -metrics_.inset);
    const RECT title{inner.left, inner.top, inner.right, inner.top + metrics_.title_height};
    const int yw = metrics_.year_button_width;
    const int mw = metrics_.month_button_width;
    RECT today{inner.left, inner.bottom - metrics_.today_height, inner.right, inner.bottom};
    // With no today button, this is a zero-height rectangle at the inner bottom. The grid reaches
    // down to it, and no point can fall inside it.
    if (!args_.show_today_btn) {
        today = {inner.left, inner.bottom, inner.right, inner.bottom};
    }
    switch (part) {
    case Part::Frame:
        return client;
    case Part::Title:
        return title;
    case Part::PrevYear:
        return {title.left, title.top, title.left + yw, title.bottom};
    case Part::PrevMonth:
        return {title.left + yw, title.top, title.left + yw + mw, title.bottom};
    case Part::NextMonth:
        // The next buttons mirror the previous ones from the right edge. The caption lies between
        // the PrevMonth right edge and the NextMonth left edge.
        return {title.right - yw - mw, title.top, title.right - yw, title.bottom};
    case Part::NextYear:
        return {title.right - yw, title.top, title.right, title.bottom};
    case Part::Grid:
        return {inner.left, title.bottom + metrics_.strip, inner.right, today.top};
    case Part::TodayButton:
        return today;
    case Part::None:
        break;
    }
    return {};
}

RECT TsMonthCalendar::CellRect(GridCell cell) const {
    const RECT grid = PartRect(Part::Grid);
    // Row 0 is the weekday header and the week rows follow. Integer division leaves the remainder
    // pixels at the right and bottom of the grid outside every cell.
    const int w = (grid.right - grid.left) / kCalendarColumns;
    const int h = (grid.bottom - grid.top) / (kCalendarWeekRows + 1);
    const int left = grid.left + cell.col * w;
    const int top = grid.top + cell.row * h;
    return {left, top, left + w, top + h};
}

GridCell TsMonthCalendar::CellAt(POINT client) const {
    const RECT grid = PartRect(Part::Grid);
    const int w = (grid.right - grid.left) / kCalendarColumns;
    const int h = (grid.bottom - grid.top) / (kCalendarWeekRows + 1);
    // Outside the grid, or when the grid is too small for a cell, no cell is hit. A point in the
    // leftover strip past the last whole cell gets -1 for that coordinate.
    if (!Contains(grid, client) || w <= 0 || h <= 0) {
        return {-1, -1};
    }
    const int col = (client.x - grid.left) / w;
    const int row = (client.y - grid.top) / h;
    return {row <= kCalendarWeekRows ? row : -1, col < kCalendarColumns ? col : -1};
}

TsMonthCalendar::Part TsMonthCalendar::PartAt(POINT client) const {
    if (!Contains(ClientRect(), client)) {
        return Part::None;
    }
    // The buttons lie inside the Title rectangle, so they are tested before it. Points in the
    // inset or in the strip belong to no part and count as Frame.
    for (const Part part : {Part::PrevYear, Part::PrevMonth, Part::NextMonth, Part::NextYear, Part::Title,
                            Part::Grid, Part::TodayButton}) {
        if (Contains(PartRect(part), client)) {
            return part;
        }
    }
    return Part::Frame;
}

// Handlers run after the model has already changed. OnChange is raised once for each counted
// change, and OnClick after all of them.
void TsMonthCalendar::Apply(const CalendarOutcome& outcome) {
    if (outcome.changed()) {
        Invalidate();
        for (int i = 0; i < outcome.changes; ++i) {
            if (OnChange) OnChange();
        }
    }
    if (outcome.click && OnClick) {
        OnClick();
    }
}

// ------------------------------------------------------------------ mouse

void TsMonthCalendar::OnButtonDown(POINT client) {
    const Part part = PartAt(client);
    // Only a press on the grid takes the keyboard focus; the buttons leave it where it is.
    if (part == Part::Grid) {
        SetFocus(Handle());
    }
    // The capture brings the release here even when the pointer has left the window. While the
    // pressed part is also hot, it is drawn in the accent colour.
    pressed_ = part;
    SetCapture(Handle());
    Invalidate();
}

void TsMonthCalendar::OnButtonUp(POINT client) {
    // Copied and cleared before ReleaseCapture. The WM_CAPTURECHANGED that ReleaseCapture sends
    // would otherwise clear pressed_ before the switch below reads it.
    const Part pressed = pressed_;
    pressed_ = Part::None;
    if (GetCapture() == Handle()) {
        ReleaseCapture();
    }
    Invalidate();
    const Part released = PartAt(client);
    SyncFirstWeekday();
    switch (pressed) {
    case Part::Grid: {
        // In the grid, the release acts on the cell under the pointer, wherever in the grid the
        // press was. Whether that cell holds a day is read before Apply, which may move the model
        // to another month.
        const GridCell cell = CellAt(client);
        const bool on_day = Layout().DayAt(cell) != 0;
        Apply(model_.ReleaseOnCell(cell));
        if (on_day && OnDayClick) OnDayClick();
        break;
    }
    case Part::Frame:
        // Each button acts only when the release lands on the part that was pressed, so dragging
        // off a button cancels it.
        if (released == Part::Frame) Apply(model_.ClickFrame());
        break;
    case Part::PrevYear:
        if (released == pressed) Apply(model_.PreviousYear());
        break;
    case Part::PrevMonth:
        if (released == pressed) Apply(model_.PreviousMonth());
        break;
    case Part::NextMonth:
        if (released == pressed) Apply(model_.NextMonth());
        break;
    case Part::NextYear:
        if (released == pressed) Apply(model_.NextYear());
        break;
    case Part::TodayButton:
        if (released == pressed) {
            Apply(model_.Today());
            if (OnTodayClick) OnTodayClick();
        }
        break;
    default:
        break;
    }
}

void TsMonthCalendar::OpenYearMonthMenu(POINT screen) {
    // The popup is built on the first opening from the model's years and marks, then kept and
    // reused until the calendar is destroyed.
    const orv::YearMonthMenu& menu = model_.OpenYearMonthMenu();
    if (year_menu_ == nullptr) {
        year_menu_ = CreatePopupMenu();
        for (int i = 0; i < orv::YearMonthMenu::kYears; ++i) {
            const int year = menu.YearAt(i);
            const bool marked_year = year == menu.marked_year;
            const HMENU months = CreatePopupMenu();
            for (int m = 1; m <= 12; ++m) {
                const std::wstring name = platform::Widen(LocaleDateSettings.MonthFullNames[static_cast<std::size_t>(m - 1)]);
                const bool marked = marked_year && m == menu.marked_month;
                AppendMenuW(months, MF_STRING | (marked ? MF_CHECKED : 0), YearMonthCommand(i, m), name.c_str());
            }
            if (marked_year) {
                // By position: the marked month, and below the marked year, are shown as default
                // items.
                SetMenuDefaultItem(months, static_cast<UINT>(menu.marked_month - 1), TRUE);
            }
            const std::wstring label = std::to_wstring(year);
            AppendMenuW(year_menu_, MF_POPUP | (marked_year ? MF_CHECKED : 0), reinterpret_cast<UINT_PTR>(months),
                        label.c_str());
            if (marked_year) {
                SetMenuDefaultItem(year_menu_, static_cast<UINT>(i), TRUE);
            }
        }
        MakeMenuDark(year_menu_);
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(screen, MONITOR_DEFAULTTONEAREST), &monitor);
    const int y = std::max<int>(screen.y - Scale(kMenuLift, Dpi()), monitor.rcMonitor.top);
    // TPM_RETURNCMD returns the choice instead of posting WM_COMMAND; 0 means the menu was
    // dismissed.
    const UINT command = static_cast<UINT>(TrackPopupMenu(
        year_menu_, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, screen.x, y, 0,
        Handle(), nullptr));
    if (command == 0) {
        return;
    }
    // This decoding assumes command = year index × 12 + month. For example, command 27 gives index
    // 26 / 12 = 2 and month 26 % 12 + 1 = 3.
    const int index = static_cast<int>((command - 1) / 12);
    const int month = static_cast<int>((command - 1) % 12) + 1;
    Apply(model_.ChooseYearMonth(menu.YearAt(index), month));
}

void TsMonthCalendar::OpenContextPopup(POINT screen) {
    // A handler can set handled to keep the menu from the arguments from opening. That menu's
    // commands go to popup_owner, else to the parent, else to the calendar itself.
    bool handled = false;
    if (OnContextPopup) {
        OnContextPopup(screen, handled);
    }
    if (handled || args_.popup_menu == nullptr) {
        return;
    }
    const HWND owner = args_.popup_owner != nullptr ? args_.popup_owner : GetParent(Handle());
    TrackPopupMenu(args_.popup_menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                   owner != nullptr ? owner : Handle(), nullptr);
}

bool TsMonthCalendar::HasHotLook(Part part) {
    return part == Part::PrevYear || part == Part::PrevMonth || part == Part::NextMonth || part == Part::NextYear ||
           part == Part::TodayButton;
}

void TsMonthCalendar::SetHot(Part part) {
    // Only the navigation buttons and the today button look different under
    // the pointer, so only over them is the pointer's leaving worth hearing
    // of. The system's watch is not free: Wine checks the pointer at every
    // hover time-out for as long as it stays within the window, moving or
    // not, hidden or not.
    Part shown = HasHotLook(part) ? part : Part::None;
    // The watch is taken or cancelled before the check below, so its outcome decides what is lit.
    WatchLeave(shown != Part::None);
    // No watch taken: the pointer had left the window again by the time its
    // move came (Wine then starts none and says nothing). Nothing is lit; its
    // next move over the window lights the part.
    if (shown != Part::None && !LeaveWatched()) {
        shown = Part::None;
    }
    if (shown == hot_) {
        return;
    }
    hot_ = shown;
    Invalidate();
}

bool TsMonthCalendar::LeaveWatched() const {
    // TME_QUERY fills the structure with the tracking the system currently holds for this thread.
    TRACKMOUSEEVENT watch{sizeof watch, TME_QUERY, nullptr, 0};
    return TrackMouseEvent(&watch) != FALSE && watch.hwndTrack == Handle() && (watch.dwFlags & TME_LEAVE) != 0;
}

void TsMonthCalendar::WatchLeave(bool on) {
    // Asked of the system each time rather than remembered: a watch it did
    // not take, or ended for another window, leaves no stale word behind.
    if (LeaveWatched() == on) {
        return;
    }
    TRACKMOUSEEVENT track{sizeof track, on ? TME_LEAVE : TME_LEAVE | TME_CANCEL, Handle(), 0};
    TrackMouseEvent(&track);
}

// ------------------------------------------------------------------- keys

void TsMonthCalendar::OnKeyDown(WPARAM vk) {
    // GetKeyState sets the high bit, so the value is negative, while the key is down.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    CalendarKey key;
    switch (vk) {
    case VK_UP: key = CalendarKey::Up; break;
    case VK_DOWN: key = CalendarKey::Down; break;
    case VK_HOME: key = CalendarKey::Home; break;
    case VK_END: key = CalendarKey::End; break;
    case VK_LEFT: key = CalendarKey::Left; break;
    case VK_RIGHT: key = CalendarKey::Right; break;
    case VK_PRIOR: key = CalendarKey::PageUp; break;
    case VK_NEXT: key = CalendarKey::PageDown; break;
    case VK_SUBTRACT: key = CalendarKey::NumpadMinus; break;
    case VK_ADD: key = CalendarKey::NumpadPlus; break;
    // Other keys are not handled here. Typed characters arrive separately as WM_CHAR.
    default: return;
    }
    SyncFirstWeekday();
    Apply(model_.Press(key, shift, ctrl));
}

// ---------------------------------------------------------------- drawing

void TsMonthCalendar::PaintTitle(HDC dc, const MonthLayout& layout) {
    const RECT title = PartRect(Part::Title);
    Fill(dc, title, palette::kTitle);
    FrameLine(dc, title.left, title.bottom - 1, title.right, title.bottom - 1, palette::kFrameDark);
    RECT caption = title;
    caption.left = PartRect(Part::PrevMonth).right;
    caption.right = PartRect(Part::NextMonth).left;
    // A long month's name in a narrow calendar (September in English) takes
    // the regular weight rather than losing its year to an ellipsis.
    const bool bold_fits = LabelWidth(dc, bold_font_, layout.title) <= caption.right - caption.left;
    Text(dc, layout.title, caption, palette::kText, bold_fits ? bold_font_ : font_);

    static constexpr struct {
        Part part;
        const char* label;
    } kButtons[] = {{Part::PrevYear, kNavLabels[0]},
                    {Part::PrevMonth, kNavLabels[1]},
                    {Part::NextMonth, kNavLabels[2]},
                    {Part::NextYear, kNavLabels[3]}};
    for (const auto& button : kButtons) {
        const RECT r = PartRect(button.part);
        COLORREF text = palette::kTextDim;
        // The accent is used only while the press is held and the pointer is still on the button.
        // Dragging off shows the plain hot look or none, matching a release that would do nothing.
        if (pressed_ == button.part && hot_ == button.part) {
            RoundFill(dc, Inflated(r, -1, -2), palette::kAccent, palette::kAccent, Scale(6, Dpi()));
            text = palette::kWhite;
        } else if (hot_ == button.part) {
            RoundFill(dc, Inflated(r, -1, -2), palette::kWindow, palette::kFrameLight, Scale(6, Dpi()));
            text = palette::kWhite;
        }
        Text(dc, button.label, r, text, bold_font_);
    }
}

void TsMonthCalendar::PaintGrid(HDC dc, const MonthLayout& layout) {
    const RECT grid = PartRect(Part::Grid);
    Fill(dc, grid, palette::kWindowDark);
    const bool focused = GridHasFocus();
    const COLORREF weekend = args_.weekend_color;
    // weekends is a bit mask indexed by the weekday a column shows. For example, bits 0 and 6 set
    // mark the columns whose WeekdayOfColumn is 0 or 6.
    const auto is_weekend = [&](int col) { return (args_.weekends >> layout.WeekdayOfColumn(col)) & 1; };

    for (int col = 0; col < kCalendarColumns; ++col) {
        const RECT r = CellRect({0, col});
        Text(dc, layout.header[static_cast<std::size_t>(col)], r, is_weekend(col) ? weekend : palette::kTextDim,
             font_);
    }
    const RECT header = CellRect({0, 0});
    // The underline under the weekday header stops 3 scaled pixels short of the grid's left edge
    // and of the last column's right edge.
    FrameLine(dc, grid.left + Scale(3, Dpi()), header.bottom - 1, CellRect({0, 6}).right - Scale(3, Dpi()), header.bottom - 1,
              palette::kFrameLight);

    int today_day = 0;
    // The clock is read on each paint. Today is ringed only when the shown month is the current
    // one.
    const DateParts today = SplitDate(ClockDate());
    if (today.year == layout.year && today.month == layout.month) {
        today_day = today.day;
    }
    const int selected = model_.Day();
    const int radius = Scale(7, Dpi());
    for (int day = 1; day <= layout.days; ++day) {
        const GridCell cell = layout.CellOf(day);
        const RECT r = CellRect(cell);
        const RECT mark = Inflated(r, -1, -1);
        DayLook look;
        TDateTime date = 0;
        // Day looks, when set, decide the day-off colour, the mark and the tooltip. Without them,
        // or for a date that cannot be made, only the weekend mask decides.
        if (looks_ != nullptr && TryMakeDate(layout.year, layout.month, day, date)) {
            look = looks_->LookOf(date);
        } else {
            look.day_off = is_weekend(cell.col);
        }
        COLORREF colour = look.day_off ? weekend : palette::kSilver;
        HFONT font = font_;
        if (day == selected) {
            // When the selected day is today, it keeps the accent fill with today's tinted edge,
            // so both show.
            RoundFill(dc, mark, palette::kAccent, day == today_day ? palette::Tint(weekend, 110) : palette::kAccent,
                      radius);
            colour = palette::kWhite;
            font = bold_font_;
        } else if (day == today_day) {
            RoundFill(dc, mark, palette::Tint(weekend, 110), palette::Tint(weekend, 150), radius);
            colour = palette::kWhite;
            font = bold_font_;
        }
        Text(dc, std::to_string(day), r, colour, font);
        PaintMark(dc, r, look.mark);
        // The focus frame sits 3 pixels in and is drawn only while the grid has the keyboard
        // focus. WM_SETFOCUS and WM_KILLFOCUS invalidate so that it appears and goes.
        if (day == selected && focused) {
            const RECT frame = Inflated(r, -3, -3);
            SetDCBrushColor(dc, palette::kFocusFrame);
            FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        }
    }
}

void TsMonthCalendar::PaintMark(HDC dc, const RECT& cell, DayMark mark) {
    const int size = Scale(kMarkSize, Dpi());
    const int edge = Scale(2, Dpi());
    if (mark == DayMark::kShort) {
        // A corner cut off at the top right.
        const POINT corner[] = {{cell.right - edge - size, cell.top + edge},
                                {cell.right - edge, cell.top + edge},
                                {cell.right - edge, cell.top + edge + size}};
        SetDCBrushColor(dc, palette::kShortDayMark);
        SetDCPenColor(dc, palette::kShortDayMark);
        const HGDIOBJ old_brush = SelectObject(dc, GetStockObject(DC_BRUSH));
        const HGDIOBJ old_pen = SelectObject(dc, GetStockObject(DC_PEN));
        Polygon(dc, corner, 3);
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
    } else if (mark == DayMark::kDecree) {
        // A bar along the bottom left.
        const RECT bar{cell.left + edge, cell.bottom - edge - Scale(2, Dpi()), cell.left + edge + size + size / 2,
                       cell.bottom - edge};
        Fill(dc, bar, palette::kDecreeDayMark);
    }
}

void TsMonthCalendar::SetDayLooks(const DayLooks* looks) {
    looks_ = looks;
    // The generation makes SyncTooltipTools rebuild the tools even when month and grid are
    // unchanged. The looks are only pointed to, so the caller keeps them alive while set.
    ++looks_generation_;
    Invalidate();
}

void TsMonthCalendar::SyncTooltipTools(const MonthLayout& layout) {
    // Until the pointer has come over the calendar, no tools are made, and so no tooltip window
    // either.
    if (!pointer_came_) {
        return;
    }
    const RECT grid = PartRect(Part::Grid);
    // Tools are rebuilt only when the month, week start, looks generation or grid rectangle differ
    // from those of the last build.
    const ToolsKey key{layout.year, layout.month, FirstWeekday(), looks_generation_, grid};
    if (key.year == tools_key_.year && key.month == tools_key_.month && key.first_weekday == tools_key_.first_weekday &&
        key.generation == tools_key_.generation && EqualRect(&key.grid, &tools_key_.grid)) {
        return;
    }
    tools_key_ = key;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Handle();
    if (tooltip_ != nullptr) {
        // Removes the ids 1 through the highest day added last time.
        for (int day = 1; day <= tool_count_; ++day) {
            tool.uId = static_cast<UINT_PTR>(day);
            SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    tool_count_ = 0;
    if (looks_ == nullptr) {
        return;
    }
    for (int day = 1; day <= layout.days; ++day) {
        TDateTime date = 0;
        if (!TryMakeDate(layout.year, layout.month, day, date)) {
            continue;
        }
        const std::string text = looks_->LookOf(date).tooltip;
        if (text.empty()) {
            continue;
        }
        // The tooltip window is made on demand, for the first day that has text, once the common
        // controls load.
        if (tooltip_ == nullptr && LoadCommonControls()) {
            // Shown by the system's tooltip: it times its showing and
            // watches the pointer only while the pointer is over a day of
            // this calendar that has a tooltip.
            tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
            SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(300, Dpi()));
        }
        std::wstring wide = platform::Widen(text);
        // Clicks and the pointer's place go through the tip to the day.
        tool.uFlags = TTF_TRANSPARENT;
        tool.uId = static_cast<UINT_PTR>(day);
        tool.rect = CellRect(layout.CellOf(day));
        tool.lpszText = wide.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        // Records the highest day with a tool, which the next rebuild uses to delete the old
        // tools.
        tool_count_ = day;
    }
}

void TsMonthCalendar::RelayToTooltip(UINT message, WPARAM wparam, LPARAM lparam) {
    if (!pointer_came_) {
        // The first pointer message builds the tools that Paint skipped until now.
        pointer_came_ = true;
        SyncFirstWeekday();
        SyncTooltipTools(Layout());
    }
    if (tooltip_ == nullptr || tool_count_ == 0) {
        return;
    }
    // TTM_RELAYEVENT reads pt in screen coordinates, which GetMessagePos gives for the message
    // being handled.
    const DWORD pos = GetMessagePos();
    MSG msg{Handle(), message, wparam, lparam, static_cast<DWORD>(GetMessageTime()),
            {GET_X_LPARAM(pos), GET_Y_LPARAM(pos)}};
    SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void TsMonthCalendar::PaintTodayButton(HDC dc) {
    if (!args_.show_today_btn) {
        return;
    }
    const RECT r = PartRect(Part::TodayButton);
    COLORREF fill = palette::kTitle;
    if (pressed_ == Part::TodayButton && hot_ == Part::TodayButton) {
        fill = palette::kAccent;
    } else if (hot_ == Part::TodayButton) {
        fill = palette::kWindow;
    }
    Fill(dc, r, fill);
    FrameLine(dc, r.left, r.top, r.right, r.top, palette::kFrameDark);
    Text(dc, today_caption_, r, hot_ == Part::TodayButton ? palette::kWhite : palette::kText, bold_font_);
}

void TsMonthCalendar::Paint(HDC dc, const RECT& client) {
    // Text is drawn straight onto the fills beneath it.
    SetBkMode(dc, TRANSPARENT);
    Fill(dc, client, palette::kWindow);
    // Raised bevel, then the border in the panel's colour.
    FrameLine(dc, client.left, client.bottom - 1, client.left, client.top, palette::kFrameLight);
    FrameLine(dc, client.left, client.top, client.right - 1, client.top, palette::kFrameLight);
    FrameLine(dc, client.right - 1, client.top, client.right - 1, client.bottom - 1, palette::kFrameDark);
    FrameLine(dc, client.right - 1, client.bottom - 1, client.left, client.bottom - 1, palette::kFrameDark);
    // The layout is computed once per paint and shared by the parts and the tooltip sync.
    const MonthLayout layout = Layout();
    PaintTitle(dc, layout);
    PaintGrid(dc, layout);
    PaintTodayButton(dc);
    SyncTooltipTools(layout);
}

// --------------------------------------------------------------- messages

UINT TsMonthCalendar::DayCentreMessage() {
    // The same name gives the same message number in every process. Other windows send it with a
    // day number in wparam.
    static const UINT message = RegisterWindowMessageW(L"TsMonthCalendar.DayCentre");
    return message;
}

LRESULT TsMonthCalendar::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
        message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_MBUTTONDOWN || message == WM_MBUTTONUP) {
        RelayToTooltip(message, wparam, lparam);
    }
    // RegisterWindowMessageW gives 0 on failure, and 0 must not be taken for WM_NULL.
    if (message == DayCentreMessage() && message != 0) {
        SyncFirstWeekday();
        const MonthLayout layout = Layout();
        // Returns -1 for a day outside the month. Otherwise it returns the day cell's centre in
        // client coordinates, x in the low word and y in the high word.
        if (wparam < 1 || wparam > static_cast<WPARAM>(layout.days)) {
            return -1;
        }
        const RECT r = CellRect(layout.CellOf(static_cast<int>(wparam)));
        return MAKELRESULT((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    switch (message) {
    case WM_ERASEBKGND:
        // Nothing is erased here; the buffered WM_PAINT fills the whole client area.
        return 1;
    case WM_PAINT: {
        paint::BufferedPaint p(Handle());
        Paint(p.Dc(), p.Client());
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // A focus change redraws the focus frame; a settings change may bring a new week start.
    case WM_SETTINGCHANGE:
        Invalidate();
        return DefaultHandling(message, wparam, lparam);
    case WM_GETDLGCODE:
        // Arrow keys and characters are kept from the dialog manager so they reach WM_KEYDOWN and
        // WM_CHAR, while Tab still moves on.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETCURSOR:
        if (LOWORD(lparam) == HTCLIENT) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(Handle(), &p);
            const Part part = PartAt(p);
            const bool hand = part == Part::PrevYear || part == Part::PrevMonth || part == Part::NextMonth ||
                              part == Part::NextYear;
            SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
            return TRUE;
        }
        return DefaultHandling(message, wparam, lparam);
    case WM_MOUSEMOVE:
        // Also when the pointer has not moved: the system sends one to the
        // window that appears under it.
        SetHot(PartAt(at));
        return 0;
    case WM_MOUSELEAVE:
        SetHot(Part::None);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A press on the title opens the menu at once, with no press tracked.
        if (PartAt(at) == Part::Title) {
            POINT screen = at;
            ClientToScreen(Handle(), &screen);
            SyncFirstWeekday();
            OpenYearMonthMenu(screen);
            return 0;
        }
        OnButtonDown(at);
        return 0;
    case WM_LBUTTONUP:
        if (pressed_ != Part::None) {
            OnButtonUp(at);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // lparam is the window that gains the capture. Losing the capture to any other window
        // drops the press and its lit look.
        if (reinterpret_cast<HWND>(lparam) != Handle() && pressed_ != Part::None) {
            pressed_ = Part::None;
            Invalidate();
        }
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        if (PartAt(at) == Part::Title) {
            POINT screen = at;
            ClientToScreen(Handle(), &screen);
            // Cleared so that the right button's release does not also open the context menu.
            right_pressed_ = false;
            OpenYearMonthMenu(screen);
            return 0;
        }
        if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) {
            right_pressed_ = true;
        }
        return 0;
    case WM_RBUTTONUP:
        // The context menu opens on release, and only after a right press outside the title.
        if (right_pressed_) {
            right_pressed_ = false;
            POINT screen = at;
            ClientToScreen(Handle(), &screen);
            OpenContextPopup(screen);
        }
        return 0;
    case WM_CONTEXTMENU:
        // lparam -1 marks a context menu from the keyboard.
        if (lparam == -1) {  // from the keyboard: at the selected day
            const RECT r = CellRect(SelectedCell());
            POINT screen{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ClientToScreen(Handle(), &screen);
            OpenContextPopup(screen);
        }
        return 0;
    case WM_MOUSEWHEEL: {
        // Partial turns add up across messages: two messages of 60 make one step of 120, remainder
        // 0. A delta of -200 gives one step back and a remainder of -80.
        wheel_remainder_ += GET_WHEEL_DELTA_WPARAM(wparam);
        const int steps = wheel_remainder_ / WHEEL_DELTA;
        wheel_remainder_ -= steps * WHEEL_DELTA;
        // Each notch is a move of its own, with its own click: a message
        // may carry several.
        const HWND self = Handle();
        const int step = steps < 0 ? -1 : 1;
        // IsWindow stops the loop if a handler raised by Apply destroys the calendar.
        for (int i = 0; i != steps && IsWindow(self); i += step) {
            SyncFirstWeekday();
            Apply(model_.Wheel(step));
        }
        return 0;
    }
    case WM_KEYDOWN:
        // OnKey sees each key first; returning true takes the key from the calendar.
        if (OnKey && OnKey(wparam)) {
            return 0;
        }
        OnKeyDown(wparam);
        return 0;
    case WM_CHAR:
        Apply(model_.Type(static_cast<char32_t>(wparam)));
        return 0;
    default:
        return DefaultHandling(message, wparam, lparam);
    }
}

}  // namespace orv::ui
