/*
 * Builds and runs the main form: two month calendars with a date field on each, and a text pane
 * reporting the span between the two calendar dates and the working days between them by the
 * production calendar. Commands are declared once and then arranged into the menu bar, the
 * calendars' context menu and the tray menu; most handlers pass the work on to the MainFormWindows
 * object, which gives access to the other windows and the production calendar. A calendar click
 * copies its date into its field, Enter in a field moves its calendar, and either rebuilds the
 * report. The form also keeps its own Tab order, restores focus on activation, and sends
 * minimising and the second-instance message on to the application window and tray icon.
 */
#include "app/main_form.h"

#include <array>

#include "app/program_icons.h"
#include "app/res/resource.h"
#include "app/statistics_box.h"
#include "ui/font_cache.h"
#include "ui/palette.h"
#include "platform/text.h"

namespace orv {
namespace {

// The calendars and the result pane fill the height; the date fields lie on
// the calendars' lowest week row.
constexpr int kCalendarsWidth = 392;
constexpr int kPaneWidth = 280;
constexpr int kClientWidth = kCalendarsWidth + kPaneWidth;
constexpr int kClientHeight = 300;
constexpr int kDateEditTop = 244;

constexpr char kSeparator[] = "------------------------";
constexpr char kWorkingDaysHeading[] = "Производственный календарь (обе даты включительно):";
constexpr char kWorkingDaysHeadingOf[] = "Производственный календарь, ";
constexpr char kWorkingDaysHeadingEnd[] = " (обе даты включительно):";
constexpr char kWorkingDaysLine[] = "Рабочих дней: ";
constexpr char kDaysOffLine[] = "Выходных и праздничных: ";
constexpr char kWorkingHoursLine[] = "Рабочих часов (40 ч в неделю): ";
constexpr char kNoDataLine[] = "Нет данных за ";
constexpr char kNoDataEnd[] = " (по ТК, без переносов)";
constexpr char kNoDataFeastEnd[] = " (по ТК, без переносов; Курбан айт не учтён)";

bool IsSelfOrChild(HWND parent, HWND hwnd) {
    // IsChild covers descendants at any depth, so focus on an inner part of a calendar counts as
    // being in that calendar.
    return hwnd == parent || IsChild(parent, hwnd);
}

}  // namespace

std::vector<std::string> WorkingDaysReport(const prodcal::ProductionCalendar& calendar, TDateTime left,
                                           TDateTime right) {
    const prodcal::DayCount count = calendar.Count(left, right);
    const prodcal::Country country = calendar.GetCountry();
    // Russia keeps the plain heading; any other country has its name inserted between the two
    // heading parts.
    std::vector<std::string> lines{
        kSeparator,
        country == prodcal::Country::kRussia
            ? std::string(kWorkingDaysHeading)
            : kWorkingDaysHeadingOf + std::string(prodcal::CountryName(country)) + kWorkingDaysHeadingEnd,
        kWorkingDaysLine + FormatWholeNumber(count.working_days),
        kDaysOffLine + FormatWholeNumber(count.days_off),
        kWorkingHoursLine + FormatWholeNumber(count.working_hours),
    };
    // The extra line only appears when some years of the span were counted by the general rules,
    // and it names the missing feast when feast_unknown is set.
    if (!count.years_by_rules.empty()) {
        lines.push_back(kNoDataLine + prodcal::YearRangesText(count.years_by_rules) +
                        (count.feast_unknown ? kNoDataFeastEnd : kNoDataEnd));
    }
    return lines;
}

ui::DayLook TMainForm::ProductionDayLooks::LookOf(TDateTime day) const {
    const prodcal::DayInfo info = calendar_.Describe(day);
    ui::DayLook look;
    look.day_off = !info.working;
    // Both decree kinds share one mark; only kShort gets the short mark, and every other kind
    // leaves the look unmarked.
    if (info.kind == prodcal::DayKind::kDecree || info.kind == prodcal::DayKind::kDecreeShort) {
        look.mark = ui::DayMark::kDecree;
    } else if (info.kind == prodcal::DayKind::kShort) {
        look.mark = ui::DayMark::kShort;
    }
    look.tooltip = info.tooltip;
    return look;
}

UINT ShowInstanceMessage() {
    // Both instances register the same name and so get the same number; 0 means the registration
    // failed, which FormMessage checks for.
    static const UINT message = RegisterWindowMessageW(L"Orvanta.ShowInstance");
    return message;
}

TMainForm::TMainForm(TrayApplication& application, MainFormWindows& windows)
    : ui::Form("MainForm"), application_(application), windows_(windows) {
    DeclareCommands();
    N1 = Commands.MakePopup({kCmdTimeSync, 0, kCmdExportNotes, kCmdImportNotes, 0, kCmdExit});
    N5 = Commands.MakePopup({kCmdAddSubtract, kCmdNotes, 0});
    ProdCalendarCountry1 = Commands.MakePopup({kCmdCountryRussia, kCmdCountryBelarus, kCmdCountryKazakhstan});
    Commands.AppendSubmenu(N5, "Производственный &календарь", ProdCalendarCountry1);
    N3 = Commands.MakePopup({kCmdVersionHistory, kCmdProductionCalendar, kCmdDataFolder, kCmdAbout});
    MainMenu1 = Commands.MakeMenuBar({{"&Программа", N1}, {"&Расчеты", N5}, {"&Справка", N3}});
    PopupMenu1 = Commands.MakePopup({kCmdQuickNote});
    PopupMenu2 = Commands.MakePopup({kCmdTrayStatistics, kCmdTrayExit});

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    ui::FormArgs args;
    args.class_name = kMainFormClass;
    args.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    args.client_width = kClientWidth;
    args.client_height = kClientHeight;
    args.owner = application.TaskbarWindow();  // no taskbar button of its own
    args.icon = LoadProgramIcons().large;
    args.small_icon = LoadProgramIcons().small;
    args.background = GetSysColorBrush(COLOR_BTNFACE);
    args.menu = MainMenu1;
    args.title_button = true;
    CreateForm(args);
    // The title-bar button shows the same statistics as the tray item and the system menu item.
    SkinProvider().OnTitleButtonMouseUp = [this] { sSkinProvider1TitleButtons0MouseUp(); };

    FormDpiChanged();  // the form's font
    BuildControls();

    // The title-bar button's statistics from the keyboard: Alt+Space, then
    // the mnemonic (not the tray item's "С", which the system's "&Свернуть"
    // takes).
    const HMENU system_menu = GetSystemMenu(Handle(), FALSE);
    // Commands from the system menu arrive as WM_SYSCOMMAND and are compared after masking the low
    // four bits, so kSysCmdStatistics must keep those bits clear to ever match.
    AppendMenuW(system_menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(system_menu, MF_STRING, kSysCmdStatistics, platform::Widen("С&татистика...").c_str());

    TrayIcon1 = std::make_unique<TTrayIcon>(Handle(), application);
    TrayIcon1->ActOnMinimize = true;
    TrayIcon1->SetHint("Orvanta");
    TrayIcon1->SetIcon(instance, IDI_ORVANTA);  // the window's own image, at the notification area's size
    TrayIcon1->PopupMenu = PopupMenu2;

    // Runs last: ProductionCalendarChanged uses the calendars, the pane and day_looks_, all made
    // by BuildControls.
    FormCreate();
}

TMainForm::~TMainForm() {
    // The calendars go after the looks they were given.
    Calendar1->SetDayLooks(nullptr);
    Calendar2->SetDayLooks(nullptr);
}

void TMainForm::FormDpiChanged() {
    // The shared font for the current DPI; FALSE leaves redrawing to the next paint.
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(ui::SharedFont(Dpi(), ui::palette::kFormFace, 11)),
                 FALSE);
}

void TMainForm::DeclareCommands() {
    using ui::Shortcut;
    // Greyed until the first activation finds the utility.
    Commands.Add({kCmdTimeSync, "&Tikkron...", Shortcut::Ctrl('N'), [this] { Tikkron1Click(); }, false});
    Commands.Add({kCmdExportNotes, "&Экспорт заметок в iCalendar...", Shortcut::Ctrl('E'), [this] { N12Click(); }});
    Commands.Add({kCmdImportNotes, "&Импорт заметок из iCalendar...", Shortcut::Ctrl('I'), [this] { N13Click(); }});
    Commands.Add({kCmdExit, "&Выход...", Shortcut::Alt(VK_F4), [this] { N2Click(); }});
    Commands.Add({kCmdAddSubtract, "&Прибавить/Отнять...", Shortcut::Ctrl('P'), [this] { N6Click(); }});
    Commands.Add({kCmdNotes, "&Заметки...", Shortcut::Ctrl('D'), [this] { N7Click(); }});
    Commands.Add({kCmdVersionHistory, "&История версий...", Shortcut::Ctrl('H'), [this] { N8Click(); }});
    Commands.Add({kCmdProductionCalendar, "&Производственный календарь...", {}, [this] { ProdCalendar1Click(); }});
    Commands.Add({kCmdDataFolder, "Папка &данных...", {}, [this] { DataFolder1Click(); }});
    Commands.Add({kCmdCountryRussia, "&Россия", {}, [this] { Russia1Click(); }});
    Commands.Add({kCmdCountryBelarus, "&Беларусь", {}, [this] { Belarus1Click(); }});
    Commands.Add({kCmdCountryKazakhstan, "&Казахстан", {}, [this] { Kazakhstan1Click(); }});
    Commands.Add({kCmdAbout, "О программе...", Shortcut::Key(VK_F1), [this] { N4Click(); }});
    Commands.Add({kCmdQuickNote, "Добавить в Заметки...", Shortcut::Ctrl('A'), [this] { N9Click(); }});
    Commands.Add({kCmdTrayStatistics, "&Статистика...", {}, [this] { N11Click(); }});
    Commands.Add({kCmdTrayExit, "&Выход...", {}, [this] { N10Click(); }});
}

void TMainForm::BuildControls() {
    // The fields lie on the calendars: made first, they are above them in
    // the z-order (the Tab order is the form's own).
    ui::TsDateEdit::Args edit;
    edit.parent = Handle();
    edit.weekends = ui::kSaturdayBit | ui::kSundayBit;
    edit.id = kDateEdit1Id;
    edit.x = 120;
    edit.y = kDateEditTop;
    sDateEdit1 = std::make_unique<ui::TsDateEdit>(edit);
    // The same arguments are reused; only the id, the position and the hidden today button differ
    // for the second field.
    edit.id = kDateEdit2Id;
    // 120 lies inside the left calendar (0 to 200), 312 inside the right one (200 to 392).
    edit.x = 312;
    edit.show_today_btn = false;
    sDateEdit2 = std::make_unique<ui::TsDateEdit>(edit);

    ui::TsMonthCalendar::Args cal;
    cal.parent = Handle();
    cal.show_today_btn = true;
    cal.weekends = ui::kSaturdayBit | ui::kSundayBit;
    cal.popup_menu = PopupMenu1;
    cal.popup_owner = Handle();
    cal.id = kCalendar1Id;
    cal.x = 0;
    cal.width = 200;
    cal.height = kClientHeight;
    Calendar1 = std::make_unique<ui::TsMonthCalendar>(cal);
    cal.id = kCalendar2Id;
    cal.x = 200;
    cal.width = 192;
    // 200 + 192 pixels make up kCalendarsWidth, 392; the pane then fills 392 to 672.
    Calendar2 = std::make_unique<ui::TsMonthCalendar>(cal);

    ui::TsMemo::Args memo;
    memo.parent = Handle();
    memo.id = kDateMId;
    memo.x = kCalendarsWidth;
    memo.width = kPaneWidth;
    memo.height = kClientHeight;
    DateM = std::make_unique<ui::TsMemo>(memo);

    // One looks object serves both calendars and reads the production calendar each time; the
    // destructor clears the calendars' pointers to it.
    day_looks_ = std::make_unique<ProductionDayLooks>(windows_.WorkingDays());
    Calendar1->SetDayLooks(day_looks_.get());
    Calendar2->SetDayLooks(day_looks_.get());

    Calendar1->OnClick = [this] { Calendar1Click(); };
    Calendar2->OnClick = [this] { Calendar2Click(); };
    Calendar1->OnContextPopup = [this](POINT p, bool& handled) { Calendar1ContextPopup(p, handled); };
    Calendar2->OnContextPopup = [this](POINT p, bool& handled) { Calendar2ContextPopup(p, handled); };
    sDateEdit1->OnKeyPress = [this](wchar_t& key) { sDateEdit1KeyPress(key); };
    sDateEdit2->OnKeyPress = [this](wchar_t& key) { sDateEdit2KeyPress(key); };
}

void TMainForm::FormCreate() {
    SetWindowTextW(Handle(), platform::Widen(kMainFormCaption).c_str());
    ProductionCalendarChanged();  // the menu shows the country chosen
}

void TMainForm::RefreshSpanReport() {
    const TDateTime left = Calendar1->CalendarDate();
    const TDateTime right = Calendar2->CalendarDate();
    std::vector<std::string> lines;
    // The span report comes first and the working-days lines after it; the pane is replaced in one
    // call.
    for (const std::string& line : BuildSpanReport(left, right)) {
        lines.push_back(line);
    }
    for (std::string& line : WorkingDaysReport(windows_.WorkingDays(), left, right)) {
        lines.push_back(std::move(line));
    }
    DateM->ReplaceLines(lines);
}

void TMainForm::FormActivate() {
    // ShowOnLeft and ShowOnRight move the calendars without rebuilding the report; this call
    // brings it up to date.
    RefreshSpanReport();
    // A utility installed or removed meanwhile is noticed here.
    Commands.SetEnabled(kCmdTimeSync, TimeSyncInstalled(windows_.Help()));
}

void TMainForm::Calendar1Click() {
    sDateEdit1->SetDate(Calendar1->CalendarDate());
    RefreshSpanReport();
}

void TMainForm::Calendar2Click() {
    sDateEdit2->SetDate(Calendar2->CalendarDate());
    RefreshSpanReport();
}

void TMainForm::sDateEdit1KeyPress(wchar_t& key) {
    // Only Enter commits the typed date; other keys pass through unchanged.
    if (key != L'\r') {
        return;
    }
    Calendar1->SetCalendarDate(sDateEdit1->Date());
    RefreshSpanReport();
}

void TMainForm::sDateEdit2KeyPress(wchar_t& key) {
    if (key != L'\r') {
        return;
    }
    Calendar2->SetCalendarDate(sDateEdit2->Date());
    RefreshSpanReport();
}

void TMainForm::OpenChildWindow(ui::Form& window) {
    // The main form stays disabled while the child is open; PreTranslate ignores its keys during
    // that time.
    EnableWindow(Handle(), FALSE);
    ShowWindow(window.Handle(), SW_SHOW);
    SetActiveWindow(window.Handle());
}

void TMainForm::N6Click() {
    OpenChildWindow(windows_.AddSubtractWindow());  // a new window has shown itself already
}

void TMainForm::N7Click() {
    OpenChildWindow(windows_.NotesWindow());
}

void TMainForm::N12Click() {
    windows_.ExportNotes();
}

void TMainForm::N13Click() {
    windows_.ImportNotes();
}

void TMainForm::N9Click() {
    // Set by the last context popup; with any other value, as before any popup, the command does
    // nothing.
    if (ContextCalendar == 1) {
        windows_.AddNoteForDate(Calendar1->CalendarDate());
    } else if (ContextCalendar == 2) {
        windows_.AddNoteForDate(Calendar2->CalendarDate());
    }
}

void TMainForm::Calendar1ContextPopup(POINT, bool&) {
    ContextCalendar = 1;
}

void TMainForm::Calendar2ContextPopup(POINT, bool&) {
    ContextCalendar = 2;
}

void TMainForm::sSkinProvider1TitleButtons0MouseUp() {
    ShowStatistics();
}

void TMainForm::N11Click() {
    ShowStatistics();
}

void TMainForm::N2Click() {
    // Ends the message loop directly, without going through WM_CLOSE.
    PostQuitMessage(0);
}

void TMainForm::N10Click() {
    PostQuitMessage(0);
}

void TMainForm::N4Click() {
    ShowAbout(windows_.Help());
}

void TMainForm::N8Click() {
    OpenVersionHistory(windows_.Help());
}

void TMainForm::Tikkron1Click() {
    StartTimeSync(windows_.Help());
}

void TMainForm::ProdCalendar1Click() {
    ShowProductionCalendarInfo(windows_.Help(), windows_.WorkingDays());
}

void TMainForm::DataFolder1Click() {
    OpenDataFolder(windows_.Help());
}

void TMainForm::Russia1Click() {
    windows_.ChooseCountry(prodcal::Country::kRussia);
}

void TMainForm::Belarus1Click() {
    windows_.ChooseCountry(prodcal::Country::kBelarus);
}

void TMainForm::Kazakhstan1Click() {
    windows_.ChooseCountry(prodcal::Country::kKazakhstan);
}

void TMainForm::ProductionCalendarChanged() {
    const prodcal::Country country = windows_.WorkingDays().GetCountry();
    // Radio check across the three country items; any country other than Belarus or Kazakhstan
    // checks Russia.
    Commands.CheckRadio(kCmdCountryRussia, kCmdCountryKazakhstan,
                        country == prodcal::Country::kBelarus      ? kCmdCountryBelarus
                        : country == prodcal::Country::kKazakhstan ? kCmdCountryKazakhstan
                                                                   : kCmdCountryRussia);
    RefreshSpanReport();
    // The same looks over another calendar: set again, so that the
    // calendars make their day tooltips anew.
    Calendar1->SetDayLooks(day_looks_.get());
    Calendar2->SetDayLooks(day_looks_.get());
    // FALSE: the calendars repaint without erasing their background first.
    InvalidateRect(Calendar1->Handle(), nullptr, FALSE);
    InvalidateRect(Calendar2->Handle(), nullptr, FALSE);
}

TDateTime TMainForm::LeftDate() const {
    return Calendar1->CalendarDate();
}

TDateTime TMainForm::RightDate() const {
    return Calendar2->CalendarDate();
}

void TMainForm::ShowOnLeft(TDateTime date) {
    Calendar1->SetCalendarDate(date);
    sDateEdit1->SetDate(date);
}

void TMainForm::ShowOnRight(TDateTime date) {
    Calendar2->SetCalendarDate(date);
    sDateEdit2->SetDate(date);
}

void TMainForm::LocaleChanged() {
    // The fields rebuild their date pattern for the new locale, and the calendars repaint their
    // text.
    sDateEdit1->RenewPattern();
    sDateEdit2->RenewPattern();
    InvalidateRect(Calendar1->Handle(), nullptr, FALSE);
    InvalidateRect(Calendar2->Handle(), nullptr, FALSE);
}

bool TMainForm::FocusInCalendarGrid() const {
    const HWND focus = GetFocus();
    return focus != nullptr && (IsSelfOrChild(Calendar1->Handle(), focus) || IsSelfOrChild(Calendar2->Handle(), focus));
}

bool TMainForm::MoveFocusInTabOrder(bool backwards) {
    // The Tab order, unlike the creation order, which puts the date fields first so that they lie
    // above the calendars.
    const std::array<HWND, 5> order{Calendar1->Handle(), Calendar2->Handle(), DateM->Handle(),
                                    sDateEdit1->Handle(), sDateEdit2->Handle()};
    const HWND focus = GetFocus();
    std::size_t current = order.size();
    // Without a break the last match wins; if focus is in none of them, or null, current stays at
    // 5 and the caller gets false.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (IsSelfOrChild(order[i], focus)) {
            current = i;
        }
    }
    if (current == order.size()) {
        return false;
    }
    for (std::size_t step = 1; step <= order.size(); ++step) {
        // Adding the size first keeps the unsigned index from going below zero: current 0, step 1,
        // backwards gives (0 + 5 - 1) % 5 = 4. The last step reaches current itself, so it keeps
        // focus if no other control can take it.
        const std::size_t next = backwards ? (current + order.size() - step) % order.size()
                                           : (current + step) % order.size();
        if (IsWindowVisible(order[next]) && IsWindowEnabled(order[next])) {
            if (next == 0) {
                // Calendars take focus through FocusGrid instead of SetFocus on their window.
                Calendar1->FocusGrid();
            } else if (next == 1) {
                Calendar2->FocusGrid();
            } else {
                SetFocus(order[next]);
            }
            return true;
        }
    }
    return false;
}

