// The statistics message in the program's windows: the last shutdown
// written into the registry, the box found on the screen and its text read
// back, reached through the tray menu's item and the title-bar button with
// real input.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "platform/text.h"
#include "support/gui_input.h"
#include "support/program_windows.h"

namespace orv {
namespace {

constexpr wchar_t kWindowsKey[] = L"System\\CurrentControlSet\\Control\\Windows";
constexpr wchar_t kShutdownTime[] = L"ShutdownTime";

// The value "ShutdownTime" as a test wants it, and afterwards as it was.
class ScopedShutdownTime {
public:
    ScopedShutdownTime() {
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kWindowsKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                            &key_, nullptr) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        DWORD size = 0;
        if (RegQueryValueExW(key_, kShutdownTime, nullptr, &original_type_, nullptr, &size) == ERROR_SUCCESS) {
            original_.emplace(size);
            RegQueryValueExW(key_, kShutdownTime, nullptr, &original_type_, original_->data(), &size);
            original_->resize(size);
        }
    }
    ~ScopedShutdownTime() {
        if (key_ == nullptr) {
            return;
        }
        if (original_) {
            RegSetValueExW(key_, kShutdownTime, 0, original_type_, original_->data(),
                           static_cast<DWORD>(original_->size()));
        } else {
            RegDeleteValueW(key_, kShutdownTime);
        }
        RegCloseKey(key_);
    }
    bool Set(DWORD type, const std::vector<std::uint8_t>& bytes) {
        return key_ != nullptr && RegSetValueExW(key_, kShutdownTime, 0, type, bytes.data(),
                                                 static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
    }
    bool Remove() {
        if (key_ == nullptr) {
            return false;
        }
        const LSTATUS status = RegDeleteValueW(key_, kShutdownTime);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }

private:
    HKEY key_ = nullptr;
    DWORD original_type_ = REG_NONE;
    std::optional<std::vector<std::uint8_t>> original_;
};

std::vector<std::uint8_t> BytesOf(std::uint64_t filetime) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 8; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(filetime >> (8 * i)));
    }
    return bytes;
}

