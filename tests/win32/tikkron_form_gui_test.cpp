// Tikkron's window built in this test process and driven with real input,
// against our own SNTP server on 127.0.0.1. The window and the server read
// one stepping clock, so the offset and round trip it shows are exact. The
// system clock is never set: the setter is injected, but for the one test of
// the refusal, which asks Wine for a time five hours away (Wine refuses
// anything more than half a second off and leaves the clock alone).
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dateengine/date_text.h"
#include "notes/ini_file.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/system_time.h"
#include "platform/text.h"
#include "sntp/network.h"
#include "sntp/sntp_texts.h"
#include "support/gui_input.h"
#include "support/loopback_network.h"
#include "support/sntp_test_server.h"
#include "support/stepping_clock.h"
#include "support/temp_folder.h"
#include "tikkron/tikkron_form.h"

namespace orv::tikkron {
namespace {

using test::Answer;

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kStep = 10 * kMs;
constexpr std::int64_t kStart = std::int64_t{1772366400} * 1000000000;  // 2026-03-01 12:00:00 UTC

struct Box {
    std::string title;
    std::string text;
};

// Watches for the message boxes of this thread, notes their title and text
// and answers each with the button the test chose.
class BoxWatcher {
public:
    BoxWatcher() : ui_thread_(GetCurrentThreadId()), worker_([this] { Run(); }) {}
    ~BoxWatcher() {
        stop_ = true;
        worker_.join();
    }
    void AnswerWith(int button) {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.clear();
        answer_ = button;
    }
    // The next boxes get these answers in turn, the rest the last one; 0
    // leaves a box open.
    void AnswerInTurn(std::vector<int> buttons) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = buttons.back();
        queued_.assign(buttons.begin(), buttons.end());
    }
    std::vector<Box> Boxes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return boxes_;
    }

private:
    static BOOL CALLBACK Visit(HWND hwnd, LPARAM self_ptr) {
        auto* self = reinterpret_cast<BoxWatcher*>(self_ptr);
        wchar_t cls[32];
        GetClassNameW(hwnd, cls, 32);
        if (std::wstring(cls) == L"#32770" && IsWindowVisible(hwnd) && self->handled_ != hwnd) {
            self->handled_ = hwnd;
            Box box{test::TextOf(hwnd), test::TextOf(GetDlgItem(hwnd, 0xFFFF))};
            int answer = 0;
            {
                std::lock_guard<std::mutex> lock(self->mutex_);
                self->boxes_.push_back(box);
                if (!self->queued_.empty()) {
                    self->answer_ = self->queued_.front();
                    self->queued_.erase(self->queued_.begin());
                }
                answer = self->answer_;
            }
            if (answer != 0) {
                PostMessageW(hwnd, WM_COMMAND, static_cast<WPARAM>(answer), 0);
            }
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
    int answer_ = IDOK;
    std::vector<int> queued_;
    std::mutex mutex_;
    std::vector<Box> boxes_;
    HWND handled_ = nullptr;
    std::thread worker_;
};

class CountingRandom final : public sntp::RandomSource {
public:
    std::uint64_t Next() override { return ++value_; }

private:
    std::atomic<std::uint64_t> value_{0x7000};
};

// Records what it was asked to set, and the clock's reading at that moment.
class FakeSetter final : public ClockSetter {
public:
    explicit FakeSetter(test::SteppingClock* clock) : clock_(clock) {}
    bool HoldsPrivilege() override { return holds; }
    platform::SetClockOutcome Set(std::int64_t unix_nanos) override {
        asked.push_back(unix_nanos);
        clock_at_call.push_back(clock_ != nullptr ? clock_->Last() : 0);
        return outcome;
    }
    bool holds = true;
    platform::SetClockOutcome outcome{platform::SetClockStatus::kSet, 0};
    std::vector<std::int64_t> asked;
    std::vector<std::int64_t> clock_at_call;

private:
    test::SteppingClock* clock_;
};

class FakeLauncher final : public ElevatedLauncher {
public:
    bool InProtectedFolder() override { return protected_folder; }
    platform::ElevatedStart Start(HWND, const std::string& arguments) override {
        started.push_back(arguments);
        return {status, nullptr, status == platform::ElevatedStartStatus::kFailed ? 5ul : 0ul};
    }
    bool OpenTimeSettings() override {
        ++settings_opened;
        return settings_open;
    }
    bool protected_folder = true;
    platform::ElevatedStartStatus status = platform::ElevatedStartStatus::kStarted;
    std::vector<std::string> started;
    int settings_opened = 0;
    bool settings_open = true;
};

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Click(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    test::LeftClick(hwnd, {r.right / 2, r.bottom / 2});
    test::PumpMessages(30);
}

class TikkronTest : public ::testing::Test {
protected:
    TikkronTest() {
        platform::InstallPlatformSources();
        platform::RereadLocaleDateSettings();
        services_.network = network_.get();
        services_.clock = &clock_;
        services_.random = &random_;
        services_.setter = &setter_;
        services_.launcher = &launcher_;
        services_.ini_path = (folder_.path() / "Tikkron.ini").native();
        services_.options.timeout_ms = 300;
        services_.options.spacing_ms = 0;
    }
    ~TikkronTest() override {
        form_.reset();
        test::PumpMessages(20);
    }

    void Open(StartArgs start = {}) {
        form_ = std::make_unique<TTikkronForm>(services_, start);
        form_->OnClosed = [this](int code) { closed_.push_back(code); };
        test::Activate(form_->Handle());
        test::PumpMessages(50);
    }
    // Types the server into the field as a user would.
    void TypeServer(const std::string& text) {
        Click(form_->ServerEdit->Handle());
        test::PressKey(VK_HOME);
        test::PressKey(VK_END, test::kShift);
        test::PressKey(VK_DELETE);
        test::TypeUnicode(platform::Widen(text));
        test::PumpMessages(30);
        ASSERT_EQ(test::TextOf(form_->ServerEdit->Handle()), text);
    }
    void Script(test::SntpTestServer& server, std::vector<Answer> answers, std::int64_t offset,
                const char* kiss = "RATE") {
        test::ServerScript script;
        script.answers = std::move(answers);
        script.offset_nanos = offset;
        script.kiss_code = kiss;
        server.SetScript(script);
    }
    bool WaitIdle() {
        return test::PumpUntil([this] { return !form_->Busy(); }, 20000);
    }
    std::string Status() const { return test::TextOf(form_->StatusText->Handle()); }
    std::string Line(const std::unique_ptr<ui::TsLabel>& label) const { return test::TextOf(label->Handle()); }

    test::TempFolder folder_;
    std::unique_ptr<sntp::Network> network_ = std::make_unique<test::LoopbackNetwork>();
    test::SteppingClock clock_{kStart, kStep};
    CountingRandom random_;
    FakeSetter setter_{&clock_};
    FakeLauncher launcher_;
    Services services_;
    test::SntpTestServer server_{*network_, clock_};
    BoxWatcher boxes_;
    std::unique_ptr<TTikkronForm> form_;
    std::vector<int> closed_;
};

TEST_F(TikkronTest, AQueryWithRealInputShowsTheKnownOffsetAndRoundTrip) {
    ASSERT_TRUE(server_.Running());
    setter_.holds = false;  // an ordinary user's instance: it remembers the server
    Open();
    EXPECT_EQ(test::TextOf(form_->Handle()), "Tikkron — точное время");
    EXPECT_EQ(test::TextOf(form_->ServerEdit->Handle()), "pool.ntp.org");  // nothing remembered yet
    EXPECT_EQ(Line(form_->OffsetText), "—");
    TypeServer(server_.Text());
    Script(server_, {Answer::kGood}, 1234567 * std::int64_t{1000});
    Click(form_->CheckButton->Handle());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Status(), "Время получено: выбран лучший из 4 ответов по наименьшей задержке.");
    EXPECT_EQ(Line(form_->AddressText), server_.Text());
    EXPECT_EQ(Line(form_->StratumText), "2");
    EXPECT_EQ(Line(form_->OffsetText), "+1234,567 мс");
    EXPECT_EQ(Line(form_->OffsetWords), "ваши часы отстают на 1,2 секунды");
    EXPECT_EQ(Line(form_->RoundTripText), "20,000 мс (туда и обратно)");
    EXPECT_EQ(server_.Requests(), 4);
    // The exact time is the clock's reading and the offset, in local time.
    const std::string exact = Line(form_->ExactTimeText);
    EXPECT_EQ(exact.substr(0, 10), FormatDateText(platform::LocalDateTimeOfUnixNanos(kStart)));
    EXPECT_NE(exact, Line(form_->LocalTimeText));
    // The server is remembered for the next start.
    EXPECT_EQ(TIniFile(services_.ini_path).GetValue("Tikkron", "Server", ""), server_.Text());
    EXPECT_TRUE(setter_.asked.empty());

    // Again with Enter in the field, the server now ahead of us no more.
    Script(server_, {Answer::kGood}, -250 * kMs);
    Click(form_->ServerEdit->Handle());
    test::PressKey(VK_RETURN);
    ASSERT_TRUE(test::PumpUntil([this] { return server_.Requests() == 8 && !form_->Busy(); }, 20000));
    EXPECT_EQ(Line(form_->OffsetText), "-250,000 мс");
    EXPECT_EQ(Line(form_->OffsetWords), "ваши часы спешат на 250 миллисекунд");
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(TikkronTest, TheRememberedServerFillsTheField) {
    setter_.holds = false;
    TIniFile(services_.ini_path).SetValue("Tikkron", "Server", server_.Text());
    Open();
    EXPECT_EQ(test::TextOf(form_->ServerEdit->Handle()), server_.Text());
    form_.reset();
    Open(StartArgs{"127.0.0.1:9", false});  // /server wins over the remembered one
    EXPECT_EQ(test::TextOf(form_->ServerEdit->Handle()), "127.0.0.1:9");
    EXPECT_EQ(server_.Requests(), 0);
}

// A settings file past the size the program reads: named once at start,
// then the default server; asking a server leaves the file as it was.
TEST_F(TikkronTest, ASettingsFileTooLargeToReadIsNamedOnceAndLeftAsItWas) {
    setter_.holds = false;
    TIniFile(services_.ini_path).SetValue("Tikkron", "Server", server_.Text());
    const std::filesystem::path file(services_.ini_path);
    std::filesystem::resize_file(file, kMaxReadBytes + 1);  // sparse: no disk is used
    Open();
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].title, "Tikkron — точное время");
    EXPECT_EQ(boxes_.Boxes()[0].text, "Файл " + platform::Narrow(file.wstring()) +
                                          " больше 64 МБ: программа не читает и не изменяет его.");
    EXPECT_EQ(test::TextOf(form_->ServerEdit->Handle()), "pool.ntp.org");
    TypeServer(server_.Text());
    Script(server_, {Answer::kGood}, 0);
    Click(form_->CheckButton->Handle());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Line(form_->AddressText), server_.Text());
    EXPECT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(file), kMaxReadBytes + 1);
}

