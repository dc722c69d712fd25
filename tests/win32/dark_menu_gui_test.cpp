// The dark menus in real windows: the items are drawn by their owner yet
// keep their texts, mnemonics pick the right item from the keyboard, a
// disabled item cannot be chosen, the drawing follows each item's state, and
// what shows on the screen (the menu bar, an open popup) is dark.
#include "ui/dark_menu.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "support/gui_input.h"
#include "support/program_windows.h"
#include "ui/form.h"
#include "ui/palette.h"
#include "platform/text.h"

namespace orv {
namespace {

constexpr UINT kOpen = 201;
constexpr UINT kSave = 202;
constexpr UINT kExit = 203;
constexpr UINT kGrid = 301;
constexpr UINT kGauge = 302;
constexpr UINT kRuler = 303;
constexpr UINT kLater = 304;  // added to a submenu after the form was made

// A form with a menu bar of two popups; the letters are Latin so that the
// keyboard reaches them whatever the layout.
class MenuForm final : public ui::Form {
public:
    MenuForm() : ui::Form("MenuForm") {
        const auto record = [this](UINT id) { return [this, id] { chosen.push_back(id); }; };
        Commands.Add({kOpen, "&Open", ui::Shortcut::Ctrl('O'), record(kOpen)});
        Commands.Add({kSave, "&Save", {}, record(kSave)});
        Commands.Add({kExit, "E&xit", ui::Shortcut::Alt(VK_F4), record(kExit), false});
        Commands.Add({kGrid, "&Grid", {}, record(kGrid)});
        Commands.Add({kGauge, "&Gauge", {}, record(kGauge)});
        Commands.Add({kRuler, "&Ruler && guides", {}, record(kRuler)});
        file = Commands.MakePopup({kOpen, kSave, 0, kExit});
        view = Commands.MakePopup({kGrid, kGauge, kRuler});
        bar = Commands.MakeMenuBar({{"&File", file}, {"&View", view}});
        static const HBRUSH background = CreateSolidBrush(ui::palette::kWindow);
        ui::FormArgs args;
        args.class_name = L"TDarkMenuTestForm";
        args.caption = "menus";
        args.client_width = 320;
        args.client_height = 160;
        args.background = background;
        args.menu = bar;
        CreateForm(args);
        SetWindowPos(Handle(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(Handle(), SW_SHOW);
    }

    // A submenu made by hand after the form, as menus built at run time are.
    HMENU AddSubmenu() {
        const HMENU more = CreatePopupMenu();
        AppendMenuW(more, MF_STRING, kLater, L"&Later");
        AppendMenuW(view, MF_POPUP, reinterpret_cast<UINT_PTR>(more), L"&More");
        return more;
    }

    void Enable(UINT id, bool enabled) { Commands.SetEnabled(id, enabled); }

    std::vector<UINT> chosen;
    HMENU file = nullptr;
    HMENU view = nullptr;
    HMENU bar = nullptr;
};

std::wstring MenuString(HMENU menu, UINT position) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
    return text;
}

bool OwnerDrawn(HMENU menu, UINT position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    return GetMenuItemInfoW(menu, position, TRUE, &info) && (info.fType & MFT_OWNERDRAW) != 0;
}

// Pixels copied out of a device context.
class Pixels {
public:
    Pixels(HDC source, const RECT& r) : width_(r.right - r.left), height_(r.bottom - r.top) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width_;
        bi.bmiHeader.biHeight = -height_;  // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        const HDC memory = CreateCompatibleDC(source);
        const HBITMAP bitmap = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width_, height_, source, r.left, r.top, SRCCOPY);
        GdiFlush();
        const auto* p = static_cast<const DWORD*>(bits);
        data_.assign(p, p + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }

    static Pixels OfScreen(const RECT& r) {
        const HDC screen = GetDC(nullptr);
        Pixels pixels(screen, r);
        ReleaseDC(nullptr, screen);
        return pixels;
    }

