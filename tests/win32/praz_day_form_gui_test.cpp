// The Notes window and the quick note in the program's windows, with real
// input, a clock the test sets and a notes file in a folder of the test's.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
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
#include "notes/note_record.h"
#include "notes_window/praz_day.h"
#include "platform/platform.h"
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
// either types an answer and presses OK, or cancels, or answers a question
// Yes or No.
class DialogAnswerer {
public:
    enum class Answer { kOk, kCancel, kYes, kNo };

    explicit DialogAnswerer(Answer answer, std::wstring text = {}) : DialogAnswerer(std::vector<Answer>{answer}, text) {}
    // One answer for each dialog in turn; the last one for any further.
    DialogAnswerer(std::vector<Answer> answers, std::wstring text)
        : answers_(std::move(answers)), text_(std::move(text)), ui_thread_(GetCurrentThreadId()),
          worker_([this] { Run(); }) {}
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
        const Answer answer = self->answers_[std::min(self->answered_++, self->answers_.size() - 1)];
        const HWND edit = FindWindowExW(hwnd, nullptr, L"Edit", nullptr);
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->titles_.push_back(test::TextOf(hwnd));
            self->texts_.push_back(test::TextOf(edit != nullptr ? edit : GetDlgItem(hwnd, 0xFFFF)));
        }
        if (edit != nullptr && answer == Answer::kOk) {
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(self->text_.c_str()));
        }
        const int command[] = {IDOK, IDCANCEL, IDYES, IDNO};
        PostMessageW(hwnd, WM_COMMAND, command[static_cast<int>(answer)], 0);
        return TRUE;
    }
    void Run() {
        while (!stop_) {
            EnumThreadWindows(ui_thread_, &Visit, reinterpret_cast<LPARAM>(this));
            Sleep(20);
        }
    }

    std::vector<Answer> answers_;
    std::size_t answered_ = 0;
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

    void WriteFile(const std::string& bytes) {
        std::ofstream(std::filesystem::path(program_.notes_path), std::ios::binary) << bytes;
    }
    std::string Stored(const std::string& date_text, const std::string& key) const {
        return TIniFile(program_.notes_path).GetValue(date_text, key, "<none>");
    }

    // The options as the user sets them: the days typed over what the field
    // held, the check box clicked when it is not as wanted.
    void SetOptions(const std::wstring& days, bool yearly) {
        test::LeftClick(window_->sEdit2->Handle(), POINT{ui::Scale(20), ui::Scale(10)});
        test::PressKey(VK_END);
        for (int i = 0; i < 4; ++i) test::PressKey(VK_BACK);
        test::TypeText(days);
        if (window_->sCheckBox1->Checked() != yearly) {
            test::LeftClick(window_->sCheckBox1->Handle(), POINT{ui::Scale(6), ui::Scale(10)});
        }
        test::PumpMessages(30);
    }
    void TypeDescription(const std::wstring& text) {
        test::LeftClick(window_->sEdit1->Handle(), POINT{ui::Scale(20), ui::Scale(10)});
        test::PressKey(VK_END);
        test::TypeUnicode(text);
        test::PumpMessages(30);
    }
    void ClickAdd() {
        test::LeftClick(window_->sButton1->Handle(), POINT{ui::Scale(20), ui::Scale(10)});
        test::PumpMessages(30);
    }

    int ScrollBarPosition() const {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_POS;
        GetScrollInfo(window_->sMemo1->EditHandle(), SB_VERT, &info);
        return info.nPos;
    }

    // Whether the memo's line stands wholly on view: where the pane puts
    // its first character, against the rows it shows.
    bool LineOnView(std::size_t index) const {
        const HWND edit = window_->sMemo1->EditHandle();
        std::size_t offset = 0;
        for (std::size_t i = 0; i < index; ++i) offset += platform::Widen(Memo()[i]).size() + 2;
        const LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, offset, 0);
        if (at == -1) return false;
        const int y = static_cast<short>(HIWORD(at));
        RECT format{};
        SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const int row_height = test::RowHeightOf(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
        return y >= format.top && y + row_height <= format.bottom;
    }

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
    EXPECT_EQ(client.right, ui::Scale(317));
    EXPECT_EQ(client.bottom, ui::Scale(243));
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"01.02.2027", "02.01.2026", "10.12.2026"}));
    EXPECT_EQ(SendMessageW(window_->sListBox1->Handle(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_TRUE(Memo().empty());
    EXPECT_FALSE(IsWindowEnabled(window_->sButton1->Handle()));
    EXPECT_FALSE(window_->TimersRunning());
    // A new note is reminded on its day and is of one day.
    EXPECT_EQ(window_->sEdit2->Text(), "0");
    EXPECT_FALSE(window_->sCheckBox1->Checked());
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

// The memo has a scroll bar exactly while its lines do not all stand on
// view from the top; a view that shows the last line follows it.
TEST_F(PrazDayTest, TheMemoShowsAScrollBarWhileItsTextIsTallerThanItIs) {
    Write("20.12.2026", "x");
    Open();
    Select("20.12.2026");
    SendMessageW(window_->Handle(), WM_CLOSE, 0, 0);  // stops the timers; the memo keeps its lines
    EXPECT_FALSE(window_->sMemo1->HasVerticalScrollBar());
    bool seen_bar = false;
    while (Memo().size() < 30) {
        window_->Timer1Timer();
        const bool all_on_view = window_->sMemo1->FirstVisibleRow() == 0 && LineOnView(Memo().size() - 1);
        ASSERT_EQ(window_->sMemo1->HasVerticalScrollBar(), !all_on_view) << Memo().size() << " lines";
        ASSERT_TRUE(LineOnView(Memo().size() - 1)) << "the newest clock line, at " << Memo().size();
        seen_bar = seen_bar || !all_on_view;
    }
    EXPECT_TRUE(seen_bar);
    while (window_->sMemo1->HasVerticalScrollBar()) {
        window_->Timer2Timer();
    }
    EXPECT_EQ(window_->sMemo1->FirstVisibleRow(), 0);
    EXPECT_TRUE(LineOnView(Memo().size() - 1));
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

TEST_F(PrazDayTest, AddingADateTwiceAsksBeforeReplacingAndListsItOnce) {
    Open();
    // An empty date field stands for today.
    window_->sEdit1->SetText("first");
    EXPECT_TRUE(IsWindowEnabled(window_->sButton1->Handle()));
    test::LeftClick(window_->sButton1->Handle(), POINT{20, 10});
    test::PumpMessages(30);
    EXPECT_EQ(ListItems(), std::vector<std::string>{"13.12.2026"});
    EXPECT_EQ(window_->sEdit1->Text(), "");
    EXPECT_FALSE(IsWindowEnabled(window_->sButton1->Handle()));
    EXPECT_EQ(FileBytes(program_.notes_path), "[13.12.2026]\r\nText=first\r\n");
    // The reminder of the day was closed: the note is acknowledged.
    {
        TIniFile store(program_.notes_path);
        AcknowledgeNotes(store, {"13.12.2026"}, D(2026, 12, 13));
    }
    const std::string acknowledged = FileBytes(program_.notes_path);

    // The same text again asks nothing and changes nothing.
    window_->sDateEdit1->SetText("13.12.2026");
    window_->sEdit1->SetText("first");
    {
        DialogAnswerer answer(DialogAnswerer::Answer::kNo);
        ClickAdd();
        test::PumpMessages(100);
        EXPECT_TRUE(answer.Titles().empty());
    }
    EXPECT_EQ(FileBytes(program_.notes_path), acknowledged);

    // Another text: the question quotes the note there; "No" keeps it,
    // byte for byte, and the fields for another try.
    window_->sDateEdit1->SetText("13.12.2026");
    window_->sEdit1->SetText("second");
    {
        DialogAnswerer answer(DialogAnswerer::Answer::kNo);
        ClickAdd();
        test::PumpUntil([&] { return !answer.Titles().empty(); }, 3000);
        test::PumpMessages(100);
        ASSERT_EQ(answer.Titles(), std::vector<std::string>{"Заметки"});
        EXPECT_EQ(answer.Texts()[0], "На 13.12.2026 уже есть заметка:\r\n«first»\r\n\r\nЗаменить её новой?");
    }
    EXPECT_EQ(FileBytes(program_.notes_path), acknowledged);
    EXPECT_EQ(window_->sEdit1->Text(), "second");

    // "Yes": the new text, reminded anew.
    {
        DialogAnswerer answer(DialogAnswerer::Answer::kYes);
        ClickAdd();
        test::PumpUntil([&] { return !answer.Titles().empty(); }, 3000);
        test::PumpMessages(100);
    }
    EXPECT_EQ(ListItems(), std::vector<std::string>{"13.12.2026"});
    EXPECT_EQ(FileBytes(program_.notes_path), "[13.12.2026]\r\nText=second\r\n");
}

// The shown note edited in place is what the user sees: stored without a
// question.
TEST_F(PrazDayTest, TheShownNoteEditedIsStoredWithoutAQuestion) {
    Write("14.12.2026", "tomorrow");
    Open();
    Select("14.12.2026");
    DialogAnswerer answer(DialogAnswerer::Answer::kNo);
    TypeDescription(L" evening");
    ClickAdd();
    test::PumpMessages(100);
    EXPECT_TRUE(answer.Titles().empty());
    EXPECT_EQ(Stored("14.12.2026", "Text"), "tomorrow evening");
}

// After "Добавить..." the button greys out under the focus: the keyboard goes
// on in the description, and Esc still closes the window.
TEST_F(PrazDayTest, AfterAddingTheKeyboardGoesOnInTheDescription) {
    Open();
    window_->sDateEdit1->SetText("20.12.2026");
    TypeDescription(L"one");
    ClickAdd();
    EXPECT_FALSE(IsWindowEnabled(window_->sButton1->Handle()));
    EXPECT_EQ(GetFocus(), window_->sEdit1->EditHandle());
    test::TypeText(L"two");
    test::PumpMessages(30);
    EXPECT_EQ(window_->sEdit1->Text(), "two");
    // Enter adds it too, for the date field's date; then Esc closes.
    window_->sDateEdit1->SetText("21.12.2026");
    test::PressKey(VK_RETURN);
    test::PumpMessages(50);
    EXPECT_EQ(Stored("21.12.2026", "Text"), "two");
    EXPECT_EQ(GetFocus(), window_->sEdit1->EditHandle());
    test::PressKey(VK_ESCAPE);
    test::PumpUntil([&] { return !IsWindowVisible(window_->Handle()); }, 2000);
    EXPECT_FALSE(IsWindowVisible(window_->Handle()));
}

// The short date pattern with a two-digit year for the whole test.
class TwoDigitYearPattern {
public:
    TwoDigitYearPattern() {
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, original_, 80);
        set_ = SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, L"dd.MM.yy") != FALSE;
        platform::RereadLocaleDateSettings();
    }
    ~TwoDigitYearPattern() {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, original_);
        platform::RereadLocaleDateSettings();
    }
    bool Set() const { return set_; }

private:
    wchar_t original_[80] = {};
    bool set_ = false;
};

// Under dd.MM.yy 05.03.1926 and 05.03.2026 are both "05.03.26": a note of
// 1926 would overwrite the one of 2026. The window and the quick note say
// why they cannot store it and write nothing; the date the text reads as
// still asks before it replaces.
TEST_F(PrazDayTest, UnderATwoDigitYearADateTheTextCannotTellIsRefused) {
    TwoDigitYearPattern pattern;
    ASSERT_TRUE(pattern.Set());
    const std::string before = "[05.03.26]\r\nText=Birthday\r\nRemind=7\r\nYearly=1\r\n[17.11.30]\r\nText=x\r\nRemind=30\r\n";
    WriteFile(before);
    Open();
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"05.03.26", "17.11.30"}));
    for (const TDateTime date : {D(1926, 3, 5), D(1930, 11, 17), D(2077, 1, 1)}) {
        SCOPED_TRACE(ApplyDatePattern("dd.mm.yyyy", date));
        window_->sDateEdit1->SetDate(date);
        window_->sEdit1->SetText("Other century");
        DialogAnswerer answer(DialogAnswerer::Answer::kOk);
        ClickAdd();
        test::PumpUntil([&] { return !answer.Titles().empty(); }, 3000);
        test::PumpMessages(50);
        ASSERT_EQ(answer.Titles().size(), 1u);
        const std::string text = answer.Texts()[0];
        for (const std::string& part : {ApplyDatePattern("dd.mm.yyyy", date), std::string("dd.MM.yy"),
                                       FormatDateText(date)}) {
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
        }
        EXPECT_EQ(FileBytes(program_.notes_path), before);
        EXPECT_EQ(window_->sEdit1->Text(), "Other century") << "kept for another try";
    }
    window_->sDateEdit1->SetDate(D(2026, 3, 5));
    {
        DialogAnswerer answer(DialogAnswerer::Answer::kNo);
        ClickAdd();
        test::PumpUntil([&] { return !answer.Titles().empty(); }, 3000);
        test::PumpMessages(50);
        ASSERT_EQ(answer.Texts().size(), 1u);
        EXPECT_NE(answer.Texts()[0].find("«Birthday»"), std::string::npos);
    }
    EXPECT_EQ(FileBytes(program_.notes_path), before);
    SendMessageW(window_->Handle(), WM_CLOSE, 0, 0);
    test::PumpMessages(30);

    // The quick note on a calendar's 1926: refused before its prompt.
    main_->Calendar1->SetCalendarDate(D(1926, 3, 5));
    std::thread closer = test::WhenPopupMenuShows([](HWND) { test::PressKey(VK_ESCAPE); });
    test::RightClick(main_->Calendar1->Handle(), POINT{100, 100});
    closer.join();
    test::PumpMessages(50);
    {
        DialogAnswerer answer(DialogAnswerer::Answer::kOk, L"Quick");
        main_->Calendar1->FocusGrid();
        test::PressKey('A', test::kCtrl);
        test::PumpUntil([&] { return !answer.Titles().empty(); }, 3000);
        test::PumpMessages(200);
        ASSERT_EQ(answer.Titles(), std::vector<std::string>{"Заметки"});
        EXPECT_NE(answer.Texts()[0].find("05.03.1926"), std::string::npos);
    }
    EXPECT_EQ(FileBytes(program_.notes_path), before);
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

    // Again on the date that has a note: the question quotes it, "No" keeps
    // it; "Yes" stores the new text and keeps the note's options.
    TIniFile(program_.notes_path).SetValues({{"08.12.2026", "Remind", "3"}, {"08.12.2026", "Acknowledged", "08.12.2026"}});
    const std::string before = FileBytes(program_.notes_path);
    for (const auto reply : {DialogAnswerer::Answer::kNo, DialogAnswerer::Answer::kYes}) {
        std::thread closer2 = test::WhenPopupMenuShows([](HWND) { test::PressKey(VK_ESCAPE); });
        test::RightClick(main_->Calendar1->Handle(), POINT{100, 100});
        closer2.join();
        test::PumpMessages(50);
        // The prompt first (OK with the text), then the question.
        DialogAnswerer answer({DialogAnswerer::Answer::kOk, reply}, L"Оттепель");
        main_->Calendar2->FocusGrid();
        test::PressKey('A', test::kCtrl);
        test::PumpUntil([&] { return answer.Titles().size() >= 2; }, 3000);
        test::PumpMessages(100);
        ASSERT_EQ(answer.Titles(), (std::vector<std::string>{"Ввод описания", "Заметки"}));
        EXPECT_NE(answer.Texts()[1].find("«Зима»"), std::string::npos);
        if (reply == DialogAnswerer::Answer::kNo) {
            EXPECT_EQ(FileBytes(program_.notes_path), before);
        }
    }
    EXPECT_EQ(TIniFile(program_.notes_path).GetValue("08.12.2026", "Text", "-"), "Оттепель");
    EXPECT_EQ(TIniFile(program_.notes_path).GetValue("08.12.2026", "Remind", "-"), "3");
    EXPECT_EQ(TIniFile(program_.notes_path).GetValue("08.12.2026", "Acknowledged", "-"), "-");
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
    SetOptions(L"5", true);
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
    EXPECT_EQ(window_->sEdit2->Text(), "5");
    EXPECT_TRUE(window_->sCheckBox1->Checked());
    EXPECT_TRUE(IsWindowVisible(window_->Handle()));
}