std::uint64_t Utc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    const SYSTEMTIME st{year, month, 0, day, hour, minute, second, 0};
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// The kernel's boot time, asked by the test itself.
std::uint64_t BootTime() {
    using Query = LONG(WINAPI*)(int, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    std::uint8_t info[32] = {};
    EXPECT_EQ(query(3, info, sizeof info, nullptr), 0);
    std::uint64_t boot = 0;
    for (int i = 7; i >= 0; --i) {
        boot = (boot << 8) | info[i];
    }
    return boot;
}

// What a message box of the UI thread showed.
struct SeenBox {
    std::string title;
    std::string text;
    bool information_icon = false;
    bool error_icon = false;
    bool owner_is_application = false;
};

// Waits on a second thread for a message box (class "#32770") of the UI
// thread, reads it and presses its OK button. Join it after the action that
// shows the box.
class BoxWatcher {
public:
    // hold_ms: how long the box stays on the screen before it is read.
    explicit BoxWatcher(HWND application, int hold_ms = 50)
        : application_(application), ui_thread_(GetCurrentThreadId()), hold_ms_(hold_ms) {
        worker_ = std::thread([this] { Run(); });
    }
    ~BoxWatcher() { Join(); }
    void Join() {
        if (worker_.joinable()) {
            worker_.join();
        }
    }
    bool Done() const { return done_; }
    // Null when no box showed within the time.
    const std::optional<SeenBox>& Seen() const { return seen_; }

private:
    static BOOL CALLBACK Visit(HWND hwnd, LPARAM self_ptr) {
        auto* self = reinterpret_cast<BoxWatcher*>(self_ptr);
        wchar_t cls[16] = {};
        GetClassNameW(hwnd, cls, 16);
        if (std::wstring(cls) == L"#32770" && IsWindowVisible(hwnd)) {
            self->box_ = hwnd;
            return FALSE;
        }
        return TRUE;
    }
    static bool SameIcon(HWND box, const wchar_t* id) {
        const HWND icon = FindWindowExW(box, nullptr, L"Static", nullptr);
        for (HWND s = icon; s != nullptr; s = FindWindowExW(box, s, L"Static", nullptr)) {
            const auto shown = reinterpret_cast<HICON>(SendMessageW(s, STM_GETICON, 0, 0));
            if (shown != nullptr && shown == LoadIconW(nullptr, id)) {
                return true;
            }
        }
        return false;
    }
    void Run() {
        for (int i = 0; i < 500 && box_ == nullptr; ++i) {
            EnumThreadWindows(ui_thread_, &Visit, reinterpret_cast<LPARAM>(this));
            if (box_ == nullptr) {
                Sleep(20);
            }
        }
        if (box_ != nullptr) {
            Sleep(static_cast<DWORD>(hold_ms_));  // let it finish showing
            SeenBox seen;
            seen.title = test::TextOf(box_);
            seen.text = test::TextOf(GetDlgItem(box_, 0xFFFF));
            seen.information_icon = SameIcon(box_, IDI_INFORMATION);
            seen.error_icon = SameIcon(box_, IDI_ERROR);
            seen.owner_is_application = GetWindow(box_, GW_OWNER) == application_;
            seen_ = seen;
            PostMessageW(box_, WM_COMMAND, IDOK, 0);
        }
        done_ = true;
    }

    HWND application_;
    DWORD ui_thread_;
    int hold_ms_;
    HWND box_ = nullptr;
    std::optional<SeenBox> seen_;
    std::atomic<bool> done_{false};
    std::thread worker_;
};

// The message as the box shows it: every line ends in CR LF.
std::string Message(const std::string& start, const std::string& shutdown) {
    return "Система запущена: \r\n[" + start + "];\r\n\r\nПоследнее выключение: \r\n[" + shutdown + "];";
}

BOOL CALLBACK FindShownBox(HWND hwnd, LPARAM found) {
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    if (std::wstring(cls) == L"#32770" && IsWindowVisible(hwnd)) {
        *reinterpret_cast<bool*>(found) = true;
    }
    return TRUE;
}

// Whether a message box of this thread is on the screen.
bool AnyBoxShown() {
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), &FindShownBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The start line of a box's text.
std::string StartLine(const std::string& text) {
    const std::size_t from = text.find("\r\n[");
    const std::size_t to = text.find("];", from);
    return from == std::string::npos || to == std::string::npos ? "<none>" : text.substr(from + 3, to - from - 3);
}

class StatisticsTest : public ::testing::Test {
protected:
    // The tray's menu on the main window, its statistics item clicked.
    std::optional<SeenBox> FromTrayItem() {
        BoxWatcher watcher(program_.app->Handle());
        std::thread choose = test::WhenPopupMenuShows([&](HWND) { test::ClickMenuItem(form_->PopupMenu2, 0); });
        SetForegroundWindow(form_->Handle());
        TrackPopupMenu(form_->PopupMenu2, TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, 700, 600, 0,
                       form_->Handle(), nullptr);
        choose.join();
        test::PumpUntil([&] { return watcher.Done(); }, 12000);
        watcher.Join();
        test::PumpMessages(50);
        return watcher.Seen();
    }

    // The left button pressed and released on the extra title-bar button.
    std::optional<SeenBox> FromTitleButton(int hold_ms = 50) {
        test::Activate(form_->Handle());
        RECT window;
        GetWindowRect(form_->Handle(), &window);
        const RECT button = form_->SkinProvider().TitleButtonRect();
        const POINT centre{window.left + (button.left + button.right) / 2,
                           window.top + (button.top + button.bottom) / 2};
        EXPECT_EQ(SendMessageW(form_->Handle(), WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), HTOBJECT);
        BoxWatcher watcher(program_.app->Handle(), hold_ms);
        test::MoveCursorTo(centre);
        test::MouseEventAt(centre, MOUSEEVENTF_LEFTDOWN);
        test::MouseEventAt(centre, MOUSEEVENTF_LEFTUP);
        test::PumpUntil([&] { return watcher.Done(); }, 12000 + hold_ms);
        watcher.Join();
        test::PumpMessages(50);
        return watcher.Seen();
    }

    ScopedShutdownTime shutdown_;
    test::ProgramWindows program_;
    TMainForm* form_ = program_.main;
};

TEST_F(StatisticsTest, EightBytesShowTheShutdownByTheRuleOfItsOwnDate) {
    const struct {
        std::uint64_t utc;
        const char* text;
    } cases[] = {
        // The test runs in central European time (UTC+1, summer UTC+2).
        {Utc(2023, 1, 15, 10, 20, 30), "воскресенье, 15 января, 2023  в  11:20:30"},
        {Utc(2023, 7, 1, 22, 30, 0), "воскресенье, 2 июля, 2023  в  00:30:00"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(shutdown_.Set(REG_BINARY, BytesOf(c.utc)));
        const std::optional<SeenBox> box = FromTrayItem();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->title, "Статистика");
        EXPECT_TRUE(box->information_icon);
        EXPECT_TRUE(box->owner_is_application);
        const std::string start = StartLine(box->text);
        EXPECT_NE(start, "");
        EXPECT_EQ(box->text, Message(start, c.text));
    }
}

// The start time reaches local time by the same rule as the shutdown time:
// the boot time written as the shutdown reads the same on both lines.
TEST_F(StatisticsTest, TheStartTimeReadsAsTheSameInstantWrittenAsTheShutdown) {
    ASSERT_TRUE(shutdown_.Set(REG_BINARY, BytesOf(BootTime())));
    const std::optional<SeenBox> box = FromTrayItem();
    ASSERT_TRUE(box.has_value());
    const std::string start = StartLine(box->text);
    EXPECT_NE(start.find("  в  "), std::string::npos) << start;
    EXPECT_EQ(box->text, Message(start, start));
}

TEST_F(StatisticsTest, TheTitleButtonAndTheTrayItemShowTheSameMessage) {
    ASSERT_TRUE(shutdown_.Set(REG_BINARY, BytesOf(Utc(2024, 2, 29, 23, 59, 59))));
    const std::optional<SeenBox> from_button = FromTitleButton();
    const std::optional<SeenBox> from_item = FromTrayItem();
    ASSERT_TRUE(from_button.has_value());
    ASSERT_TRUE(from_item.has_value());
    EXPECT_EQ(from_button->title, "Статистика");
    EXPECT_TRUE(from_button->information_icon);
    EXPECT_EQ(from_button->text, from_item->text);
    EXPECT_EQ(from_button->text, Message(StartLine(from_item->text), "пятница, 1 марта, 2024  в  00:59:59"));
    // The main window is active again afterwards.
    EXPECT_TRUE(IsWindowEnabled(form_->Handle()));
    EXPECT_EQ(GetActiveWindow(), form_->Handle());
}

// The tray item works while the application is minimised to the tray.
TEST_F(StatisticsTest, TheTrayItemWorksWhileTheMainWindowIsHidden) {
    ASSERT_TRUE(shutdown_.Set(REG_BINARY, BytesOf(Utc(2023, 1, 15, 10, 20, 30))));
    program_.app->Minimize();
    test::PumpMessages(50);
    ASSERT_FALSE(IsWindowVisible(form_->Handle()));
    const std::optional<SeenBox> box = FromTrayItem();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "Статистика");
    EXPECT_EQ(box->text, Message(StartLine(box->text), "воскресенье, 15 января, 2023  в  11:20:30"));
}

