// The Notes window and the quick note in the program's windows, with real
// input, a clock the test sets and a notes file in a folder of the test's.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "dateengine/clock.h"
#include "dateengine/date_text.h"
#include "notes/ini_file.h"
#include "notes_window/praz_day.h"
#include "platform/text.h"
#include "support/fixed_clock.h"
#include "support/gui_input.h"
#include "support/program_windows.h"
#include "ui/form.h"

namespace orv {
namespace {

std::string FileBytes(const FilePath& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers the dialogs and message boxes (class "#32770") of the test's UI
// thread from a second thread: notes the title and the text of each, and
// either types an answer and presses OK, or cancels.
class DialogAnswerer {
public:
    enum class Answer { kOk, kCancel };

    explicit DialogAnswerer(Answer answer, std::wstring text = {})
        : answer_(answer), text_(std::move(text)), ui_thread_(GetCurrentThreadId()), worker_([this] { Run(); }) {}
    ~DialogAnswerer() {
        stop_ = true;
        worker_.join();
    }
    std::vector<std::string> Titles() {
        std::lock_guard<std::mutex> lock(mutex_);
        return titles_;
    }
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }

private:
    static BOOL CALLBACK Visit(HWND hwnd, LPARAM self_ptr) {
        auto* self = reinterpret_cast<DialogAnswerer*>(self_ptr);
        wchar_t cls[32];
        GetClassNameW(hwnd, cls, 32);
        if (std::wstring(cls) != L"#32770" || !IsWindowVisible(hwnd) || hwnd == self->handled_) {
            return TRUE;
        }
        self->handled_ = hwnd;
        const HWND edit = FindWindowExW(hwnd, nullptr, L"Edit", nullptr);
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->titles_.push_back(test::TextOf(hwnd));
            self->texts_.push_back(test::TextOf(edit != nullptr ? edit : GetDlgItem(hwnd, 0xFFFF)));
        }
        if (edit != nullptr && self->answer_ == Answer::kOk) {
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(self->text_.c_str()));
        }
        PostMessageW(hwnd, WM_COMMAND, self->answer_ == Answer::kOk ? IDOK : IDCANCEL, 0);
        return TRUE;
    }
    void Run() {
        while (!stop_) {
            EnumThreadWindows(ui_thread_, &Visit, reinterpret_cast<LPARAM>(this));
            Sleep(20);
        }
    }

    Answer answer_;
    std::wstring text_;
    DWORD ui_thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> titles_;
    std::vector<std::string> texts_;
    HWND handled_ = nullptr;
    std::thread worker_;
};

TDateTime D(int y, int m, int d) { return MakeDate(y, m, d); }

class PrazDayTest : public ::testing::Test {
protected:
    // 13 December 2026, 22:00.
    PrazDayTest() : clock_(2026, 12, 13, 22, 0, 0), scoped_clock_(clock_) {}

    void Write(const std::string& date_text, const std::string& text) {
        TIniFile(program_.notes_path).SetValue(date_text, "Text", text);
    }

    void Open() {
        SendMessageW(main_->Handle(), WM_COMMAND, kCmdNotes, 0);
        ASSERT_TRUE(test::PumpUntil([this] {
            window_ = program_.program->Notes();
            return window_ != nullptr && IsWindowVisible(window_->Handle());
        }, 3000));
        test::Activate(window_->Handle());
        test::PumpMessages(50);
    }

    std::vector<std::string> ListItems() const {
        std::vector<std::string> items;
        for (int i = 0; i < window_->sListBox1->Count(); ++i) {
            items.push_back(window_->sListBox1->Item(i));
        }
        return items;
    }

