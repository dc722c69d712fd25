// Reminders of the program inside the test process: the reminder window at
// start, at midnight and after the clock changed, its buttons with real
// clicks, the acknowledgement in the notes file, the tray icon's tooltip;
// the notes to an iCalendar file and back through the system's dialogs.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "app/orvanta_app.h"
#include "dateengine/datetime.h"
#include "notes/cp1251.h"
#include "notes/ini_file.h"
#include "notes/note_record.h"
#include "platform/file_dialogs.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "reminder_window/reminder_form.h"
#include "support/fixed_clock.h"
#include "support/gui_input.h"
#include "support/program_windows.h"
#include "support/temp_folder.h"

namespace orv {
namespace {

std::string Cp1251(const std::string& utf8) { return *Utf8ToCp1251(utf8); }

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Notes of the test's 13 December 2026, in the file's own bytes.
const std::string kNotes = Cp1251(
    "[13.12.2026]\r\nText=День рождения\r\n"
    "[16.12.2026]\r\nText=Поездка\r\nRemind=5\r\n"
    "[23.12.2026]\r\nText=Далеко: не напомнит\r\nRemind=2\r\n"
    "[14.12.2000]\r\nText=Годовщина\r\nYearly=1\r\nRemind=1\r\n"
    "[01.12.2026]\r\nText=Прошла\r\n"
    "[20.12.2026]\r\nText=Без напоминания\r\nRemind=\r\n");

class ReminderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The program installs the system's clock once per process, with
        // its first start: that start done, the tests' clock stays.
        test::TempFolder folder;
        OrvantaApp first(test::ProgramWindows::PortableIn(folder));
    }

    ReminderTest() : clock_(2026, 12, 13, 10, 0, 0), scoped_clock_(clock_) {}

    void Start(const std::string* notes = &kNotes) {
        program_ = std::make_unique<test::ProgramWindows>(nullptr, notes);
        test::PumpMessages(50);
    }

    TReminderForm* ShownReminders(int timeout_ms = 3000) {
        TReminderForm* form = nullptr;
        test::PumpUntil([&] {
            form = program_->program->Reminders();
            return form != nullptr && IsWindowVisible(form->Handle());
        }, timeout_ms);
        return form != nullptr && IsWindowVisible(form->Handle()) ? form : nullptr;
    }

    bool RemindersHidden() const {
        TReminderForm* form = program_->program->Reminders();
        return form == nullptr || !IsWindowVisible(form->Handle());
    }

    // The system's announcement of a changed clock, as every top-level
    // window gets it.
    void ClockChanged() {
        SendMessageW(program_->app->Handle(), WM_TIMECHANGE, 0, 0);
        test::PumpMessages(30);
    }

    std::string Acknowledged(const std::string& section) const {
        return TIniFile(program_->notes_path).GetValue(section, kNoteAcknowledgedKey, "");
    }

    void Click(const ui::Window& control) {
        RECT r{};
        GetClientRect(control.Handle(), &r);
        test::LeftClick(control.Handle(), test::CentreOf(r));
        test::PumpMessages(50);
    }

    test::FixedClock clock_;
    test::ScopedClock scoped_clock_;
    std::unique_ptr<test::ProgramWindows> program_;
};

