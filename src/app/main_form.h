// The main window: two month calendars with their date fields and the
// result pane that reports the span between the two calendar dates.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "help/help.h"
#include "prodcal/production_calendar.h"
#include "tray/tray_icon.h"
#include "ui/date_edit.h"
#include "ui/form.h"
#include "ui/main_calendars.h"
#include "ui/memo.h"
#include "ui/month_calendar.h"
#include "version/orvanta_version.h"

namespace orv {

inline constexpr wchar_t kMainFormClass[] = L"TMainForm";
inline constexpr char kMainFormCaption[] = "Orvanta v" ORVANTA_VERSION_TEXT;

// Posted to the running main window by a second start of the program: come
// back into view, out of the tray too.
UINT ShowInstanceMessage();

// The main window's commands, from its menus and shortcuts.
enum MainCommand : UINT {
    kCmdExit = 1002,            // N2 "&Выход..." (Alt+F4)
    kCmdAbout = 1004,           // N4 "О программе..." (F1)
    kCmdAddSubtract = 1006,     // N6 "&Прибавить/Отнять..." (Ctrl+P)
    kCmdNotes = 1007,           // N7 "&Заметки..." (Ctrl+D)
    kCmdVersionHistory = 1008,  // N8 "&История версий..." (Ctrl+H)
    kCmdQuickNote = 1009,       // N9 "Добавить в Заметки..." (Ctrl+A, in a calendar)
    kCmdTrayExit = 1010,        // N10 tray "&Выход..."
    kCmdTrayStatistics = 1011,  // N11 tray "&Статистика..."
    kCmdTimeSync = 1012,        // Tikkron1 "&Tikkron..." (Ctrl+N)
    kCmdExportNotes = 1013,     // N12 "&Экспорт заметок в iCalendar..." (Ctrl+E)
    kCmdImportNotes = 1014,     // N13 "&Импорт заметок из iCalendar..." (Ctrl+I)
    kCmdProductionCalendar = 1020,  // ProdCalendar1 "Производственный календарь..."
    kCmdDataFolder = 1021,          // DataFolder1 "Папка данных..."
    // "Расчеты" → "Производственный календарь": the country, radio items.
    kCmdCountryRussia = 1030,      // Russia1 "&Россия"
    kCmdCountryBelarus = 1031,     // Belarus1 "&Беларусь"
    kCmdCountryKazakhstan = 1032,  // Kazakhstan1 "&Казахстан"
};

// The statistics in the window's system menu (Alt+Space), the keyboard's way
// to what the extra title-bar button shows; a multiple of 16 below 0xF000,
// as system menu commands are.
inline constexpr UINT kSysCmdStatistics = 0x0110;

// Control ids in the main window.
enum MainFormControl : UINT {
    kCalendar1Id = 101,
    kCalendar2Id = 102,
    kDateMId = 103,
    kDateEdit1Id = 104,
    kDateEdit2Id = 105,
};

// The windows the main window opens; the application object makes each on
// its first use and returns the same one afterwards.
class MainFormWindows {
public:
    virtual ~MainFormWindows() = default;
    virtual ui::Form& AddSubtractWindow() = 0;
    virtual ui::Form& NotesWindow() = 0;
    // The quick note: asks for a description of the date and stores it.
    virtual void AddNoteForDate(TDateTime date) = 0;
    // Where the version history and the time-sync utility are, and the
    // shell that starts them.
    virtual HelpShell& Help() = 0;
    // The notes to and from an iCalendar file the user chooses.
    virtual void ExportNotes() = 0;
    virtual void ImportNotes() = 0;
    // The production calendar of the country chosen.
    virtual const prodcal::ProductionCalendar& WorkingDays() const = 0;
    // Another country's production calendar: kept in the settings, and the
    // windows told (TMainForm::ProductionCalendarChanged).
    virtual void ChooseCountry(prodcal::Country country) = 0;
};

// The result pane's lines after the span report: the separator, the heading
// (naming the country, but Russia) and the counts of the production calendar
// from the earlier to the later date, both included, and, when the range
// reaches years the table lacks, a line that names them (and, for
// Kazakhstan, that its lunar feast is not counted there).
std::vector<std::string> WorkingDaysReport(const prodcal::ProductionCalendar& calendar, TDateTime left,
                                           TDateTime right);

class TMainForm final : public ui::Form, public ui::MainCalendars {
public:
    TMainForm(TrayApplication& application, MainFormWindows& windows);
    ~TMainForm() override;

