// The main window's two calendars with their date fields, as the program's
// other windows see them: they read the left and the right date and can put
// a date onto either side. The application object hands each window that
// needs them this view of the main window.
#pragma once

#include "dateengine/datetime.h"

namespace orv::ui {

class MainCalendars {
public:
    virtual ~MainCalendars() = default;

    // The left (right) calendar's date.
    virtual TDateTime LeftDate() const = 0;
    virtual TDateTime RightDate() const = 0;
    // Moves the left (right) calendar to the date, then writes it into the
    // date field on that calendar. The calendar reports no click.
    virtual void ShowOnLeft(TDateTime date) = 0;
    virtual void ShowOnRight(TDateTime date) = 0;
};

}  // namespace orv::ui
