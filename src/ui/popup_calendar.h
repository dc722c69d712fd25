// TsPopupCalendar: the drop-down calendar of a date field (window class
// "TsPopupCalendar"), a borderless popup holding one month calendar.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "dateengine/datetime.h"
#include "ui/month_calendar.h"
#include "ui/window.h"

namespace orv::ui {

class TsPopupCalendar final : public Window {
public:
    struct Args {
        HWND field = nullptr;        // the date field it drops from
        TDateTime date = 0;          // shown on opening
        bool show_today_btn = true;  // 160 pixels high with it, 144 without
        std::uint8_t weekends = kSundayBit;
        COLORREF weekend_color = 0;
        int start_of_week = -1;
        int width = 197;             // pixels at 96 DPI
    };

    // Opens below the field (above it near the bottom of the work area) and
    // becomes the active window with the focus in the day grid.
    explicit TsPopupCalendar(const Args& args);
    ~TsPopupCalendar() override;

    TsMonthCalendar& Calendar() { return *calendar_; }

    // Where a popup of the given size goes for a field at field_rect
    // (screen coordinates) inside the work area.
    static POINT PlaceBelow(const RECT& field_rect, SIZE popup, const RECT& work_area);

    // Raised once when the drop-down is done: accepted with the chosen date
    // (Enter, a day clicked, the today button); not accepted on Esc
    // (refocus true) or on losing activation (refocus false). The popup
    // stays alive until its owner destroys it.
    std::function<void(bool accepted, TDateTime date, bool refocus)> OnDone;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void Finish(bool accepted, bool refocus);

    Args args_;
    std::unique_ptr<TsMonthCalendar> calendar_;
    bool done_ = false;
};

}  // namespace orv::ui