    COLORREF At(int x, int y) const {
        const DWORD bgr = data_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
        return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The share of pixels darker than 100 of 255, and of those lighter
    // than 180 (the system's white and grey menus).
    double DarkShare() const { return Share([](int b) { return b < 100; }); }
    double LightShare() const { return Share([](int b) { return b > 180; }); }

    // Pixels of x in [left, right) that differ from the background colour.
    int InkIn(int left, int right, COLORREF background) const {
        int ink = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = std::max(left, 0); x < std::min(right, width_); ++x) {
                ink += At(x, y) != background ? 1 : 0;
            }
        }
        return ink;
    }

    // The brightest pixel of x in [left, right) (and y in [top, bottom)).
    int BrightestIn(int left, int right, int top = 0, int bottom = -1) const {
        int brightest = 0;
        for (int y = std::max(top, 0); y < (bottom < 0 ? height_ : std::min(bottom, height_)); ++y) {
            for (int x = std::max(left, 0); x < std::min(right, width_); ++x) {
                brightest = std::max(brightest, Brightness(At(x, y)));
            }
        }
        return brightest;
    }

    // The rightmost column with a pixel other than the background, or -1.
    int RightmostInk(COLORREF background) const {
        for (int x = width_ - 1; x >= 0; --x) {
            for (int y = 0; y < height_; ++y) {
                if (At(x, y) != background) return x;
            }
        }
        return -1;
    }

    static int Brightness(COLORREF c) { return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3; }

private:
    double Share(bool (*counts)(int brightness)) const {
        int n = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                n += counts(Brightness(At(x, y))) ? 1 : 0;
            }
        }
        return width_ * height_ > 0 ? static_cast<double>(n) / (width_ * height_) : 0.0;
    }

    int width_;
    int height_;
    std::vector<DWORD> data_;
};

class DarkMenuGui : public testing::Test {
protected:
    void SetUp() override {
        form_ = std::make_unique<MenuForm>();
        ASSERT_TRUE(test::PumpUntil([this] {
            test::Activate(form_->Handle());
            return GetForegroundWindow() == form_->Handle();
        })) << "the test window did not come to the foreground";
        test::PumpMessages(50);
    }

    void TearDown() override {
        // A menu a failed test left open closes before the window goes.
        if (test::ShownPopupMenu() != nullptr) {
            EndMenu();
            test::PumpMessages(50);
        }
        form_.reset();
    }

    // The item drawn by its owner window into a bitmap of the given size,
    // through the same WM_DRAWITEM the menu sends.
    Pixels Render(HMENU menu, UINT id, UINT state, int width, int height) const {
        const HDC screen = GetDC(nullptr);
        const HDC dc = CreateCompatibleDC(screen);
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemID = id;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = reinterpret_cast<HWND>(menu);
        item.hDC = dc;
        item.rcItem = RECT{0, 0, width, height};
        item.itemData = reinterpret_cast<ULONG_PTR>(menu);
        EXPECT_TRUE(SendMessageW(form_->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)));
        Pixels pixels(dc, RECT{0, 0, width, height});
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return pixels;
    }

    // Opens a popup of the menu bar with Alt and its letter, runs act on a
    // second thread once it shows, and waits for the menu to close: Escape
    // ends what act left open, the menu bar's selection too.
    void WithBarPopup(WORD letter, const std::function<void(HWND)>& act) {
        const DWORD thread = GetCurrentThreadId();
        std::thread actor = test::WhenPopupMenuShows([&](HWND menu) {
            act(menu);
            const auto in_menu = [thread] {
                GUITHREADINFO info{};
                info.cbSize = sizeof info;
                return GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMENUMODE) != 0;
            };
            for (int i = 0; i < 100 && in_menu(); ++i) {
                Sleep(10);
            }
            for (int i = 0; i < 4 && in_menu(); ++i) {
                test::PressKey(VK_ESCAPE);
                Sleep(100);
            }
        });
        test::PressKey(letter, test::kAlt);
        actor.join();
        test::PumpMessages(100);
    }

    std::unique_ptr<MenuForm> form_;
};

