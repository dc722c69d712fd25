// The Add/Subtract window, opened from the main window built in this test
// process, driven with real clicks and typing.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "addsub/pr_ot.h"
#include "app/application.h"
#include "app/main_form.h"
#include "dateengine/clock.h"
#include "dateengine/date_text.h"
#include "dateengine/shift_date.h"
#include "support/gui_input.h"
#include "support/program_windows.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace orv {
namespace {

// One message box as the watcher saw it: the caption of the box window and the text of its item
// 0xFFFF.
struct Box {
    std::string title;
    std::string text;
};

// Watches for the message boxes of this thread, notes their title and
// text, and presses OK on each.
class BoxWatcher {
public:
    // Members are initialised in declaration order and worker_ is declared last, so ui_thread_,
    // stop_, mutex_ and handled_ are ready before Run starts on the worker. The watched thread is
    // the one that constructs the watcher, here the test's own thread.
    BoxWatcher() : ui_thread_(GetCurrentThreadId()), worker_([this] { Run(); }) {}
    // Run checks stop_ once per 20 ms pass, so the join waits for at most one enumeration and one
    // sleep.
    ~BoxWatcher() {
        stop_ = true;
        worker_.join();
    }
    // Returns a copy taken under the lock, so the caller can read it while the worker keeps
    // appending.
    std::vector<Box> Boxes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return boxes_;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        boxes_.clear();
    }

private:
    // Called by EnumThreadWindows for each top-level window of the watched thread, with self_ptr
    // carrying the watcher. It returns TRUE so the enumeration goes on to the other windows.
    static BOOL CALLBACK Visit(HWND hwnd, LPARAM self_ptr) {
        auto* self = reinterpret_cast<BoxWatcher*>(self_ptr);
        wchar_t cls[32];
        GetClassNameW(hwnd, cls, 32);
        // The box stays open until the UI thread handles the posted OK. Comparing against handled_
        // keeps that box from being recorded again on the next pass. Only the worker thread
        // touches handled_, so it needs no lock.
        if (std::wstring(cls) == L"#32770" && IsWindowVisible(hwnd) && self->handled_ != hwnd) {
            self->handled_ = hwnd;
            Box box{test::TextOf(hwnd), test::TextOf(GetDlgItem(hwnd, 0xFFFF))};
            {
                std::lock_guard<std::mutex> lock(self->mutex_);
                self->boxes_.push_back(box);
            }
            // Posted rather than sent, so the worker never blocks on the UI thread. The box closes
            // only when the test thread pumps messages, which is why the tests pump after each
            // click.
            PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }
    void Run() {
        while (!stop_) {
            EnumThreadWindows(ui_thread_, &Visit, reinterpret_cast<LPARAM>(this));
            Sleep(20);
        }
    }

    DWORD ui_thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Box> boxes_;
    HWND handled_ = nullptr;
    std::thread worker_;
};

// Centre of the client area in client coordinates; for example, a 120x30 client gives (60, 15).
POINT Centre(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return {r.right / 2, r.bottom / 2};
}

// The short pump lets the control's click handlers run before the next step reads any state.
void Click(HWND hwnd) {
    test::LeftClick(hwnd, Centre(hwnd));
    test::PumpMessages(30);
}

TDateTime D(int y, int m, int d) { return MakeDate(y, m, d); }

// Each test builds the program's windows, then opens the Add/Subtract window in SetUp. A fatal
// failure in Open therefore skips the test body. boxes_ is declared last, so it is built after the
// windows and destroyed first, which stops the watcher before they go away.
class PrOtTest : public ::testing::Test {
protected:
    void SetUp() override { Open(); }

    void Open() {
        // The window is asked for through the main window's menu command. AddSubtract() is re-read
        // on each pass because the window may only exist once the command has been handled; the
        // wait is limited to 3000.
        SendMessageW(main_->Handle(), WM_COMMAND, kCmdAddSubtract, 0);
        test::PumpUntil([this] {
            PrOt = program_.program->AddSubtract();
            return PrOt != nullptr && IsWindowVisible(PrOt->Handle());
        }, 3000);
        ASSERT_NE(PrOt, nullptr);
        test::Activate(PrOt->Handle());
    }

