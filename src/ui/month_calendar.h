// TsMonthCalendar: the month calendar control (window class "TsMonthCalendar").
//
// One window draws the frame, the title bar with its four navigation
// buttons, the day grid and the today button; the day grid holds the
// keyboard focus whenever the control has it. The date logic lives in
// MonthCalendarModel; this class turns mouse and keys into its operations
// and raises OnChange and OnClick as the model says.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "dateengine/datetime.h"
#include "dateengine/month_calendar_model.h"
#include "ui/control_args.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace orv::ui {

// Weekday bits for Weekends: bit 0 Monday ... bit 6 Sunday.
enum WeekdayBits : std::uint8_t {
    kMondayBit = 1 << 0,
    kSaturdayBit = 1 << 5,
    kSundayBit = 1 << 6,
};

// What a calendar shows of a day beyond its number: a day off in the weekend
// colour (else the ordinary one, whatever its column), a small mark, and a
// tooltip under the pointer. Without looks the weekend columns are the days
// off.
enum class DayMark : std::uint8_t { kNone, kShort, kDecree };
struct DayLook {
    bool day_off = false;
    DayMark mark = DayMark::kNone;
    std::string tooltip;  // empty: none
};
class DayLooks {
public:
    virtual ~DayLooks() = default;
    virtual DayLook LookOf(TDateTime day) const = 0;
};

class TsMonthCalendar final : public Window {
public:
    struct Args : ControlArgs {  // caption: the window text, not shown
        Args() {
            width = 200;
            height = 203;
            caption = " ";
        }
        bool show_today_btn = false;
        std::uint8_t weekends = kSundayBit;
        COLORREF weekend_color = palette::kRed;
        int start_of_week = -1;  // 0 Monday .. 6 Sunday; -1: the user's locale setting
        HMENU popup_menu = nullptr;  // opened on a right click; commands go to popup_owner
        HWND popup_owner = nullptr;
        int tab_stop = 1;
    };

    // The parts of the control, for hit testing.
    enum class Part { None, Frame, Title, PrevYear, PrevMonth, NextMonth, NextYear, Grid, TodayButton };

    static constexpr const wchar_t* kClassName = L"TsMonthCalendar";

    explicit TsMonthCalendar(const Args& args);
    ~TsMonthCalendar() override;

    TDateTime CalendarDate() const;
    // Moves the calendar; never raises OnClick; values outside the years 1 to
    // 9999 are ignored.
    void SetCalendarDate(TDateTime date);

    // Days drawn as looks says (not owned; it outlives the calendar), or by
    // the weekend columns (nullptr).
    void SetDayLooks(const DayLooks* looks);
    // The tooltip window of the days, nullptr before the first days with a
    // tooltip were shown.
    HWND TooltipHandle() const { return tooltip_; }

    // Gives the keyboard focus to the day grid.
    void FocusGrid();
    bool GridHasFocus() const;

    std::function<void()> OnClick;
    std::function<void()> OnChange;
    // Before the popup menu opens; setting handled keeps it closed.
    std::function<void(POINT screen, bool& handled)> OnContextPopup;
    // A left click released on a day (after OnClick), and a click on the
    // today button (after the date changed).
    std::function<void()> OnDayClick;
    std::function<void()> OnTodayClick;
    // A key pressed in the day grid, before the calendar handles it; true
    // when the handler took it.
    std::function<bool(WPARAM vk)> OnKey;

    // What the control shows, in client pixels; for the windows that place
    // things over it and for tests.
    RECT PartRect(Part part) const;  // Frame: the whole client area
    RECT CellRect(GridCell cell) const;
    Part PartAt(POINT client) const;
    // The cell under a point of the grid; row or column -1 outside it.
    GridCell CellAt(POINT client) const;
    MonthLayout Layout() const;  // the month shown, laid out as drawn now
    GridCell SelectedCell() const;
    int FirstWeekday() const;    // 0 Monday .. 6 Sunday, as used now
    const std::string& TodayCaption() const { return today_caption_; }
    // The part drawn lit under the pointer (a navigation button or the today
    // button), Part::None when none is.
    Part HotPart() const { return hot_; }
    // The year/month menu, nullptr until it was first opened.
    HMENU YearMonthMenu() const { return year_menu_; }
    // A message for tools outside the program: wparam a day of the month
    // shown; the answer is the centre of its cell in client pixels,
    // MAKELRESULT(x, y), or -1 when the month has no such day.
    static UINT DayCentreMessage();

    // Menu command ids of the year/month menu.
    static UINT YearMonthCommand(int year_index, int month) {
        return static_cast<UINT>(1 + year_index * 12 + (month - 1));
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void DpiChanged() override;

private:
    struct Metrics {
        int inset, title_height, strip, today_height, year_button_width, month_button_width;
    };

    // The sizes and fonts at dpi.
    void TakeDpiSizes(int dpi);
    void Apply(const CalendarOutcome& outcome);
    void SyncFirstWeekday() const;
    void Paint(HDC dc, const RECT& client);
    void PaintTitle(HDC dc, const MonthLayout& layout);
    void PaintGrid(HDC dc, const MonthLayout& layout);
    void PaintTodayButton(HDC dc);
    void PaintMark(HDC dc, const RECT& cell, DayMark mark);
    // One tooltip tool per day of the month shown that has a tooltip, made
    // anew when the month, the cells or the looks changed; nothing until the
    // pointer first comes over the calendar (the tooltip, and with it the
    // common controls, are made then).
    void SyncTooltipTools(const MonthLayout& layout);
    void RelayToTooltip(UINT message, WPARAM wparam, LPARAM lparam);
    void OpenYearMonthMenu(POINT screen);
    void OpenContextPopup(POINT screen);
    void OnButtonDown(POINT client);
    void OnButtonUp(POINT client);
    void OnKeyDown(WPARAM vk);
    // Whether a part is drawn lit under the pointer: the navigation buttons
    // and the today button.
    static bool HasHotLook(Part part);
    // Lights the part under the pointer when it has a look for that, and
    // has the system watch for the pointer's leaving (WM_MOUSELEAVE) only
    // while one is lit.
    void SetHot(Part part);
    bool LeaveWatched() const;
    void WatchLeave(bool on);
    RECT ClientRect() const;

    Args args_;
    Metrics metrics_{};
    mutable MonthCalendarModel model_;
    std::string today_caption_;
    HFONT font_ = nullptr;  // both shared, not ours to delete
    HFONT bold_font_ = nullptr;
    HMENU year_menu_ = nullptr;
    Part pressed_ = Part::None;
    Part hot_ = Part::None;
    bool right_pressed_ = false;
    int wheel_remainder_ = 0;
    const DayLooks* looks_ = nullptr;
    HWND tooltip_ = nullptr;
    bool pointer_came_ = false;  // the pointer has been over the calendar
    int looks_generation_ = 0;
    // What the tooltip's tools were made for.
    struct ToolsKey {
        int year = 0, month = 0, first_weekday = -1, generation = -1;
        RECT grid{};
    } tools_key_;
    int tool_count_ = 0;
};

}  // namespace orv::ui