TEST_F(TikkronTest, FailuresShowTheirMessagesAndNoResult) {
    Open();
    TypeServer(server_.Text());
    const std::string where = server_.Text();
    const struct {
        Answer answer;
        std::string status;
    } cases[] = {
        {Answer::kSilent, "Сервер " + where + " не отвечает."},
        {Answer::kGarbage,
         "Ответ сервера " + where + " отклонён: это ответ не на наш запрос (метка времени запроса не совпадает)."},
        {Answer::kShort, "Ответ сервера " + where + " отклонён: слишком короткий пакет (20 байт вместо 48)."},
        {Answer::kWrongMode, "Ответ сервера " + where + " отклонён: неверный режим пакета (5 вместо 4)."},
        {Answer::kZeroTransmit, "Ответ сервера " + where + " отклонён: нет времени отправки (нулевая метка)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // A good answer first, so that the failure has a result to clear.
        Script(server_, {Answer::kGood}, 0);
        Click(form_->CheckButton->Handle());
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(Line(form_->OffsetText), "0,000 мс");
        Script(server_, {c.answer}, 0);
        Click(form_->CheckButton->Handle());
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(Line(form_->OffsetText), "—");
        EXPECT_EQ(Line(form_->ExactTimeText), "—");
        EXPECT_TRUE(IsWindowEnabled(form_->CheckButton->Handle()));
    }
    TypeServer("time.example.invalid");
    Click(form_->CheckButton->Handle());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Status(), "Сервер «time.example.invalid» не найден: его имя не удалось разрешить.");
    TypeServer("no such:name");
    Click(form_->CheckButton->Handle());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Status(), "Неверное имя сервера: «no such:name». Укажите имя или адрес, при необходимости с портом: "
                        "pool.ntp.org, 192.0.2.1:123.");
    EXPECT_TRUE(setter_.asked.empty());
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(TikkronTest, AKissOfDeathIsShownAndThatServerIsNotAskedAgain) {
    test::SntpTestServer kissing(*network_, clock_);
    Script(kissing, {Answer::kKissOfDeath}, 0, "RATE");
    Open();
    TypeServer(kissing.Text());
    Click(form_->CheckButton->Handle());
    ASSERT_TRUE(WaitIdle());
    const std::string expected = "Сервер " + kissing.Text() +
                                 " отказал в обслуживании (код RATE: слишком частые запросы). До перезапуска "
                                 "программы он больше не опрашивается.";
    EXPECT_EQ(Status(), expected);
    EXPECT_EQ(kissing.Requests(), 1);
    Click(form_->CheckButton->Handle());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Status(), expected);
    EXPECT_EQ(kissing.Requests(), 1);
    // Setting the time from it is refused the same way, the clock untouched.
    Click(form_->SetButton->Handle());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Status(), expected + " Время не изменено.");
    EXPECT_EQ(kissing.Requests(), 1);
    EXPECT_TRUE(setter_.asked.empty());
}