TEST_F(DarkMenuGui, EveryItemIsOwnerDrawnAndKeepsItsText) {
    const HMENU more = form_->AddSubmenu();
    const struct {
        HMENU menu;
        UINT position;
        const wchar_t* text;
    } cases[] = {
        {form_->bar, 0, L"&File"},
        {form_->bar, 1, L"&View"},
        {form_->file, 0, L"&Open\tCtrl+O"},
        {form_->file, 1, L"&Save"},
        {form_->file, 3, L"E&xit\tAlt+F4"},
        {form_->view, 2, L"&Ruler && guides"},
        {form_->view, 3, L"&More"},
        {more, 0, L"&Later"},
    };
    // The submenu added by hand turns dark once its menu opens.
    WithBarPopup('V', [](HWND) { test::PressKey(VK_ESCAPE); });
    for (const auto& c : cases) {
        EXPECT_TRUE(OwnerDrawn(c.menu, c.position)) << platform::Narrow(c.text);
        EXPECT_TRUE(ui::IsDarkMenuItem(c.menu, c.position)) << platform::Narrow(c.text);
        EXPECT_EQ(MenuString(c.menu, c.position), c.text);
    }
    EXPECT_TRUE(OwnerDrawn(form_->file, 2)) << "the separator";
    EXPECT_EQ(GetMenuState(form_->file, kExit, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));

    // The menu background is the dark brush.
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_BACKGROUND;
    ASSERT_TRUE(GetMenuInfo(form_->file, &info));
    LOGBRUSH brush{};
    GetObjectW(info.hbrBack, sizeof brush, &brush);
    EXPECT_EQ(brush.lbColor, ui::palette::kMenu);
}

TEST_F(DarkMenuGui, AltAndAMnemonicOpenTheBarPopupAndAMnemonicChoosesItsItem) {
    bool file_shown = false;
    WithBarPopup('F', [&](HWND menu) {
        RECT item{};
        file_shown = menu != nullptr && GetMenuItemRect(nullptr, form_->file, 1, &item) && !IsRectEmpty(&item);
        test::PressKey('S');
    });
    EXPECT_TRUE(file_shown);
    EXPECT_EQ(form_->chosen, std::vector<UINT>{kSave});

    // "&&" is an ampersand, no mnemonic: the R after it is.
    form_->chosen.clear();
    WithBarPopup('V', [&](HWND) { test::PressKey('R'); });
    EXPECT_EQ(form_->chosen, std::vector<UINT>{kRuler});

    // The letter of a disabled item chooses nothing.
    form_->chosen.clear();
    WithBarPopup('F', [&](HWND) {
        test::PressKey('X');
        Sleep(100);
        test::PressKey(VK_ESCAPE);
    });
    EXPECT_TRUE(form_->chosen.empty());
}

TEST_F(DarkMenuGui, MenuCharAnswersByMnemonic) {
    const auto answer = [this](HMENU menu, wchar_t key) {
        return SendMessageW(form_->Handle(), WM_MENUCHAR, MAKEWPARAM(key, MF_POPUP), reinterpret_cast<LPARAM>(menu));
    };
    const struct {
        HMENU menu;
        wchar_t key;
        LRESULT expected;
    } cases[] = {
        {form_->file, L's', MAKELRESULT(1, MNC_EXECUTE)},
        {form_->file, L'S', MAKELRESULT(1, MNC_EXECUTE)},
        {form_->file, L'o', MAKELRESULT(0, MNC_EXECUTE)},
        {form_->file, L'x', MAKELRESULT(3, MNC_SELECT)},  // disabled: highlighted, not chosen
        {form_->view, L'r', MAKELRESULT(2, MNC_EXECUTE)},
        {form_->view, L'g', MAKELRESULT(0, MNC_SELECT)},  // two share G: the first of them
        {form_->bar, L'v', MAKELRESULT(1, MNC_EXECUTE)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(answer(c.menu, c.key), c.expected) << static_cast<char>(c.key);
    }
    // A letter of no item gets the system's answer: nothing is chosen.
    const WORD none = HIWORD(answer(form_->file, L'q'));
    EXPECT_NE(none, MNC_EXECUTE);
    EXPECT_NE(none, MNC_SELECT);
    EXPECT_EQ(ui::MenuMnemonic(L"&&a &b"), L'b');
    EXPECT_EQ(ui::WithoutMnemonic(L"&Ruler && guides"), L"Ruler & guides");
    EXPECT_EQ(ui::MenuMnemonic(L"none\t&Ctrl"), L'\0');
}

TEST_F(DarkMenuGui, ASharedMnemonicMovesOnFromTheHighlightedItem) {
    // G typed while Grid is highlighted goes on to Gauge, and from Gauge
    // round to Grid.
    const auto highlight = [this](UINT position, bool on) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE;
        GetMenuItemInfoW(form_->view, position, TRUE, &info);
        info.fState = on ? (info.fState | MFS_HILITE) : (info.fState & ~static_cast<UINT>(MFS_HILITE));
        SetMenuItemInfoW(form_->view, position, TRUE, &info);
    };
    highlight(0, true);
    EXPECT_EQ(ui::MenuCharAnswer(form_->view, L'g'), MAKELRESULT(1, MNC_SELECT));
    highlight(0, false);
    highlight(1, true);
    EXPECT_EQ(ui::MenuCharAnswer(form_->view, L'G'), MAKELRESULT(0, MNC_SELECT));
    highlight(1, false);
    EXPECT_EQ(ui::MenuCharAnswer(form_->view, L'z'), std::nullopt);
}