bool TMainForm::PreTranslate(MSG& msg) {
    // Keys are only handled for this form and its controls while it is enabled, so a child window
    // opened over it gets its own keys.
    if (Handle() == nullptr || !IsSelfOrChild(Handle(), msg.hwnd) || !IsWindowEnabled(Handle())) {
        return false;
    }
    // The high bit of GetKeyState is set while the key is down: Tab without Ctrl or Alt moves
    // focus, with Shift backwards.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) == 0 &&
        (GetKeyState(VK_MENU) & 0x8000) == 0) {
        return MoveFocusInTabOrder((GetKeyState(VK_SHIFT) & 0x8000) != 0);
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000) != 0 &&
        !FocusInCalendarGrid()) {
        // Returning false skips Form::PreTranslate, so the key goes on to the focused control as a
        // plain key.
        return false;  // Ctrl+A belongs to the calendars' popup menu only
    }
    return ui::Form::PreTranslate(msg);
}

void TMainForm::ComeIntoView() {
    if (TrayIcon1->Visible()) {
        TrayIcon1->SetVisible(false);  // the icon goes, the application is restored
    } else {
        // Restore does nothing if the application is not minimised.
        application_.Restore();
    }
    HWND form = ui::Window::ActiveForm();
    // An active form that is hidden or disabled cannot take the foreground, so the main form takes
    // it instead.
    if (form == nullptr || !IsWindowVisible(form) || !IsWindowEnabled(form)) {
        form = Handle();
    }
    SetForegroundWindow(form);
}