TEST_F(TikkronTest, SettingTheTimeAsksAfreshAndGivesTheSetterTheCorrectedTime) {
    Open(StartArgs{server_.Text(), false});
    Script(server_, {Answer::kGood}, -3500 * kMs);
    Click(form_->CheckButton->Handle());
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(server_.Requests(), 4);
    boxes_.AnswerWith(IDYES);
    Click(form_->SetButton->Handle());
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(test::PumpUntil([this] { return !setter_.asked.empty(); }, 5000));
    EXPECT_EQ(server_.Requests(), 8);  // never from the older answer
    ASSERT_EQ(setter_.asked.size(), 1u);
    EXPECT_EQ(setter_.asked[0], setter_.clock_at_call[0] - 3500 * kMs);
    EXPECT_EQ(Status(), "Системное время установлено по серверу (поправка -3500,000 мс).");
    EXPECT_EQ(Line(form_->OffsetWords), "ваши часы установлены по серверу");
    // Asked first, with the server and the change.
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, "Сервер: " + server_.Text() +
                                          "\r\nПоправка: -3500,000 мс — ваши часы спешат на 3,5 секунды.\r\n\r\n"
                                          "Установить системное время по этому серверу?");
    EXPECT_TRUE(launcher_.started.empty());

    // A refusal other than rights: said plainly, nothing else tried.
    setter_.outcome = {platform::SetClockStatus::kFailed, 87};
    Click(form_->SetButton->Handle());
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(test::PumpUntil([this] { return setter_.asked.size() == 2; }, 5000));
    EXPECT_EQ(setter_.asked.size(), 2u);
    EXPECT_EQ(Status(), "Система не изменила время (ошибка 87). Часы не тронуты.");
    EXPECT_TRUE(launcher_.started.empty());
}

