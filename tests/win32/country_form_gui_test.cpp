// The production calendar's country, chosen from the keyboard in the menu
// "Расчеты" → "Производственный календарь": the pane's heading and counts,
// the calendars' marks and tooltips follow it, and the choice is kept in the
// settings file for the next start.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "dateengine/date_text.h"
#include "dateengine/datetime.h"
#include "platform/text.h"
#include "support/gui_input.h"
#include "support/program_windows.h"
#include "support/temp_folder.h"
#include "ui/palette.h"

namespace orv {
namespace {

using prodcal::Country;

struct CountryCase {
    Country country;
    wchar_t mnemonic;  // in the submenu
    UINT command;
    const char* heading;
    // 01.01.2024 to 31.12.2024.
    const char* working_days;
    const char* days_off;
    const char* hours;
    // 01.01.2030 to 31.12.2030: a year no table has.
    const char* no_data;
};

// Each row's two 2024 counts add up to 366, the days of that leap year: 253 + 113, 249 + 117 and
// 248 + 118. Only Kazakhstan's hours equal its days × 8 (249 × 8 = 1992). Belarus falls 8 hours
// short of 253 × 8 and Russia 5 short of 248 × 8. Russia comes last, so the loop ends on the
// country the program starts with.
const CountryCase kCases[] = {
    {Country::kBelarus, L'б', kCmdCountryBelarus, "Производственный календарь, Беларусь (обе даты включительно):",
     "Рабочих дней: 253", "Выходных и праздничных: 113", "Рабочих часов (40 ч в неделю): 2016",
     "Нет данных за 2030 (по ТК, без переносов)"},
    {Country::kKazakhstan, L'к', kCmdCountryKazakhstan,
     "Производственный календарь, Казахстан (обе даты включительно):", "Рабочих дней: 249",
     "Выходных и праздничных: 117", "Рабочих часов (40 ч в неделю): 1992",
     "Нет данных за 2030 (по ТК, без переносов; Курбан айт не учтён)"},
    {Country::kRussia, L'р', kCmdCountryRussia, "Производственный календарь (обе даты включительно):",
     "Рабочих дней: 248", "Выходных и праздничных: 118", "Рабочих часов (40 ч в неделю): 1979",
     "Нет данных за 2030 (по ТК, без переносов)"},
};

// The menu bar from the keyboard, as a user reaches the choice: F10, Right
// to "Расчеты", Down into it, К for the submenu, the country's letter.
// One batch of input: the menu's modal loop, which the first key starts on
// this thread, finds the rest queued.
void ChooseFromTheKeyboard(wchar_t mnemonic) {
    // Every key is sent as a press followed by a release, and all of them go into this one vector
    // for a single SendInput call.
    std::vector<INPUT> keys;
    const auto key = [&keys](WORD vk) {
        for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = vk;
            in.ki.dwFlags = up;
            keys.push_back(in);
        }
    };
    // KEYEVENTF_UNICODE sends the character itself in wScan rather than a virtual key, so the
    // Cyrillic letters reach the menu whatever keyboard layout is active.
    const auto letter = [&keys](wchar_t c) {
        for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wScan = c;
            in.ki.dwFlags = KEYEVENTF_UNICODE | up;
            keys.push_back(in);
        }
    };
    key(VK_F10);
    key(VK_RIGHT);
    key(VK_DOWN);
    letter(L'к');
    letter(mnemonic);
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
    // Pumping runs the menu's modal loop on this thread until it has taken the queued keys and the
    // chosen command has been handled.
    test::PumpMessages(300);
}