// ------------------------------------------------------------ a note's options

// Typed and clicked as the user does, stored with "Добавить..." in the
// note's section, the fields made ready for a new note, and shown again when
// the note is selected, also after the window is opened anew.
TEST_F(PrazDayTest, TheOptionsAreStoredWithTheNoteAndShownAgain) {
    const struct {
        const char* date;
        const wchar_t* days;  // typed into the days field
        bool yearly;
        const char* remind;   // shown again in the field
        const char* stored_remind;  // "<none>": no key, as notes have always been
        const char* stored_yearly;
    } cases[] = {
        {"20.12.2026", L"3", true, "3", "3", "1"},
        {"21.12.2026", L"", false, "", "", "<none>"},     // no reminder
        {"22.12.2026", L"0", false, "0", "<none>", "<none>"},   // on the day
        {"23.12.2026", L"999", true, "365", "365", "1"},  // at most a year
        {"24.12.2026", L"07", false, "7", "7", "<none>"},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        window_->sDateEdit1->SetText(c.date);
        TypeDescription(L"заметка");
        SetOptions(c.days, c.yearly);
        ClickAdd();
        EXPECT_EQ(Stored(c.date, "Text"), "заметка");
        EXPECT_EQ(Stored(c.date, "Remind"), c.stored_remind);
        EXPECT_EQ(Stored(c.date, "Yearly"), c.stored_yearly);
        EXPECT_EQ(window_->sEdit2->Text(), "0") << "ready for a new note";
        EXPECT_FALSE(window_->sCheckBox1->Checked());
    }
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.date) + (round == 0 ? "" : ", opened anew"));
            Select(c.date);
            EXPECT_EQ(window_->sEdit2->Text(), c.remind);
            EXPECT_EQ(window_->sCheckBox1->Checked(), c.yearly);
        }
        SendMessageW(window_->Handle(), WM_CLOSE, 0, 0);
        test::PumpMessages(30);
        Open();
    }
}