    // Chooses unit, operation and amount as a user would, and presses the button.
    void Compute(int unit, int operation, const std::wstring& amount) {
        // Unit and operation are chosen first because they change whether sCheckBox3 is enabled.
        // Home, Shift+End and Delete then empty the edit before the amount is typed, and the
        // assert confirms the edit holds exactly that text.
        Click(PrOt->Vel->ItemHandle(unit));
        Click(PrOt->Par->ItemHandle(operation));
        Click(PrOt->sEdit1->Handle());
        test::PressKey(VK_HOME);
        test::PressKey(VK_END, test::kShift);
        test::PressKey(VK_DELETE);
        test::TypeText(amount);
        ASSERT_EQ(PrOt->sEdit1->Text(), platform::Narrow(amount));
        // Cleared just before the button press, so Shown() reports only the boxes this computation
        // raised.
        boxes_.Clear();
        Click(PrOt->sButton1->Handle());
        test::PumpMessages(200);
    }

    std::vector<Box> Shown() {
        // Pumping first lets a pending box appear and its posted OK be handled before the list is
        // read.
        test::PumpMessages(100);
        return boxes_.Boxes();
    }

    test::ProgramWindows program_;
    // This relies on program_ being declared, and so constructed, above it.
    TMainForm* main_ = program_.main;
    TPrOt* PrOt = nullptr;  // the program's Add/Subtract window, once opened
    BoxWatcher boxes_;
};

// The initial state: left base, no result boxes, the button disabled while the amount is empty,
// and the main window disabled as the owner.
TEST_F(PrOtTest, OpensWithTheLayoutsStateAndDisablesTheMainWindow) {
    EXPECT_EQ(test::TextOf(PrOt->Handle()), "Прибавить/Отнять...");
    EXPECT_FALSE(IsWindowEnabled(main_->Handle()));
    EXPECT_EQ(GetWindow(PrOt->Handle(), GW_OWNER), main_->Handle());
    EXPECT_TRUE(ui::IsFormOpen("PrOt"));
    EXPECT_EQ(PrOt->Par->ItemIndex(), 0);
    EXPECT_EQ(PrOt->Vel->ItemIndex(), 3);
    EXPECT_TRUE(PrOt->sRadioButton1->Checked());
    EXPECT_FALSE(IsWindowEnabled(PrOt->sDateEdit1->Handle()));
    EXPECT_EQ(PrOt->sDateEdit1->Text(), FormatDateText(ClockDate()));
    EXPECT_FALSE(IsWindowEnabled(PrOt->sButton1->Handle()));
    EXPECT_FALSE(PrOt->sCheckBox1->Checked());
    EXPECT_FALSE(PrOt->sCheckBox2->Checked());
    RECT client;
    GetClientRect(PrOt->Handle(), &client);
    // At least the layout's width: wider when the caption of the frame
    // "Вывести на календарь:" needs it (the layout test checks that it fits).
    EXPECT_GE(client.right, ui::Scale(305));
    // The height is exact, unlike the width above.
    EXPECT_EQ(client.bottom, ui::Scale(249));
    EXPECT_EQ(test::TextOf(PrOt->Vel->ItemHandle(4)), "Рабочие дни");
    EXPECT_EQ(test::TextOf(PrOt->sCheckBox3->Handle()), "Перенос на рабочий день");
    EXPECT_FALSE(PrOt->sCheckBox3->Checked());
}

// Index of the item whose caption the first test checks as "Рабочие дни". It is also the last unit
// in the enablement loop below.
constexpr int kWorkingDays = 4;

// Traced from the first case: 30.12.2025 plus one working day skips 31.12 and 1–11 January, giving
// 12.01.2026. Subtracting 1, or adding -1, from 12.01 returns 30.12. Adding 0 from 03.01.2026, a
// day off, leaves it where it is.
TEST_F(PrOtTest, WorkingDaysAfterAndBeforeTheLeftDate) {
    const struct {
        TDateTime left;
        int operation;
        std::wstring amount;
        TDateTime expected;
    } cases[] = {
        // 31.12.2025 and 1 to 11 January 2026 are days off.
        {D(2025, 12, 30), kShiftAdd, L"1", D(2026, 1, 12)},
        {D(2026, 1, 12), kShiftSubtract, L"1", D(2025, 12, 30)},
        {D(2026, 1, 12), kShiftAdd, L"-1", D(2025, 12, 30)},
        {D(2026, 1, 3), kShiftAdd, L"0", D(2026, 1, 3)},
        {D(2024, 11, 1), kShiftAdd, L"1", D(2024, 11, 2)},  // a Saturday made working
        {D(2026, 1, 1), kShiftAdd, L"247", D(2026, 12, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::Narrow(c.amount) + " from " + FormatDateText(c.left));
        main_->Calendar1->SetCalendarDate(c.left);
        Compute(kWorkingDays, c.operation, c.amount);
        // The move to a working day is never offered when the unit is working days.
        EXPECT_FALSE(IsWindowEnabled(PrOt->sCheckBox3->Handle()));
        const auto boxes = Shown();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Искомая дата: " + FormatDateText(c.expected) + ";");
    }
    // Past 31 December 9999: the error box alone.
    main_->Calendar1->SetCalendarDate(D(9999, 12, 31));
    Compute(kWorkingDays, kShiftAdd, L"1");
    const auto boxes = Shown();
    ASSERT_EQ(boxes.size(), 1u);
    // Exactly one box whose title is the error title, so no result box comes with it.
    EXPECT_EQ(boxes[0].title, "ОШИБКА");
}

// The same window counts by the country's calendar chosen in the main
// window's menu, at once: Belarus's Radunitsa (14.05.2024), the Monday before
// it moved off and the Saturday 18.05.2024 made working; Kazakhstan's
// Nauryz (21-23.03.2024, the Saturday's day off moved to Monday 25.03).
TEST_F(PrOtTest, WorkingDaysCountByTheCountryChosen) {
    const struct {
        UINT country;
        TDateTime left;
        TDateTime expected;
    } cases[] = {
        {kCmdCountryBelarus, D(2024, 5, 10), D(2024, 5, 15)},
        {kCmdCountryBelarus, D(2024, 5, 17), D(2024, 5, 18)},
        {kCmdCountryKazakhstan, D(2024, 3, 20), D(2024, 3, 26)},
        {kCmdCountryKazakhstan, D(2024, 5, 10), D(2024, 5, 13)},
        {kCmdCountryRussia, D(2024, 5, 10), D(2024, 5, 13)},
        {kCmdCountryRussia, D(2024, 3, 20), D(2024, 3, 21)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.country) + " from " + FormatDateText(c.left));
        // The country command goes to the main window while the Add/Subtract window stays open.
        // Each case thus shows the new calendar applies without reopening it: 10.05.2024 plus one
        // Belarusian working day skips the moved Monday 13 and Radunitsa on the 14th, giving
        // 15.05.
        SendMessageW(main_->Handle(), WM_COMMAND, c.country, 0);
        main_->Calendar1->SetCalendarDate(c.left);
        Compute(kWorkingDays, kShiftAdd, L"1");
        const auto boxes = Shown();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Искомая дата: " + FormatDateText(c.expected) + ";");
    }
}

// The loop walks every unit with both operations. The checkbox must be enabled only for adding a
// calendar unit.
TEST_F(PrOtTest, TheMoveToAWorkingDayIsForAddingCalendarUnitsAndSaysWhereFrom) {
    // Enabled exactly for "Прибавить" with days, weeks, months or years.
    for (int unit = 0; unit <= kWorkingDays; ++unit) {
        for (int operation : {kShiftSubtract, kShiftAdd}) {
            SCOPED_TRACE(testing::Message() << "unit " << unit << ", operation " << operation);
            Click(PrOt->Vel->ItemHandle(unit));
            Click(PrOt->Par->ItemHandle(operation));
            EXPECT_EQ(IsWindowEnabled(PrOt->sCheckBox3->Handle()) != FALSE,
                      operation == kShiftAdd && unit != kWorkingDays);
        }
    }
    // Compute never touches sCheckBox3, so this single check holds for every case below.
    Click(PrOt->Vel->ItemHandle(kShiftDays));
    Click(PrOt->sCheckBox3->Handle());
    ASSERT_TRUE(PrOt->sCheckBox3->Checked());
    const struct {
        TDateTime left;
        int unit;
        std::wstring amount;
        TDateTime expected;
        const char* moved_from;  // empty: not moved
    } cases[] = {
        {D(2026, 1, 3), kShiftDays, L"0", D(2026, 1, 12), "03.01.2026"},
        {D(2024, 12, 1), kShiftMonths, L"1", D(2025, 1, 9), "01.01.2025"},
        {D(2026, 12, 24), kShiftWeeks, L"1", D(2027, 1, 11), "31.12.2026"},
        {D(2024, 10, 26), kShiftWeeks, L"1", D(2024, 11, 2), ""},  // a working Saturday stays
        {D(2026, 1, 13), kShiftDays, L"1", D(2026, 1, 14), ""},
    };
    // Traced: 01.12.2024 plus one month is 01.01.2025, a day off, so the result moves to
    // 09.01.2025 and names 01.01.2025. 24.12.2026 plus one week is 31.12.2026, which moves to
    // 11.01.2027.
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::Narrow(c.amount) + " from " + FormatDateText(c.left));
        main_->Calendar1->SetCalendarDate(c.left);
        Compute(c.unit, kShiftAdd, c.amount);
        const auto boxes = Shown();
        ASSERT_EQ(boxes.size(), 1u);
        std::string expected = "Искомая дата: " + FormatDateText(c.expected) + ";";
        std::string label;
        // A moved result adds a second line after CRLF, ending with a period. sLabel1 shows the
        // same words without it, and stays empty when nothing moved.
        if (*c.moved_from != 0) {
            label = std::string("Перенесено с нерабочего дня ") + c.moved_from;
            expected += "\r\n" + label + ".";
        }
        EXPECT_EQ(boxes[0].text, expected);
        EXPECT_EQ(PrOt->sLabel1->Text(), label);
    }
    // "Отнять" leaves the result where it falls.
    main_->Calendar1->SetCalendarDate(D(2026, 1, 12));
    // 12.01.2026 minus 9 days is 03.01.2026, a day off. It is left there even though the checkbox
    // is still checked.
    Compute(kShiftDays, kShiftSubtract, L"9");
    const auto boxes = Shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Искомая дата: 03.01.2026;");
}