// The pane's lines after the span report, for a range typed into the fields.
std::vector<std::string> PaneFor(TMainForm& form, const char* left, const char* right) {
    // Each field gets its text and is then confirmed with Enter while it has focus. The left field
    // goes first, then the right, and only then is the pane read.
    form.sDateEdit1->SetText(left);
    SetFocus(form.sDateEdit1->Handle());
    test::PressKey(VK_RETURN);
    form.sDateEdit2->SetText(right);
    SetFocus(form.sDateEdit2->Handle());
    test::PressKey(VK_RETURN);
    test::PumpMessages(50);
    std::vector<std::string> lines;
    const std::string text = test::TextOf(form.DateM->Handle());
    // The text is split on CRLF, and a missing separator is clamped to the end so the last line is
    // still taken. For example, "a\r\nb" gives "a" and "b". A trailing "a\r\n" gives only "a",
    // because at then equals the size and the loop stops.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

bool Checked(const TMainForm& form, UINT command) {
    // The check mark is read by command id from the country submenu, so the item's position in it
    // does not matter.
    return (GetMenuState(form.ProdCalendarCountry1, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

std::string TooltipAt(const ui::TsMonthCalendar& calendar) {
    const HWND tip = calendar.TooltipHandle();
    wchar_t text[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.lpszText = text;
    // An empty string means no tooltip is showing, or it has no current tool. The
    // TTM_GETCURRENTTOOLW reply fills the 256-character buffer through lpszText.
    if (tip == nullptr || !IsWindowVisible(tip) ||
        SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) == 0) {
        return {};
    }
    return platform::Narrow(text);
}

TEST(Country, EachCountryFromTheKeyboardCountsThePaneByItsCalendar) {
    test::ProgramWindows program;
    TMainForm& form = *program.main;
    ASSERT_EQ(program.program->WorkingDays().GetCountry(), Country::kRussia);
    EXPECT_TRUE(Checked(form, kCmdCountryRussia));
    for (const CountryCase& c : kCases) {
        SCOPED_TRACE(std::string(prodcal::CountryName(c.country)));
        ChooseFromTheKeyboard(c.mnemonic);
        ASSERT_EQ(program.program->WorkingDays().GetCountry(), c.country);
        for (const UINT command : {kCmdCountryRussia, kCmdCountryBelarus, kCmdCountryKazakhstan}) {
            // Exactly one of the three items must be checked: the one whose command picked this
            // country.
            EXPECT_EQ(Checked(form, command), command == c.command);
        }
        const std::vector<std::string> year = PaneFor(form, "01.01.2024", "31.12.2024");
        ASSERT_GE(year.size(), 16u);
        EXPECT_EQ(std::vector<std::string>(year.begin() + 12, year.begin() + 16),
                  (std::vector<std::string>{c.heading, c.working_days, c.days_off, c.hours}));
        // With 16 lines there is no trailing line about a year without data, since 2024 has a
        // table for every country.
        EXPECT_EQ(year.size(), 16u) << "no line of missing years";
        const std::vector<std::string> rules = PaneFor(form, "01.01.2030", "31.12.2030");
        // For 2030 one more line follows the block, at index 16, and it carries the country's
        // no-data text.
        ASSERT_EQ(rules.size(), 17u);
        EXPECT_EQ(rules[16], c.no_data);
    }
}

// The marks and tooltips of the calendars follow the country at once.
TEST(Country, TheCalendarsMarksAndTooltipsFollowTheCountry) {
    test::ProgramWindows program;
    TMainForm& form = *program.main;
    // red says whether the day's cell has kRed pixels. mark says whether it should show the
    // short-day colour. A non-empty tooltip must begin the text shown when the cursor rests on the
    // cell.
    const struct {
        UINT command;
        TDateTime date;
        bool red;
        COLORREF mark;  // 0: none
        const char* tooltip;
    } cases[] = {
        {kCmdCountryBelarus, MakeDate(2024, 5, 14), true, 0, "Радуница"},
        {kCmdCountryBelarus, MakeDate(2024, 7, 2), false, ui::palette::kShortDayMark, "Сокращённый рабочий день"},
        {kCmdCountryBelarus, MakeDate(2024, 2, 23), false, 0, ""},
        {kCmdCountryKazakhstan, MakeDate(2024, 3, 22), true, 0, "Наурыз мейрамы"},
        {kCmdCountryKazakhstan, MakeDate(2024, 2, 23), false, 0, ""},
        {kCmdCountryRussia, MakeDate(2024, 2, 23), true, 0, "День защитника Отечества"},
        {kCmdCountryRussia, MakeDate(2024, 5, 14), false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatDateText(c.date) + " " + std::to_string(c.command));
        // The country is switched by sending the command directly here, not through the keyboard
        // menu.
        SendMessageW(form.Handle(), WM_COMMAND, c.command, 0);
        test::PumpMessages(50);
        const DateParts parts = SplitDate(c.date);
        // The calendar is moved to another day of the same month, the 20th, or the 21st when the
        // tested day is the 20th. That keeps the tested day in view without it being the selected
        // date.
        form.Calendar2->SetCalendarDate(MakeDate(parts.year, parts.month, parts.day == 20 ? 21 : 20));
        UpdateWindow(form.Calendar2->Handle());
        const ui::TsMonthCalendar& calendar = *form.Calendar2;
        const RECT cell = calendar.CellRect(calendar.Layout().CellOf(parts.day));
        EXPECT_EQ(test::CountPixels(calendar.Handle(), cell, ui::palette::kRed) > 0, c.red);
        EXPECT_EQ(test::CountPixels(calendar.Handle(), cell, ui::palette::kShortDayMark) > 0,
                  c.mark == ui::palette::kShortDayMark);
        // An empty tooltip means the tooltip is simply not checked; its absence is not asserted.
        if (*c.tooltip != '\0') {
            EXPECT_TRUE(test::RestCursorUntil(calendar.Handle(), test::CentreOf(cell),
                                              [&] { return TooltipAt(calendar).rfind(c.tooltip, 0) == 0; }))
                << "shows '" << TooltipAt(calendar) << "'";
        }
    }
}

// Each country reads its own file of the user's, and the help box names
// the country, its rules and that file.
TEST(Country, EachCountryTakesItsOwnFileAndTheHelpSaysWhichAndItsRules) {
    test::ProgramWindows program;
    // The trailing backslash lets the folder be joined straight to a file name in the expected
    // paths.
    const std::wstring folder = program.folder.path().wstring() + L"\\";
    // Only the Belarus file is written, so only Belarus should report a user file. Its line for
    // 31.12.2030 is expected to make that day non-working.
    test::WriteDiskBytes(program.folder.path() / "production-calendar-by.txt", "год 2030\n31.12 перенос с 05.01.2030\n");
    const struct {
        UINT command;
        const char* country;
        const char* file;
        bool users;
        const char* rules;
    } cases[] = {
        {kCmdCountryBelarus, "Беларусь", "production-calendar-by.txt", true, "Радуница"},
        {kCmdCountryKazakhstan, "Казахстан", "production-calendar-kz.txt", false, "Курбан айта"},
        {kCmdCountryRussia, "Россия", "production-calendar.txt", false, "Трудового кодекса"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        SendMessageW(program.main->Handle(), WM_COMMAND, c.command, 0);
        test::PumpMessages(50);
        const prodcal::ProductionCalendar& calendar = program.program->WorkingDays();
        EXPECT_EQ(calendar.UserFile().has_value(), c.users);
        if (c.users) {
            EXPECT_EQ(*calendar.UserFile(), folder + platform::Widen(c.file));
            EXPECT_FALSE(calendar.Describe(MakeDate(2030, 12, 31)).working);
        }
        // The help box titled "Производственный календарь" is opened by its command, and its text
        // is captured while it shows.
        const std::string text = test::TextOfBoxShownBy(L"Производственный календарь", [&] {
            SendMessageW(program.main->Handle(), WM_COMMAND, kCmdProductionCalendar, 0);
        });
        EXPECT_EQ(text.rfind("Страна: " + std::string(c.country) + ".", 0), 0u) << text;
        EXPECT_NE(text.find(c.rules), std::string::npos) << text;
        // The help must name the country's file both in the instruction to edit and restart, and
        // as a full path under the program's folder.
        EXPECT_NE(text.find(std::string("(UTF-8) ") + c.file + " и перезапустите"), std::string::npos) << text;
        EXPECT_NE(text.find("Файл: " + platform::Narrow(folder) + c.file), std::string::npos) << text;
    }
}

// The choice in the settings file, and the next start counts by it.
TEST(Country, TheChoiceIsKeptForTheNextStart) {
    test::TempFolder folder;
    const std::filesystem::path settings = folder.path() / "Orvanta.ini";
    {
        // Each block creates the program on the same temporary folder and destroys it at its
        // closing brace. The settings file is read only after that.
        OrvantaApp program(test::ProgramWindows::PortableIn(folder));
        program.Show(SW_SHOWNORMAL);
        test::Activate(program.Main().Handle());
        test::PumpMessages(100);
        ChooseFromTheKeyboard(L'к');
        ASSERT_EQ(program.WorkingDays().GetCountry(), Country::kKazakhstan);
    }
    test::PumpMessages(20);
    // The saved file is compared byte for byte: a UTF-8 byte-order mark, the section, then the
    // single key, each line ending in CRLF.
    EXPECT_EQ(test::DiskBytes(settings), "\xEF\xBB\xBF[Orvanta]\r\nCountry=kz\r\n");
    {
        OrvantaApp program(test::ProgramWindows::PortableIn(folder));
        program.Show(SW_SHOWNORMAL);
        test::PumpMessages(100);
        EXPECT_EQ(program.WorkingDays().GetCountry(), Country::kKazakhstan);
        EXPECT_TRUE(Checked(program.Main(), kCmdCountryKazakhstan));
        EXPECT_FALSE(Checked(program.Main(), kCmdCountryRussia));
        // Back to Russia: the key changes in its line, other lines stay.
        test::WriteDiskBytes(settings, "\xEF\xBB\xBF; mine\r\n[Orvanta]\r\nCountry=kz\r\nFuture=1\r\n");
        SendMessageW(program.Main().Handle(), WM_COMMAND, kCmdCountryRussia, 0);
        test::PumpMessages(50);
        EXPECT_EQ(program.WorkingDays().GetCountry(), Country::kRussia);
    }
    test::PumpMessages(20);
    // Only the value of Country changes. The mark, the comment, the section and the unknown key
    // stay as written.
    EXPECT_EQ(test::DiskBytes(settings), "\xEF\xBB\xBF; mine\r\n[Orvanta]\r\nCountry=ru\r\nFuture=1\r\n");

    // A country the program does not know: Russia, and the file as it was.
    test::WriteDiskBytes(settings, "[Orvanta]\r\nCountry=uz\r\n");
    {
        OrvantaApp program(test::ProgramWindows::PortableIn(folder));
        program.Show(SW_SHOWNORMAL);
        test::PumpMessages(100);
        EXPECT_EQ(program.WorkingDays().GetCountry(), Country::kRussia);
    }
    test::PumpMessages(20);
    // A code the program does not know leaves the country at Russia, and the file is not
    // rewritten.
    EXPECT_EQ(test::DiskBytes(settings), "[Orvanta]\r\nCountry=uz\r\n");
}

}  // namespace
}  // namespace orv