TEST_F(TikkronTest, WithoutRightsItOffersAnElevatedStartThatAsksAfresh) {
    setter_.holds = false;
    launcher_.protected_folder = true;  // as in Program Files
    Open(StartArgs{server_.Text(), false});
    Script(server_, {Answer::kGood}, 5 * kMs);
    const std::string question =
        "Для установки системного времени нужны права администратора.\r\n\r\nЗапустить Tikkron от имени "
        "администратора? Он заново запросит время у сервера и установит его.";

    boxes_.AnswerWith(IDNO);
    Click(form_->SetButton->Handle());
    ASSERT_TRUE(test::PumpUntil([this] { return boxes_.Boxes().size() == 1; }, 5000));
    test::PumpMessages(50);
    EXPECT_EQ(boxes_.Boxes()[0].title, "Tikkron");
    EXPECT_EQ(boxes_.Boxes()[0].text, question);
    EXPECT_EQ(Status(), "Для установки системного времени нужны права администратора. Время не изменено.");
    EXPECT_TRUE(launcher_.started.empty());

    boxes_.AnswerWith(IDYES);
    Click(form_->SetButton->Handle());
    ASSERT_TRUE(test::PumpUntil([this] { return boxes_.Boxes().size() == 2; }, 5000));
    test::PumpMessages(50);
    ASSERT_EQ(launcher_.started.size(), 1u);
    // Only the server goes along: the elevated instance asks it itself.
    EXPECT_EQ(launcher_.started[0], "/settime /server \"" + server_.Text() + "\"");
    EXPECT_EQ(Status(), "Tikkron запущен с правами администратора: он заново запросит время и установит его.");

    launcher_.status = platform::ElevatedStartStatus::kCancelled;
    Click(form_->SetButton->Handle());
    ASSERT_TRUE(test::PumpUntil([this] { return boxes_.Boxes().size() == 3; }, 5000));
    test::PumpMessages(50);
    EXPECT_EQ(Status(), "Запуск с правами администратора отменён. Время не изменено.");
    // Nothing was asked of the server: the clock could not have been set.
    EXPECT_EQ(server_.Requests(), 0);
    EXPECT_TRUE(setter_.asked.empty());
}

TEST_F(TikkronTest, TheElevatedInstanceAsksAfreshShowsTheChangeSetsTheTimeAndEnds) {
    // A remembered server is not this instance's business: it takes its
    // server from its command line and leaves the file alone.
    TIniFile(services_.ini_path).SetValue("Tikkron", "Server", "127.0.0.1:9");
    const std::string ini_before = FileBytes(folder_.path() / "Tikkron.ini");
    Script(server_, {Answer::kGood}, 42 * kMs);
    boxes_.AnswerWith(IDYES);
    Open(StartArgs{server_.Text(), true});
    ASSERT_TRUE(test::PumpUntil([this] { return !closed_.empty(); }, 20000));
    EXPECT_EQ(closed_, std::vector<int>{0});
    EXPECT_EQ(server_.Requests(), 4);
    ASSERT_EQ(setter_.asked.size(), 1u);
    EXPECT_EQ(setter_.asked[0], setter_.clock_at_call[0] + 42 * kMs);
    const auto boxes = boxes_.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Tikkron");
    EXPECT_EQ(boxes[0].text, "Сервер: " + server_.Text() +
                                 "\r\nПоправка: +42,000 мс — ваши часы отстают на 42 миллисекунды.\r\n\r\n"
                                 "Установить системное время по этому серверу?");
    EXPECT_EQ(boxes[1].text, "Системное время установлено по серверу (поправка +42,000 мс).");
    EXPECT_FALSE(IsWindowVisible(form_->Handle()));
    EXPECT_EQ(FileBytes(folder_.path() / "Tikkron.ini"), ini_before);

    // Declined: nothing set, and the step ends with that said.
    form_.reset();
    closed_.clear();
    boxes_.AnswerWith(IDNO);
    Open(StartArgs{server_.Text(), true});
    ASSERT_TRUE(test::PumpUntil([this] { return !closed_.empty(); }, 20000));
    EXPECT_EQ(closed_, std::vector<int>{1});
    EXPECT_EQ(setter_.asked.size(), 1u);
    EXPECT_EQ(boxes_.Boxes().back().text, "Время не изменено: перевод часов не подтверждён.");
}

TEST_F(TikkronTest, TheElevatedInstanceReportsFailuresAndLeavesTheClockAlone) {
    const struct {
        Answer answer;
        platform::SetClockStatus outcome;
        std::string text;
    } cases[] = {
        {Answer::kSilent, platform::SetClockStatus::kSet,
         "Сервер " + server_.Text() + " не отвечает. Время не изменено."},
        {Answer::kGood, platform::SetClockStatus::kNoRights,
         "Не удалось установить время: у программы нет прав администратора. Время не изменено."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Script(server_, {c.answer}, 0);
        setter_.outcome = {c.outcome, 1314};
        boxes_.AnswerWith(IDYES);
        closed_.clear();
        const std::size_t asked_before = setter_.asked.size();
        const std::size_t boxes_before = boxes_.Boxes().size();
        Open(StartArgs{server_.Text(), true});
        ASSERT_TRUE(test::PumpUntil([this] { return !closed_.empty(); }, 20000));
        EXPECT_EQ(closed_, std::vector<int>{1});
        const auto boxes = boxes_.Boxes();
        // The question before setting, when there was an answer, and the
        // report; no offer to elevate again.
        ASSERT_EQ(boxes.size(), boxes_before + (c.answer == Answer::kGood ? 2 : 1));
        EXPECT_EQ(boxes.back().text, c.text);
        EXPECT_EQ(setter_.asked.size() - asked_before, c.answer == Answer::kGood ? 1u : 0u);
        EXPECT_TRUE(launcher_.started.empty());
        form_.reset();
    }
}

TEST_F(TikkronTest, CancelEndsAQueryThatWouldWaitLong) {
    services_.options.timeout_ms = 60000;
    Script(server_, {Answer::kSilent}, 0);
    Open(StartArgs{server_.Text(), false});
    Click(form_->CheckButton->Handle());
    ASSERT_TRUE(test::PumpUntil([this] { return server_.Requests() == 1; }, 5000));
    test::PumpMessages(50);
    EXPECT_TRUE(form_->Busy());
    EXPECT_FALSE(IsWindowEnabled(form_->CheckButton->Handle()));
    EXPECT_EQ(Line(form_->ProgressText), "Запрос 1 из 4 (" + server_.Text() + ")…");
    Click(form_->CancelButton->Handle());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Status(), "Запрос отменён.");
    EXPECT_TRUE(IsWindowEnabled(form_->CheckButton->Handle()));
    EXPECT_FALSE(IsWindowEnabled(form_->CancelButton->Handle()));
    EXPECT_EQ(server_.Requests(), 1);
    // Esc cancels too.
    Click(form_->CheckButton->Handle());
    ASSERT_TRUE(test::PumpUntil([this] { return server_.Requests() == 2; }, 5000));
    test::PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Status(), "Запрос отменён.");
}