// A single space enables the button and Backspace disables it again, so the button follows whether
// the edit is empty. A blank amount still passes that check, raises the error box, keeps the
// window open and leaves the focus in the edit or one of its children.
TEST_F(PrOtTest, TheButtonFollowsTheAmountAndABlankIsAnError) {
    Click(PrOt->sEdit1->Handle());
    test::TypeText(L" ");
    EXPECT_TRUE(IsWindowEnabled(PrOt->sButton1->Handle()));
    test::PressKey(VK_BACK);
    EXPECT_FALSE(IsWindowEnabled(PrOt->sButton1->Handle()));
    test::TypeText(L" ");
    boxes_.Clear();
    Click(PrOt->sButton1->Handle());
    const auto boxes = Shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "ОШИБКА");
    EXPECT_EQ(boxes[0].text, "Неправильно введенны данные!");
    EXPECT_TRUE(IsWindowVisible(PrOt->Handle()));
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus == PrOt->sEdit1->Handle() || IsChild(PrOt->sEdit1->Handle(), focus));
}

TEST_F(PrOtTest, ResultsFromTheLeftDate) {
    const struct {
        TDateTime left;
        int unit, operation;
        std::wstring amount;
        TDateTime expected;
    } cases[] = {
        {D(2005, 1, 31), kShiftMonths, kShiftAdd, L"1", D(2005, 2, 28)},
        {D(2004, 2, 29), kShiftYears, kShiftAdd, L"1", D(2005, 2, 28)},
        {D(2004, 2, 29), kShiftWeeks, kShiftAdd, L"1", D(2004, 3, 7)},
        {D(2004, 2, 29), kShiftDays, kShiftAdd, L"0", D(2004, 2, 29)},
        {D(2005, 3, 8), kShiftDays, kShiftSubtract, L"-3", D(2005, 3, 11)},
        {D(2005, 3, 1), kShiftDays, kShiftAdd, L"$10", D(2005, 3, 17)},
    };
    // Traced: 31.01.2005 plus one month clamps to 28.02.2005, and 29.02.2004 plus one year to
    // 28.02.2005. Subtracting -3 days moves 08.03.2005 forward to 11.03. "$10" from 01.03.2005 is
    // expected to give 17.03, sixteen days later.
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::Narrow(c.amount) + " from " + FormatDateText(c.left));
        main_->Calendar1->SetCalendarDate(c.left);
        Compute(c.unit, c.operation, c.amount);
        const auto boxes = Shown();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Результат");
        EXPECT_EQ(boxes[0].text, "Искомая дата: " + FormatDateText(c.expected) + ";");
        EXPECT_TRUE(IsWindowVisible(PrOt->Handle()));  // no box checked: stays open
        // The main window stays disabled for as long as the Add/Subtract window remains open.
        EXPECT_FALSE(IsWindowEnabled(main_->Handle()));
    }
}