LRESULT TMainForm::FormMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    // The message number is only known at run time, so it cannot be a case of the switch below.
    if (message == ShowInstanceMessage() && message != 0) {
        ComeIntoView();
        return 0;
    }
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus != nullptr && IsChild(Handle(), focus)) {
                // Focus is saved on deactivation only if it was in one of this form's controls.
                saved_focus_ = focus;
            }
            return 0;
        }
        // The saved control may have been destroyed meanwhile; then the left calendar's grid takes
        // focus.
        if (IsWindow(saved_focus_) && IsChild(Handle(), saved_focus_)) {
            SetFocus(saved_focus_);
        } else {
            Calendar1->FocusGrid();
        }
        return 0;
    case WM_COMMAND:
        if (lparam == 0) {
            return 0;  // menu items whose commands come later
        }
        // Commands with a control handle in lparam go on to default handling.
        break;
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == kSysCmdStatistics) {
            ShowStatistics();
            return 0;
        }
        if ((wparam & 0xFFF0) == SC_MINIMIZE) {
            // Minimising the main window minimises the application.
            SendMessageW(GetWindow(Handle(), GW_OWNER), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        // Closing destroys the form at once, and WM_DESTROY then ends the message loop.
        DestroyWindow(Handle());
        return 0;
    case WM_DESTROY:
        // Closed while the tray menu is open: the menu's loop would swallow
        // the end of the message loop, so the menu closes first.
        EndMenu();
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefaultHandling(message, wparam, lparam);
}

}  // namespace orv