// Wine refuses SetSystemTime for a time more than half a second away and
// leaves the clock alone; on Windows this test would really set the clock,
// so it runs under Wine only.
bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

class AssumingRightsRealSetter final : public ClockSetter {
public:
    bool HoldsPrivilege() override { return true; }
    platform::SetClockOutcome Set(std::int64_t unix_nanos) override {
        asked.push_back(unix_nanos);
        return platform::SetSystemClock(unix_nanos);
    }
    std::vector<std::int64_t> asked;
};

TEST_F(TikkronTest, TheSystemsRefusalShowsTheNoRightsPath) {
    if (!UnderWine()) {
        GTEST_SKIP() << "sets the real clock outside Wine";
    }
    sntp::SystemTimeSource system_clock;
    AssumingRightsRealSetter real;
    services_.clock = &system_clock;
    services_.setter = &real;
    test::SntpTestServer server(*network_, system_clock);
    Script(server, {Answer::kGood}, std::int64_t{5} * 3600 * 1000 * kMs);  // five hours ahead
    launcher_.protected_folder = true;
    // Yes to both questions about the change, no to starting elevated.
    boxes_.AnswerInTurn({IDYES, IDYES, IDNO});
    const std::int64_t before = system_clock.NowUnixNanos();
    Open(StartArgs{server.Text(), false});
    Click(form_->SetButton->Handle());
    ASSERT_TRUE(test::PumpUntil([this] { return boxes_.Boxes().size() == 3; }, 20000));
    test::PumpMessages(50);
    ASSERT_EQ(real.asked.size(), 1u);
    EXPECT_GT(real.asked[0] - before, std::int64_t{4} * 3600 * 1000 * kMs);
    EXPECT_EQ(Status(), "Для установки системного времени нужны права администратора. Время не изменено.");
    EXPECT_TRUE(launcher_.started.empty());
    // The clock is where it was (well within the hour, not five hours on).
    EXPECT_LT(system_clock.NowUnixNanos() - before, std::int64_t{3600} * 1000 * kMs);
}

TEST_F(TikkronTest, BigChangesNeedASecondConfirmationNamingTheNewTimeAndTheServer) {
    const std::int64_t second = 1000 * kMs;
    const std::int64_t minute = 60 * second;
    const std::int64_t hour = 60 * minute;
    const std::string question = ".\r\n\r\nУстановить системное время по этому серверу?";
    const struct {
        std::int64_t offset;
        int boxes;            // questions asked when every answer is yes
        bool unusual;         // the second question says the jump is unusual
        const char* words;
    } cases[] = {
        {59 * second, 1, false, "ваши часы отстают на 59 секунд"},
        {-2 * minute, 2, false, "ваши часы спешат на 2 минуты"},
        {14 * hour + 59 * minute, 2, false, "ваши часы отстают на 14 часов 59 минут"},
        {-(15 * hour + minute), 2, true, "ваши часы спешат на 15 часов 1 минуту"},
    };
    Open(StartArgs{server_.Text(), false});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        Script(server_, {Answer::kGood}, c.offset);
        // Declined at each question in turn, then agreed to all.
        for (int no_at = 0; no_at <= c.boxes; ++no_at) {
            std::vector<int> answers(static_cast<std::size_t>(c.boxes), IDYES);
            if (no_at < c.boxes) {
                answers[static_cast<std::size_t>(no_at)] = IDNO;
            }
            boxes_.AnswerInTurn(answers);
            const std::size_t boxes_before = boxes_.Boxes().size();
            const std::size_t set_before = setter_.asked.size();
            Click(form_->SetButton->Handle());
            ASSERT_TRUE(WaitIdle());
            const std::size_t expected_boxes = no_at < c.boxes ? static_cast<std::size_t>(no_at) + 1 : c.boxes;
            ASSERT_TRUE(test::PumpUntil(
                [&] { return boxes_.Boxes().size() == boxes_before + expected_boxes && !form_->Busy(); }, 10000));
            test::PumpMessages(50);
            const auto boxes = boxes_.Boxes();
            ASSERT_EQ(boxes.size(), boxes_before + expected_boxes);
            EXPECT_EQ(boxes[boxes_before].text, "Сервер: " + server_.Text() + "\r\nПоправка: " +
                                                    sntp::SignedMillisecondsText(sntp::DurationFromNanos(c.offset)) +
                                                    " — " + c.words + question);
            if (expected_boxes > 1) {
                const std::string& second_box = boxes[boxes_before + 1].text;
                const std::string unusual = "Внимание: перевод часов больше чем на 15 часов необычен";
                EXPECT_EQ(second_box.rfind(unusual, 0) == 0, c.unusual) << second_box;
                // The new time is the clock's reading moved by the offset,
                // named with the server.
                const std::string date = FormatDateText(platform::LocalDateTimeOfUnixNanos(kStart + c.offset));
                EXPECT_NE(second_box.find(std::string("Большая поправка (больше минуты): ") + c.words +
                                          ".\r\n\r\nНовое системное время: " + date),
                          std::string::npos)
                    << second_box;
                EXPECT_NE(second_box.find(" (по серверу " + server_.Text() +
                                          ").\r\n\r\nПеревести часы на это время?"),
                          std::string::npos)
                    << second_box;
            }
            if (no_at < c.boxes) {
                EXPECT_EQ(setter_.asked.size(), set_before);
                EXPECT_EQ(Status(), "Время не изменено: перевод часов не подтверждён.");
            } else {
                ASSERT_EQ(setter_.asked.size(), set_before + 1);
                EXPECT_EQ(setter_.asked.back(), setter_.clock_at_call.back() + c.offset);
            }
        }
    }
}