TEST_F(StatisticsTest, AMissingOrShortValueShowsNoShutdownTime) {
    const std::optional<std::vector<std::uint8_t>> values[] = {
        std::nullopt,                         // no value at all
        std::vector<std::uint8_t>{},          // empty
        std::vector<std::uint8_t>{0x00, 0x3D, 0x2E, 0x7E},  // the low half of a time
        std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7},
    };
    for (const auto& value : values) {
        SCOPED_TRACE(value ? value->size() : 99);
        ASSERT_TRUE(value ? shutdown_.Set(REG_BINARY, *value) : shutdown_.Remove());
        const std::optional<SeenBox> box = FromTrayItem();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->title, "Статистика");
        const std::string start = StartLine(box->text);
        EXPECT_NE(start.find("  в  "), std::string::npos) << start;
        EXPECT_EQ(box->text, Message(start, ""));
    }
}

// A value of the wrong type or size: the program's error box instead of the
// statistics, and the program carries on.
TEST_F(StatisticsTest, AStringANumberOrALargerValueIsReportedAsAnErrorAndTheProgramCarriesOn) {
    const std::wstring text = L"133182516300000000";
    std::vector<std::uint8_t> text_bytes(reinterpret_cast<const std::uint8_t*>(text.c_str()),
                                         reinterpret_cast<const std::uint8_t*>(text.c_str() + text.size() + 1));
    std::vector<std::uint8_t> nine = BytesOf(Utc(2023, 1, 15, 10, 20, 30));
    nine.push_back(0);
    const struct {
        DWORD type;
        std::vector<std::uint8_t> bytes;
        bool title_button;
    } cases[] = {
        {REG_SZ, text_bytes, false},
        {REG_EXPAND_SZ, text_bytes, true},
        {REG_DWORD, {1, 0, 0, 0}, false},
        {REG_BINARY, nine, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(shutdown_.Set(c.type, c.bytes));
        const std::optional<SeenBox> box = c.title_button ? FromTitleButton() : FromTrayItem();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->title, "Orvanta");
        EXPECT_EQ(box->text, "Invalid data type for 'ShutdownTime'");
        EXPECT_TRUE(box->error_icon);
        // No statistics box after it: the request ended with the error.
        EXPECT_FALSE(AnyBoxShown());
        EXPECT_TRUE(IsWindowEnabled(form_->Handle()));
    }
    // The next request, with a good value, is answered as ever.
    ASSERT_TRUE(shutdown_.Set(REG_BINARY, BytesOf(Utc(2023, 7, 1, 22, 30, 0))));
    const std::optional<SeenBox> box = FromTitleButton();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "Статистика");
    EXPECT_EQ(box->text, Message(StartLine(box->text), "воскресенье, 2 июля, 2023  в  00:30:00"));
}

// Not a test: keeps the statistics box on the screen for a screenshot
// (--gtest_also_run_disabled_tests, ORV_SHOWCASE_MS milliseconds).
TEST_F(StatisticsTest, DISABLED_Showcase) {
    const char* ms = std::getenv("ORV_SHOWCASE_MS");
    ASSERT_TRUE(shutdown_.Set(REG_BINARY, BytesOf(Utc(2026, 12, 12, 19, 42, 7))));
    SetWindowPos(form_->Handle(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    FromTitleButton(ms ? std::atoi(ms) : 3000);
}

}  // namespace
}  // namespace orv