// What other programs and older versions wrote is shown as the store reads it.
TEST_F(PrazDayTest, ShowingANoteFillsTheOptionsFromItsKeys) {
    WriteFile("[14.12.2026]\r\nText=old version\r\n"
              "[15.12.2026]\r\nText=none\r\nRemind=\r\nYearly=1\r\n"
              "[16.12.2026]\r\nText=many\r\nRemind=4000\r\nYearly=yes\r\n"
              "[17.12.2026]\r\nText=odd\r\nRemind=abc\r\n");
    const struct {
        const char* date;
        const char* days;
        bool yearly;
    } cases[] = {
        {"14.12.2026", "0", false},  // no Remind: on its day
        {"15.12.2026", "", true},
        {"16.12.2026", "365", false},
        {"17.12.2026", "0", false},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        Select(c.date);
        EXPECT_EQ(window_->sEdit2->Text(), c.days);
        EXPECT_EQ(window_->sCheckBox1->Checked(), c.yearly);
    }
}

// At 22:00 on 13.12.2026 a yearly note counts down to its next anniversary;
// the list and the date field keep its own date, and the clock lines come
// and go after the anniversary line.
TEST_F(PrazDayTest, AYearlyNoteCountsDownToItsNextAnniversary) {
    const struct {
        const char* date;
        const char* day_line;
        const char* anniversary;  // "" for none
        const char* clock_line;
    } cases[] = {
        {"15.12.2020", "Осталось 2 дня...", "6-я годовщина", "Осталось времени: [26:00:00]"},
        {"10.12.2020", "Осталось 362 дня...", "7-я годовщина", "Осталось времени: [8666:00:00]"},
        {"29.02.2024", "Осталось 77 дней...", "3-я годовщина", "Осталось времени: [1826:00:00]"},
        {"13.12.1976", "!!!ДЕНЬ НАСТУПИЛ!!!", "50-я годовщина", "Прошло с начала дня: [22:00:00]"},
        {"20.12.2026", "Осталось 7 дней...", "", "Осталось времени: [146:00:00]"},
    };
    TIniFile store(program_.notes_path);
    for (const auto& c : cases) {
        Note note;
        note.date = ParseDateText(c.date);
        note.text = c.date;
        note.yearly = true;
        WriteNotes(store, {note});
    }
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        Select(c.date);
        std::vector<std::string> expected = {std::string("Описание: ") + c.date, c.day_line};
        if (*c.anniversary != '\0') expected.push_back(c.anniversary);
        const std::size_t fixed = expected.size();
        ASSERT_GE(Memo().size(), fixed);
        EXPECT_EQ(std::vector<std::string>(Memo().begin(), Memo().begin() + fixed), expected);
        EXPECT_EQ(window_->sDateEdit1->Text(), c.date);
        EXPECT_TRUE(window_->sCheckBox1->Checked());
        while (Memo().size() > fixed) window_->Timer2Timer();
        window_->Timer1Timer();
        expected.push_back(c.clock_line);
        EXPECT_EQ(Memo(), expected);
        window_->Timer2Timer();  // the clock line goes, the anniversary stays
        expected.pop_back();
        EXPECT_EQ(Memo(), expected);
    }
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"10.12.2020", "13.12.1976", "15.12.2020", "20.12.2026",
                                                     "29.02.2024"}));
}

