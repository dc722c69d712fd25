// Screen snapping and the extra title-bar button of the skin provider, on a
// real top-level window.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/gui_input.h"
#include "ui/form.h"
#include "ui/skin_provider.h"

namespace orv {
namespace {

TEST(SnapToWorkArea, EdgesCloserThanTenPixelsGoOntoTheWorkAreaEdge) {
    const RECT work{0, 0, 1024, 740};
    const struct {
        RECT window;
        RECT expected;
    } cases[] = {
        {{9, 100, 309, 300}, {0, 100, 300, 300}},        // left, 9 px off: snaps
        {{10, 100, 310, 300}, {10, 100, 310, 300}},      // 10 px off: stays
        {{-9, 100, 291, 300}, {0, 100, 300, 300}},       // 9 px beyond: back onto the edge
        {{700, 5, 1015, 205}, {709, 0, 1024, 200}},      // right and top at once
        {{300, 531, 600, 731}, {300, 540, 600, 740}},    // bottom
        // Wider than the work area less 10: left wins over right.
        {{5, 100, 1020, 300}, {0, 100, 1015, 300}},
    };
    for (const auto& c : cases) {
        RECT r = c.window;
        ui::SnapToWorkArea(r, work);
        SCOPED_TRACE(testing::Message() << c.window.left << "," << c.window.top);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

// A captioned top-level window with a skin provider.
class SkinnedForm final : public ui::Form {
public:
    SkinnedForm() : ui::Form("SkinnedForm") {
        ui::WindowClassArgs cls;
        cls.name = L"TSkinnedTestForm";
        RegisterClassOnce(cls);
        ui::WindowArgs args;
        args.caption = "Skinned";
        args.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        args.x = 200;
        args.y = 200;
        args.width = 400;
        args.height = 200;
        CreateOf(L"TSkinnedTestForm", args);
        provider = std::make_unique<ui::TsSkinProvider>(Handle());
        provider->OnTitleButtonMouseUp = [this] { ++title_button_ups; };
        ShowWindow(Handle(), SW_SHOW);
    }
    std::unique_ptr<ui::TsSkinProvider> provider;
    int title_button_ups = 0;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (const auto result = provider ? provider->Handle(message, wparam, lparam) : std::nullopt) {
            return *result;
        }
        return DefaultHandling(message, wparam, lparam);
    }
};

RECT WorkArea(HWND hwnd) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

TEST(SkinProvider, MovingAWindowNineOrTenPixelsFromTheLeftEdge) {
    SkinnedForm form;
    test::PumpMessages(100);
    const RECT work = WorkArea(form.Handle());

    SetWindowPos(form.Handle(), nullptr, work.left + 9, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(form.Handle(), &r);
    EXPECT_EQ(r.left, work.left);

    SetWindowPos(form.Handle(), nullptr, work.left + 10, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(form.Handle(), &r);
    EXPECT_EQ(r.left, work.left + 10);
}

TEST(SkinProvider, TitleButtonReportsAReleaseOverItOnly) {
    SkinnedForm form;
    test::Activate(form.Handle());
    RECT window;
    GetWindowRect(form.Handle(), &window);
    const RECT button = form.provider->TitleButtonRect();
    const POINT centre{window.left + (button.left + button.right) / 2, window.top + (button.top + button.bottom) / 2};

    // The button is where the mouse will press.
    ASSERT_EQ(SendMessageW(form.Handle(), WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), HTOBJECT);
    test::MoveCursorTo(centre);

    // Pressed and released over the button: reported once.
    test::MouseEventAt(centre, MOUSEEVENTF_LEFTDOWN);
    test::MouseEventAt(centre, MOUSEEVENTF_LEFTUP);
    test::PumpUntil([&] { return form.title_button_ups == 1; }, 2000);
    EXPECT_EQ(form.title_button_ups, 1);

    // Pressed over the button, released elsewhere: not reported.
    test::MouseEventAt(centre, MOUSEEVENTF_LEFTDOWN);
    test::MouseEventAt(POINT{centre.x, centre.y + 80}, MOUSEEVENTF_LEFTUP);
    test::PumpMessages(100);
    EXPECT_EQ(form.title_button_ups, 1);

    // The window did not move: the press was no caption drag.
    RECT after;
    GetWindowRect(form.Handle(), &after);
    EXPECT_EQ(after.left, window.left);
    EXPECT_EQ(after.top, window.top);
}

}  // namespace
}  // namespace orv