    // Fields, as the layout builds them.
    std::unique_ptr<ui::TsMonthCalendar> Calendar1;
    std::unique_ptr<ui::TsMonthCalendar> Calendar2;
    std::unique_ptr<ui::TsMemo> DateM;
    HMENU MainMenu1 = nullptr;
    HMENU N1 = nullptr;  // "&Программа"
    HMENU N3 = nullptr;  // "&Справка"
    HMENU N5 = nullptr;  // "&Расчеты"
    HMENU ProdCalendarCountry1 = nullptr;  // "Расчеты" → "Производственный &календарь"
    std::unique_ptr<ui::TsDateEdit> sDateEdit1;
    std::unique_ptr<ui::TsDateEdit> sDateEdit2;
    HMENU PopupMenu1 = nullptr;
    std::unique_ptr<TTrayIcon> TrayIcon1;
    HMENU PopupMenu2 = nullptr;

    // The calendar on which the popup menu was last opened: 0 none, 1 left, 2 right.
    std::uint8_t ContextCalendar = 0;

    // Event handlers.
    void FormCreate();
    void FormActivate();
    void Calendar1Click();
    void Calendar2Click();
    void sDateEdit1KeyPress(wchar_t& key);
    void sDateEdit2KeyPress(wchar_t& key);
    void N6Click();
    void N7Click();
    void N9Click();
    void Calendar1ContextPopup(POINT mouse, bool& handled);
    void Calendar2ContextPopup(POINT mouse, bool& handled);
    void sSkinProvider1TitleButtons0MouseUp();
    void N11Click();
    void N2Click();
    void N10Click();
    void N4Click();
    void N8Click();
    void Tikkron1Click();
    void N12Click();
    void N13Click();
    void ProdCalendar1Click();
    void DataFolder1Click();
    void Russia1Click();
    void Belarus1Click();
    void Kazakhstan1Click();

    // ui::MainCalendars: what the other windows read and write.
    TDateTime LeftDate() const override;
    TDateTime RightDate() const override;
    void ShowOnLeft(TDateTime date) override;
    void ShowOnRight(TDateTime date) override;

    void LocaleChanged() override;
    // The country's calendar came in: the pane counted again, the
    // calendars' marks and tooltips anew, the menu's choice.
    void ProductionCalendarChanged();

protected:
    LRESULT FormMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void FormDpiChanged() override;
    void FormActivated() override { FormActivate(); }
    // Shortcuts and Tab navigation.
    bool PreTranslate(MSG& msg) override;

private:
    void DeclareCommands();
    void BuildControls();
    void RefreshSpanReport();
    // Disables this window and shows the other one, which the application
    // object made on its first use.
    void OpenChildWindow(ui::Form& window);
    bool FocusInCalendarGrid() const;
    // The calendars' days as the production calendar has them.
    class ProductionDayLooks final : public ui::DayLooks {
    public:
        explicit ProductionDayLooks(const prodcal::ProductionCalendar& calendar) : calendar_(calendar) {}
        ui::DayLook LookOf(TDateTime day) const override;

    private:
        const prodcal::ProductionCalendar& calendar_;
    };
    std::unique_ptr<ProductionDayLooks> day_looks_;
    bool MoveFocusInTabOrder(bool backwards);
    // A second start of the program asked for this window.
    void ComeIntoView();

    TrayApplication& application_;
    MainFormWindows& windows_;
    HWND saved_focus_ = nullptr;
};

}  // namespace orv