// Made yearly with "Добавить..." while shown: the memo counts to the next
// anniversary at once; made a note of one day again, to its own date.
TEST_F(PrazDayTest, StoringTheShownNoteAnewShowsItAsItNowIs) {
    Write("15.12.2020", "годовщина");
    Open();
    Select("15.12.2020");
    ASSERT_GE(Memo().size(), 2u);
    EXPECT_EQ(Memo()[1], "Прошло 2189 дней...");
    SetOptions(L"1", true);
    ClickAdd();
    ASSERT_GE(Memo().size(), 3u);
    EXPECT_EQ(Memo()[1], "Осталось 2 дня...");
    EXPECT_EQ(Memo()[2], "6-я годовщина");
    EXPECT_EQ(Stored("15.12.2020", "Text"), "годовщина");
    EXPECT_EQ(Stored("15.12.2020", "Remind"), "1");

    Select("15.12.2020");
    SetOptions(L"1", false);
    ClickAdd();
    ASSERT_GE(Memo().size(), 2u);
    EXPECT_EQ(Memo()[1], "Прошло 2189 дней...");
    EXPECT_TRUE(Memo().size() == 2 || Memo()[2].rfind("Прошло времени: [", 0) == 0);
    EXPECT_EQ(Stored("15.12.2020", "Yearly"), "<none>");
}