TEST_F(PrOtTest, OverflowAndYearsOutOfRangeShowOnlyTheError) {
    // No left date is set, so these use whatever the calendar holds. Worked for the commented
    // cases: 357913942 * 12 = 4294967304 is 2^32 + 8, and 613566757 * 7 = 4294967299 is 2^32 + 3.
    // A 32-bit wrap would leave a small, valid-looking shift.
    for (const auto& [unit, operation, amount] :
         {std::tuple{kShiftDays, kShiftSubtract, L"-2147483648"}, std::tuple{kShiftYears, kShiftSubtract, L"-2147483648"},
          std::tuple{kShiftDays, kShiftAdd, L"-2147483648"}, std::tuple{kShiftYears, kShiftAdd, L"8000"},
          // 12*n months and 7*n days that do not fit 32 bits must not wrap back into range.
          std::tuple{kShiftYears, kShiftAdd, L"357913942"}, std::tuple{kShiftWeeks, kShiftAdd, L"613566757"},
          std::tuple{kShiftYears, kShiftSubtract, L"357913942"}, std::tuple{kShiftWeeks, kShiftSubtract, L"613566757"}}) {
        SCOPED_TRACE(platform::Narrow(amount));
        Compute(unit, operation, amount);
        const auto boxes = Shown();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "ОШИБКА");
        EXPECT_TRUE(IsWindowVisible(PrOt->Handle()));
    }
}

