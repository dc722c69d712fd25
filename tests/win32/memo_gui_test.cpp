// The read-only text pane (TsMemo): it draws its lines itself until it is
// first used, then hands them to the system's EDIT, and nobody may see the
// difference: the same pixels, the same text, the focus and the view where
// they would have been.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/gui_input.h"
#include "support/test_host.h"
#include "ui/font_cache.h"
#include "ui/memo.h"
#include "ui/palette.h"

namespace orv {
namespace {

using test::PumpMessages;
using test::TextOf;

class MemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const HBRUSH dark = CreateSolidBrush(ui::palette::kWindow);
        host_ = std::make_unique<test::TestHost>(test::TestHostArgs{.caption = "memo",
                                                                     .ex_style = WS_EX_CONTROLPARENT,
                                                                     .x = 200,
                                                                     .y = 150,
                                                                     .client_width = 520,
                                                                     .client_height = 260,
                                                                     .background = dark,
                                                                     .dialog_keys = true});
        test::Activate(host_->Handle());
        PumpMessages(50);
    }
    void TearDown() override {
        memo_.reset();
        host_.reset();
        PumpMessages(30);
    }

    ui::TsMemo& Make(int width, int height, const std::string& caption = {}) {
        ui::TsMemo::Args args;
        args.parent = host_->Handle();
        args.x = 10;
        args.y = 10;
        args.width = width;
        args.height = height;
        args.caption = caption;
        memo_ = std::make_unique<ui::TsMemo>(args);
        UpdateWindow(memo_->Handle());
        return *memo_;
    }

    std::vector<std::uint32_t> Pixels() const {
        UpdateWindow(memo_->Handle());
        if (memo_->HasEdit()) {
            UpdateWindow(memo_->EditHandle());
        }
        RECT client;
        GetClientRect(memo_->Handle(), &client);
        return test::CapturePixels(memo_->Handle(), client);
    }

    std::unique_ptr<test::TestHost> host_;
    std::unique_ptr<ui::TsMemo> memo_;
};

// n rows of the memo's font (13 px Arial; these tests run at 96 DPI).
int Rows(int n) {
    return n * test::RowHeightOf(ui::SharedFont(96, ui::palette::kArialFace, 13, false, RUSSIAN_CHARSET));
}

