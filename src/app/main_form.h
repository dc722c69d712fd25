// The main window: two month calendars with their date fields and the
// result pane that reports the span between the two calendar dates.
#pragma once

#include <cstdint>
#include <memory>

#include "addsub/pr_ot.h"
#include "ui/date_edit.h"
#include "ui/form.h"
#include "ui/memo.h"
#include "ui/month_calendar.h"
#include "ui/skin_provider.h"

namespace orv {

inline constexpr wchar_t kMainFormClass[] = L"TMainForm";
inline constexpr char kMainFormCaption[] = "Orvanta v1.9";

// Command ids of the menu items.
enum MenuCommand : UINT {
    kN2 = 1002,   // "&Выход..."
    kN4 = 1004,   // "О программе..."
    kN6 = 1006,   // "&Прибавить/Отнять..."
    kN7 = 1007,   // "&Заметки..."
    kN8 = 1008,   // "&История версий..."
    kN9 = 1009,   // "Добавить в Заметки..."
    kN10 = 1010,  // tray "&Выход..."
    kN11 = 1011,  // tray "&Статистика..."
    kTikkron1 = 1012,
};

// Control ids in the main window.
enum MainFormControl : UINT {
    kCalendar1Id = 101,
    kCalendar2Id = 102,
    kDateMId = 103,
    kDateEdit1Id = 104,
    kDateEdit2Id = 105,
};

class TMainForm final : public ui::Form {
public:
    explicit TMainForm(HWND application_window);
    ~TMainForm() override;


    // Fields, as the layout builds them.
    std::unique_ptr<ui::TsMonthCalendar> Calendar1;
    std::unique_ptr<ui::TsMonthCalendar> Calendar2;
    std::unique_ptr<ui::TsMemo> DateM;
    HMENU MainMenu1 = nullptr;
    HMENU N1 = nullptr;  // "&Программа"
    HMENU N3 = nullptr;  // "&Справка"
    HMENU N5 = nullptr;  // "&Расчеты"
    std::unique_ptr<ui::TsSkinProvider> sSkinProvider1;
    std::unique_ptr<ui::TsDateEdit> sDateEdit1;
    std::unique_ptr<ui::TsDateEdit> sDateEdit2;
    HMENU PopupMenu1 = nullptr;
    HMENU PopupMenu2 = nullptr;

    // Event handlers.
    void FormCreate();
    void FormActivate();
    void Calendar1Click();
    void Calendar2Click();
    void sDateEdit1KeyPress(wchar_t& key);
    void sDateEdit2KeyPress(wchar_t& key);
    void N6Click();
    void Calendar1ContextPopup(POINT mouse, bool& handled);
    void Calendar2ContextPopup(POINT mouse, bool& handled);
    void N2Click();
    void N10Click();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    // Shortcuts and Tab navigation.
    bool PreTranslate(MSG& msg) override;

private:
    void BuildMenus();
    void BuildControls();
    void RefreshSpanReport();
    bool FocusInCalendarGrid() const;
    bool MoveFocusInTabOrder(bool backwards);

    std::unique_ptr<TPrOt> add_subtract_;  // created on first use, kept to the end
    HACCEL shortcuts_ = nullptr;
    HFONT font_ = nullptr;
    HWND saved_focus_ = nullptr;
};

// The one main window of the process; set before its construction starts.
extern TMainForm* MainForm;
// The calendar on which the popup menu was last opened: 0 none, 1 left, 2 right.
extern std::uint8_t ContextCalendar;

}  // namespace orv