TEST_F(DarkMenuGui, ADisabledItemCannotBeClicked) {
    WithBarPopup('F', [&](HWND) {
        test::ClickMenuItem(form_->file, 3);
        Sleep(100);
        test::PressKey(VK_ESCAPE);
    });
    EXPECT_TRUE(form_->chosen.empty());

    form_->Enable(kExit, true);
    WithBarPopup('F', [&](HWND) { test::ClickMenuItem(form_->file, 3); });
    EXPECT_EQ(form_->chosen, std::vector<UINT>{kExit});
}

TEST_F(DarkMenuGui, TheDrawingFollowsTheItemsState) {
    const int width = ui::Scale(220);
    const int height = ui::Scale(22);
    const int check_column = ui::Scale(24);
    const int arrow_column = ui::Scale(20);
    const COLORREF back = ui::palette::kMenu;

    const Pixels plain = Render(form_->file, kOpen, 0, width, height);
    EXPECT_EQ(plain.At(1, 1), back);
    EXPECT_EQ(plain.InkIn(0, check_column, back), 0) << "no mark";
    EXPECT_GT(plain.InkIn(check_column, width / 2, back), 0) << "the caption";
    EXPECT_GT(plain.BrightestIn(check_column, width), Pixels::Brightness(ui::palette::kTextDim) + 20);
    // The shortcut sits against the right end, before the arrow column.
    EXPECT_GE(plain.RightmostInk(back), width - arrow_column - ui::Scale(5));
    EXPECT_LT(plain.RightmostInk(back), width - arrow_column);

    const Pixels checked = Render(form_->file, kOpen, ODS_CHECKED, width, height);
    EXPECT_GT(checked.InkIn(0, check_column, back), 0) << "the check mark";

    const Pixels selected = Render(form_->file, kOpen, ODS_SELECTED, width, height);
    EXPECT_EQ(selected.At(1, 1), ui::palette::kMenuHot);

    const Pixels grey = Render(form_->file, kOpen, ODS_GRAYED | ODS_DISABLED, width, height);
    EXPECT_GT(grey.InkIn(check_column, width, back), 0);
    EXPECT_LE(grey.BrightestIn(0, width), Pixels::Brightness(ui::palette::kTextDim) + 10) << "grey text only";

    // Without the keyboard cues the underline goes and the caption stays.
    const Pixels cueless = Render(form_->file, kOpen, ODS_NOACCEL, width, height);
    EXPECT_GT(cueless.InkIn(check_column, width / 2, back), 0);
    EXPECT_LT(cueless.InkIn(check_column, width / 2, back), plain.InkIn(check_column, width / 2, back));

    // A separator is one line across; a submenu item carries an arrow.
    const Pixels separator = Render(form_->file, 0, 0, width, ui::Scale(7));
    EXPECT_GT(separator.InkIn(0, width, back), 0);
    EXPECT_EQ(separator.At(width / 2, 0), back);
    const HMENU more = form_->AddSubmenu();
    ui::MakeMenuDark(form_->view);
    const Pixels submenu = Render(form_->view, static_cast<UINT>(reinterpret_cast<UINT_PTR>(more)), 0, width, height);
    EXPECT_GT(submenu.InkIn(width - arrow_column, width, back), 0) << "the arrow";
    EXPECT_EQ(plain.InkIn(width - arrow_column, width, back), 0);
}

