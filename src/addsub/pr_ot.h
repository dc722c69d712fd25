// The Add/Subtract window: shifts the left, the right or an own date by an
// amount of days, weeks, months, years or working days, shows the result and
// can put it onto the main window's calendars.
#pragma once

#include <memory>

#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/date_edit.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "prodcal/production_calendar.h"
#include "ui/group_box.h"
#include "ui/label.h"
#include "ui/main_calendars.h"
#include "ui/radio_button.h"
#include "ui/radio_group.h"

namespace orv {

inline constexpr wchar_t kPrOtClass[] = L"TPrOt";

class TPrOt final : public ui::Form {
public:
    // Built owned by the main window, whose calendars it reads and writes,
    // and shown at the end of construction. Working days are those of the
    // calendar, which outlives the window.
    TPrOt(HWND owner, ui::MainCalendars& main, const prodcal::ProductionCalendar& calendar);
    ~TPrOt() override;

    // Fields, as the layout builds them.
    std::unique_ptr<ui::TsRadioGroup> Par;
    std::unique_ptr<ui::TsRadioGroup> Vel;
    std::unique_ptr<ui::TsEdit> sEdit1;
    std::unique_ptr<ui::TsButton> sButton1;
    std::unique_ptr<ui::TsGroupBox> sGroupBox1;
    std::unique_ptr<ui::TsCheckBox> sCheckBox1;
    std::unique_ptr<ui::TsCheckBox> sCheckBox2;
    std::unique_ptr<ui::TsGroupBox> sGroupBox2;
    std::unique_ptr<ui::TsRadioButton> sRadioButton1;
    std::unique_ptr<ui::TsRadioButton> sRadioButton2;
    std::unique_ptr<ui::TsRadioButton> sRadioButton3;
    std::unique_ptr<ui::TsDateEdit> sDateEdit1;
    // "Перенос на рабочий день", and where the result was moved from.
    std::unique_ptr<ui::TsCheckBox> sCheckBox3;
    std::unique_ptr<ui::TsLabel> sLabel1;

    // Event handlers.
    void sEdit1Change();
    void sCheckBox1Click();
    void sRadioButton1Click();
    void sRadioButton2Click();
    void sRadioButton3Click();
    void sButton1Click();
    void ParClick();
    void VelClick();
    void FormClose();

    void LocaleChanged() override;

protected:
    LRESULT FormMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    // column: the width of the right column, pixels at 96 DPI.
    void BuildControls(int column);
    // The own date field is for "Свое:" only.
    void FollowBaseChoice();
    // The move to a working day is for "Прибавить" with the calendar units.
    bool MoveApplies() const;
    void FollowUnitChoice();
    // Steps 1 to 5 of the computation; raises on any failure.
    void Compute();

    HWND owner_;
    ui::MainCalendars& main_;
    const prodcal::ProductionCalendar& calendar_;
};

}  // namespace orv