// Both boxes checked: the month added to 31.01.2005 clamps to 28.02.2005. That date goes to both
// calendars and both date edits, the window hides, and the main window is enabled again.
TEST_F(PrOtTest, BothBoxesPutTheResultOnBothSidesAndCloseTheWindow) {
    main_->Calendar1->SetCalendarDate(D(2005, 1, 31));
    main_->Calendar2->SetCalendarDate(D(2010, 6, 1));
    Click(PrOt->sCheckBox1->Handle());
    EXPECT_TRUE(PrOt->sCheckBox1->Checked());
    EXPECT_FALSE(PrOt->sCheckBox2->Checked());
    Click(PrOt->sCheckBox2->Handle());
    ASSERT_TRUE(PrOt->sCheckBox2->Checked());
    Compute(kShiftMonths, kShiftAdd, L"1");
    EXPECT_EQ(main_->Calendar1->CalendarDate(), D(2005, 2, 28));
    EXPECT_EQ(main_->Calendar2->CalendarDate(), D(2005, 2, 28));
    EXPECT_EQ(main_->sDateEdit1->Text(), "28.02.2005");
    EXPECT_EQ(main_->sDateEdit2->Text(), "28.02.2005");
    EXPECT_FALSE(IsWindowVisible(PrOt->Handle()));
    EXPECT_TRUE(IsWindowEnabled(main_->Handle()));
    test::PumpUntil([&] { return GetActiveWindow() == main_->Handle(); }, 2000);
    // The main window's activation recomputes its report from the calendars.
    EXPECT_EQ(main_->DateM->Lines()[4], "Дней: 0");
}

TEST_F(PrOtTest, UnderATwoDigitYearPatternTheCalendarsGetTheComputedDateItself) {
    wchar_t original[80] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, original, 80);
    // If this assert fails, nothing has been changed yet. The pattern is restored before the later
    // asserts, so a failing check never leaves the user's short date format altered.
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, L"dd.MM.yy"));
    platform::RereadLocaleDateSettings();

    main_->Calendar1->SetCalendarDate(D(1950, 6, 15));
    Click(PrOt->sCheckBox1->Handle());
    Compute(kShiftDays, kShiftAdd, L"1");
    const auto boxes = Shown();
    // Read while the two-digit pattern is still active, so it shows whether the calendar got the
    // date value or a re-parse of "16.06.50".
    const TDateTime left = main_->Calendar1->CalendarDate();

    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, original);
    platform::RereadLocaleDateSettings();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Искомая дата: 16.06.50;");
    // Read back from "16.06.50" the date would land in 2050.
    EXPECT_EQ(left, D(1950, 6, 16));
}