TEST_F(MemoTest, DrawsItsLinesAsTheEditDoesOrLetsTheEditDrawThem) {
    const char* const hyphens = "Северо-западный юго-восточный, 2028–9999 (дата/время) a-b-c-d-e-f";
    const struct {
        const char* name;
        int width;
        const char* text;
        bool drawn_by_the_pane;  // false: the EDIT is made at once
    } cases[] = {
        {"the span report's start", 138,
         "В величинах:\r\nЛет: 0\r\nМесяцев: 11\r\nНедель: 47\r\nДней: 333\r\n\r\nТочно:\r\n0 лет 10 мес. 3 нед. 6 дн.",
         true},
        {"headings broken between words", 280,
         "Производственный календарь (обе даты включительно):\r\nРабочих дней: 247\r\nВыходных и праздничных: "
         "118\r\nРабочих часов (40 ч в неделю): 1970\r\nНет данных за 2028–9999 «пример» №5",
         true},
        {"every word of a long line on a row of its own", 80, "Лет: 0 Месяцев: 11 Недель: 47", true},
        {"empty", 100, "", true},
        {"a word longer than a row", 120, "Напомнить: ааааааааааааааааааааааааааааааааааааааа\r\nконец", false},
        {"rows the EDIT breaks after hyphens and slashes", 100, hyphens, false},
        {"the same on a row wide enough", 500, "Северо-западный юго-восточный, 2028–9999 a-b-c-d-e-f", true},
        {"a slash", 500, hyphens, false},
        {"negative counts and the separator", 138, "Дней: -333\r\n------------------------\r\nНедель: -47", true},
        {"tabs", 200, "a\tb\tc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::TsMemo& memo = Make(c.width, 200, c.text);
        EXPECT_EQ(memo.HasEdit(), !c.drawn_by_the_pane);
        const std::vector<std::uint32_t> before = Pixels();
        const std::string text = TextOf(memo.Handle());
        ASSERT_FALSE(before.empty());

        ASSERT_NE(memo.EditHandle(), nullptr);
        const std::vector<std::uint32_t> after = Pixels();
        ASSERT_EQ(before.size(), after.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            differ += before[i] != after[i] ? 1 : 0;
        }
        EXPECT_EQ(differ, 0u) << "pixels that change when the EDIT takes over";
        EXPECT_EQ(TextOf(memo.Handle()), text);
        EXPECT_EQ(TextOf(memo.EditHandle()), text);
        const COLORREF silver = ui::palette::kSilver;
        const std::uint32_t text_pixel = (static_cast<std::uint32_t>(GetRValue(silver)) << 16) |
                                         (static_cast<std::uint32_t>(GetGValue(silver)) << 8) | GetBValue(silver);
        EXPECT_EQ(std::count(before.begin(), before.end(), text_pixel) > 0, *c.text != '\0')
            << "the text is drawn at all";
    }
}

TEST_F(MemoTest, TheFirstClickOrTheFocusHandsThePaneToTheEdit) {
    // A click: the EDIT takes the press, the focus and the caret.
    ui::TsMemo& memo = Make(200, 100, "Первая строка\r\nВторая строка");
    ASSERT_FALSE(memo.HasEdit());
    test::LeftClick(memo.Handle(), POINT{20, 5});
    EXPECT_TRUE(memo.HasEdit());
    EXPECT_EQ(GetFocus(), memo.EditHandle());
    // Shift+End from the caret selects to the end of the first line: the
    // click went to the EDIT, at the place pressed.
    test::PressKey(VK_END, test::kShift);
    DWORD start = 0, end = 0;
    SendMessageW(memo.EditHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_GT(start, 0u);
    EXPECT_EQ(end, 13u);

    // The focus given to the pane (Tab, or the window's own order) goes on
    // to the EDIT, which then is the tab stop inside the pane.
    ui::TsMemo& second = Make(200, 100, "Текст");
    EXPECT_TRUE((GetWindowLongW(second.Handle(), GWL_STYLE) & WS_TABSTOP) != 0);
    SetFocus(second.Handle());
    EXPECT_TRUE(second.HasEdit());
    EXPECT_EQ(GetFocus(), second.EditHandle());
    EXPECT_FALSE((GetWindowLongW(second.Handle(), GWL_STYLE) & WS_TABSTOP) != 0);
    EXPECT_TRUE((GetWindowLongW(second.EditHandle(), GWL_STYLE) & WS_TABSTOP) != 0);
    EXPECT_TRUE((GetWindowLongW(second.Handle(), GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0);
}

TEST_F(MemoTest, LinesThatOutgrowThePaneBringTheEditShowingTheLastRowAsALogDoes) {
    ui::TsMemo& memo = Make(200, Rows(4));
    int changes = 0;
    memo.OnChange = [&] { ++changes; };
    memo.ClearLines();
    for (const char* line : {"один", "два", "три", "четыре"}) {
        memo.AppendLine(line);
    }
    EXPECT_FALSE(memo.HasEdit()) << "four rows fit";
    EXPECT_FALSE(memo.TextTallerThanView());
    memo.AppendLine("пять");
    ASSERT_TRUE(memo.HasEdit());
    EXPECT_TRUE(memo.TextTallerThanView());
    EXPECT_EQ(memo.FirstVisibleRow(), 1) << "the last row on view";
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(TextOf(memo.Handle()), "один\r\nдва\r\nтри\r\nчетыре\r\nпять");

    // Replaced lines that do not fit show from the top, as the EDIT does.
    ui::TsMemo& other = Make(200, Rows(2));
    other.SetVerticalScrollBar(false);
    EXPECT_FALSE(other.HasEdit());
    other.ReplaceLines(std::vector<std::string>{"a", "b", "c"});
    ASSERT_TRUE(other.HasEdit());
    EXPECT_EQ(other.FirstVisibleRow(), 0);
    // And a wrapped line counts as the rows it takes.
    ui::TsMemo& narrow = Make(60, Rows(2), "слово слово слово слово");
    EXPECT_TRUE(narrow.HasEdit());
    EXPECT_TRUE(narrow.TextTallerThanView());
}

}  // namespace
}  // namespace orv