TEST_F(TikkronTest, AnAnswerThatCannotBeTrustedSetsNothingAndAsksNothing) {
    Open(StartArgs{server_.Text(), false});
    const std::string where = server_.Text();
    const struct {
        std::vector<std::int64_t> offsets;
        std::uint32_t root_delay, root_dispersion;
        std::string status;  // empty: trusted, the question comes
    } cases[] = {
        {{5 * kMs, 5 * kMs, 305 * kMs, 5 * kMs}, 0, 0,
         "Ответы сервера " + where + " расходятся на 300 мс (допустимо не больше 100 мс): им нельзя доверять."},
        {{5 * kMs}, 0x0001'0000, 0x0001'1999,  // 0.5 s + 1.1 s
         "Сервер " + where + " не уверен в своём времени: его расстояние до эталонных часов 1600 мс (допустимо не "
                             "больше 1500 мс)."},
        {{5 * kMs}, 0x0001'0000, 0x0000'E666, ""},  // 0.5 s + 0.9 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        test::ServerScript script;
        script.offsets = c.offsets;
        script.root_delay = c.root_delay;
        script.root_dispersion = c.root_dispersion;
        server_.SetScript(script);
        boxes_.AnswerWith(IDNO);
        const std::size_t boxes_before = boxes_.Boxes().size();
        Click(form_->SetButton->Handle());
        ASSERT_TRUE(WaitIdle());
        test::PumpMessages(100);
        if (c.status.empty()) {
            ASSERT_TRUE(test::PumpUntil([&] { return boxes_.Boxes().size() == boxes_before + 1; }, 5000));
            EXPECT_EQ(Status(), "Время не изменено: перевод часов не подтверждён.");
        } else {
            EXPECT_EQ(boxes_.Boxes().size(), boxes_before);
            EXPECT_EQ(Status(), c.status + " Время не изменено.");
            // "Проверить" shows the answer and says why it cannot be used.
            server_.SetScript(script);
            Click(form_->CheckButton->Handle());
            ASSERT_TRUE(WaitIdle());
            EXPECT_EQ(Status(), "Время получено: выбран лучший из 4 ответов по наименьшей задержке. " + c.status +
                                    " Установить время по этому ответу нельзя.");
        }
        EXPECT_TRUE(setter_.asked.empty());
    }
}

// The settings file's place, on the disk: none at all for an instance that
// may set the clock; beside the program where its folder takes files; in
// the profile's data folder otherwise, the program folder's file moved in
// once (the box's text names both), and the window takes the server from it.
// (Under Wine every process holds the clock's privilege, so the program
// itself never gets this far there.)
TEST_F(TikkronTest, TheSettingsLiveInTheDataFolderAndAreMovedInOnceFromTheProgramsFolder) {
    {
        SystemServices system(std::nullopt);
        EXPECT_TRUE(system.Get().ini_path.empty());
        EXPECT_EQ(system.Get().files, nullptr);
    }
    const std::filesystem::path program = folder_.path() / L"Программы" / "Tikkron";
    const std::filesystem::path profile = folder_.path() / L"Пользователь";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(profile);
    const std::string settings = "[Tikkron]\r\nServer=" + server_.Text() + "\r\n";
    test::WriteDiskBytes(program / "Tikkron.ini", settings);
    {
        SystemServices system(platform::ChooseDataFolder(program.wstring() + L"\\", profile.wstring() + L"\\"));
        EXPECT_EQ(system.Get().ini_path, program.wstring() + L"\\Tikkron.ini") << "a folder that takes files";
        EXPECT_TRUE(system.MoveInText().empty());
    }
    platform::DataFolder data;
    data.program_folder = program.wstring() + L"\\";
    data.folder = (profile / "Orvanta").wstring() + L"\\";
    data.in_profile = true;
    const FilePath moved = (profile / "Orvanta" / "Tikkron.ini").wstring();
    {
        SystemServices system(data);
        EXPECT_EQ(system.Get().ini_path, moved);
        EXPECT_FALSE(system.MoveInFailed());
        EXPECT_EQ(system.MoveInText(),
                  "Папка программы закрыта для записи, поэтому настройки Tikkron теперь хранятся в папке профиля "
                  "пользователя.\r\rФайл\r" +
                      DisplayPath(program.wstring() + L"\\Tikkron.ini") + "\rскопирован в\r" + DisplayPath(moved) +
                      "\r\rИсходный файл оставлен как есть; программа его больше не читает.");
        EXPECT_EQ(test::DiskBytes(moved), settings);
        EXPECT_EQ(test::DiskBytes(program / "Tikkron.ini"), settings);

        services_.ini_path = system.Get().ini_path;
        services_.files = system.Get().files;
        setter_.holds = false;  // an instance that cannot set the clock reads its settings
        Open();
        EXPECT_EQ(test::TextOf(form_->ServerEdit->Handle()), server_.Text());
        form_.reset();
    }
    // Once: the next start finds the data folder's own file.
    test::WriteDiskBytes(program / "Tikkron.ini", "[Tikkron]\r\nServer=elsewhere.test\r\n");
    SystemServices again(data);
    EXPECT_TRUE(again.MoveInText().empty());
    EXPECT_EQ(test::DiskBytes(moved), settings);
}