// The left calendar and edit are captured first, so the test can prove they are untouched after a
// right-based result.
TEST_F(PrOtTest, RightBaseWithOnlyTheRightBoxLeavesTheLeftSideAlone) {
    const TDateTime left_before = main_->Calendar1->CalendarDate();
    const std::string left_text = main_->sDateEdit1->Text();
    main_->Calendar2->SetCalendarDate(D(2020, 1, 15));
    Click(PrOt->sRadioButton2->Handle());
    Click(PrOt->sCheckBox1->Handle());  // checks the left box, which unchecks... the right one
    Click(PrOt->sCheckBox1->Handle());  // unchecked again: the right box gets checked
    ASSERT_FALSE(PrOt->sCheckBox1->Checked());
    ASSERT_TRUE(PrOt->sCheckBox2->Checked());
    Compute(kShiftDays, kShiftAdd, L"10");
    // 15.01.2020 plus 10 days is 25.01.2020, written to the right side only.
    EXPECT_EQ(main_->Calendar2->CalendarDate(), D(2020, 1, 25));
    EXPECT_EQ(main_->sDateEdit2->Text(), "25.01.2020");
    EXPECT_EQ(main_->Calendar1->CalendarDate(), left_before);
    EXPECT_EQ(main_->sDateEdit1->Text(), left_text);
}

TEST_F(PrOtTest, OwnDateAndReopeningTheSameWindowWithItsState) {
    Click(PrOt->sRadioButton3->Handle());
    ASSERT_TRUE(IsWindowEnabled(PrOt->sDateEdit1->Handle()));
    PrOt->sDateEdit1->SetText("01.03.2000");
    // The own date 01.03.2000 minus one year gives 01.03.1999.
    Compute(kShiftYears, kShiftSubtract, L"1");
    auto boxes = Shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Искомая дата: 01.03.1999;");

    TPrOt* const first = PrOt;
    // Closing hides the window rather than destroying it. Open then finds the same object, with
    // its base, amount, operation, unit and own date kept.
    SendMessageW(PrOt->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(first->Handle()));
    EXPECT_TRUE(IsWindowEnabled(main_->Handle()));
    test::Activate(main_->Handle());
    Open();
    EXPECT_EQ(PrOt, first);
    EXPECT_TRUE(PrOt->sRadioButton3->Checked());
    EXPECT_EQ(PrOt->sEdit1->Text(), "1");
    EXPECT_EQ(PrOt->Par->ItemIndex(), kShiftSubtract);
    EXPECT_EQ(PrOt->Vel->ItemIndex(), kShiftYears);
    EXPECT_EQ(PrOt->sDateEdit1->Text(), "01.03.2000");
}

TEST_F(PrOtTest, TheOwnDateFieldIsUsableExactlyWhileOwnIsTheBaseHoweverItWasChosen) {
    const HWND own = PrOt->sDateEdit1->Handle();
    Click(PrOt->sRadioButton3->Handle());
    ASSERT_TRUE(IsWindowEnabled(own));
    // Checked from outside, as a script or a screen reader does it.
    const struct {
        ui::TsRadioButton* button;
        bool own_enabled;
    } steps[] = {{PrOt->sRadioButton1.get(), false}, {PrOt->sRadioButton3.get(), true},
                 {PrOt->sRadioButton2.get(), false}, {PrOt->sRadioButton3.get(), true}};
    for (const auto& step : steps) {
        // BM_SETCHECK bypasses clicks, so the own field's enabled state has to follow the check
        // itself, whichever button gets it.
        SendMessageW(step.button->Handle(), BM_SETCHECK, BST_CHECKED, 0);
        EXPECT_TRUE(step.button->Checked());
        EXPECT_EQ(IsWindowEnabled(own) != FALSE, step.own_enabled) << test::TextOf(step.button->Handle());
    }
    // With the keyboard: from "Свое:" the arrow keys move to "Левый" and back.
    SetFocus(PrOt->sRadioButton3->Handle());
    // The Up arrow from the third radio button moves the choice away from it, and the own field
    // turns disabled again.
    test::PressKey(VK_UP);
    test::PumpMessages(30);
    EXPECT_FALSE(PrOt->sRadioButton3->Checked());
    EXPECT_FALSE(IsWindowEnabled(own));
}

TEST_F(PrOtTest, TheOwnDateFieldFollowsAChangeOfRegionalSettings) {
    PrOt->sDateEdit1->SetDate(D(2024, 3, 5));
    ASSERT_EQ(PrOt->sDateEdit1->Text(), "05.03.2024");
    wchar_t original[80] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, original, 80);
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, L"MM.dd.yyyy"));
    // The broadcast goes to the application's window, and the own field must re-render its date
    // under the month-first pattern. The original pattern is restored and announced again before
    // the expectations are checked.
    SendMessageW(program_.app->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    const std::string month_first = PrOt->sDateEdit1->Text();
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, original);
    SendMessageW(program_.app->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(month_first, "03.05.2024");
    EXPECT_EQ(PrOt->sDateEdit1->Text(), "05.03.2024");
}

}  // namespace
}  // namespace orv
