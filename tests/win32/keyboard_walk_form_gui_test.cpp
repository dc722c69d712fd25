// The program without a mouse: every command of the main window reached by
// its menu mnemonics and by its shortcut, Tab through every window's
// controls, Enter on the default action, Esc closing the tool windows and
// the focus coming back to the main window. Keys only, as SendInput types
// them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "addsub/pr_ot.h"
#include "app/main_form.h"
#include "dateengine/clock.h"
#include "dateengine/date_text.h"
#include "help/help.h"
#include "notes/ini_file.h"
#include "notes_window/praz_day.h"
#include "notes_window/praz_day_texts.h"
#include "support/gui_input.h"
#include "support/program_windows.h"
#include "support/temp_folder.h"
#include "platform/text.h"

namespace orv {
namespace {

using test::PressKey;

// ------------------------------------------------------------------ input

INPUT Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_DOWN || vk == VK_UP || vk == VK_LEFT || vk == VK_RIGHT) {
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    }
    return in;
}

// What a user types to reach a command, as one batch of input: a menu's
// loop runs on this thread and takes the rest of the batch as it comes.
class Keys {
public:
    // Alt pressed and released alone: the menu bar takes the keyboard.
    Keys& AltTap() { return Down(VK_MENU).Up(VK_MENU); }
    Keys& Tap(WORD vk) { return Down(vk).Up(vk); }
    Keys& With(WORD modifier, WORD vk) { return Down(modifier).Tap(vk).Up(modifier); }
    // A character as Unicode input (a Cyrillic mnemonic whatever the layout).
    Keys& Char(wchar_t c) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = c;
        in.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs_.push_back(in);
        in.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        inputs_.push_back(in);
        return *this;
    }
    bool Empty() const { return inputs_.empty(); }
    void Send() {
        SendInput(static_cast<UINT>(inputs_.size()), inputs_.data(), sizeof(INPUT));
    }

private:
    Keys& Down(WORD vk) {
        inputs_.push_back(Key(vk, false));
        return *this;
    }
    Keys& Up(WORD vk) {
        inputs_.push_back(Key(vk, true));
        return *this;
    }
    std::vector<INPUT> inputs_;
};

std::string ClassOf(HWND hwnd) {
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    return platform::Narrow(cls);
}

// A visible dialog box (#32770) of this thread, or nullptr.
struct BoxSearch {
    HWND found = nullptr;
};