TEST_F(TikkronTest, FromAFolderOfTheUsersNothingStartsElevated) {
    // The real check, on this test's own folder: any user may change it.
    {
        SystemServices system(std::nullopt);
        EXPECT_FALSE(system.Get().launcher->InProtectedFolder());
    }
    setter_.holds = false;
    launcher_.protected_folder = false;
    Open(StartArgs{server_.Text(), false});
    const std::string question =
        "Для установки системного времени нужны права администратора.\r\n\r\nTikkron не запускает себя с правами "
        "администратора из этой папки: её могут изменить программы, работающие без этих прав. Чтобы Tikkron мог сам "
        "устанавливать время, поместите папку программы в «Program Files».\r\n\r\nОткрыть настройки даты и времени "
        "Windows, чтобы установить время там?";
    boxes_.AnswerWith(IDNO);
    Click(form_->SetButton->Handle());
    ASSERT_TRUE(test::PumpUntil([this] { return boxes_.Boxes().size() == 1; }, 5000));
    test::PumpMessages(50);
    EXPECT_EQ(boxes_.Boxes()[0].text, question);
    EXPECT_EQ(Status(), "Для установки системного времени нужны права администратора. Время не изменено.");
    EXPECT_EQ(launcher_.settings_opened, 0);

    boxes_.AnswerWith(IDYES);
    Click(form_->SetButton->Handle());
    ASSERT_TRUE(test::PumpUntil([this] { return boxes_.Boxes().size() == 2; }, 5000));
    test::PumpMessages(50);
    EXPECT_EQ(launcher_.settings_opened, 1);
    EXPECT_EQ(Status(), "Открыты настройки даты и времени Windows. Tikkron время не менял.");
    launcher_.settings_open = false;
    Click(form_->SetButton->Handle());
    ASSERT_TRUE(test::PumpUntil([this] { return boxes_.Boxes().size() == 3; }, 5000));
    test::PumpMessages(50);
    EXPECT_EQ(Status(), "Не удалось открыть настройки даты и времени Windows. Время не изменено.");

    // The system's refusal of a set found to need rights goes the same way.
    setter_.holds = true;
    setter_.outcome = {platform::SetClockStatus::kNoRights, 1314};
    Script(server_, {Answer::kGood}, 5 * kMs);
    boxes_.AnswerInTurn({IDYES, IDNO});
    Click(form_->SetButton->Handle());
    ASSERT_TRUE(test::PumpUntil([this] { return boxes_.Boxes().size() == 5; }, 20000));
    test::PumpMessages(50);
    EXPECT_EQ(boxes_.Boxes()[4].text, question);
    EXPECT_TRUE(launcher_.started.empty());
}

TEST_F(TikkronTest, HostileServerTextsGoThroughTheElevatedPathUnchangedAndSetNothing) {
    setter_.holds = false;
    Open(StartArgs{server_.Text(), false});
    const std::string hostile[] = {
        "evil\" /settime /server \"127.0.0.1:9", "trailing\\", "trailing\\\\", "-settime", "/settime", "-",
        "a b", "\"", "\\\"", "127.0.0.1:9\\\" -x",
    };
    for (const std::string& text : hostile) {
        SCOPED_TRACE(text);
        // What the launcher is given, as the elevated instance reads it.
        TypeServer(text);
        boxes_.AnswerWith(IDYES);
        launcher_.started.clear();
        Click(form_->SetButton->Handle());
        test::PumpMessages(100);
        if (launcher_.started.empty()) {
            // Not a server name at all: refused before anything starts.
            EXPECT_EQ(Status().rfind("Неверное имя сервера", 0), 0u) << Status();
            continue;
        }
        ASSERT_EQ(launcher_.started.size(), 1u);
        const std::wstring line = L"Tikkron.exe " + platform::Widen(launcher_.started[0]);
        int argc = 0;
        wchar_t** argv = CommandLineToArgvW(line.c_str(), &argc);
        ASSERT_NE(argv, nullptr);
        const StartArgs step = ParseStartArgs(argc, argv);
        LocalFree(argv);
        EXPECT_EQ(step.server, text);
        EXPECT_TRUE(step.set_time);
    }
    // Each text through a whole elevated step: none is a server that
    // answers, so nothing is asked and nothing set.
    form_.reset();
    for (const std::string& text : hostile) {
        SCOPED_TRACE(text);
        closed_.clear();
        Open(StartArgs{text, true});
        ASSERT_TRUE(test::PumpUntil([this] { return !closed_.empty(); }, 20000));
        EXPECT_EQ(closed_, std::vector<int>{1});
        EXPECT_EQ(test::TextOf(form_->ServerEdit->Handle()), text);
        form_.reset();
    }
    EXPECT_TRUE(setter_.asked.empty());
    EXPECT_EQ(server_.Requests(), 0);
    for (const Box& box : boxes_.Boxes()) {
        EXPECT_EQ(box.text.find("Установить системное время"), std::string::npos) << box.text;
    }
}