    // Selects a listed note by a click on it.
    void Select(const std::string& date_text) {
        const auto items = ListItems();
        const auto it = std::find(items.begin(), items.end(), date_text);
        ASSERT_NE(it, items.end()) << date_text << " is not listed";
        const HWND list = window_->sListBox1->Handle();
        const int index = static_cast<int>(it - items.begin());
        RECT item{};
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        if (item.bottom <= item.top) {  // our own list: rows of the item height from the top
            item = {0, index * ui::Scale(14), 40, (index + 1) * ui::Scale(14)};
        }
        // Two clicks in a row would make a double click, which closes the window.
        test::PumpMessages(static_cast<int>(GetDoubleClickTime()) + 50);
        test::LeftClick(list, test::CentreOf(item));
        test::PumpMessages(30);
    }

    const std::vector<std::string>& Memo() const { return window_->sMemo1->Lines(); }

    test::FixedClock clock_;
    test::ScopedClock scoped_clock_;
    test::ProgramWindows program_;
    TMainForm* main_ = program_.main;
    TPrazDay* window_ = nullptr;
};

TEST_F(PrazDayTest, OpensWithItsLayoutsStateAndListsTheNotesSortedAsText) {
    Write("02.01.2026", "a");
    Write("01.02.2027", "b");
    Write("10.12.2026", "c");
    Open();
    EXPECT_EQ(test::TextOf(window_->Handle()), "Заметки...");
    EXPECT_EQ(GetWindow(window_->Handle(), GW_OWNER), main_->Handle());
    EXPECT_FALSE(IsWindowEnabled(main_->Handle()));
    EXPECT_TRUE(ui::IsFormOpen("PrazDay"));
    RECT client;
    GetClientRect(window_->Handle(), &client);
    EXPECT_EQ(client.right, ui::Scale(273));
    EXPECT_EQ(client.bottom, ui::Scale(243));
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"01.02.2027", "02.01.2026", "10.12.2026"}));
    EXPECT_EQ(SendMessageW(window_->sListBox1->Handle(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_TRUE(Memo().empty());
    EXPECT_FALSE(IsWindowEnabled(window_->sButton1->Handle()));
    EXPECT_FALSE(window_->TimersRunning());
    // "Удалить..." is disabled while the memo is empty.
    bool handled = false;
    window_->sListBox1ContextPopup(POINT{}, handled);
    EXPECT_EQ(GetMenuState(window_->PopupMenu1, TPrazDay::N1, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
}

// At 22:00 on 13.12.2026: the day line and the clock line of each note.
TEST_F(PrazDayTest, TheDayLineAndTheClockLineOfANote) {
    const struct {
        const char* date;
        const char* day_line;
        const char* clock_line;
    } cases[] = {
        {"14.12.2026", "Остался 1 день...", "Осталось времени: [02:00:00]"},
        {"12.12.2026", "Прошел 1 день...", "Прошло времени: [46:00:00]"},
        {"13.12.2026", "!!!ДЕНЬ НАСТУПИЛ!!!", "Прошло с начала дня: [22:00:00]"},
        {"15.12.2026", "Осталось 2 дня...", "Осталось времени: [26:00:00]"},
        {"24.12.2026", "Осталось 11 дней...", "Осталось времени: [242:00:00]"},
        {"13.11.2026", "Прошло 30 дней...", "Прошло времени: [742:00:00]"},
    };
    for (const auto& c : cases) {
        Write(c.date, std::string("note ") + c.date);
    }
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        Select(c.date);
        ASSERT_GE(Memo().size(), 2u);
        EXPECT_EQ(Memo()[0], std::string("Описание: note ") + c.date);
        EXPECT_EQ(Memo()[1], c.day_line);
        EXPECT_EQ(window_->sDateEdit1->Text(), c.date);
        EXPECT_EQ(window_->sEdit1->Text(), std::string("note ") + c.date);
        window_->Timer1Timer();
        EXPECT_EQ(Memo().back(), c.clock_line);
    }
}

TEST_F(PrazDayTest, EightDaysAheadTheHoursRunOnAndTheTimersAddAndRemoveClockLines) {
    clock_ = test::FixedClock(2026, 12, 13, 8, 0, 0);
    Write("21.12.2026", "later");
    Open();
    Select("21.12.2026");
    ASSERT_EQ(Memo().size(), 2u);
    EXPECT_EQ(Memo()[1], "Осталось 8 дней...");
    EXPECT_TRUE(window_->TimersRunning());
    // The real timers: a clock line comes every 999 ms, the oldest goes every
    // 1000 ms, so the third line comes and goes; every change is watched.
    std::vector<std::string> third_lines;
    const auto shown = window_->sMemo1->OnChange;
    window_->sMemo1->OnChange = [&] {
        shown();
        if (Memo().size() >= 3) third_lines.push_back(Memo()[2]);
    };
    test::PumpMessages(3500);
    window_->sMemo1->OnChange = shown;
    ASSERT_GE(third_lines.size(), 2u);
    EXPECT_EQ(third_lines[0], "Осталось времени: [184:00:00]");
    EXPECT_GE(Memo().size(), 2u);
    EXPECT_LE(Memo().size(), 4u);
    EXPECT_EQ(Memo()[0], "Описание: later");
}

TEST_F(PrazDayTest, TheMemoShowsAScrollBarFromSixteenLinesOn) {
    Write("20.12.2026", "x");
    Open();
    Select("20.12.2026");
    SendMessageW(window_->Handle(), WM_CLOSE, 0, 0);  // stops the timers; the memo keeps its lines
    while (Memo().size() < 15) {
        window_->Timer1Timer();
    }
    EXPECT_FALSE(window_->sMemo1->HasVerticalScrollBar());
    window_->Timer1Timer();
    EXPECT_EQ(Memo().size(), 16u);
    EXPECT_TRUE(window_->sMemo1->HasVerticalScrollBar());
    window_->Timer2Timer();
    EXPECT_FALSE(window_->sMemo1->HasVerticalScrollBar());
}

TEST_F(PrazDayTest, ANoteWithoutTextShowsTheDefaultDescription) {
    std::ofstream(std::filesystem::path(program_.notes_path), std::ios::binary) << "[14.12.2026]\r\nOther=1\r\n";
    Open();
    Select("14.12.2026");
    ASSERT_FALSE(Memo().empty());
    EXPECT_EQ(Memo()[0], "Описание: Описание отсутствует...");
    EXPECT_EQ(window_->sEdit1->Text(), "Описание отсутствует...");
    EXPECT_TRUE(IsWindowEnabled(window_->sButton1->Handle()));
}

TEST_F(PrazDayTest, AddingADateTwiceListsItOnceAndKeepsTheNewDescription) {
    Open();
    // An empty date field stands for today.
    window_->sEdit1->SetText("first");
    EXPECT_TRUE(IsWindowEnabled(window_->sButton1->Handle()));
    test::LeftClick(window_->sButton1->Handle(), POINT{20, 10});
    test::PumpMessages(30);
    EXPECT_EQ(ListItems(), std::vector<std::string>{"13.12.2026"});
    EXPECT_EQ(window_->sEdit1->Text(), "");
    EXPECT_FALSE(IsWindowEnabled(window_->sButton1->Handle()));

    window_->sDateEdit1->SetText("13.12.2026");
    window_->sEdit1->SetText("second");
    test::LeftClick(window_->sButton1->Handle(), POINT{20, 10});
    test::PumpMessages(30);
    EXPECT_EQ(ListItems(), std::vector<std::string>{"13.12.2026"});
    std::vector<std::string> sections;
    TIniFile(program_.notes_path).GetSectionNames(sections);
    EXPECT_EQ(sections, std::vector<std::string>{"13.12.2026"});
    EXPECT_EQ(TIniFile(program_.notes_path).GetValue("13.12.2026", "Text", "-"), "second");
}

TEST_F(PrazDayTest, EraseUsesTheDateInTheFieldAndResetsTheWindow) {
    Write("14.12.2026", "tomorrow");
    Write("20.12.2026", "later");
    Open();
    Select("14.12.2026");
    bool handled = false;
    window_->sListBox1ContextPopup(POINT{}, handled);
    EXPECT_EQ(GetMenuState(window_->PopupMenu1, TPrazDay::N1, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The user edits the field after the selection: that date's note goes.
    window_->sDateEdit1->SetText("20.12.2026");
    window_->N1Click();
    EXPECT_EQ(ListItems(), std::vector<std::string>{"14.12.2026"});
    EXPECT_TRUE(Memo().empty());
    EXPECT_EQ(window_->sEdit1->Text(), "");
    EXPECT_FALSE(window_->TimersRunning());
    // A date without a note: the file stays as it was, the window resets all the same.
    const std::string before = FileBytes(program_.notes_path);
    Select("14.12.2026");
    window_->sDateEdit1->SetText("01.01.2030");
    window_->N1Click();
    EXPECT_EQ(FileBytes(program_.notes_path), before);
    EXPECT_FALSE(window_->TimersRunning());
}

TEST_F(PrazDayTest, ADoubleClickHandsTheDateToTheMainWindowAndCloses) {
    Write("01.02.2027", "b");
    Open();
    const auto items = ListItems();
    ASSERT_EQ(items.size(), 1u);
    RECT item{};
    SendMessageW(window_->sListBox1->Handle(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    const POINT at = item.bottom > item.top ? test::CentreOf(item) : POINT{20, ui::Scale(7)};
    test::LeftClick(window_->sListBox1->Handle(), at);
    test::LeftClick(window_->sListBox1->Handle(), at);
    test::PumpUntil([&] { return !IsWindowVisible(window_->Handle()); }, 2000);
    EXPECT_FALSE(IsWindowVisible(window_->Handle()));
    EXPECT_TRUE(IsWindowEnabled(main_->Handle()));
    EXPECT_EQ(main_->Calendar1->CalendarDate(), D(2027, 2, 1));
    EXPECT_EQ(main_->sDateEdit1->Text(), "01.02.2027");
    EXPECT_EQ(window_->NotesIni(), nullptr);
    EXPECT_FALSE(window_->TimersRunning());
}

TEST_F(PrazDayTest, TheQuickNoteStoresForTheCalendarLastRightClickedAndNothingWhenCancelled) {
    main_->Calendar1->SetCalendarDate(D(2026, 12, 8));
    main_->Calendar2->SetCalendarDate(D(2027, 3, 1));
    // Ctrl+A before any right click does nothing.
    main_->Calendar1->FocusGrid();
    test::PressKey('A', test::kCtrl);
    test::PumpMessages(100);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(program_.notes_path)));

    // A right click on the right calendar, then Ctrl+A in the left one: the right date.
    std::thread closer = test::WhenPopupMenuShows([](HWND) { test::PressKey(VK_ESCAPE); });
    test::RightClick(main_->Calendar2->Handle(), POINT{100, 100});
    closer.join();
    test::PumpMessages(50);
    {
        DialogAnswerer answer(DialogAnswerer::Answer::kCancel);
        main_->Calendar1->FocusGrid();
        test::PressKey('A', test::kCtrl);
        test::PumpUntil([&] { return !answer.Titles().empty(); }, 3000);
        test::PumpMessages(100);
        ASSERT_EQ(answer.Titles(), std::vector<std::string>{"Ввод описания"});
        EXPECT_EQ(answer.Texts(), std::vector<std::string>{"01.03.2027"});
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(program_.notes_path)));
    {
        DialogAnswerer answer(DialogAnswerer::Answer::kOk, L"Весна");
        main_->Calendar1->FocusGrid();
        test::PressKey('A', test::kCtrl);
        test::PumpUntil([&] { return !answer.Titles().empty(); }, 3000);
        test::PumpMessages(100);
    }
    EXPECT_EQ(TIniFile(program_.notes_path).GetValue("01.03.2027", "Text", "-"), "Весна");

    // Then a right click on the left calendar, Ctrl+A in the right one: the left date.
    closer = test::WhenPopupMenuShows([](HWND) { test::PressKey(VK_ESCAPE); });
    test::RightClick(main_->Calendar1->Handle(), POINT{100, 100});
    closer.join();
    test::PumpMessages(50);
    {
        DialogAnswerer answer(DialogAnswerer::Answer::kOk, L"Зима");
        main_->Calendar2->FocusGrid();
        test::PressKey('A', test::kCtrl);
        test::PumpUntil([&] { return !answer.Titles().empty(); }, 3000);
        test::PumpMessages(100);
        EXPECT_EQ(answer.Texts(), std::vector<std::string>{"08.12.2026"});
    }
    EXPECT_EQ(TIniFile(program_.notes_path).GetValue("08.12.2026", "Text", "-"), "Зима");
    EXPECT_EQ(TIniFile(program_.notes_path).GetValue("01.03.2027", "Text", "-"), "Весна");
}

// A notes file past the size the program reads: the window says so by name
// when it opens and when a note is added, and the file stays as it was.
TEST_F(PrazDayTest, AFileTooLargeToReadIsNamedAndLeftAsItWas) {
    Write("14.12.2026", "kept");
    const std::filesystem::path file(program_.notes_path);
    std::filesystem::resize_file(file, kMaxReadBytes + 1);  // sparse: no disk is used
    const std::string message =
        "Файл " + platform::Narrow(file.wstring()) + " больше 64 МБ: программа не читает и не изменяет его.";
    {
        DialogAnswerer answer(DialogAnswerer::Answer::kOk);
        SendMessageW(main_->Handle(), WM_COMMAND, kCmdNotes, 0);
        test::PumpUntil([&] { return !answer.Titles().empty(); }, 3000);
        test::PumpMessages(100);
        EXPECT_EQ(answer.Texts(), std::vector<std::string>{message});
    }
    window_ = program_.program->Notes();
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(ListItems(), std::vector<std::string>{});
    window_->sDateEdit1->SetText("15.12.2026");
    window_->sEdit1->SetText("new");
    {
        DialogAnswerer answer(DialogAnswerer::Answer::kOk);
        SendMessageW(window_->sButton1->Handle(), BM_CLICK, 0, 0);
        test::PumpUntil([&] { return !answer.Titles().empty(); }, 3000);
        test::PumpMessages(100);
        EXPECT_EQ(answer.Texts(), std::vector<std::string>{message});
    }
    EXPECT_EQ(std::filesystem::file_size(file), kMaxReadBytes + 1);
    EXPECT_EQ(FileBytes(program_.notes_path).substr(0, 12), "[14.12.2026]");
}

TEST_F(PrazDayTest, ARefusedWriteShowsTheErrorAndLeavesTheFileAsItWas) {
    Write("14.12.2026", "kept");
    const std::wstring path = std::filesystem::path(program_.notes_path).wstring();
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    const std::string before = FileBytes(program_.notes_path);
    Open();
    window_->sDateEdit1->SetText("15.12.2026");
    window_->sEdit1->SetText("new");
    {
        DialogAnswerer answer(DialogAnswerer::Answer::kOk);
        test::LeftClick(window_->sButton1->Handle(), POINT{20, 10});
        test::PumpUntil([&] { return !answer.Titles().empty(); }, 3000);
        test::PumpMessages(100);
        ASSERT_EQ(answer.Titles(), std::vector<std::string>{"Orvanta"});
        std::string full_path = platform::Narrow(path);
        EXPECT_EQ(answer.Texts(), std::vector<std::string>{"Unable to write to " + full_path + "."});
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(FileBytes(program_.notes_path), before);
    EXPECT_EQ(ListItems(), std::vector<std::string>{"14.12.2026"});  // listed only once written
    EXPECT_EQ(window_->sEdit1->Text(), "new");
    EXPECT_TRUE(IsWindowVisible(window_->Handle()));
}

}  // namespace
}  // namespace orv