// Erasing while another program holds the notes file without read sharing:
// the erase is refused with the error box and the window stays as it was,
// timers running; once the file is free again the erase goes through.
TEST_F(PrazDayTest, AnEraseOfAFileHeldAgainstReadingIsRefusedAndChangesNothing) {
    Write("14.12.2026", "tomorrow");
    Write("20.12.2026", "later");
    Open();
    Select("14.12.2026");
    const std::vector<std::string> items = ListItems();
    const std::vector<std::string> memo(Memo().begin(), Memo().begin() + 2);
    const std::wstring path = std::filesystem::path(program_.notes_path).wstring();
    const auto erase = [&] {
        const HWND list = window_->sListBox1->Handle();
        std::thread clicker = test::WhenPopupMenuShows([&](HWND) { test::ClickMenuItem(window_->PopupMenu1, 0); });
        test::RightClick(list, POINT{ui::Scale(20), ui::Scale(7)});
        clicker.join();
    };

    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        DialogAnswerer answer(DialogAnswerer::Answer::kOk);
        erase();
        test::PumpUntil([&] { return !answer.Titles().empty(); }, 3000);
        test::PumpMessages(100);
        ASSERT_EQ(answer.Titles(), std::vector<std::string>{"Orvanta"});
        EXPECT_EQ(answer.Texts(), std::vector<std::string>{"Unable to write to " + platform::Narrow(path) + "."});
    }
    CloseHandle(held);
    EXPECT_EQ(ListItems(), items);
    ASSERT_GE(Memo().size(), 2u);
    EXPECT_EQ(std::vector<std::string>(Memo().begin(), Memo().begin() + 2), memo);
    EXPECT_EQ(window_->sDateEdit1->Text(), "14.12.2026");
    EXPECT_EQ(window_->sEdit1->Text(), "tomorrow");
    EXPECT_TRUE(window_->TimersRunning());
    EXPECT_EQ(Stored("14.12.2026", "Text"), "tomorrow");

    erase();
    test::PumpUntil([&] { return ListItems().size() == 1; }, 3000);
    EXPECT_EQ(ListItems(), std::vector<std::string>{"20.12.2026"});
    EXPECT_FALSE(window_->TimersRunning());
    EXPECT_EQ(Stored("14.12.2026", "Text"), "<none>");
}