TEST_F(TikkronTest, NoOtherProgramsMessageMakesItSetTheClock) {
    // An ordinary instance: the step's start message, posted by anyone, is
    // not an order.
    Script(server_, {Answer::kGood}, 5 * kMs);
    Open(StartArgs{server_.Text(), false});
    PostMessageW(form_->Handle(), WM_APP + 3, 0, 0);
    test::PumpMessages(300);
    EXPECT_FALSE(form_->Busy());
    EXPECT_EQ(server_.Requests(), 0);
    form_.reset();

    // The elevated step asks the server of its command line, whatever is
    // put into its field, once, and its buttons take no clicks.
    boxes_.AnswerWith(IDNO);
    form_ = std::make_unique<TTikkronForm>(services_, StartArgs{server_.Text(), true});
    form_->OnClosed = [this](int code) { closed_.push_back(code); };
    SendMessageW(form_->ServerEdit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"127.0.0.1:9"));
    ASSERT_TRUE(test::PumpUntil([this] { return !closed_.empty(); }, 20000));
    EXPECT_EQ(server_.Requests(), 4);
    EXPECT_EQ(boxes_.Boxes().front().text.rfind("Сервер: " + server_.Text() + "\r\n", 0), 0u);
    EXPECT_FALSE(IsWindowEnabled(form_->SetButton->Handle()));
    EXPECT_FALSE(IsWindowEnabled(form_->CheckButton->Handle()));
    PostMessageW(form_->Handle(), WM_APP + 3, 0, 0);
    SendMessageW(form_->SetButton->Handle(), BM_CLICK, 0, 0);
    SendMessageW(form_->CheckButton->Handle(), BM_CLICK, 0, 0);
    test::PumpMessages(300);
    EXPECT_EQ(server_.Requests(), 4);
    EXPECT_TRUE(setter_.asked.empty());
}

TEST(TikkronArguments, StartArgumentsAndTheElevatedCommandLine) {
    const wchar_t* args1[] = {L"Tikkron.exe", L"/server", L"127.0.0.1:5000", L"/SETTIME"};
    StartArgs a = ParseStartArgs(4, args1);
    EXPECT_EQ(a.server, "127.0.0.1:5000");
    EXPECT_TRUE(a.set_time);
    const wchar_t* args2[] = {L"Tikkron.exe", L"-Server", L"время.рф", L"/other", L"/server"};
    a = ParseStartArgs(5, args2);
    EXPECT_EQ(a.server, "время.рф");
    EXPECT_FALSE(a.set_time);
    EXPECT_EQ(SetTimeArguments("pool.ntp.org"), "/settime /server \"pool.ntp.org\"");
    // What the elevated instance reads back is the server itself.
    const std::wstring line = L"Tikkron.exe " + platform::Widen(SetTimeArguments("a\\\"b c\\"));
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(line.c_str(), &argc);
    ASSERT_NE(argv, nullptr);
    a = ParseStartArgs(argc, argv);
    LocalFree(argv);
    EXPECT_EQ(a.server, "a\\\"b c\\");
    EXPECT_TRUE(a.set_time);
}

// Not a test: keeps the window on the screen for a screenshot
// (--gtest_also_run_disabled_tests, ORV_SHOWCASE_MS milliseconds;
// ORV_SHOWCASE=idle|result|error|confirm|unusual: the last two leave the
// question before setting the clock, or the second one about a jump of 20
// hours, open).
// Answers "No" to a question box (the system's dialog class) among a
// thread's windows. A function of the system's calling convention, which a
// lambda is not in the 32-bit build.
BOOL CALLBACK AnswerQuestionNo(HWND hwnd, LPARAM) {
    wchar_t cls[16];
    GetClassNameW(hwnd, cls, 16);
    if (std::wstring(cls) == L"#32770") {
        PostMessageW(hwnd, WM_COMMAND, IDNO, 0);
    }
    return TRUE;
}

TEST_F(TikkronTest, DISABLED_Showcase) {
    const char* which = std::getenv("ORV_SHOWCASE");
    const std::string state = which != nullptr ? which : "result";
    sntp::SystemTimeSource system_clock;
    services_.clock = &system_clock;
    test::SntpTestServer server(*network_, system_clock);
    Script(server, {Answer::kGood}, -1834 * kMs);
    Open(StartArgs{state == "idle" ? std::string("pool.ntp.org") : server.Text(), false});
    if (state == "error") {
        Script(server, {Answer::kKissOfDeath}, 0, "RATE");
    }
    const char* ms = std::getenv("ORV_SHOWCASE_MS");
    const int show_ms = ms ? std::atoi(ms) : 3000;
    // A question left open holds this thread in its own loop: answered
    // "No" from outside once the time is up.
    const DWORD ui_thread = GetCurrentThreadId();
    std::thread closer([ui_thread, show_ms] {
        Sleep(static_cast<DWORD>(show_ms));
        EnumThreadWindows(ui_thread, &AnswerQuestionNo, 0);
    });
    if (state == "confirm" || state == "unusual") {
        Script(server, {Answer::kGood}, state == "unusual" ? std::int64_t{20} * 3600 * 1000 * kMs : -1834 * kMs);
        boxes_.AnswerInTurn(state == "unusual" ? std::vector<int>{IDYES, 0} : std::vector<int>{0});
        Click(form_->SetButton->Handle());
    } else if (state != "idle") {
        Click(form_->CheckButton->Handle());
        WaitIdle();
    }
    test::PumpMessages(show_ms);
    closer.join();
}

}  // namespace
}  // namespace orv::tikkron
