// The main window built inside the test process, driven with real input.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <commctrl.h>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/main_form.h"
#include "dateengine/clock.h"
#include "dateengine/date_text.h"
#include "dateengine/errors.h"
#include "dateengine/span_report.h"
#include "support/gui_input.h"
#include "prodcal/calendar_table.h"
#include "prodcal/production_calendar.h"
#include "support/program_windows.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/month_calendar.h"
#include "ui/palette.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace orv::ui {
// The calendar's parts by name in the tests' messages.
void PrintTo(TsMonthCalendar::Part part, std::ostream* os) {
    // Indexed by the part's integer value, so the names must follow the enum's order, None at 0
    // through TodayButton at 8; a value outside 0 to 8 has no name here.
    static constexpr const char* kNames[] = {"None", "Frame", "Title", "PrevYear", "PrevMonth",
                                             "NextMonth", "NextYear", "Grid", "TodayButton"};
    *os << kNames[static_cast<int>(part)];
}
}  // namespace orv::ui

namespace orv {
namespace {

// Timer callbacks that act on a message box while it runs its own loop.
void CALLBACK CloseNoteBox(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer with no window repeats at every interval until killed, so it is killed first and the
    // callback acts once; it runs inside the message box's own loop, which dispatches this
    // thread's WM_TIMER.
    KillTimer(nullptr, id);
    // Finds a dialog-class window captioned "Note", the box shown by the activation test, and
    // posts IDOK as if OK were pressed; if the box is not up yet, nothing is done and the box
    // stays.
    if (const HWND box = FindWindowW(L"#32770", L"Note")) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

// Filled by ReadAndCloseErrorBox while the error box runs; the exception test clears it first so
// that an empty value means no box was read.
std::string g_error_box_text;

void CALLBACK ReadAndCloseErrorBox(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (const HWND box = FindWindowW(L"#32770", L"Orvanta")) {
        // Reads the box's child with id 0xFFFF, whose text the exception test compares with the
        // thrown message, before the box is closed.
        g_error_box_text = test::TextOf(GetDlgItem(box, 0xFFFF));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
}

// Rebuilds the pane's expected text on its own: the span report's lines joined by CRLF, then each
// working-days line of the built-in production calendar after a CRLF. The static calendar is built
// on the first call and shared by all later calls.
std::string ReportText(TDateTime left, TDateTime right) {
    static const prodcal::ProductionCalendar built_in;
    std::string text;
    for (const std::string& line : BuildSpanReport(left, right)) {
        // The first line goes in with no separator, so the text never starts with a CRLF; with 11
        // span lines and 5 working-days lines the result holds 16 lines and 15 separators.
        text += text.empty() ? line : "\r\n" + line;
    }
    for (const std::string& line : WorkingDaysReport(built_in, left, right)) {
        text += "\r\n" + line;
    }
    return text;
}

// The pane's lines after the span report's eleven.
std::vector<std::string> LinesAfterTheSpanReport(const std::string& text) {
    // Splits on CRLF and keeps empty pieces, so a trailing CRLF gives an empty last line; "a\r\nb"
    // gives {"a", "b"}, which has fewer than 12 lines and so returns an empty list.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        // Skips both characters of the CRLF, so the next piece starts after the line feed.
        start = end + 2;
    }
    return lines.size() > 11 ? std::vector<std::string>(lines.begin() + 11, lines.end()) : std::vector<std::string>{};
}

// Another form of the program, standing in for the Add/Subtract window.
class OtherForm final : public ui::Form {
public:
    // A bare form with its own window class and no WS_VISIBLE in its style, so it stays hidden
    // until shown; the main window's handle goes in as its parent, and the destructor at the end
    // of each scope is what removes it.
    explicit OtherForm(HWND owner) : ui::Form("OtherForm") {
        ui::WindowClassArgs cls;
        cls.name = L"TOtherTestForm";
        RegisterClassOnce(cls);
        ui::WindowArgs args;
        args.caption = "Other";
        args.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
        args.x = 50;
        args.y = 50;
        args.width = 200;
        args.height = 120;
        args.parent = owner;
        CreateOf(L"TOtherTestForm", args);
    }
};

// program_ is declared before app_ and form_, so their initializers read a program that is already
// built; moving these declarations above it would read an unbuilt object.
class MainFormTest : public ::testing::Test {
protected:

    std::string DateMText() const { return test::TextOf(form_->DateM->Handle()); }
    TDateTime Left() const { return form_->Calendar1->CalendarDate(); }
    TDateTime Right() const { return form_->Calendar2->CalendarDate(); }

    // Focus into a date field with a text, then Enter as typed.
    void EnterInField(ui::TsDateEdit& field, const std::string& text) {
        field.SetText(text);
        SetFocus(field.Handle());
        test::PumpMessages(20);
        test::PressKey(VK_RETURN);
        test::PumpMessages(50);
    }

    test::ProgramWindows program_;
    TApplication* app_ = program_.app;
    TMainForm* form_ = program_.main;
};

TEST_F(MainFormTest, StartsOnTodayWithTheReportAndTheFocusInTheLeftCalendar) {
    const TDateTime today = ClockDate();
    EXPECT_EQ(Left(), today);
    EXPECT_EQ(Right(), today);
    EXPECT_EQ(test::TextOf(form_->sDateEdit1->Handle()), FormatDateText(today));
    EXPECT_EQ(test::TextOf(form_->sDateEdit2->Handle()), FormatDateText(today));
    EXPECT_EQ(DateMText(), ReportText(today, today));
    const HWND focus = GetFocus();
    // The focus may sit in a child of the calendar, such as its grid, so a child counts as well.
    EXPECT_TRUE(focus == form_->Calendar1->Handle() || IsChild(form_->Calendar1->Handle(), focus));

    EXPECT_EQ(test::TextOf(form_->Handle()), "Orvanta v" ORVANTA_VERSION_TEXT);
    // The main window's owner is the application's window, whose caption is the bare program name.
    EXPECT_EQ(GetWindow(form_->Handle(), GW_OWNER), app_->Handle());
    EXPECT_EQ(test::TextOf(app_->Handle()), "Orvanta");
    RECT client;
    GetClientRect(form_->Handle(), &client);
    // The client size is compared through ui::Scale, so the 672 by 300 layout holds at any DPI.
    EXPECT_EQ(client.right, ui::Scale(672));
    EXPECT_EQ(client.bottom, ui::Scale(300));
    EXPECT_FALSE(GetWindowLongW(form_->Handle(), GWL_STYLE) & WS_MAXIMIZEBOX);
}

TEST_F(MainFormTest, EnterInAFieldMovesItsCalendarAndRecomputesTheReport) {
    const TDateTime today = ClockDate();
    EnterInField(*form_->sDateEdit1, "05.03.2024");
    EXPECT_EQ(Left(), MakeDate(2024, 3, 5));
    EXPECT_EQ(DateMText(), ReportText(MakeDate(2024, 3, 5), today));

    // A text that is no date reads as today; the text stays as typed.
    EnterInField(*form_->sDateEdit1, "31.02.2024");
    EXPECT_EQ(Left(), today);
    EXPECT_EQ(test::TextOf(form_->sDateEdit1->Handle()), "31.02.2024");
    EXPECT_EQ(DateMText(), ReportText(today, today));

    // An empty year group lies in the window that starts 60 years back.
    EnterInField(*form_->sDateEdit2, "05.03.    ");
    EXPECT_EQ(Right(), MakeDate(1999, 3, 5));
    EXPECT_EQ(DateMText(), ReportText(today, MakeDate(1999, 3, 5)));
}

TEST_F(MainFormTest, CalendarChangesWithoutAClickWaitForTheNextActivationFromAnotherForm) {
    const TDateTime today = ClockDate();
    const std::string before = DateMText();
    form_->Calendar1->SetCalendarDate(MakeDate(2020, 6, 15));
    test::PumpMessages(50);
    // Setting a calendar's date in code is no click, so the pane keeps the text it had.
    EXPECT_EQ(DateMText(), before);

    // A message box closing is no activation of the form.
    SetTimer(nullptr, 0, 200, &CloseNoteBox);
    ui::ShowMessageBox("Note", "text", ui::MessageKind::Information);
    test::PumpMessages(100);
    EXPECT_EQ(DateMText(), before);
    EXPECT_EQ(GetActiveWindow(), form_->Handle());

    // Focus coming back from another form of the program is one.
    {
        // Shown and activated, then hidden, so the activation returns to the main form from
        // another of the program's forms; the pane then reports 15 June 2020 while the field still
        // reads today.
        OtherForm other(form_->Handle());
        ShowWindow(other.Handle(), SW_SHOW);
        test::Activate(other.Handle());
        EXPECT_EQ(ui::Window::ActiveForm(), other.Handle());
        ShowWindow(other.Handle(), SW_HIDE);
        test::PumpUntil([&] { return GetActiveWindow() == form_->Handle(); }, 2000);
    }
    EXPECT_EQ(DateMText(), ReportText(MakeDate(2020, 6, 15), today));
    EXPECT_EQ(test::TextOf(form_->sDateEdit1->Handle()), FormatDateText(today));
}

TEST_F(MainFormTest, ThePaneCountsWorkingDaysBothDatesIncludedAndNamesYearsWithoutData) {
    const std::string sep = "------------------------";
    const std::string head = "Производственный календарь (обе даты включительно):";
    const struct {
        const char* left;
        const char* right;
        std::vector<std::string> lines;
    } cases[] = {
        {"01.01.2024", "31.12.2024",
         {sep, head, "Рабочих дней: 248", "Выходных и праздничных: 118", "Рабочих часов (40 ч в неделю): 1979"}},
        // Either order; a moved day off far from its holiday (31.12.2026).
        {"31.12.2026", "01.01.2026",
         {sep, head, "Рабочих дней: 247", "Выходных и праздничных: 118", "Рабочих часов (40 ч в неделю): 1972"}},
        // One day: a Saturday made working and shortened.
        {"02.11.2024", "02.11.2024",
         {sep, head, "Рабочих дней: 1", "Выходных и праздничных: 0", "Рабочих часов (40 ч в неделю): 7"}},
        // Decree days count as working time.
        {"30.03.2020", "03.04.2020",
         {sep, head, "Рабочих дней: 5", "Выходных и праздничных: 0", "Рабочих часов (40 ч в неделю): 40"}},
        // A year the table lacks: the Labour Code's rules alone.
        {"01.01.2030", "31.12.2030",
         {sep, head, "Рабочих дней: 249", "Выходных и праздничных: 116", "Рабочих часов (40 ч в неделю): 1986",
          "Нет данных за 2030 (по ТК, без переносов)"}},
        // 1 to 8 January are days off by the rules too.
        {"08.01.2028", "01.01.2028",
         {sep, head, "Рабочих дней: 0", "Выходных и праздничных: 8", "Рабочих часов (40 ч в неделю): 0",
          "Нет данных за 2028 (по ТК, без переносов)"}},
    };
    // SCOPED_TRACE prefixes every failure in the iteration with the case's range, such as
    // "01.01.2024 - 31.12.2024".
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " - " + c.right);
        EnterInField(*form_->sDateEdit1, c.left);
        EnterInField(*form_->sDateEdit2, c.right);
        EXPECT_EQ(LinesAfterTheSpanReport(DateMText()), c.lines);
        // The whole text matches ReportText too, so the span report's first eleven lines are
        // unchanged by the working-days lines after them.
        EXPECT_EQ(DateMText(), ReportText(Left(), Right()));  // the span report's lines as before
    }
}

TEST_F(MainFormTest, EveryLineOfThePaneShowsWithoutScrolling) {
    // The longest report: a range that reaches years without data.
    EnterInField(*form_->sDateEdit1, "30.12.2027");
    EnterInField(*form_->sDateEdit2, "02.01.9999");
    const HWND edit = form_->DateM->EditHandle();
    const int lines = static_cast<int>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
    // A first visible line of 0 means the edit has not scrolled down to show the end.
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // The last line's top lies inside the pane with room for a line below it.
    const LRESULT last_char = SendMessageW(edit, EM_LINEINDEX, lines - 1, 0);
    const LRESULT where = SendMessageW(edit, EM_POSFROMCHAR, last_char, 0);
    RECT client;
    GetClientRect(edit, &client);
    const int line_height = test::RowHeightOf(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    ASSERT_NE(where, -1);
    // The cast to short keeps a negative y negative; top plus one row height must fit within the
    // client bottom.
    EXPECT_LE(static_cast<short>(HIWORD(where)) + line_height, client.bottom) << lines << " lines";
    // No line is cut at the right edge: none is wider than the pane.
    for (int i = 0; i < lines; ++i) {
        const LRESULT index = SendMessageW(edit, EM_LINEINDEX, i, 0);
        const LRESULT length = SendMessageW(edit, EM_LINELENGTH, index, 0);
        if (length > 0) {
            // EM_LINELENGTH takes a character index, not a line number; the last character's left
            // x must lie left of the client's right edge.
            const LRESULT end = SendMessageW(edit, EM_POSFROMCHAR, index + length - 1, 0);
            EXPECT_LT(static_cast<short>(LOWORD(end)), client.right) << "line " << i;
        }
    }
}

TEST_F(MainFormTest, TheCalendarsShowTheProductionCalendarsDays) {
    const struct {
        TDateTime date;
        bool red;
        COLORREF mark;  // 0: none
        const char* tooltip;
    } cases[] = {
        {MakeDate(2026, 1, 9), true, 0, nullptr},
        {MakeDate(2026, 1, 12), false, 0, nullptr},
        {MakeDate(2026, 2, 23), true, 0, nullptr},
        {MakeDate(2024, 11, 2), false, ui::palette::kShortDayMark, nullptr},
        {MakeDate(2020, 4, 1), false, ui::palette::kDecreeDayMark, nullptr},
        {MakeDate(2026, 12, 31), true, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatDateText(c.date));
        // Another day selected, so that the day is drawn plain.
        const DateParts parts = SplitDate(c.date);
        // Selects day 20 of the same month, or 21 when the tested day is the 20th, so the tested
        // day is never the selected one and is drawn plain.
        form_->Calendar2->SetCalendarDate(MakeDate(parts.year, parts.month, parts.day == 20 ? 21 : 20));
        UpdateWindow(form_->Calendar2->Handle());
        const ui::TsMonthCalendar& calendar = *form_->Calendar2;
        const RECT cell = calendar.CellRect(calendar.Layout().CellOf(parts.day));
        // Red pixels must appear exactly when the day is red, and silver pixels exactly when it is
        // not.
        EXPECT_EQ(test::CountPixels(calendar.Handle(), cell, ui::palette::kRed) > 0, c.red);
        EXPECT_EQ(test::CountPixels(calendar.Handle(), cell, ui::palette::kSilver) > 0, !c.red);
        // Each mark colour must appear only in the case whose mark it is; a case with mark 0
        // expects neither.
        for (const COLORREF mark : {ui::palette::kShortDayMark, ui::palette::kDecreeDayMark}) {
            EXPECT_EQ(test::CountPixels(calendar.Handle(), cell, mark) > 0, mark == c.mark);
        }
    }
}

TEST_F(MainFormTest, TheCalendarsShowTheProductionCalendarsTooltips) {
    const struct {
        TDateTime date;
        const char* tooltip;
    } cases[] = {
        {MakeDate(2026, 1, 9), "Перенесённый выходной (с 03.01.2026)"},
        {MakeDate(2026, 2, 23), "День защитника Отечества"},
    };
    for (const auto& c : cases) {
        const DateParts parts = SplitDate(c.date);
        // Day 20 is selected, which differs from both tested days, the 9th and the 23rd.
        form_->Calendar2->SetCalendarDate(MakeDate(parts.year, parts.month, 20));
        UpdateWindow(form_->Calendar2->Handle());
        const ui::TsMonthCalendar& calendar = *form_->Calendar2;
        const RECT cell = calendar.CellRect(calendar.Layout().CellOf(parts.day));
        const POINT at = test::CentreOf(cell);
        // Empty unless the tooltip window exists, is visible and reports a current tool;
        // TTM_GETCURRENTTOOLW copies the tool's text into the buffer given as lpszText.
        const auto shown = [&] {
            const HWND tip = calendar.TooltipHandle();
            wchar_t text[256] = {};
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.lpszText = text;
            if (tip == nullptr || !IsWindowVisible(tip) ||
                SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) == 0) {
                return std::string();
            }
            return platform::Narrow(text);
        };
        // Rests the pointer at the cell's centre until the tip shows the expected text; on failure
        // the message prints what it shows instead.
        EXPECT_TRUE(test::RestCursorUntil(calendar.Handle(), at, [&] { return shown() == c.tooltip; }))
            << "shows '" << shown() << "'";
    }
}

TEST_F(MainFormTest, TheHelpItemTellsTheYearsTheTableInUseAndHowToAddAYear) {
    // The third popup of the menu bar, index 2, holds the production-calendar item.
    const HMENU help = GetSubMenu(GetMenu(form_->Handle()), 2);
    wchar_t label[64] = {};
    GetMenuStringW(help, kCmdProductionCalendar, label, 64, MF_BYCOMMAND);
    EXPECT_EQ(platform::Narrow(label), "&Производственный календарь...");

    const std::string calendar_box_text =
        test::TextOfBoxShownBy(L"Производственный календарь", [&] { SendMessageW(form_->Handle(), WM_COMMAND, kCmdProductionCalendar, 0); });
    const std::string& text = calendar_box_text;
    EXPECT_NE(text.find("Годы производственного календаря: 2013–2027."), std::string::npos) << text;
    EXPECT_NE(text.find("встроенная таблица"), std::string::npos) << text;
    EXPECT_NE(text.find("год 2028"), std::string::npos) << text;
    EXPECT_NE(text.find(DisplayPath(program_.folder.path().wstring() + L"\\production-calendar.txt")),
              std::string::npos)
        << text;

    // The example's lines, copied into a file, are a year the reader takes.
    std::string example = "год 2028\n";
    int days = 0;
    for (std::size_t at = 0; at < text.size();) {
        // find_first_of gives npos past the last line and min clamps it to the size; on a CRLF the
        // next piece is empty and fails the digit check.
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const auto digit = [&](std::size_t i) { return i < line.size() && line[i] >= '0' && line[i] <= '9'; };
        // A line starting with two digits, a dot, two digits and a space, such as "01.01
        // праздник", counts as a day line; a line like "год 2028" does not.
        if (digit(0) && digit(1) && line.size() > 5 && line[2] == '.' && digit(3) && digit(4) && line[5] == ' ') {
            example += line + "\n";
            ++days;
        }
    }
    EXPECT_GE(days, 4) << text;
    const prodcal::TableText read = prodcal::ReadCalendarTable(example);
    // Taken() must hold for the example text; otherwise the message shows the reader's error and
    // the text it was given.
    EXPECT_TRUE(read.Taken()) << read.ErrorText() << "\n" << example;
}

// The program started with a production-calendar.txt of the user's beside it.
class UserCalendarTest : public ::testing::Test {
protected:
    // Binary mode writes each "\n" as it stands, with no CRLF added; the ASSERT returns from Write
    // only, and the caller goes on.
    void Write(const std::string& text) {
        std::FILE* file = _wfopen((folder_.path() / "production-calendar.txt").c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // Each call builds a whole new program whose help shell points at the temp folder, with a
    // trailing backslash.
    std::unique_ptr<test::ProgramWindows> Start() {
        return std::make_unique<test::ProgramWindows>(
            std::make_unique<HelpShell>(folder_.path().wstring() + L"\\"));
    }
    test::TempFolder folder_;
};

TEST_F(UserCalendarTest, AFileThatCannotBeTakenIsNamedWithItsLineAndTheBuiltInTableIsUsed) {
    // The third line, "05.01 xyz", is the one the box must name.
    Write("год 2026\n01.01 праздник Новый год\n05.01 xyz\n");
    // The box comes at start.
    std::unique_ptr<test::ProgramWindows> program;
    // The box shows during start-up, so the program is built inside the action whose box is read.
    const std::string calendar_box_text =
        test::TextOfBoxShownBy(L"Производственный календарь", [&] { program = Start(); });
    const std::string path = DisplayPath(folder_.path().wstring() + L"\\production-calendar.txt");
    EXPECT_NE(calendar_box_text.find("Файл " + path + ", строка 3:"), std::string::npos)
        << calendar_box_text;
    EXPECT_NE(calendar_box_text.find("встроенный производственный календарь"), std::string::npos);
    // No user file is in use after the failed read, so the 2026 days come from the built-in table.
    EXPECT_FALSE(program->program->WorkingDays().UserFile().has_value());
    // 09.01.2026 stays the built-in table's moved day off.
    EXPECT_FALSE(program->program->WorkingDays().Describe(MakeDate(2026, 1, 9)).working);
}

TEST_F(UserCalendarTest, AYearOfTheUsersFileIsCountedAndTheHelpSaysSo) {
    // A comment line, the year header and one moved day: the rest of 2030 follows the ordinary
    // weekly rule.
    Write("# a new decree\nгод 2030\n31.12 перенос с 05.01.2030\n");
    const auto program = Start();
    EXPECT_EQ(program->program->WorkingDays().UserFile(), folder_.path().wstring() + L"\\production-calendar.txt");
    TMainForm& form = *program->main;
    form.sDateEdit1->SetText("01.01.2030");
    // Focus and Enter on each field in turn make the pane recompute for 1 January to 31 December
    // 2030.
    SetFocus(form.sDateEdit1->Handle());
    test::PressKey(VK_RETURN);
    form.sDateEdit2->SetText("31.12.2030");
    SetFocus(form.sDateEdit2->Handle());
    test::PressKey(VK_RETURN);
    test::PumpMessages(50);
    // The file's year has no January holidays but those it names: ordinary
    // weekdays, and 31 December off.
    EXPECT_EQ(LinesAfterTheSpanReport(test::TextOf(form.DateM->Handle())),
              (std::vector<std::string>{"------------------------", "Производственный календарь (обе даты включительно):",
                                        "Рабочих дней: 260", "Выходных и праздничных: 105",
                                        "Рабочих часов (40 ч в неделю): 2080"}));

    const std::string calendar_box_text =
        test::TextOfBoxShownBy(L"Производственный календарь", [&] { SendMessageW(form.Handle(), WM_COMMAND, kCmdProductionCalendar, 0); });
    EXPECT_NE(calendar_box_text.find("файл пользователя"), std::string::npos) << calendar_box_text;
    EXPECT_NE(calendar_box_text.find("Годы из этого файла: 2030."), std::string::npos) << calendar_box_text;
}

// A data folder apart from the program's folder (a program folder that
// takes no file): the data folder's file wins, the one beside the program
// serves while the data folder has none, and the help names the file in use
// and the data folder as the place for a new one.
TEST_F(UserCalendarTest, TheDataFoldersFileWinsOverTheOneBesideTheProgram) {
    const std::filesystem::path data = folder_.path() / L"данные";
    std::filesystem::create_directory(data);
    const std::wstring beside_program = folder_.path().wstring() + L"\\production-calendar.txt";
    const std::wstring in_data = data.wstring() + L"\\production-calendar.txt";
    // Only the file beside the program exists at first, so the first start must use it.
    Write("год 2030\n31.12 перенос с 05.01.2030\n");
    const auto start = [&] {
        return std::make_unique<test::ProgramWindows>(
            std::make_unique<HelpShell>(folder_.path().wstring() + L"\\", data.wstring() + L"\\"));
    };
    EXPECT_EQ(start()->program->WorkingDays().UserFile(), beside_program);

    // A second file in the data folder; the next start must take it over the one beside the
    // program.
    std::FILE* file = _wfopen(in_data.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    const std::string text = "год 2031\n31.12 перенос с 04.01.2031\n";
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    const auto program = start();
    EXPECT_EQ(program->program->WorkingDays().UserFile(), in_data);
    // The years read come from the data folder's file only: 2031 as a one-year range.
    EXPECT_EQ(program->program->WorkingDays().UserFileYears(), (std::vector<prodcal::YearRange>{{2031, 2031}}));

    const std::string calendar_box_text =
        test::TextOfBoxShownBy(L"Производственный календарь", [&] { SendMessageW(program->main->Handle(), WM_COMMAND, kCmdProductionCalendar, 0); });
    EXPECT_NE(calendar_box_text.find("Используется файл пользователя:\r\n" + DisplayPath(in_data)), std::string::npos)
        << calendar_box_text;
    EXPECT_NE(calendar_box_text.find("Файл: " + DisplayPath(in_data)), std::string::npos) << calendar_box_text;
    // The help must not name the file beside the program at all once the data folder's file is in
    // use.
    EXPECT_EQ(calendar_box_text.find(DisplayPath(beside_program)), std::string::npos) << calendar_box_text;
}

TEST_F(MainFormTest, AClickOnTheFrameCopiesTheDateAndThe1899NullDateIsWrittenAsToday) {
    const TDateTime today = ClockDate();
    form_->Calendar2->SetCalendarDate(MakeDate(2011, 11, 11));
    // A click at x = 1 lands on the calendar's frame, which copies the calendar's date into its
    // field and recomputes the pane.
    test::LeftClick(form_->Calendar2->Handle(), POINT{1, 100});
    EXPECT_EQ(test::TextOf(form_->sDateEdit2->Handle()), FormatDateText(MakeDate(2011, 11, 11)));
    EXPECT_EQ(DateMText(), ReportText(today, MakeDate(2011, 11, 11)));

    // Date 0 is 30 December 1899: the calendar keeps 0 and the pane uses it, while the field shows
    // today's text in its place.
    form_->Calendar2->SetCalendarDate(0);  // 30 December 1899
    test::LeftClick(form_->Calendar2->Handle(), POINT{1, 100});
    EXPECT_EQ(Right(), 0);
    EXPECT_EQ(test::TextOf(form_->sDateEdit2->Handle()), FormatDateText(today));
    EXPECT_EQ(DateMText(), ReportText(today, 0));
}

TEST_F(MainFormTest, RightClickRemembersTheCalendarAndOpensThePopupMenu) {
    // 0 before any right click; a right click in the right calendar sets it to 2.
    EXPECT_EQ(form_->ContextCalendar, 0);
    bool menu_shown = false;
    // The helper thread presses Esc once the popup menu shows, ending the menu's loop on this
    // thread; join() makes its write to menu_shown visible here.
    std::thread closer = test::WhenPopupMenuShows([&](HWND menu) {
        menu_shown = menu != nullptr;
        test::PressKey(VK_ESCAPE);
    });
    test::RightClick(form_->Calendar2->Handle(), POINT{100, 100});
    closer.join();
    test::PumpMessages(100);
    EXPECT_TRUE(menu_shown);
    EXPECT_EQ(form_->ContextCalendar, 2);
}

TEST_F(MainFormTest, IsFormOpenFindsFormsByExactNameVisibleOrHidden) {
    // The name must match exactly, case included: "mainform" is not found.
    EXPECT_TRUE(ui::IsFormOpen("MainForm"));
    EXPECT_FALSE(ui::IsFormOpen("mainform"));
    EXPECT_FALSE(ui::IsFormOpen("OtherForm"));
    {
        // Found while it exists even though it was never shown; its destructor at the block's end
        // removes it.
        OtherForm other(form_->Handle());  // created hidden
        EXPECT_TRUE(ui::IsFormOpen("OtherForm"));
    }
    EXPECT_FALSE(ui::IsFormOpen("OtherForm"));
}

TEST_F(MainFormTest, TabVisitsTheControlsInLayoutOrder) {
    // Starts in the left calendar's grid; five Tabs visit the other controls in layout order and
    // wrap back to the left calendar.
    form_->Calendar1->FocusGrid();
    const HWND order[] = {form_->Calendar2->Handle(), form_->DateM->Handle(), form_->sDateEdit1->Handle(),
                          form_->sDateEdit2->Handle(), form_->Calendar1->Handle()};
    for (HWND expected : order) {
        test::PressKey(VK_TAB);
        const HWND focus = GetFocus();
        EXPECT_TRUE(focus == expected || IsChild(expected, focus)) << "focus on " << focus;
    }
}

TEST_F(MainFormTest, AnExceptionInAHandlerIsShownAndTheProgramCarriesOn) {
    // The handler throws the program's conversion error; the shown text gains a full stop after
    // the message.
    form_->Calendar1->OnClick = [] { throw EConvertError("'x' is not a valid date"); };
    g_error_box_text.clear();
    // The timer must be set before the click, because the error box blocks in its own loop; 300 ms
    // later the callback reads the box and closes it.
    SetTimer(nullptr, 0, 300, &ReadAndCloseErrorBox);
    test::LeftClick(form_->Calendar1->Handle(), POINT{1, 100});
    test::PumpMessages(200);
    EXPECT_EQ(g_error_box_text, "'x' is not a valid date.");
    // After the box the main window is still enabled, so the program carries on.
    EXPECT_TRUE(IsWindowEnabled(form_->Handle()));
}

// What the system does with a settings broadcast: every top-level window of
// the program gets it.
BOOL CALLBACK SendToWindow(HWND hwnd, LPARAM m) {
    // Sent, not posted, so each window has handled the message before the broadcast returns; TRUE
    // keeps the enumeration going.
    const auto* msg = reinterpret_cast<const MSG*>(m);
    SendMessageW(hwnd, msg->message, msg->wParam, msg->lParam);
    return TRUE;
}

void BroadcastToProgram(UINT message, WPARAM wparam, LPARAM lparam) {
    // MSG fields in order: no window, the message, its two parameters, time 0 and an empty point.
    MSG msg{nullptr, message, wparam, lparam, 0, {}};
    // EnumThreadWindows visits the thread's top-level windows only, as a system broadcast does.
    EnumThreadWindows(GetCurrentThreadId(), &SendToWindow, reinterpret_cast<LPARAM>(&msg));
}

// Sets the user's short date pattern for the test's length.
class ScopedShortDate {
public:
    explicit ScopedShortDate(const wchar_t* pattern) {
        // Saves the user's current pattern, up to 80 characters, before replacing it; ok() tells
        // whether the replacement took.
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, original_, 80);
        ok_ = SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, pattern) != FALSE;
    }
    ~ScopedShortDate() {
        // Puts the saved pattern back and announces an "intl" change, so the program rereads it
        // and rewrites its fields before the next test.
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, original_);
        BroadcastToProgram(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    }
    bool ok() const { return ok_; }
    const wchar_t* original() const { return original_; }

private:
    wchar_t original_[80] = {};
    bool ok_ = false;
};

TEST_F(MainFormTest, AChangeOfRegionalSettingsRewritesTheFieldsInTheNewOrder) {
    form_->sDateEdit1->SetDate(MakeDate(2024, 3, 5));
    ASSERT_EQ(test::TextOf(form_->sDateEdit1->Handle()), "05.03.2024");
    std::string month_first;
    TDateTime read_back = 0;
    std::wstring original;
    {
        // Month first while this scope lasts; the broadcast makes the field rewrite 5 March 2024
        // as "03.05.2024" while its date stays the same.
        ScopedShortDate month_day(L"MM.dd.yyyy");
        ASSERT_TRUE(month_day.ok());
        original = month_day.original();
        BroadcastToProgram(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
        month_first = test::TextOf(form_->sDateEdit1->Handle());
        read_back = form_->sDateEdit1->Date();
    }
    EXPECT_EQ(month_first, "03.05.2024");
    EXPECT_EQ(read_back, MakeDate(2024, 3, 5));
    // The scope's end restored the pattern and broadcast the change, so the field reads day first
    // again and the program's pattern equals the saved one.
    EXPECT_EQ(test::TextOf(form_->sDateEdit1->Handle()), "05.03.2024");
    EXPECT_EQ(LocaleDateSettings.ShortDatePattern, platform::Narrow(original));
}

TEST_F(MainFormTest, AnUnrelatedSettingsBroadcastKeepsTextTypedButNotConfirmed) {
    // Partial and unconfirmed texts, an empty year group and a one-digit day, which a rewrite
    // would replace.
    form_->sDateEdit1->SetText("05.03.    ");
    form_->sDateEdit2->SetText("7.11.2023");
    const std::string left = test::TextOf(form_->sDateEdit1->Handle());
    const std::string right = test::TextOf(form_->sDateEdit2->Handle());
    // None of these three broadcasts is a change of the short date pattern: the typed texts stay
    // as they are.
    BroadcastToProgram(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    BroadcastToProgram(WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    BroadcastToProgram(RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(test::TextOf(form_->sDateEdit1->Handle()), left);
    EXPECT_EQ(test::TextOf(form_->sDateEdit2->Handle()), right);
}

TEST_F(MainFormTest, ANewTaskbarRereadsTheLocaleSettings) {
    form_->sDateEdit2->SetDate(MakeDate(2024, 3, 5));
    ScopedShortDate month_day(L"MM.dd.yyyy");
    ASSERT_TRUE(month_day.ok());
    // The shell announces a new taskbar to the top-level windows.
    BroadcastToProgram(RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(LocaleDateSettings.ShortDatePattern, "MM.dd.yyyy");
    EXPECT_EQ(test::TextOf(form_->sDateEdit2->Handle()), "03.05.2024");
}

// A top-level window of another thread, with its own message loop: to this
// thread's windows it is another program.
class OtherProgramWindow {
public:
    OtherProgramWindow() {
        // The window is made and pumped on its own thread, so its activation comes from another
        // thread, as another program's would.
        thread_ = std::thread([this] {
            const HWND hwnd = CreateWindowExW(0, L"STATIC", L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              600, 420, 240, 120, nullptr, nullptr, nullptr, nullptr);
            // thread_id_ is stored before hwnd_, so once the constructor sees the handle, the
            // destructor has an id to post WM_QUIT to.
            thread_id_ = GetCurrentThreadId();
            hwnd_ = hwnd;
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            // Destroyed on the thread that made it, after WM_QUIT ends the loop.
            DestroyWindow(hwnd);
        });
        // Spins until the window exists, so Handle() is never null after construction.
        while (hwnd_ == nullptr) {
            Sleep(10);
        }
    }
    ~OtherProgramWindow() {
        // GetMessageW returns 0 on WM_QUIT, which ends the thread's loop; join waits for the
        // window's destruction.
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND Handle() const { return hwnd_; }

private:
    std::thread thread_;
    std::atomic<DWORD> thread_id_{0};
    std::atomic<HWND> hwnd_{nullptr};
};

TEST_F(MainFormTest, ADropDownClosedBySwitchingToAnotherProgramMakesTheReturnNoActivation) {
    const TDateTime today = ClockDate();
    const auto drop_down_shown = [] {
        // The drop-down is a top-level window of its own class, found anywhere and counted only
        // while visible.
        const HWND popup = FindWindowW(L"TsPopupCalendar", nullptr);
        return popup != nullptr && IsWindowVisible(popup);
    };
    SetFocus(form_->sDateEdit1->Handle());
    // Alt+Down in a date field opens its drop-down calendar.
    test::PressKey(VK_DOWN, test::kAlt);
    ASSERT_TRUE(test::PumpUntil(drop_down_shown, 3000));
    {
        OtherProgramWindow other;
        test::Activate(other.Handle());
        EXPECT_TRUE(test::PumpUntil([&] { return !drop_down_shown(); }, 3000));
        // Set while the other program is active, with no click, so the pane keeps its text until
        // an activation that counts.
        form_->Calendar1->SetCalendarDate(MakeDate(2020, 6, 15));  // no click: the pane waits
        const std::string before = DateMText();
        test::Activate(form_->Handle());
        // The return from the other program must not recompute the pane, yet the main form is the
        // active form again.
        test::PumpMessages(100);
        EXPECT_EQ(DateMText(), before);
        EXPECT_EQ(ui::Window::ActiveForm(), form_->Handle());
    }
    // Closed inside the program (Esc), the focus coming back counts.
    test::Activate(form_->Handle());
    SetFocus(form_->sDateEdit1->Handle());
    test::PressKey(VK_DOWN, test::kAlt);
    ASSERT_TRUE(test::PumpUntil(drop_down_shown, 3000));
    // Esc closes the drop-down inside the program, so the return of the focus counts and the pane
    // reports 15 June 2020 to today.
    test::PressKey(VK_ESCAPE);
    test::PumpUntil([&] { return !drop_down_shown() && GetActiveWindow() == form_->Handle(); }, 3000);
    test::PumpMessages(50);
    EXPECT_EQ(DateMText(), ReportText(MakeDate(2020, 6, 15), today));
}

TEST_F(MainFormTest, SnapsToTheWorkAreaAtNineButNotTenPixels) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(form_->Handle(), MONITOR_DEFAULTTONEAREST), &info);
    // Nine pixels from the work area's left edge: with the edge at 0, x = 9 must read back 0.
    SetWindowPos(form_->Handle(), nullptr, info.rcWork.left + 9, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(form_->Handle(), &r);
    EXPECT_EQ(r.left, info.rcWork.left);
    // Ten pixels is beyond the snap, so x = 10 stays 10.
    SetWindowPos(form_->Handle(), nullptr, info.rcWork.left + 10, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(form_->Handle(), &r);
    EXPECT_EQ(r.left, info.rcWork.left + 10);
}

// A window that comes back from the tray under a pointer at rest, and one
// that goes into the tray from under it, leave the system no watch of the
// pointer's leaving: under Wine the watch wakes the program at every hover
// time-out for as long as the pointer rests within the window's rectangle,
// hidden in the tray too. A program started with the system, with the
// pointer wherever it happens to lie, sits exactly there.
TEST_F(MainFormTest, UnderARestingPointerNothingWatchesThePointerShownOrInTheTray) {
    ui::TsMonthCalendar& right = *form_->Calendar2;
    const auto in_main_window = [this](HWND hwnd) {
        return hwnd != nullptr && (hwnd == form_->Handle() || IsChild(form_->Handle(), hwnd));
    };
    const auto on_screen = [&right](POINT client) {
        ClientToScreen(right.Handle(), &client);
        return client;
    };

    // Into the tray; the pointer to where the right calendar's days lie.
    SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(test::PumpUntil([this] { return !IsWindowVisible(form_->Handle()); }));
    // The calendar answers with the packed client centre of day 15, or -1 when there is none; the
    // short casts keep negative coordinates.
    const LRESULT day = SendMessageW(right.Handle(), ui::TsMonthCalendar::DayCentreMessage(), 15, 0);
    ASSERT_NE(day, -1);
    const POINT at{static_cast<short>(LOWORD(day)), static_cast<short>(HIWORD(day))};
    test::MoveCursorTo(on_screen(at));
    {
        // Back, under the resting pointer, until the calendar has handled a
        // WM_MOUSEMOVE there last.
        test::MouseMoves moves(right.Handle());
        // The message that brings the hidden window back from the tray, posted so that it is
        // handled in the pump.
        PostMessageW(form_->Handle(), ShowInstanceMessage(), 0, 0);
        ASSERT_TRUE(test::PumpUntil([this] { return IsWindowVisible(form_->Handle()) != FALSE; }));
        test::Activate(form_->Handle());
        // Moves the pointer onto the day until the calendar's last handled WM_MOUSEMOVE is at that
        // point.
        ASSERT_TRUE(test::MoveCursorUntil(on_screen(at), [&] { return moves.LastAt(at); }));
    }
    // Neither the main window nor any child of it may hold the system's pointer-leave watch, and
    // no calendar part may be lit.
    EXPECT_FALSE(in_main_window(test::LeaveWatchedWindow()));
    EXPECT_EQ(right.HotPart(), ui::TsMonthCalendar::Part::None);

    // On a button, lit and watched; into the tray from under the pointer.
    ASSERT_TRUE(test::MoveCursorUntil(on_screen(test::CentreOf(right.PartRect(ui::TsMonthCalendar::Part::NextMonth))),
                                      [&right] {
                                          return right.HotPart() == ui::TsMonthCalendar::Part::NextMonth &&
                                                 test::LeaveWatchedWindow() == right.Handle();
                                      }));
    SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(test::PumpUntil([this] { return !IsWindowVisible(form_->Handle()); }));
    // Going into the tray from under the pointer must drop both the watch and the lit part.
    test::PumpMessages(50);
    EXPECT_FALSE(in_main_window(test::LeaveWatchedWindow()));
    EXPECT_EQ(right.HotPart(), ui::TsMonthCalendar::Part::None);

    // Brought back from the tray before the test ends, so the window is visible again.
    PostMessageW(form_->Handle(), ShowInstanceMessage(), 0, 0);
    EXPECT_TRUE(test::PumpUntil([this] { return IsWindowVisible(form_->Handle()) != FALSE; }));
}

}  // namespace
}  // namespace orv