TEST_F(DarkMenuGui, TheMenuBarAndAnOpenPopupAreDarkOnTheScreen) {
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetMenuBarInfo(form_->Handle(), OBJID_MENU, 0, &bar));
    const Pixels strip = Pixels::OfScreen(bar.rcBar);
    EXPECT_GT(strip.DarkShare(), 0.8);
    EXPECT_LT(strip.LightShare(), 0.1);
    // A new caption repaints the whole frame, the menu bar with it.
    SetWindowTextW(form_->Handle(), L"renamed");
    test::PumpMessages(100);
    const Pixels renamed = Pixels::OfScreen(bar.rcBar);
    EXPECT_GT(renamed.DarkShare(), 0.8);
    EXPECT_LT(renamed.LightShare(), 0.1);

    double popup_dark = 0;
    double popup_light = 1;
    int popup_top_edge = 255;
    int ruler_marks_unchecked = -1;
    int ruler_marks_checked = -1;
    // Ruler's: the keyboard highlights the first item, not this one.
    const auto ruler_marks = [this] {
        RECT item{};
        GetMenuItemRect(nullptr, form_->view, 2, &item);
        item.right = item.left + ui::Scale(24);
        return Pixels::OfScreen(item).InkIn(0, ui::Scale(24), ui::palette::kMenu);
    };
    WithBarPopup('V', [&](HWND menu) {
        RECT r{};
        GetWindowRect(menu, &r);
        const Pixels popup = Pixels::OfScreen(r);
        popup_dark = popup.DarkShare();
        popup_light = popup.LightShare();
        popup_top_edge = popup.BrightestIn(0, popup.Width(), 0, 1);
        ruler_marks_unchecked = ruler_marks();
        test::PressKey(VK_ESCAPE);
    });
    // Dark but for the highlighted item (a third of this one), the text
    // and the frame.
    EXPECT_GT(popup_dark, 0.5);
    EXPECT_LT(popup_light, 0.1);
    EXPECT_LT(popup_top_edge, 150) << "no light border";
    CheckMenuItem(form_->view, kRuler, MF_BYCOMMAND | MF_CHECKED);
    WithBarPopup('V', [&](HWND) {
        ruler_marks_checked = ruler_marks();
        test::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(ruler_marks_unchecked, 0);
    EXPECT_GT(ruler_marks_checked, 0);
}

// The program's own menus: the main window's menu bar and popups, the
// calendars' popup and the tray menu.
TEST(DarkMenuProgram, TheMainWindowsMenusAreDarkAndKeepTheirTexts) {
    test::ProgramWindows program;
    const TMainForm& main = *program.main;
    EXPECT_EQ(GetMenu(main.Handle()), main.MainMenu1);
    for (const HMENU menu : {main.MainMenu1, main.N1, main.N3, main.N5, main.PopupMenu1, main.PopupMenu2}) {
        const int count = GetMenuItemCount(menu);
        ASSERT_GT(count, 0);
        for (UINT i = 0; i < static_cast<UINT>(count); ++i) {
            EXPECT_TRUE(ui::IsDarkMenuItem(menu, i));
            if ((GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR) == 0) {
                EXPECT_FALSE(MenuString(menu, i).empty());
            }
        }
    }
    EXPECT_EQ(MenuString(main.MainMenu1, 0), L"&Программа");
    // Where the system leaves the letters of owner-drawn items to their
    // owner, Cyrillic ones match either case.
    for (const wchar_t key : {L'р', L'Р'}) {
        EXPECT_EQ(SendMessageW(main.Handle(), WM_MENUCHAR, MAKEWPARAM(key, 0), reinterpret_cast<LPARAM>(main.MainMenu1)),
                  MAKELRESULT(1, MNC_EXECUTE));
    }
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetMenuBarInfo(main.Handle(), OBJID_MENU, 0, &bar));
    const Pixels strip = Pixels::OfScreen(bar.rcBar);
    EXPECT_GT(strip.DarkShare(), 0.8);
    EXPECT_LT(strip.LightShare(), 0.1);
}

}  // namespace
}  // namespace orv