// A description taller than the memo: the day line and the ticking clock
// stay on view, with a scroll bar for the rest; the user scrolls up to read
// the description and the ticks leave the view there.
TEST_F(PrazDayTest, ALongDescriptionLeavesTheDayLineAndTheClockOnView) {
    clock_ = test::FixedClock(2026, 12, 13, 8, 0, 0);
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "слово" + std::to_string(i) + " ";
    text.pop_back();
    Write("21.12.2026", text);
    Write("22.12.2026", "short");
    Open();
    Select("22.12.2026");
    EXPECT_FALSE(window_->sMemo1->HasVerticalScrollBar());
    Select("21.12.2026");
    ASSERT_EQ(Memo().size(), 2u);
    EXPECT_TRUE(window_->sMemo1->HasVerticalScrollBar());
    EXPECT_TRUE(LineOnView(1)) << "the day line";
    EXPECT_FALSE(LineOnView(0)) << "the description's start is above";
    EXPECT_EQ(ScrollBarPosition(), window_->sMemo1->FirstVisibleRow()) << "the bar's thumb shows where the view is";

    // The real timers tick; between the messages, as the user sees it, the
    // day line and every clock line stand on view.
    int changes = 0;
    const auto shown = window_->sMemo1->OnChange;
    window_->sMemo1->OnChange = [&] {
        shown();
        ++changes;
    };
    for (int i = 0; i < 50; ++i) {
        test::PumpMessages(50);
        for (std::size_t line = 1; line < Memo().size(); ++line) {
            ASSERT_TRUE(LineOnView(line)) << "line " << line << " of " << Memo().size() << " after " << changes
                                          << " changes";
        }
    }
    EXPECT_GE(changes, 2);

    // Scrolled up by the wheel, the view stays up while the clock ticks.
    test::MouseWheel(window_->sMemo1->EditHandle(), POINT{ui::Scale(40), ui::Scale(40)}, 10);
    test::PumpMessages(50);
    ASSERT_EQ(window_->sMemo1->FirstVisibleRow(), 0);
    ASSERT_TRUE(LineOnView(0));
    EXPECT_EQ(ScrollBarPosition(), 0);
    changes = 0;
    std::vector<int> rows;
    for (int i = 0; i < 10; ++i) {
        test::PumpMessages(250);
        rows.push_back(window_->sMemo1->FirstVisibleRow());
    }
    window_->sMemo1->OnChange = shown;
    EXPECT_GE(changes, 2);
    EXPECT_EQ(rows, std::vector<int>(10, 0));
    EXPECT_TRUE(window_->sMemo1->HasVerticalScrollBar());
}

// The days field takes digits only, and at most a year.
TEST_F(PrazDayTest, TheDaysFieldTakesDigitsUpToAYear) {
    Open();
    const struct {
        const wchar_t* typed;
        const char* shown;
    } cases[] = {{L"12", "12"}, {L"365", "365"}, {L"366", "365"}, {L"9a", "9"}, {L"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::Narrow(c.typed));
        SetOptions(c.typed, false);
        EXPECT_EQ(window_->sEdit2->Text(), c.shown);
    }
    EXPECT_EQ(RemindDaysText("4000000000000"), "365");
    EXPECT_EQ(RemindDaysText("0x1"), "01");
}

}  // namespace
}  // namespace orv