TEST_F(ReminderTest, AtStartTheDueNotesShowNearestFirstAtTheBottomRightWithoutTheFocus) {
    Start();
    TReminderForm* form = ShownReminders();
    ASSERT_NE(form, nullptr) << "no reminder window after start";
    EXPECT_EQ(form->Lines(), (std::vector<std::string>{"Сегодня, 13.12.2026: День рождения",
                                                       "Через 1 день, 14.12.2026: Годовщина",
                                                       "Через 3 дня, 16.12.2026: Поездка"}));
    // What the list answers scripts and screen readers.
    EXPECT_EQ(SendMessageW(form->sListBox1->Handle(), LB_GETCOUNT, 0, 0), 3);
    wchar_t cls[64] = {};
    GetClassNameW(form->Handle(), cls, 64);
    EXPECT_STREQ(cls, L"TReminderForm");

    // The main window keeps the focus; the reminder sits above the taskbar
    // in the work area's bottom right corner.
    EXPECT_EQ(GetForegroundWindow(), program_->main->Handle());
    RECT work{}, frame{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(form->Handle(), &frame);
    EXPECT_LE(frame.right, work.right);
    EXPECT_LE(frame.bottom, work.bottom);
    EXPECT_GT(frame.left, (work.left + work.right) / 2);
    EXPECT_GT(frame.top, (work.top + work.bottom) / 2);
    EXPECT_NE(GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

    // The tray icon names the nearest note.
    EXPECT_EQ(program_->main->TrayIcon1->Hint(), "Orvanta\n13.12.2026 (сегодня): День рождения");
}

TEST_F(ReminderTest, CloseAcknowledgesForTheDayAndTheNextMidnightBringsThemBack) {
    Start();
    TReminderForm* form = ShownReminders();
    ASSERT_NE(form, nullptr);
    const std::string before = FileText(program_->notes_path);
    Click(*form->sButton2);
    EXPECT_TRUE(RemindersHidden());
    for (const char* section : {"13.12.2026", "14.12.2000", "16.12.2026"}) {
        EXPECT_EQ(Acknowledged(section), "13.12.2026") << section;
    }
    EXPECT_EQ(Acknowledged("23.12.2026"), "");
    EXPECT_NE(FileText(program_->notes_path), before);

    // Not again the same day, whatever tells the program to look.
    ClockChanged();
    EXPECT_TRUE(RemindersHidden());

    // A moment before midnight: the day timer is set for that moment; the
    // clock then reads the next day when it runs out.
    clock_.reading = {2026, 12, 13, 23, 59, 59, 700};
    ClockChanged();
    EXPECT_TRUE(RemindersHidden());
    clock_.reading = {2026, 12, 14, 0, 0, 0, 100};
    form = ShownReminders(5000);
    ASSERT_NE(form, nullptr) << "the reminders did not come back after midnight";
    EXPECT_EQ(form->Lines(), (std::vector<std::string>{"Сегодня, 14.12.2026: Годовщина",
                                                       "Через 2 дня, 16.12.2026: Поездка"}));
    EXPECT_EQ(program_->main->TrayIcon1->Hint(), "Orvanta\n14.12.2026 (сегодня): Годовщина");

    // Asleep through a day: the wake brings that day's reminders.
    clock_.reading = {2026, 12, 15, 9, 30, 0, 0};
    SendMessageW(program_->app->Handle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    test::PumpMessages(30);
    EXPECT_EQ(form->Lines(), std::vector<std::string>{"Через 1 день, 16.12.2026: Поездка"});
    EXPECT_EQ(program_->main->TrayIcon1->Hint(), "Orvanta\n16.12.2026 (через 1 день): Поездка");
}

TEST_F(ReminderTest, OpenAndADoubleClickShowTheirNoteInTheNotesWindowEvenFromTheTray) {
    Start();
    TReminderForm* form = ShownReminders();
    ASSERT_NE(form, nullptr);
    // The program in the tray: the reminder still opens its note.
    program_->app->Minimize();
    test::PumpMessages(100);
    ASSERT_FALSE(IsWindowVisible(program_->main->Handle()));

    Click(*form->sButton1);
    TPrazDay* notes = nullptr;
    ASSERT_TRUE(test::PumpUntil([&] {
        notes = program_->program->Notes();
        return notes != nullptr && IsWindowVisible(notes->Handle());
    }));
    EXPECT_TRUE(IsWindowVisible(program_->main->Handle()));
    ASSERT_GE(notes->sListBox1->ItemIndex(), 0);
    EXPECT_EQ(notes->sListBox1->Item(notes->sListBox1->ItemIndex()), "13.12.2026");
    EXPECT_NE(test::TextOf(notes->sMemo1->Handle()).find("День рождения"), std::string::npos);

    // A double click on the third line: its note.
    const RECT row = form->sListBox1->ItemRect(2);
    test::LeftClicksInOneBatch(form->sListBox1->Handle(), test::CentreOf(row), 2);
    ASSERT_TRUE(test::PumpUntil([&] {
        return notes->sListBox1->ItemIndex() >= 0 &&
               notes->sListBox1->Item(notes->sListBox1->ItemIndex()) == "16.12.2026";
    }));
    EXPECT_NE(test::TextOf(notes->sMemo1->Handle()).find("Поездка"), std::string::npos);
    // Opening acknowledges nothing: the reminder stays until closed.
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(Acknowledged("13.12.2026"), "");
}

// Closing the reminder hands the activation back to the Notes window, which
// must stay as the user left it: its note, fields, selection and clock.
TEST_F(ReminderTest, ClosingTheReminderLeavesTheNotesWindowAsItWas) {
    Start();
    TReminderForm* form = ShownReminders();
    ASSERT_NE(form, nullptr);
    Click(*form->sButton1);
    TPrazDay* notes = nullptr;
    ASSERT_TRUE(test::PumpUntil([&] {
        notes = program_->program->Notes();
        return notes != nullptr && IsWindowVisible(notes->Handle()) && notes->sListBox1->ItemIndex() >= 0;
    }));
    test::PumpMessages(1200);  // a clock line or two
    const int selected = notes->sListBox1->ItemIndex();
    const std::string date = notes->sDateEdit1->Text();
    const std::string description = notes->sEdit1->Text();
    const std::vector<std::string> lines = notes->sMemo1->Lines();
    ASSERT_GE(lines.size(), 2u);

    Click(*form->sButton2);
    EXPECT_TRUE(RemindersHidden());
    test::PumpUntil([&] { return GetActiveWindow() == notes->Handle(); }, 2000);
    test::PumpMessages(1500);
    EXPECT_EQ(notes->sListBox1->ItemIndex(), selected);
    EXPECT_EQ(notes->sDateEdit1->Text(), date);
    EXPECT_EQ(notes->sEdit1->Text(), description);
    EXPECT_TRUE(notes->TimersRunning());
    const std::vector<std::string> now = notes->sMemo1->Lines();
    ASSERT_GE(now.size(), 2u);
    EXPECT_EQ(now[0], lines[0]);
    EXPECT_EQ(now[1], lines[1]);
    for (std::size_t i = 2; i < now.size(); ++i) {
        EXPECT_EQ(now[i].rfind("Прошло с начала дня: [", 0), 0u) << now[i];
    }
    EXPECT_EQ(Acknowledged("13.12.2026"), "13.12.2026");
}

TEST_F(ReminderTest, NothingDueNoWindowAndOnlyTheMidnightTimerIsSet) {
    const std::string later = Cp1251("[25.12.2026]\r\nText=Потом\r\nRemind=3\r\n");
    Start(&later);
    EXPECT_TRUE(RemindersHidden());
    EXPECT_EQ(program_->main->TrayIcon1->Hint(), "Orvanta\n25.12.2026 (через 12 дней): Потом");
    // No notes file at all: the tooltip is the program's name.
    program_.reset();
    Start(nullptr);
    EXPECT_TRUE(RemindersHidden());
    EXPECT_EQ(program_->main->TrayIcon1->Hint(), "Orvanta");
}

TEST_F(ReminderTest, ANoteStoredInTheNotesWindowIsRemindedAndNamedInTheTrayAtOnce) {
    const std::string none;
    Start(&none);
    EXPECT_EQ(program_->main->TrayIcon1->Hint(), "Orvanta");
    SendMessageW(program_->main->Handle(), WM_COMMAND, kCmdNotes, 0);
    TPrazDay* notes = nullptr;
    ASSERT_TRUE(test::PumpUntil([&] {
        notes = program_->program->Notes();
        return notes != nullptr && IsWindowVisible(notes->Handle());
    }));
    test::Activate(notes->Handle());
    notes->sDateEdit1->SetText("15.12.2026");
    notes->sEdit1->SetText("Новая");
    Click(*notes->sButton1);
    EXPECT_EQ(program_->main->TrayIcon1->Hint(), "Orvanta\n15.12.2026 (через 2 дня): Новая");
    EXPECT_TRUE(RemindersHidden()) << "reminded on its day only";

    // The same note reminded 5 days before: due now.
    notes->sDateEdit1->SetText("15.12.2026");
    notes->sEdit1->SetText("Новая");
    notes->sEdit2->SetText("5");
    Click(*notes->sButton1);
    TReminderForm* form = ShownReminders();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Lines(), std::vector<std::string>{"Через 2 дня, 15.12.2026: Новая"});
    EXPECT_EQ(GetForegroundWindow(), notes->Handle()) << "the reminder took the focus";
}

// Answers the system's file dialog of the test's UI thread from a second
// thread: types the file name into it and presses its OK button; then
// closes the message box that follows, noting its text.
class FileDialogAnswerer {
public:
    FileDialogAnswerer(std::wstring dialog_title, std::wstring file_name)
        : title_(std::move(dialog_title)), name_(std::move(file_name)), ui_thread_(GetCurrentThreadId()),
          worker_([this] { Run(); }) {}
    ~FileDialogAnswerer() {
        stop_ = true;
        worker_.join();
    }
    bool DialogSeen() const { return dialog_seen_; }
    std::string BoxText() {
        std::lock_guard<std::mutex> lock(mutex_);
        return box_text_;
    }

private:
    static BOOL CALLBACK Visit(HWND hwnd, LPARAM self_ptr) {
        auto* self = reinterpret_cast<FileDialogAnswerer*>(self_ptr);
        wchar_t cls[32] = {};
        GetClassNameW(hwnd, cls, 32);
        if (std::wstring(cls) != L"#32770" || !IsWindowVisible(hwnd) || hwnd == self->last_) {
            return TRUE;
        }
        wchar_t title[256] = {};
        GetWindowTextW(hwnd, title, 256);
        if (self->title_ == title) {
            // The file name field: the combo box's edit field of the
            // Explorer-style dialog (cmb13), or the plain edit field (edt1).
            HWND edit = GetDlgItem(hwnd, 0x47C);
            if (edit != nullptr) {
                const HWND inner = FindWindowExW(edit, nullptr, L"Edit", nullptr);
                edit = inner != nullptr ? inner : edit;
            } else {
                edit = GetDlgItem(hwnd, 0x480);
            }
            if (edit == nullptr) {
                return TRUE;  // not built yet
            }
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(self->name_.c_str()));
            self->dialog_seen_ = true;
            self->last_ = hwnd;
            PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
        } else if (self->dialog_seen_) {
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->box_text_ = test::TextOf(GetDlgItem(hwnd, 0xFFFF));
            self->last_ = hwnd;
            PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }
    // Cancels every dialog and box of the thread, so that a test that
    // failed midway does not wait in a modal loop for ever.
    static BOOL CALLBACK Cancel(HWND hwnd, LPARAM) {
        wchar_t cls[32] = {};
        GetClassNameW(hwnd, cls, 32);
        if (std::wstring(cls) == L"#32770") {
            PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
        }
        return TRUE;
    }
    void Run() {
        for (int waited = 0; !stop_; waited += 20) {
            EnumThreadWindows(ui_thread_, waited < 15000 ? &Visit : &Cancel, reinterpret_cast<LPARAM>(this));
            Sleep(20);
        }
    }

    std::wstring title_;
    std::wstring name_;
    DWORD ui_thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> dialog_seen_{false};
    std::mutex mutex_;
    std::string box_text_;
    HWND last_ = nullptr;
    std::thread worker_;
};

TEST_F(ReminderTest, NotesGoToAnIcalendarFileAndComeBackIntoAnEmptyNotesFile) {
    Start();
    // A Latin name: Wine here makes no file of a Cyrillic name without
    // the host's Russian UTF-8 locale.
    const std::filesystem::path ics = program_->folder.path() / L"notes.ics";
    EXPECT_FALSE(platform::FileDialogsLoaded()) << "the file dialogs were loaded before their first use";
    {
        FileDialogAnswerer answer(L"Экспорт заметок в iCalendar", ics.wstring());
        test::Activate(program_->main->Handle());
        test::PressKey('E', test::kCtrl);
        ASSERT_TRUE(test::PumpUntil([&] { return !answer.BoxText().empty(); }, 14000))
            << "no save dialog or no box after it";
        EXPECT_TRUE(answer.DialogSeen());
        EXPECT_EQ(answer.BoxText(), "Заметок записано: 6.\r\n" + platform::Narrow(ics.wstring()));
    }
    const std::string exported = FileText(ics);
    EXPECT_EQ(exported.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
    EXPECT_NE(exported.find("SUMMARY:День рождения\r\n"), std::string::npos);
    EXPECT_NE(exported.find("RRULE:FREQ=YEARLY\r\n"), std::string::npos);
    EXPECT_NE(exported.find("TRIGGER:-P5D\r\n"), std::string::npos);

    // Into a program whose notes file is empty: the same notes and keys.
    program_.reset();  // its folder goes with it
    const std::string none;
    Start(&none);
    const std::filesystem::path copy = program_->folder.path() / L"notes.ics";
    std::ofstream(copy, std::ios::binary) << exported;
    {
        FileDialogAnswerer answer(L"Импорт заметок из iCalendar", copy.wstring());
        test::Activate(program_->main->Handle());
        test::PressKey('I', test::kCtrl);
        ASSERT_TRUE(test::PumpUntil([&] { return !answer.BoxText().empty(); }, 14000))
            << "no open dialog or no box after it";
        EXPECT_NE(answer.BoxText().find("6"), std::string::npos) << answer.BoxText();
    }
    const TIniFile imported(program_->notes_path);
    std::vector<Note> notes = ReadNotes(imported);
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(imported.GetValue("16.12.2026", "Text", ""), "Поездка");
    EXPECT_EQ(imported.GetValue("16.12.2026", "Remind", ""), "5");
    EXPECT_EQ(imported.GetValue("14.12.2000", "Yearly", ""), "1");
    EXPECT_EQ(imported.GetValue("20.12.2026", "Remind", "?"), "");
    // The imported notes are due as the originals were.
    TReminderForm* form = ShownReminders();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Lines().size(), 3u);
}

// A file of many megabytes: the import runs off the window's thread. A
// window says it is under way, every window of the program is disabled
// meanwhile and still answers messages, and the notes come in as before.
TEST_F(ReminderTest, ALongImportKeepsTheWindowsAnsweringAndSaysItIsUnderWay) {
    const std::string none;
    Start(&none);
    // Some 60 MB, below the 64 MiB the program reads.
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    ics.reserve(62 * 1000 * 1000);
    for (int i = 0; i < 3000; ++i) {
        const TDateTime date = MakeDate(2027, 1, 1) + i;
        const DateParts parts = SplitDate(date);
        char day[16];
        std::snprintf(day, sizeof day, "%04d%02d%02d", parts.year, parts.month, parts.day);
        ics += "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:" + std::string(day) + "\r\nSUMMARY:Событие " +
               std::to_string(i) + "\r\n";
        // Lines nobody reads, as a calendar of another program has them.
        for (int pad = 0; pad < 280; ++pad) ics += "X-PADDING:" + std::string(60, 'x') + "\r\n";
        ics += "END:VEVENT\r\n";
    }
    ics += "END:VCALENDAR\r\n";
    const std::filesystem::path file = program_->folder.path() / L"big.ics";
    std::ofstream(file, std::ios::binary) << ics;

    struct Seen {
        std::atomic<bool> progress{false};
        std::atomic<bool> main_disabled{false};
        std::atomic<bool> answered_meanwhile{false};
        std::atomic<bool> stop{false};
    } seen;
    const HWND main = program_->main->Handle();
    std::thread watcher([&] {
        while (!seen.stop && !seen.answered_meanwhile) {
            const HWND progress = FindWindowW(L"TImportProgress", nullptr);
            if (progress != nullptr && IsWindowVisible(progress)) {
                seen.progress = true;
                seen.main_disabled = IsWindowEnabled(main) == FALSE;
                wchar_t caption[64] = {};
                SendMessageW(main, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(caption));
                // Answered while the import is still under way.
                if (IsWindow(progress) && IsWindowVisible(progress) && caption[0] != L'\0') {
                    seen.answered_meanwhile = true;
                }
            }
            Sleep(5);
        }
    });
    {
        FileDialogAnswerer answer(L"Импорт заметок из iCalendar", file.wstring());
        test::Activate(main);
        test::PressKey('I', test::kCtrl);
        const bool box = test::PumpUntil([&] { return !answer.BoxText().empty(); }, 60000);
        seen.stop = true;
        watcher.join();
        ASSERT_TRUE(box) << "no open dialog or no box after it";
        EXPECT_EQ(answer.BoxText(), "Добавлено заметок: 3000.");
    }
    EXPECT_TRUE(seen.progress) << "no window said the import was under way";
    EXPECT_TRUE(seen.main_disabled);
    EXPECT_TRUE(seen.answered_meanwhile) << "the main window did not answer during the import";
    EXPECT_EQ(FindWindowW(L"TImportProgress", nullptr), nullptr);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(ReadNotes(TIniFile(program_->notes_path)).size(), 3000u);
}

}  // namespace
}  // namespace orv
