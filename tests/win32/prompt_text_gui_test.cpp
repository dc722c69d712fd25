// PromptText, the program's one-line text prompt: a real modal dialog, driven
// from a second thread with real input while the test's thread waits in the
// dialog's modal loop, as a user would answer it.
#include "ui/prompt_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/gui_input.h"
#include "support/test_host.h"
#include "ui/list_box.h"
#include "ui/message_box.h"
#include "ui/palette.h"

namespace orv {
namespace {

using test::PressKey;
namespace L = ui::prompt_layout;

// Returns the window's class name, or an empty string if the call fails, because the buffer starts
// zeroed. Names longer than 63 characters come back cut short.
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// Carries the dialog found by FindDialog back out of EnumThreadWindows. The callback only writes
// to it when it has a match.
struct FindArgs {
    HWND found = nullptr;
};

// "#32770" is the system's class for dialog boxes. Returning FALSE stops the enumeration at the
// first visible one, so a dialog that exists but is not yet shown is passed over.
BOOL CALLBACK FindDialog(HWND hwnd, LPARAM args) {
    if (ClassOf(hwnd) == L"#32770" && IsWindowVisible(hwnd)) {
        reinterpret_cast<FindArgs*>(args)->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Waits until pred holds, at most timeout_ms, on a thread with no windows.
bool WaitFor(const std::function<bool()>& pred, int timeout_ms = 5000) {
    // The deadline may wrap past zero. The signed difference below still works across the wrap:
    // with end = 0x10 and now = 0xFFFFFFF0, the difference is -32 as a LONG, so time is not up
    // yet.
    const DWORD end = GetTickCount() + static_cast<DWORD>(timeout_ms);
    while (!pred()) {
        if (static_cast<LONG>(GetTickCount() - end) >= 0) {
            // One last test after the deadline, so a condition that became true during the final
            // sleep still counts as met.
            return pred();
        }
        Sleep(10);
    }
    return true;
}

// Runs act on a thread of its own once the dialog of the calling thread is
// on the screen and in the foreground. Should the dialog still be open a
// while after act, it is cancelled so that the test goes on, and the
// driver says so.
class DialogDriver {
public:
    // Members are initialised in declaration order, so ui_thread_ and both flags are set before
    // worker_ starts the thread that reads them. The constructor must run on the thread that will
    // show the dialog.
    explicit DialogDriver(std::function<void(HWND dialog)> act)
        : ui_thread_(GetCurrentThreadId()), worker_([this, act = std::move(act)] { Run(act); }) {}
    // Joining here keeps the worker from outliving the locals that act captured by reference.
    ~DialogDriver() { Join(); }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Tests call this before reading Showed and Rescued. The destructor's later call then does
    // nothing, because joinable() is false.
    void Join() {
        if (worker_.joinable()) {
            worker_.join();
        }
    }
    // False if the dialog was found but did not reach the foreground within five seconds. act runs
    // either way.
    bool Showed() const { return showed_; }
    // The dialog did not close after act; the driver cancelled it.
    bool Rescued() const { return rescued_; }

private:
    // Polls the UI thread's windows for up to five seconds to find the dialog. It then waits for
    // the dialog to be in the foreground, runs act, and gives the dialog another five seconds to
    // be destroyed.
    void Run(const std::function<void(HWND)>& act) {
        FindArgs find;
        WaitFor([&] {
            // Reset on every poll, since FindDialog leaves found untouched when nothing matches.
            find.found = nullptr;
            EnumThreadWindows(ui_thread_, &FindDialog, reinterpret_cast<LPARAM>(&find));
            return find.found != nullptr;
        });
        const HWND dialog = find.found;
        // No dialog appeared in time: act never runs, and Showed stays false, which the tests
        // report.
        if (dialog == nullptr) {
            return;
        }
        showed_ = WaitFor([dialog] { return GetForegroundWindow() == dialog; });
        Sleep(50);  // let it finish showing before input reaches it
        act(dialog);
        // Without this, a dialog that the input failed to close would keep the test thread in its
        // modal loop for good. The command is posted, not sent, so the worker does not block on
        // the busy UI thread.
        if (!WaitFor([dialog] { return !IsWindow(dialog); })) {
            rescued_ = true;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }

    DWORD ui_thread_;
    // Written on the worker and read on the test thread after Join.
    std::atomic<bool> showed_{false};
    std::atomic<bool> rescued_{false};
    std::thread worker_;
};

// A rectangle in dialog units as the dialog's pixels.
RECT Du(HWND dialog, int x, int y, int cx, int cy) {
    // MapDialogRect converts each corner using the dialog's font. The result holds edges, not
    // sizes: x 8 and cx 164 give a left of 8 and a right of 172 units, each scaled to pixels.
    RECT r{x, y, x + cx, y + cy};
    MapDialogRect(dialog, &r);
    return r;
}

// A control's rectangle in its dialog's client pixels.
RECT ClientRectOf(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // Both corners are converted from screen coordinates to the dialog's client coordinates, which
    // is why the RECT is treated as two POINTs.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Moves the cursor first, then presses and releases at that same point, so the click lands where
// the cursor is.
void ClickScreen(POINT screen) {
    test::MoveCursorTo(screen);
    test::MouseEventAt(screen, MOUSEEVENTF_LEFTDOWN);
    test::MouseEventAt(screen, MOUSEEVENTF_LEFTUP);
}

void ClickControl(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // Aims at the centre of the control's screen rectangle, clear of its edges.
    ClickScreen(test::CentreOf(r));
}

// The close button in the caption, found by asking the dialog what is where
// along its caption.
void ClickCloseButton(HWND dialog) {
    RECT window{};
    GetWindowRect(dialog, &window);
    RECT client{};
    GetClientRect(dialog, &client);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    // Halfway between the window's top edge and the top of its client area: the middle row of the
    // caption.
    const int caption_y = (window.top + origin.y) / 2;
    // Scans from the right edge leftwards, asking the dialog itself what each point is. The first
    // HTCLOSE is the close button's rightmost column, so the click goes 4 pixels further in.
    for (int x = window.right - 1; x > window.left; --x) {
        const LRESULT hit = SendMessageW(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, caption_y));
        if (hit == HTCLOSE) {
            ClickScreen({x - 4, caption_y});
            return;
        }
    }
    ADD_FAILURE() << "no close button";
}

class PromptTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Created once, on first use, and shared by every test of the fixture; it is never
        // deleted.
        static const HBRUSH dark = CreateSolidBrush(ui::palette::kWindow);
        host_ = std::make_unique<test::TestHost>(
            test::TestHostArgs{.caption = "Заметки", .x = 60, .y = 60, .background = dark});
        // Keeps activating the host until it is the foreground window. Otherwise the tests'
        // foreground and focus checks would start from an unknown state.
        ASSERT_TRUE(test::PumpUntil([this] {
            test::Activate(host_->Handle());
            return GetForegroundWindow() == host_->Handle();
        })) << "the test window did not come to the foreground";
    }
    void TearDown() override {
        // Some tests set the application window. Clearing it first keeps later tests from owning
        // their dialog by a window about to be destroyed; the pump then lets the destruction
        // messages run.
        ui::SetApplicationWindow(nullptr);
        host_.reset();
        test::PumpMessages(20);
    }

    std::unique_ptr<test::TestHost> host_;
};

TEST_F(PromptTextTest, AnswersAsTheUserLeavesIt) {
    struct Case {
        const char* name;
        const char* default_text;
        std::function<void(HWND dialog)> act;
        bool accepted;
        std::string text;
    };
    // 300 characters, 30 times ten digits, to go past the edit's limit.
    const std::wstring long_text = [] {
        std::wstring text;
        for (int i = 0; i < 30; ++i) {
            text += L"0123456789";
        }
        return text;
    }();
    const Case cases[] = {
        {"typed, Enter: what was typed, over the preselected default", "старое",
         [](HWND) {
             // The default starts fully selected, so the first typed character replaces it.
             test::TypeText(L"note 1");
             PressKey(VK_RETURN);
         },
         true, "note 1"},
        {"Cyrillic typed", "", [](HWND) { test::TypeUnicode(L"Встреча в 10:00"); PressKey(VK_RETURN); }, true,
         "Встреча в 10:00"},
        {"Enter alone: the default", "старое", [](HWND) { PressKey(VK_RETURN); }, true, "старое"},
        {"End, typed: added to the default", "старое",
         [](HWND) {
             // End drops the selection and puts the caret after the default, so the typed text is
             // appended: "старое" plus " 2".
             PressKey(VK_END);
             test::TypeText(L" 2");
             PressKey(VK_RETURN);
         },
         true, "старое 2"},
        {"OK clicked", "старое",
         [](HWND dialog) {
             test::TypeText(L"x");
             ClickControl(dialog, IDOK);
         },
         true, "x"},
        {"Esc", "старое",
         [](HWND) {
             test::TypeText(L"x");
             PressKey(VK_ESCAPE);
         },
         false, "старое"},
        {"Cancel clicked", "старое",
         [](HWND dialog) {
             test::TypeText(L"x");
             ClickControl(dialog, IDCANCEL);
         },
         false, "старое"},
        {"the close button", "старое",
         [](HWND dialog) {
             test::TypeText(L"x");
             ClickCloseButton(dialog);
         },
         false, "старое"},
        {"Alt+F4", "старое",
         [](HWND) {
             test::TypeText(L"x");
             PressKey(VK_F4, test::kAlt);
         },
         false, "старое"},
        {"300 typed: 255 kept", "",
         [&long_text](HWND) {
             // Only the first 255 characters fit. The expected text copies them one by one into a
             // std::string, which works because they are ASCII digits.
             test::TypeUnicode(long_text);
             PressKey(VK_RETURN);
         },
         true, std::string(long_text.begin(), long_text.begin() + 255)},
    };
    // The driver must start before PromptText, which blocks this thread in the dialog's modal loop
    // until the dialog closes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver driver(c.act);
        const ui::PromptResult result = ui::PromptText("Заметка", "Текст заметки:", c.default_text);
        driver.Join();
        EXPECT_TRUE(driver.Showed());
        EXPECT_FALSE(driver.Rescued()) << "the input closed the dialog";
        EXPECT_EQ(result.accepted, c.accepted);
        EXPECT_EQ(result.text, c.text);
        // Lets messages left over from one dialog be handled before the next case opens another.
        test::PumpMessages(20);
    }
}

TEST_F(PromptTextTest, IsLaidOutInDialogUnitsAroundTheWrappedPrompt) {
    const std::string prompt =
        "Введите текст заметки, которая появится в списке под выбранной датой календаря и в напоминании:";
    struct Seen {
        std::wstring dialog_class, title, label, ok, cancel, edit_text, edit_class;
        RECT label_rect{}, edit_rect{}, ok_rect{}, cancel_rect{}, client{}, window{};
        RECT line{};  // one line of the prompt, 8 units high
        std::vector<RECT> expected;
        int wrapped_height = 0;  // the prompt's text, wrapped into the label's width
        LOGFONTW font{};
        LRESULT limit = 0, default_id = 0, ok_style = 0;
        DWORD selection = 0;
        HWND focus = nullptr, active = nullptr, owner = nullptr, edit = nullptr;
        RECT work{};
    } seen;
    // Makes the host the application window, so the dialog is expected to be owned by it.
    ui::SetApplicationWindow(host_->Handle());
    // Taken here, because the callback runs on the worker and GetGUIThreadInfo needs the thread
    // that runs the dialog.
    const DWORD ui_thread = GetCurrentThreadId();
    // Everything is read from the worker while the dialog is open. Escape closes the dialog at the
    // end.
    DialogDriver driver([&](HWND dialog) {
        seen.dialog_class = ClassOf(dialog);
        wchar_t text[256] = {};
        GetWindowTextW(dialog, text, 256);
        seen.title = text;
        GetDlgItemTextW(dialog, L::kPromptId, text, 256);
        seen.label = text;
        GetDlgItemTextW(dialog, IDOK, text, 256);
        seen.ok = text;
        GetDlgItemTextW(dialog, IDCANCEL, text, 256);
        seen.cancel = text;
        seen.edit = GetDlgItem(dialog, L::kEditId);
        SendMessageW(seen.edit, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
        seen.edit_text = text;
        seen.edit_class = ClassOf(seen.edit);
        seen.limit = SendMessageW(seen.edit, EM_GETLIMITTEXT, 0, 0);
        // EM_GETSEL packs the selection's start into the low word and its end into the high word.
        seen.selection = static_cast<DWORD>(SendMessageW(seen.edit, EM_GETSEL, 0, 0));
        seen.default_id = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        // Keeps only the button-type bits, so other style flags do not affect the comparison with
        // BS_DEFPUSHBUTTON.
        seen.ok_style = GetWindowLongW(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK;
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(ui_thread, &info);
        seen.focus = info.hwndFocus;
        seen.active = info.hwndActive;
        seen.owner = GetWindow(dialog, GW_OWNER);
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof seen.font, &seen.font);

        seen.label_rect = ClientRectOf(dialog, L::kPromptId);
        seen.edit_rect = ClientRectOf(dialog, L::kEditId);
        seen.ok_rect = ClientRectOf(dialog, IDOK);
        seen.cancel_rect = ClientRectOf(dialog, IDCANCEL);
        GetClientRect(dialog, &seen.client);
        GetWindowRect(dialog, &seen.window);
        // Mapped from the origin, so bottom is one line's height in pixels.
        seen.line = Du(dialog, 0, 0, 0, L::kLineHeight);
        // Where each should be, by the label's lines counted in units.
        const int lines = (seen.label_rect.bottom - seen.label_rect.top) / std::max<LONG>(1, seen.line.bottom);
        // Layout in units for 3 lines: an 8-unit top margin, 24 units of prompt and a 5-unit gap
        // put the edit at 37. The buttons then sit at 37 + 12 + 15 = 64, and the client area is 64
        // + 14 + 13 = 91 units high and 180 wide.
        const int edit_top = 8 + lines * 8 + 5;
        const int buttons_top = edit_top + 12 + 15;
        // Same order as the parts array below: prompt, edit, OK, Cancel, client.
        seen.expected = {Du(dialog, 8, 8, 164, lines * 8), Du(dialog, 8, edit_top, 164, 12),
                         Du(dialog, 38, buttons_top, 50, 14), Du(dialog, 92, buttons_top, 50, 14),
                         Du(dialog, 0, 0, 180, buttons_top + 14 + 13)};
        // The prompt as the label draws it, wrapped at words.
        const HWND label = GetDlgItem(dialog, L::kPromptId);
        const HDC dc = GetDC(label);
        // Measures with the label's own font and width, so the wrap matches what the label draws.
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        GetDlgItemTextW(dialog, L::kPromptId, text, 256);
        RECT wrapped{0, 0, seen.label_rect.right - seen.label_rect.left, 0};
        // DT_CALCRECT only measures, without drawing. wrapped.bottom becomes the height that the
        // word-wrapped text needs.
        DrawTextW(dc, text, -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        // The original font goes back before the device context is released.
        SelectObject(dc, old);
        ReleaseDC(label, dc);
        seen.wrapped_height = wrapped.bottom;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        // Centring is judged against the work area of the dialog's monitor, not the whole screen.
        GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
        seen.work = monitor.rcWork;
        PressKey(VK_ESCAPE);
    });
    // The default here is 10 characters, so a full selection runs from 0 to 10.
    const ui::PromptResult result = ui::PromptText("Новая заметка", prompt, "01.02.2027");
    driver.Join();
    // ASSERT rather than EXPECT, since without the dialog nothing in seen was filled in.
    ASSERT_TRUE(driver.Showed());
    EXPECT_FALSE(result.accepted);

    EXPECT_EQ(seen.dialog_class, L"#32770");
    EXPECT_EQ(seen.title, L"Новая заметка");
    EXPECT_EQ(seen.label, L"Введите текст заметки, которая появится в списке под выбранной датой календаря и в "
                          L"напоминании:");
    EXPECT_EQ(seen.ok, L"OK");
    EXPECT_EQ(seen.cancel, L"Cancel");
    EXPECT_EQ(seen.edit_class, L"Edit");
    EXPECT_EQ(seen.edit_text, L"01.02.2027") << "the edit answers WM_GETTEXT with the default";
    EXPECT_EQ(seen.limit, 255);
    EXPECT_EQ(LOWORD(seen.selection), 0) << "all of the default selected";
    EXPECT_EQ(HIWORD(seen.selection), 10) << "all of the default selected";
    EXPECT_EQ(seen.focus, seen.edit);
    EXPECT_EQ(seen.default_id, MAKELRESULT(IDOK, DC_HASDEFID));
    EXPECT_EQ(seen.ok_style, BS_DEFPUSHBUTTON);
    EXPECT_EQ(seen.owner, host_->Handle()) << "owned by the application window";
    EXPECT_STREQ(seen.font.lfFaceName, L"MS Sans Serif");
    // A negative lfHeight is the character height in pixels: 8 points at the scaled DPI. If
    // ui::Scale(96) gives 96, MulDiv(8, 96, 72) rounds 10.67 to 11, so -11.
    EXPECT_EQ(seen.font.lfHeight, -MulDiv(8, ui::Scale(96), 72));

    // One line is 8 units; the prompt takes more than one.
    ASSERT_GT(seen.line.bottom, 0);
    const LONG label_height = seen.label_rect.bottom - seen.label_rect.top;
    EXPECT_EQ(label_height % seen.line.bottom, 0) << "whole lines";
    EXPECT_GE(label_height / seen.line.bottom, 2) << "the long prompt wraps";
    EXPECT_GE(label_height, seen.wrapped_height) << "all of the wrapped prompt shows";
    // With the check before it, this means the label is the wrapped text's height rounded up to
    // whole lines.
    EXPECT_LT(label_height, seen.wrapped_height + seen.line.bottom) << "and no more than it";
    const struct {
        const char* name;
        RECT actual;
    } parts[] = {{"prompt", seen.label_rect},
                 {"edit", seen.edit_rect},
                 {"OK", seen.ok_rect},
                 {"Cancel", seen.cancel_rect},
                 {"client", seen.client}};
    // Stops the loop from indexing past either list if they ever differ in length.
    ASSERT_EQ(seen.expected.size(), std::size(parts));
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        SCOPED_TRACE(parts[i].name);
        EXPECT_EQ(parts[i].actual.left, seen.expected[i].left);
        EXPECT_EQ(parts[i].actual.top, seen.expected[i].top);
        EXPECT_EQ(parts[i].actual.right, seen.expected[i].right);
        EXPECT_EQ(parts[i].actual.bottom, seen.expected[i].bottom);
    }
    // Centred on the screen.
    EXPECT_NEAR((seen.window.left + seen.window.right) / 2, (seen.work.left + seen.work.right) / 2, 1);
    EXPECT_NEAR((seen.window.top + seen.window.bottom) / 2, (seen.work.top + seen.work.bottom) / 2, 1);
}

// Collects the visible top-level windows of this thread.
BOOL CALLBACK CollectVisible(HWND hwnd, LPARAM list) {
    // Always returns TRUE so that every window of the thread is visited.
    if (IsWindowVisible(hwnd)) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    }
    return TRUE;
}

TEST_F(PromptTextTest, IsModalToTheWholeProgramAndGivesTheFocusBack) {
    // The application window (hidden, as the program's is), the test window
    // and a second window with a list that has the focus.
    test::TestHost application({.caption = "application", .x = 0, .y = 0});
    // Hidden, it is left out of before, so its enabled state is checked on its own.
    ShowWindow(application.Handle(), SW_HIDE);
    ui::SetApplicationWindow(application.Handle());
    test::TestHost second({.caption = "second", .x = 420, .y = 80});
    ui::TsListBox::Args args;
    args.parent = second.Handle();
    args.x = 10;
    args.y = 10;
    args.width = 120;
    args.height = 80;
    ui::TsListBox list(args);
    list.SetItems({"01.02.2027", "02.01.2026"});
    ASSERT_TRUE(test::PumpUntil([&] {
        test::Activate(second.Handle());
        return GetForegroundWindow() == second.Handle();
    }));
    // The focus is set after activation, so that it is the focus the dialog must later give back.
    list.SetFocus();
    test::PumpMessages(30);
    ASSERT_EQ(GetFocus(), list.Handle());

    std::vector<HWND> before;
    EnumThreadWindows(GetCurrentThreadId(), &CollectVisible, reinterpret_cast<LPARAM>(&before));
    // At least the fixture's host and the second window.
    ASSERT_GE(before.size(), 2u);
    struct State {
        HWND hwnd;
        bool enabled;
    };
    std::vector<State> during;
    HWND dialog_seen = nullptr;
    bool dialog_enabled = false;
    bool application_enabled = false;
    // The states are taken while the dialog runs. The click on the list comes before the typing,
    // so the typed text shows whether input still reached the dialog afterwards.
    DialogDriver driver([&](HWND dialog) {
        dialog_seen = dialog;
        dialog_enabled = IsWindowEnabled(dialog) != FALSE;
        application_enabled = IsWindowEnabled(application.Handle()) != FALSE;
        for (const HWND w : before) {
            during.push_back({w, IsWindowEnabled(w) != FALSE});
        }
        // A click on another window of the program does nothing.
        RECT r{};
        GetWindowRect(list.Handle(), &r);
        ClickScreen(test::CentreOf(r));
        test::TypeText(L"abc");
        PressKey(VK_RETURN);
    });
    // An empty default, so the result is exactly what was typed.
    const ui::PromptResult result = ui::PromptText("Заметка", "Текст:", "");
    driver.Join();
    ASSERT_NE(dialog_seen, nullptr);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.text, "abc") << "the typing went to the dialog";
    EXPECT_TRUE(dialog_enabled);
    EXPECT_FALSE(application_enabled) << "the owner is disabled while its dialog runs";
    for (const State& s : during) {
        EXPECT_FALSE(s.enabled) << test::TextOf(s.hwnd) << " is disabled while the prompt is open";
    }
    EXPECT_EQ(list.ItemIndex(), -1) << "the click on the list reached nothing";
    for (const HWND w : before) {
        EXPECT_TRUE(IsWindowEnabled(w)) << test::TextOf(w) << " is enabled again";
    }
    EXPECT_TRUE(IsWindowEnabled(application.Handle()));
    EXPECT_EQ(GetActiveWindow(), second.Handle()) << "the window that was active is active again";
    EXPECT_EQ(GetFocus(), list.Handle()) << "the focus is back where it was";
}

TEST_F(PromptTextTest, OpensFromAListsDoubleClickAndAnswersTheMouse) {
    ui::TsListBox::Args args;
    args.parent = host_->Handle();
    args.x = 10;
    args.y = 10;
    args.width = 150;
    args.height = 100;
    ui::TsListBox list(args);
    list.SetItems({"01.02.2027 Отпуск", "02.01.2026 Встреча"});
    std::vector<std::string> log;
    // Logs the item under the selection on every single click.
    list.OnClick = [&] { log.push_back("click " + list.Item(list.ItemIndex())); };
    // Opens the prompt from inside the list's own handler, giving a modal loop nested in the
    // list's message handling. The driver lives on the handler's stack and is joined before the
    // handler returns.
    list.OnDblClick = [&] {
        DialogDriver driver([](HWND dialog) {
            test::TypeText(L"new");
            ClickControl(dialog, IDOK);
        });
        // The double-clicked item becomes the default, and the typed text replaces it.
        const ui::PromptResult result = ui::PromptText("Заметка", "Текст:", list.Item(list.ItemIndex()));
        driver.Join();
        EXPECT_FALSE(driver.Rescued()) << "the click on OK reached the dialog";
        log.push_back((result.accepted ? "ok " : "cancel ") + result.text);
    };
    RECT row{};
    // The second row's rectangle, in the list's client coordinates.
    SendMessageW(list.Handle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    // Both clicks are sent together so that they count as a double click. The first one also fires
    // OnClick, which is why the log expects a click entry before the prompt's result.
    test::LeftClicksInOneBatch(list.Handle(), test::CentreOf(row), 2);
    // Waits for the click entry and the prompt's answer.
    test::PumpUntil([&] { return log.size() >= 2; });
    EXPECT_EQ(log, (std::vector<std::string>{"click 02.01.2026 Встреча", "ok new"}));
    EXPECT_EQ(GetFocus(), list.Handle()) << "back in the list";
    // The list answers the mouse afterwards, without a button held.
    SendMessageW(list.Handle(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    // A single click just inside the first row. If the earlier press were still held, this would
    // not register as a fresh click.
    test::LeftClick(list.Handle(), {row.left + 3, row.top + 3});
    // Parks the cursor in the screen's corner, away from the list.
    test::MoveCursorTo({0, 0});
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(log.back(), "click 01.02.2027 Отпуск");
}

// Not a test: keeps the dialog on the screen for a screenshot
// (--gtest_also_run_disabled_tests, ORV_SHOWCASE_MS milliseconds).
TEST_F(PromptTextTest, DISABLED_Showcase) {
    // Unset gives 3000 ms; a value that is not a number gives 0 through atoi.
    const char* ms = std::getenv("ORV_SHOWCASE_MS");
    DialogDriver driver([ms](HWND) {
        Sleep(static_cast<DWORD>(ms ? std::atoi(ms) : 3000));
        PressKey(VK_ESCAPE);
    });
    // The result is ignored, since the driver always answers with Escape.
    ui::PromptText("Новая заметка",
                   "Введите текст заметки, которая появится в списке под выбранной датой календаря:", "01.02.2027");
}

}  // namespace
}  // namespace orv