BOOL CALLBACK FindBox(HWND hwnd, LPARAM l) {
    if (ClassOf(hwnd) == "#32770" && IsWindowVisible(hwnd)) {
        reinterpret_cast<BoxSearch*>(l)->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND ShownBox(DWORD thread) {
    BoxSearch search;
    EnumThreadWindows(thread, &FindBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A box runs its own loop on this thread: a second thread waits for it
// (at most 10 s), notes its caption, waits until it has the keyboard focus
// and then types what act types. Pump until Done(), then read Caption().
class WhenBoxShows {
public:
    explicit WhenBoxShows(std::function<void()> act)
        : ui_thread_(GetCurrentThreadId()), worker_([this, act = std::move(act)] {
              HWND box = nullptr;
              for (int waited = 0; waited < 10000 && box == nullptr; waited += 20) {
                  Sleep(20);
                  box = ShownBox(ui_thread_);
              }
              if (box != nullptr) {
                  caption_ = test::TextOf(box);
                  for (int waited = 0; waited < 3000 && GetForegroundWindow() != box; waited += 20) {
                      Sleep(20);
                  }
                  Sleep(100);
                  act();
              }
              done_ = true;
          }) {}
    ~WhenBoxShows() { Join(); }
    bool Done() const { return done_; }
    // The box's caption; empty when none showed.
    std::string Caption() {
        Join();
        return caption_;
    }

private:
    void Join() {
        if (worker_.joinable()) worker_.join();
    }
    DWORD ui_thread_;
    std::string caption_;
    std::atomic<bool> done_{false};
    std::thread worker_;
};

// Pumps until the watcher is done and no box is left on this thread.
void PumpUntilBoxClosed(WhenBoxShows& box) {
    test::PumpUntil([&] { return box.Done() && ShownBox(GetCurrentThreadId()) == nullptr; }, 15000);
}

void TypeOnWorker(const std::wstring& text) {
    Keys keys;
    for (const wchar_t c : text) keys.Char(c);
    keys.Send();
    Sleep(100);
}

void PressOnWorker(WORD vk) {
    Keys().Tap(vk).Send();
    Sleep(100);
}

bool IsSelfOrChild(HWND parent, HWND hwnd) {
    return hwnd != nullptr && (hwnd == parent || IsChild(parent, hwnd));
}

// The help commands' shell, watched: nothing is started.
class RecordingShell final : public HelpShell {
public:
    explicit RecordingShell(std::wstring folder) : HelpShell(std::move(folder)) {}
    platform::ShellResult Open(const std::wstring& path, int) override {
        opened.push_back(platform::Narrow(path));
        return {42};
    }
    std::vector<std::string> opened;
};

// A program folder with the time-sync utility and the version history in
// place (a file at each place is enough: the menu offers the utility, the
// history is handed to the shell, and the recording shell starts nothing).
struct ProgramFolder {
    ProgramFolder() {
        std::filesystem::create_directory(folder.path() / "Tikkron");
        std::ofstream(folder.path() / "Tikkron" / "Tikkron.exe") << "stand-in";
        std::ofstream(folder.path() / "history.txt") << "stand-in";
    }
    test::TempFolder folder;
    std::wstring Path() const { return folder.path().wstring() + L"\\"; }
};

class KeyboardWalkTest : public ::testing::Test {
protected:
    KeyboardWalkTest()
        : shell_(new RecordingShell(folder_.Path())), program_(std::unique_ptr<HelpShell>(shell_)) {}

    TMainForm* Main() const { return program_.main; }
    TPrOt* AddSubtract() const { return program_.program->AddSubtract(); }
    TPrazDay* Notes() const { return program_.program->Notes(); }

    bool Shown(ui::Form* form) const { return form != nullptr && IsWindowVisible(form->Handle()); }

    // The main window active and enabled, the focus in the left calendar's
    // grid, as at start.
    void StartFromTheLeftCalendar() {
        test::Activate(Main()->Handle());
        Main()->Calendar1->FocusGrid();
        test::PumpMessages(30);
    }

    // After a tool window or a box closed: the main window is active and
    // usable, with the focus back where it was.
    void ExpectBackInTheMainWindow(HWND focus_before, const std::string& what) {
        test::PumpUntil([this] { return GetActiveWindow() == Main()->Handle(); }, 3000);
        EXPECT_EQ(GetActiveWindow(), Main()->Handle()) << what << ": the main window is active again";
        EXPECT_TRUE(IsWindowEnabled(Main()->Handle())) << what;
        EXPECT_TRUE(IsSelfOrChild(focus_before, GetFocus()))
            << what << ": the focus is back in " << ClassOf(focus_before) << ", not in " << ClassOf(GetFocus());
    }

    // The focus after each of n presses of Tab (or Shift+Tab).
    std::vector<HWND> TabWalk(int n, bool backwards = false) {
        std::vector<HWND> seen;
        for (int i = 0; i < n; ++i) {
            PressKey(VK_TAB, backwards ? test::kShift : test::kNoModifier);
            test::PumpMessages(20);
            seen.push_back(GetFocus());
        }
        return seen;
    }

    // Checks a walk against the controls expected, each allowed to hold the
    // focus in a child of its own.
    static void ExpectWalk(const std::vector<HWND>& seen, const std::vector<HWND>& expected, const std::string& what) {
        ASSERT_EQ(seen.size(), expected.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_TRUE(IsSelfOrChild(expected[i], seen[i]))
                << what << ", press " << i + 1 << ": focus in " << ClassOf(seen[i]) << " (id "
                << GetDlgCtrlID(seen[i]) << "), expected " << ClassOf(expected[i]) << " (id "
                << GetDlgCtrlID(expected[i]) << ")";
        }
    }

    // Whether a WM_QUIT came while the batch of keys was handled.
    bool QuitAfter(Keys keys) {
        keys.Send();
        bool quit = false;
        const DWORD end = GetTickCount() + 2000;
        while (!quit && static_cast<LONG>(GetTickCount() - end) < 0) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    quit = true;
                    break;
                }
                if (ui::Window::PreTranslateMessage(msg)) continue;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Sleep(5);
        }
        return quit;
    }

    ProgramFolder folder_;
    RecordingShell* shell_;
    test::ProgramWindows program_;
};

// ---------------------------------------------------------- main window's commands

// Each command of the menu bar, once by Alt and the mnemonics and once by
// its shortcut; a tool window closes with Esc, a box with Enter, and either
// way the focus comes back to the left calendar.
TEST_F(KeyboardWalkTest, EveryMenuCommandByItsMnemonicsAndByItsShortcut) {
    enum class Effect { AddSubtract, Notes, Box, FileDialog, ShellOpens };
    struct Case {
        UINT command;  // its id, in the menu bar or the system menu
        const char* name;
        Keys by_menu;
        Keys by_shortcut;
        Effect effect;
        std::string expected;  // the box's caption, the file opened
    };
    const std::vector<Case> cases = {
        {kCmdAddSubtract, "&Расчеты / &Прибавить/Отнять...", Keys().AltTap().Char(L'р').Char(L'п'), Keys().With(VK_CONTROL, 'P'),
         Effect::AddSubtract, ""},
        {kCmdNotes, "&Расчеты / &Заметки...", Keys().AltTap().Char(L'р').Char(L'з'), Keys().With(VK_CONTROL, 'D'),
         Effect::Notes, ""},
        {kCmdVersionHistory, "&Справка / &История версий...", Keys().AltTap().Char(L'с').Char(L'и'), Keys().With(VK_CONTROL, 'H'),
         Effect::ShellOpens, platform::Narrow(HistoryPath(*shell_))},
        // No mnemonic of its own: the arrows to it, then Enter.
        {kCmdAbout, "&Справка / О программе...",
         Keys().AltTap().Char(L'с').Tap(VK_DOWN).Tap(VK_DOWN).Tap(VK_DOWN).Tap(VK_RETURN),
         Keys().Tap(VK_F1), Effect::Box, "О программе..."},
        {kCmdProductionCalendar, "&Справка / &Производственный календарь...", Keys().AltTap().Char(L'с').Char(L'п'),
         Keys(), Effect::Box, "Производственный календарь"},
        // The shell's file window on the data folder (made first where missing).
        {kCmdDataFolder, "&Справка / Папка &данных...", Keys().AltTap().Char(L'с').Char(L'д'), Keys(),
         Effect::ShellOpens, platform::Narrow(shell_->DataFolder())},
        {kCmdTimeSync, "&Программа / &Tikkron...", Keys().AltTap().Char(L'п').Char(L't'), Keys().With(VK_CONTROL, 'N'),
         Effect::ShellOpens, platform::Narrow(TimeSyncPath(*shell_))},
        // No notes to export: a box says so before any dialog.
        {kCmdExportNotes, "&Программа / &Экспорт заметок в iCalendar...", Keys().AltTap().Char(L'п').Char(L'э'),
         Keys().With(VK_CONTROL, 'E'), Effect::Box, "Orvanta"},
        // The system's Open dialog, left with Esc.
        {kCmdImportNotes, "&Программа / &Импорт заметок из iCalendar...", Keys().AltTap().Char(L'п').Char(L'и'),
         Keys().With(VK_CONTROL, 'I'), Effect::FileDialog, "Импорт заметок из iCalendar"},
        // The title-bar button's statistics: the system menu's item (its
        // mnemonic clear of the system's own items, "&Свернуть" among them),
        // and no shortcut (the tray menu's item has none either).
        {kSysCmdStatistics, "system menu / С&татистика...", Keys().With(VK_MENU, VK_SPACE).Char(L'т'), Keys(), Effect::Box,
         "Статистика"},
    };
    ASSERT_EQ(GetMenuState(Main()->N1, kCmdTimeSync, MF_BYCOMMAND) & MF_GRAYED, 0u)
        << "the utility's stand-in is in place";
    // Every item of the menu bar is walked here (its exit in the next test).
    for (int i = 0; i < GetMenuItemCount(Main()->MainMenu1); ++i) {
        const HMENU popup = GetSubMenu(Main()->MainMenu1, i);
        for (int j = 0; j < GetMenuItemCount(popup); ++j) {
            const UINT id = GetMenuItemID(popup, j);
            if (id == 0 || id == static_cast<UINT>(-1)) continue;  // a separator, a submenu
            const bool walked = id == kCmdExit || std::any_of(cases.begin(), cases.end(), [id](const Case& c) {
                                    return c.command == id;
                                });
            EXPECT_TRUE(walked) << "menu " << i << ", item " << j << " (id " << id << ") is not walked";
        }
    }

    for (const Case& c : cases) {
        for (const bool by_menu : {true, false}) {
            if (!by_menu && c.by_shortcut.Empty()) {
                continue;
            }
            const std::string what = std::string(c.name) + (by_menu ? " by the menu" : " by the shortcut");
            StartFromTheLeftCalendar();
            const HWND focus_before = GetFocus();
            Keys keys = by_menu ? c.by_menu : c.by_shortcut;
            switch (c.effect) {
            case Effect::AddSubtract:
            case Effect::Notes: {
                keys.Send();
                const auto window = [&]() -> ui::Form* {
                    return c.effect == Effect::AddSubtract ? static_cast<ui::Form*>(AddSubtract())
                                                           : static_cast<ui::Form*>(Notes());
                };
                ASSERT_TRUE(test::PumpUntil([&] { return Shown(window()) && GetActiveWindow() == window()->Handle(); }))
                    << what;
                EXPECT_FALSE(IsWindowEnabled(Main()->Handle())) << what;
                PressKey(VK_ESCAPE);
                EXPECT_TRUE(test::PumpUntil([&] { return !Shown(window()); }, 3000)) << what << ": Esc closes it";
                break;
            }
            case Effect::Box: {
                WhenBoxShows box([] { PressOnWorker(VK_RETURN); });
                keys.Send();
                PumpUntilBoxClosed(box);
                EXPECT_EQ(box.Caption(), c.expected) << what;
                EXPECT_EQ(ShownBox(GetCurrentThreadId()), nullptr) << what << ": Enter closes the box";
                break;
            }
            case Effect::FileDialog: {
                WhenBoxShows dialog([] { PressOnWorker(VK_ESCAPE); });
                keys.Send();
                PumpUntilBoxClosed(dialog);
                EXPECT_EQ(dialog.Caption(), c.expected) << what;
                EXPECT_EQ(ShownBox(GetCurrentThreadId()), nullptr) << what << ": Esc closes the dialog";
                break;
            }
            case Effect::ShellOpens:
                shell_->opened.clear();
                keys.Send();
                EXPECT_TRUE(test::PumpUntil([&] { return !shell_->opened.empty(); }, 3000)) << what;
                EXPECT_EQ(shell_->opened, std::vector<std::string>{c.expected}) << what;
                break;
            }
            test::PumpMessages(50);
            ExpectBackInTheMainWindow(focus_before, what);
        }
    }
}

TEST_F(KeyboardWalkTest, ExitByTheMenuAndByAltF4) {
    StartFromTheLeftCalendar();
    EXPECT_TRUE(QuitAfter(Keys().AltTap().Char(L'п').Char(L'в'))) << "&Программа / &Выход...";
    StartFromTheLeftCalendar();
    EXPECT_TRUE(QuitAfter(Keys().With(VK_MENU, VK_F4))) << "Alt+F4";
}

// The quick note: the calendar's menu from the keyboard (Shift+F10), then
// the prompt answered with Enter or left with Esc; Ctrl+A afterwards in
// either calendar's grid.
TEST_F(KeyboardWalkTest, TheQuickNoteFromTheKeyboardAndItsPromptsKeys) {
    const std::string today = FormatDateText(ClockDate());
    const auto stored = [&] { return TIniFile(program_.notes_path).GetValue(today, "Text", "<none>"); };
    StartFromTheLeftCalendar();
    const HWND focus_before = GetFocus();

    {
        WhenBoxShows prompt([] {
            TypeOnWorker(L"встреча");
            PressOnWorker(VK_RETURN);
        });
        Keys().With(VK_SHIFT, VK_F10).Tap(VK_DOWN).Tap(VK_RETURN).Send();
        PumpUntilBoxClosed(prompt);
        EXPECT_EQ(prompt.Caption(), praz_day_texts::kPromptCaption);
    }
    EXPECT_EQ(stored(), "встреча") << "Enter is the prompt's OK";
    ExpectBackInTheMainWindow(focus_before, "the prompt, Enter");

    {
        WhenBoxShows prompt([] {
            TypeOnWorker(L"другое");
            PressOnWorker(VK_ESCAPE);
        });
        Keys().With(VK_CONTROL, 'A').Send();
        PumpUntilBoxClosed(prompt);
        EXPECT_EQ(prompt.Caption(), praz_day_texts::kPromptCaption) << "Ctrl+A after the calendar's menu";
    }
    EXPECT_EQ(stored(), "встреча") << "Esc is the prompt's Cancel";
    ExpectBackInTheMainWindow(focus_before, "the prompt, Esc");
}

// ------------------------------------------------------------------ Tab

TEST_F(KeyboardWalkTest, TabWalksTheMainWindowBothWaysAndWraps) {
    StartFromTheLeftCalendar();
    TMainForm& m = *Main();
    const std::vector<HWND> forward = {m.Calendar2->Handle(), m.DateM->Handle(), m.sDateEdit1->Handle(),
                                       m.sDateEdit2->Handle(), m.Calendar1->Handle()};
    ExpectWalk(TabWalk(5), forward, "Tab");
    const std::vector<HWND> backward = {m.sDateEdit2->Handle(), m.sDateEdit1->Handle(), m.DateM->Handle(),
                                        m.Calendar2->Handle(), m.Calendar1->Handle()};
    ExpectWalk(TabWalk(5, true), backward, "Shift+Tab");
}

TEST_F(KeyboardWalkTest, TabWalksTheAddSubtractWindowThroughEveryUsableControl) {
    StartFromTheLeftCalendar();
    PressKey('P', test::kCtrl);
    ASSERT_TRUE(test::PumpUntil([&] { return Shown(AddSubtract()); }));
    TPrOt& w = *AddSubtract();
    test::Activate(w.Handle());
    SetFocus(w.Par->Handle());
    test::PumpMessages(20);

    // At start "Подсчитать" and the own date field are disabled: passed over.
    ExpectWalk(TabWalk(7),
               {w.Vel->Handle(), w.sEdit1->Handle(), w.sCheckBox1->Handle(), w.sCheckBox2->Handle(),
                w.sRadioButton1->Handle(), w.sCheckBox3->Handle(), w.Par->Handle()},
               "Tab, at start");

    // An amount typed and "Свое:" chosen by the arrows: both join the walk.
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    ASSERT_TRUE(IsSelfOrChild(w.sEdit1->Handle(), GetFocus()));
    test::TypeText(L"3");
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    ASSERT_TRUE(IsSelfOrChild(w.sRadioButton1->Handle(), GetFocus()));
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    EXPECT_TRUE(w.sRadioButton3->Checked()) << "the arrows choose among the three bases";
    EXPECT_TRUE(IsWindowEnabled(w.sDateEdit1->Handle()));
    SetFocus(w.Par->Handle());
    test::PumpMessages(20);
    const std::vector<HWND> forward = {w.Vel->Handle(),        w.sEdit1->Handle(),     w.sButton1->Handle(),
                                       w.sCheckBox1->Handle(),  w.sCheckBox2->Handle(), w.sRadioButton3->Handle(),
                                       w.sDateEdit1->Handle(),  w.sCheckBox3->Handle(), w.Par->Handle()};
    ExpectWalk(TabWalk(9), forward, "Tab, everything usable");
    const std::vector<HWND> backward = {w.sCheckBox3->Handle(), w.sDateEdit1->Handle(), w.sRadioButton3->Handle(),
                                        w.sCheckBox2->Handle(), w.sCheckBox1->Handle(), w.sButton1->Handle(),
                                        w.sEdit1->Handle(),     w.Vel->Handle(),        w.Par->Handle()};
    ExpectWalk(TabWalk(9, true), backward, "Shift+Tab, everything usable");
    PressKey(VK_ESCAPE);
}

TEST_F(KeyboardWalkTest, TabWalksTheNotesWindowThroughTheMemoAndOut) {
    StartFromTheLeftCalendar();
    PressKey('D', test::kCtrl);
    ASSERT_TRUE(test::PumpUntil([&] { return Shown(Notes()); }));
    TPrazDay& w = *Notes();
    test::Activate(w.Handle());
    ASSERT_EQ(GetFocus(), w.sListBox1->Handle()) << "the list has the focus on opening";

    // "Добавить..." is disabled until a description is typed.
    ExpectWalk(TabWalk(6),
               {w.sDateEdit1->Handle(), w.sEdit1->Handle(), w.sEdit2->Handle(), w.sCheckBox1->Handle(),
                w.sMemo1->Handle(), w.sListBox1->Handle()},
               "Tab, at start");
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    test::TypeText(L"x");
    SetFocus(w.sListBox1->Handle());
    test::PumpMessages(20);
    const std::vector<HWND> forward = {w.sDateEdit1->Handle(), w.sEdit1->Handle(),  w.sEdit2->Handle(),
                                       w.sCheckBox1->Handle(),  w.sButton1->Handle(), w.sMemo1->Handle(),
                                       w.sListBox1->Handle()};
    ExpectWalk(TabWalk(7), forward, "Tab, with a description");
    const std::vector<HWND> backward = {w.sMemo1->Handle(),  w.sButton1->Handle(), w.sCheckBox1->Handle(),
                                        w.sEdit2->Handle(),  w.sEdit1->Handle(),   w.sDateEdit1->Handle(),
                                        w.sListBox1->Handle()};
    ExpectWalk(TabWalk(7, true), backward, "Shift+Tab, with a description");
    PressKey(VK_ESCAPE);
}

// ------------------------------------------------------------- Enter and Esc

TEST_F(KeyboardWalkTest, EnterComputesInTheAddSubtractWindowAndEscClosesItFromEveryControl) {
    StartFromTheLeftCalendar();
    const HWND focus_before = GetFocus();
    PressKey('P', test::kCtrl);
    ASSERT_TRUE(test::PumpUntil([&] { return Shown(AddSubtract()); }));
    TPrOt& w = *AddSubtract();
    test::Activate(w.Handle());

    SetFocus(w.sEdit1->Handle());
    test::TypeText(L"1");
    {
        WhenBoxShows box([] { PressOnWorker(VK_RETURN); });
        Keys().Tap(VK_RETURN).Send();
        PumpUntilBoxClosed(box);
        EXPECT_EQ(box.Caption(), "Результат") << "Enter in the amount computes";
    }
    EXPECT_TRUE(Shown(&w)) << "no calendar box checked: the window stays";

    // Esc closes it whichever control holds the focus.
    for (HWND control : {w.Par->Handle(), w.Vel->Handle(), w.sEdit1->Handle(), w.sButton1->Handle(),
                         w.sCheckBox1->Handle(), w.sRadioButton1->Handle()}) {
        if (!Shown(&w)) {
            PressKey('P', test::kCtrl);
            ASSERT_TRUE(test::PumpUntil([&] { return Shown(&w); }));
            test::Activate(w.Handle());
        }
        SetFocus(control);
        test::PumpMessages(20);
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(test::PumpUntil([&] { return !Shown(&w); }, 3000)) << "Esc in " << ClassOf(control);
        ExpectBackInTheMainWindow(focus_before, "Esc in " + ClassOf(control));
    }
}

TEST_F(KeyboardWalkTest, EnterAddsAndHandsOverInTheNotesWindowButNeverErases) {
    const std::string today = FormatDateText(ClockDate());
    const auto stored = [&] { return TIniFile(program_.notes_path).GetValue(today, "Text", "<none>"); };
    StartFromTheLeftCalendar();
    const HWND focus_before = GetFocus();
    PressKey('D', test::kCtrl);
    ASSERT_TRUE(test::PumpUntil([&] { return Shown(Notes()); }));
    TPrazDay& w = *Notes();
    test::Activate(w.Handle());

    // Tab to the description, type, Enter: a note for today (the empty date field).
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    test::TypeText(L"note");
    PressKey(VK_RETURN);
    EXPECT_EQ(stored(), "note") << "Enter in the description adds the note";
    ASSERT_EQ(w.sListBox1->Count(), 1);

    // The note selected from the keyboard; its menu opened and left with
    // Esc; Enter in the description field again adds, never erases.
    SetFocus(w.sListBox1->Handle());
    PressKey(VK_DOWN);
    ASSERT_FALSE(w.sMemo1->Lines().empty()) << "the arrow selects the note";
    {
        std::thread closer = test::WhenPopupMenuShows([](HWND) { test::PressKey(VK_ESCAPE); });
        PressKey(VK_F10, test::kShift);
        closer.join();
    }
    EXPECT_TRUE(Shown(&w)) << "Esc in the list's menu closes the menu only";
    SetFocus(w.sEdit1->Handle());
    test::PumpMessages(20);
    PressKey(VK_RETURN);
    EXPECT_EQ(stored(), "note") << "Enter is not the menu's erase";

    // Esc from the memo closes the window and the memo lives on.
    SetFocus(w.sMemo1->Handle());
    test::PumpMessages(20);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(test::PumpUntil([&] { return !Shown(&w); }, 3000)) << "Esc in the memo closes the window";
    EXPECT_TRUE(IsWindow(w.sMemo1->Handle()));
    ExpectBackInTheMainWindow(focus_before, "Esc in the memo");

    // Enter on a listed note hands its date over, as a double click does.
    Main()->ShowOnLeft(ClockDate() + 3);
    PressKey('D', test::kCtrl);
    ASSERT_TRUE(test::PumpUntil([&] { return Shown(&w); }));
    test::Activate(w.Handle());
    ASSERT_EQ(GetFocus(), w.sListBox1->Handle());
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    EXPECT_TRUE(test::PumpUntil([&] { return !Shown(&w); }, 3000)) << "Enter in the list hands over and closes";
    EXPECT_EQ(Main()->Calendar1->CalendarDate(), ClockDate());
    EXPECT_EQ(stored(), "note");
    ExpectBackInTheMainWindow(focus_before, "Enter in the list");
}

}  // namespace
}  // namespace orv
