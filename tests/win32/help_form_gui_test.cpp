// The help commands of the main window in the program's windows: the about
// box as the system shows it, the time-sync item that follows the utility's
// file, the utility's start and its failure, and the version history beside
// the program: in the shell's viewer, in the system's Notepad where the shell
// refuses, or an error box that names the file. The program's folder is a
// folder of the test's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "help/help.h"
#include "platform/files.h"
#include "platform/program_start.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "support/gui_input.h"
#include "support/program_windows.h"
#include "support/temp_folder.h"
#include "ui/form.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A shell that notes each start through the shell and each of the system's
// Notepad, with the answer. Each starts for real unless the test gives it
// an answer of its own: then it starts nothing and answers that.
class RecordingShell final : public HelpShell {
public:
    struct Answers {
        std::optional<std::uintptr_t> shell;           // nullopt: the system's shell
        std::optional<platform::ProgramStart> notepad;  // nullopt: the system's Notepad
    };
    struct Start {
        std::wstring path;
        int show_command = 0;
        std::uintptr_t answer = 0;
    };
    struct NotepadStart {
        std::wstring path;
        int show_command = 0;
        platform::ProgramStart answer;
    };

    RecordingShell(std::wstring folder, Answers answers, std::wstring data_folder = {})
        : HelpShell(std::move(folder), std::move(data_folder)), answers_(answers) {}

    platform::ShellResult Open(const std::wstring& path, int show_command) override {
        const platform::ShellResult result =
            answers_.shell ? platform::ShellResult{*answers_.shell} : HelpShell::Open(path, show_command);
        starts.push_back({path, show_command, result.code});
        return result;
    }

    platform::ProgramStart OpenInNotepad(const std::wstring& path, int show_command) override {
        const platform::ProgramStart result =
            answers_.notepad ? *answers_.notepad : HelpShell::OpenInNotepad(path, show_command);
        notepad_starts.push_back({path, show_command, result});
        return result;
    }

    std::vector<Start> starts;
    std::vector<NotepadStart> notepad_starts;

private:
    Answers answers_;
};

// What a message box showed.
struct SeenBox {
    std::string title;
    std::string text;
    HICON icon = nullptr;
    std::vector<int> buttons;  // control ids
};

// Watches the UI thread's message boxes (class "#32770") from a second
// thread: notes what each shows, then presses its OK button.
class BoxWatcher {
public:
    BoxWatcher() : ui_thread_(GetCurrentThreadId()), worker_([this] { Run(); }) {}
    ~BoxWatcher() {
        stop_ = true;
        worker_.join();
    }
    std::vector<SeenBox> Boxes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return boxes_;
    }

private:
    static BOOL CALLBACK NoteChild(HWND child, LPARAM seen_ptr) {
        auto* seen = reinterpret_cast<SeenBox*>(seen_ptr);
        wchar_t cls[32] = {};
        GetClassNameW(child, cls, 32);
        if (lstrcmpiW(cls, L"Button") == 0) {
            seen->buttons.push_back(GetDlgCtrlID(child));
        } else if (lstrcmpiW(cls, L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            seen->icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        }
        return TRUE;
    }
    static BOOL CALLBACK Visit(HWND hwnd, LPARAM self_ptr) {
        auto* self = reinterpret_cast<BoxWatcher*>(self_ptr);
        wchar_t cls[32] = {};
        GetClassNameW(hwnd, cls, 32);
        if (std::wstring(cls) != L"#32770" || !IsWindowVisible(hwnd) || hwnd == self->handled_) {
            return TRUE;
        }
        self->handled_ = hwnd;
        SeenBox seen;
        seen.title = test::TextOf(hwnd);
        seen.text = test::TextOf(GetDlgItem(hwnd, 0xFFFF));
        EnumChildWindows(hwnd, &NoteChild, reinterpret_cast<LPARAM>(&seen));
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->boxes_.push_back(seen);
        }
        PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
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
    std::vector<SeenBox> boxes_;
    HWND handled_ = nullptr;
    std::thread worker_;
};

// Another form of the program: showing it and hiding it again brings the
// focus back to the main window, which is an activation of it.
class OtherForm final : public ui::Form {
public:
    explicit OtherForm(HWND owner) : ui::Form("OtherForm") {
        ui::WindowClassArgs cls;
        cls.name = L"THelpTestOtherForm";
        RegisterClassOnce(cls);
        ui::WindowArgs args;
        args.caption = "Other";
        args.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
        args.x = 50;
        args.y = 50;
        args.width = 200;
        args.height = 120;
        args.parent = owner;
        CreateOf(L"THelpTestOtherForm", args);
    }
};

// The process's current folder, changed for the test's length.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~ScopedCurrentFolder() { fs::current_path(before_); }

private:
    fs::path before_;
};

bool Greyed(HMENU menu, UINT id) {
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

std::wstring FromUtf16Le(const std::string& bytes) {
    std::wstring text(bytes.size() / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return text;
}

std::string ToUtf16Le(const std::wstring& text) {
    std::string bytes;
    for (const wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

fs::path MadeFolder(const fs::path& folder) {
    fs::create_directories(folder);
    return folder;
}

class HelpFormTest : public ::testing::Test {
protected:
    // The program started with its folder in the test's own folder (or in
    // its real one); the shell and Notepad start for real unless answered.
    void StartProgram(RecordingShell::Answers answers = {}, bool real_folder = false, std::wstring data_folder = {}) {
        auto shell = std::make_unique<RecordingShell>(real_folder ? std::wstring() : folder_, answers,
                                                      std::move(data_folder));
        shell_ = shell.get();
        program_ = std::make_unique<test::ProgramWindows>(std::move(shell));
        form_ = program_->main;
    }

    void Reactivate() {
        {
            OtherForm other(form_->Handle());
            ShowWindow(other.Handle(), SW_SHOW);
            test::Activate(other.Handle());
            ShowWindow(other.Handle(), SW_HIDE);
            test::PumpUntil([&] { return GetActiveWindow() == form_->Handle(); }, 2000);
        }
        test::Activate(form_->Handle());
    }

    bool TimeSyncGreyed() const { return Greyed(form_->N1, kCmdTimeSync); }

    // The stand-in utility, built beside the tests, at the utility's place.
    void InstallUtility() const {
        fs::create_directories(utility_.parent_path());
        fs::copy_file(fs::path(platform::ProgramFolder()) / "time_sync_stub.exe", utility_,
                      fs::copy_options::overwrite_existing);
    }

    test::TempFolder temp_folder_{"orvanta-help-"};
    // With a blank in its name, as in "Program Files".
    fs::path program_folder_ = MadeFolder(temp_folder_.path() / "the program");
    std::wstring folder_ = program_folder_.wstring() + L"\\";
    fs::path history_ = program_folder_ / "history.txt";
    fs::path utility_ = program_folder_ / "Tikkron" / "Tikkron.exe";
    fs::path marker_ = program_folder_ / "Tikkron" / "started.txt";
    test::TempFolder elsewhere_{"orvanta-elsewhere-"};
    RecordingShell* shell_ = nullptr;
    std::unique_ptr<test::ProgramWindows> program_;
    TMainForm* form_ = nullptr;
};

TEST_F(HelpFormTest, F1ShowsTheAboutBoxWithItsTenLinesAnInformationIconAndOneOkButton) {
    StartProgram();
    std::vector<SeenBox> boxes;
    {
        BoxWatcher watcher;
        test::PressKey(VK_F1);
        test::PumpUntil([&] { return !watcher.Boxes().empty(); }, 5000);
        test::PumpMessages(100);
        boxes = watcher.Boxes();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "О программе...");
    // The system box breaks lines at CR LF.
    EXPECT_EQ(boxes[0].text,
              "Программа: Orvanta;\r\n"
              "Версия: 1.9;\r\n"
              "Автор: Кервальд (Dr. Kervald);\r\n"
              "\r\n"
              "Доп. информация:\r\n"
              "Это не последняя версия программы! Планируются дальнейшие улучшения...\r\n"
              "\r\n"
              "ВНИМАНИЕ!!!\r\n"
              "P.S. Ваше системное время может быть неточным!\r\n"
              "Чтобы установить в системе точное время, воспользуйтесь программой Tikkron...\r\n"
              "\r\n"
              "Папка данных:\r\n" +
                  platform::Narrow(program_folder_.wstring()));
    EXPECT_EQ(boxes[0].icon, LoadIconW(nullptr, IDI_INFORMATION));
    EXPECT_EQ(boxes[0].buttons, std::vector<int>{IDOK});
    // The program carries on where it was.
    EXPECT_TRUE(test::PumpUntil([&] { return GetActiveWindow() == form_->Handle(); }, 2000));
    EXPECT_TRUE(IsWindowEnabled(form_->Handle()));
}

// "Папка данных...": the data folder, made where it is
// missing (a profile's folder is made when first needed), handed to the
// shell; a refusal names the folder in an error box, and the program
// carries on.
TEST_F(HelpFormTest, TheDataFolderItemMakesTheFolderAndOpensItInTheShell) {
    const fs::path data = temp_folder_.path() / L"профиль" / "Orvanta";
    fs::create_directories(data.parent_path());
    const std::wstring data_folder = data.wstring() + L"\\";
    for (const std::uintptr_t answer : {std::uintptr_t{42}, std::uintptr_t{SE_ERR_ACCESSDENIED}}) {
        SCOPED_TRACE(answer);
        StartProgram({.shell = answer, .notepad = std::nullopt}, false, data_folder);
        std::vector<SeenBox> boxes;
        {
            BoxWatcher watcher;
            // (The menu's way to it is walked with the other commands.)
            SendMessageW(form_->Handle(), WM_COMMAND, kCmdDataFolder, 0);
            test::PumpUntil([&] { return !shell_->starts.empty(); }, 5000);
            test::PumpMessages(300);
            boxes = watcher.Boxes();
        }
        ASSERT_EQ(shell_->starts.size(), 1u);
        EXPECT_EQ(shell_->starts[0].path, data_folder);
        EXPECT_EQ(shell_->starts[0].show_command, SW_SHOWNORMAL);
        EXPECT_TRUE(fs::is_directory(data));
        if (answer > 32) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "ОШИБКА!");
            EXPECT_EQ(boxes[0].text, "Не удалось открыть папку данных:\r\n" + platform::Narrow(data.wstring()));
            EXPECT_EQ(boxes[0].icon, LoadIconW(nullptr, IDI_ERROR));
        }
        EXPECT_TRUE(test::PumpUntil([&] { return GetActiveWindow() == form_->Handle(); }, 2000));
        program_.reset();
        fs::remove(data);
    }
}

TEST_F(HelpFormTest, TheTimeSyncItemIsEnabledOnlyWhileAFileWasAtItsPlaceAtTheLastActivation) {
    StartProgram();
    EXPECT_TRUE(TimeSyncGreyed()) << "no utility";

    fs::create_directories(utility_);  // a folder named Tikkron.exe
    Reactivate();
    EXPECT_TRUE(TimeSyncGreyed()) << "a folder at the utility's place";

    fs::remove(utility_);
    InstallUtility();
    EXPECT_TRUE(TimeSyncGreyed()) << "no activation since the file came";
    Reactivate();
    EXPECT_FALSE(TimeSyncGreyed()) << "the utility is there";

    fs::remove(utility_);
    Reactivate();
    EXPECT_TRUE(TimeSyncGreyed()) << "the utility was removed";
}

TEST_F(HelpFormTest, CtrlNStartsNothingWhileGreyedAndStartsTheUtilityOnceEnabled) {
    StartProgram();
    InstallUtility();  // after the last activation: the item stays greyed
    ASSERT_TRUE(TimeSyncGreyed());
    const ScopedCurrentFolder current(elsewhere_.path());
    {
        BoxWatcher watcher;
        test::PressKey('N', test::kCtrl);
        test::PumpMessages(300);
        EXPECT_TRUE(watcher.Boxes().empty());
    }
    EXPECT_TRUE(shell_->starts.empty());
    EXPECT_FALSE(fs::exists(marker_));

    Reactivate();
    ASSERT_FALSE(TimeSyncGreyed());
    std::vector<SeenBox> boxes;
    {
        BoxWatcher watcher;
        test::PressKey('N', test::kCtrl);
        EXPECT_TRUE(test::PumpUntil([&] { return fs::exists(marker_); }, 15000)) << "the utility did not start";
        boxes = watcher.Boxes();
    }
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(shell_->starts.size(), 1u);
    EXPECT_EQ(shell_->starts[0].path, folder_ + L"Tikkron\\Tikkron.exe");
    EXPECT_EQ(shell_->starts[0].show_command, SW_SHOW);
    EXPECT_GT(shell_->starts[0].answer, 32u);
    // Started in the folder of the program's executable (here the tests'),
    // not in the program's current folder, asked to show itself.
    std::string program_folder = platform::Narrow(platform::ProgramFolder());
    program_folder.pop_back();  // the current folder has no trailing separator
    EXPECT_EQ(test::DiskBytes(marker_), program_folder + "\n" + std::to_string(SW_SHOW) + "\n");

    // The utility ends by itself; then its file can go.
    EXPECT_TRUE(test::PumpUntil([&] {
        std::error_code error;
        return fs::remove(utility_, error);
    }, 10000));
}

struct FailedStart {
    const char* name;
    bool remove_after_activation;  // else: an empty file, which is no program
};

class HelpFormFailedStartTest : public HelpFormTest, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(HelpFormFailedStartTest, AFailedStartShowsTheErrorBoxAndTheProgramCarriesOn) {
    StartProgram();
    if (GetParam().remove_after_activation) {
        InstallUtility();
    } else {
        fs::create_directories(utility_.parent_path());
        test::WriteDiskBytes(utility_, "");
    }
    Reactivate();
    ASSERT_FALSE(TimeSyncGreyed());
    if (GetParam().remove_after_activation) {
        fs::remove(utility_);
    }
    std::vector<SeenBox> boxes;
    {
        BoxWatcher watcher;
        test::PressKey('N', test::kCtrl);
        test::PumpUntil([&] { return !watcher.Boxes().empty(); }, 10000);
        test::PumpMessages(100);
        boxes = watcher.Boxes();
    }
    ASSERT_EQ(shell_->starts.size(), 1u);
    EXPECT_LE(shell_->starts[0].answer, 32u);
    ASSERT_EQ(boxes.size(), 1u) << "answer " << shell_->starts[0].answer;
    EXPECT_EQ(boxes[0].title, "ОШИБКА!");
    EXPECT_EQ(boxes[0].text, "Ошибка запуска программы...");
    EXPECT_EQ(boxes[0].icon, LoadIconW(nullptr, IDI_ERROR));
    EXPECT_EQ(boxes[0].buttons, std::vector<int>{IDOK});
    EXPECT_TRUE(test::PumpUntil([&] { return GetActiveWindow() == form_->Handle(); }, 2000));
    EXPECT_TRUE(IsWindowEnabled(form_->Handle()));
}

INSTANTIATE_TEST_SUITE_P(Starts, HelpFormFailedStartTest,
                         ::testing::Values(FailedStart{"FileRemovedAfterTheActivation", true},
                                           FailedStart{"EmptyFile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpFormTest, CtrlHOpensTheHistoryBesideTheProgramWhateverTheCurrentFolder) {
    StartProgram({.shell = 42, .notepad = std::nullopt}, /*real_folder=*/true);
    test::WriteDiskBytes(elsewhere_.path() / "history.txt", "another history");
    const ScopedCurrentFolder current(elsewhere_.path());
    test::PressKey('H', test::kCtrl);
    test::PumpMessages(100);
    ASSERT_EQ(shell_->starts.size(), 1u);
    // An empty folder stands for the program's own.
    EXPECT_EQ(shell_->starts[0].path, platform::ProgramFolder() + L"history.txt");
    EXPECT_EQ(shell_->starts[0].show_command, SW_SHOWNORMAL);
}

// Ctrl+H against the shell's answers and Notepad's, both given by the test
// (nothing is started): the shell's viewer when it takes the file, the
// system's Notepad when it refuses, and an error box naming the file when
// the file is missing, when the shell no longer finds it, or when Notepad
// cannot be started either.
struct HistoryOutcome {
    const char* name;
    bool file_there;
    std::uintptr_t shell_answer;
    platform::ProgramStart notepad_answer;
    std::size_t shell_starts;    // 0 or 1
    std::size_t notepad_starts;  // 0 or 1
    bool error_box;
};

void PrintTo(const HistoryOutcome& outcome, std::ostream* out) {
    *out << outcome.name;
}

class HelpFormHistoryTest : public HelpFormTest, public ::testing::WithParamInterface<HistoryOutcome> {};

TEST_P(HelpFormHistoryTest, CtrlHOpensTheHistoryOrNamesItInAnErrorBox) {
    const HistoryOutcome& c = GetParam();
    if (c.file_there) {
        test::WriteDiskBytes(history_, "\xFF\xFE" + ToUtf16Le(L"history"));
    }
    StartProgram({.shell = c.shell_answer, .notepad = c.notepad_answer});
    std::vector<SeenBox> boxes;
    {
        BoxWatcher watcher;
        test::PressKey('H', test::kCtrl);
        if (c.error_box) {
            test::PumpUntil([&] { return !watcher.Boxes().empty(); }, 10000);
        }
        test::PumpMessages(300);  // time for a box that should not come
        boxes = watcher.Boxes();
    }
    const std::wstring path = folder_ + L"history.txt";
    ASSERT_EQ(shell_->starts.size(), c.shell_starts);
    if (c.shell_starts == 1) {
        EXPECT_EQ(shell_->starts[0].path, path);
        EXPECT_EQ(shell_->starts[0].show_command, SW_SHOWNORMAL);
    }
    ASSERT_EQ(shell_->notepad_starts.size(), c.notepad_starts);
    if (c.notepad_starts == 1) {
        EXPECT_EQ(shell_->notepad_starts[0].path, path);
        EXPECT_EQ(shell_->notepad_starts[0].show_command, SW_SHOWNORMAL);
    }
    if (c.error_box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "ОШИБКА!");
        EXPECT_EQ(boxes[0].text, "Не удалось открыть историю версий:\r\n" + platform::Narrow(path));
        EXPECT_EQ(boxes[0].icon, LoadIconW(nullptr, IDI_ERROR));
        EXPECT_EQ(boxes[0].buttons, std::vector<int>{IDOK});
    } else {
        EXPECT_TRUE(boxes.empty()) << boxes[0].title << ": " << boxes[0].text;
    }
    // The program carries on where it was.
    EXPECT_TRUE(test::PumpUntil([&] { return GetActiveWindow() == form_->Handle(); }, 2000));
    EXPECT_TRUE(IsWindowEnabled(form_->Handle()));
}

constexpr platform::ProgramStart kNotepadStarted{4242, 0};
constexpr platform::ProgramStart kNotepadRefused{0, ERROR_FILE_NOT_FOUND};

INSTANTIATE_TEST_SUITE_P(
    Answers, HelpFormHistoryTest,
    ::testing::Values(
        HistoryOutcome{"TheShellOpensIt", true, 42, kNotepadStarted, 1, 0, false},
        HistoryOutcome{"NoProgramForTextFilesThenNotepad", true, SE_ERR_NOASSOC, kNotepadStarted, 1, 1, false},
        HistoryOutcome{"AccessDeniedThenNotepad", true, SE_ERR_ACCESSDENIED, kNotepadStarted, 1, 1, false},
        HistoryOutcome{"NoProgramForTextFilesAndNoNotepad", true, SE_ERR_NOASSOC, kNotepadRefused, 1, 1, true},
        HistoryOutcome{"TheShellNoLongerFindsTheFile", true, SE_ERR_FNF, kNotepadStarted, 1, 0, true},
        HistoryOutcome{"TheShellFindsNoPath", true, SE_ERR_PNF, kNotepadStarted, 1, 0, true},
        HistoryOutcome{"NoFile", false, 42, kNotepadStarted, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The shipped history: UTF-16LE with a BOM and CR LF, its newest entry the
// program's version.
TEST(HistoryFile, ShipsBesideTheProgramInUtf16WithCrLfNewestVersionFirst) {
    const std::string bytes = test::DiskBytes(fs::path(platform::ProgramFolder() + L"history.txt"));
    ASSERT_GE(bytes.size(), 4u) << bytes;
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(bytes.size() % 2, 0u);
    const std::wstring text = FromUtf16Le(bytes.substr(2));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == L'\n') << "a lone CR at " << i;
        } else if (text[i] == L'\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == L'\r') << "a lone LF at " << i;
        }
    }
    EXPECT_EQ(text.substr(text.size() - 2), L"\r\n");
    const std::size_t first_version = text.find(L"Версия ");
    ASSERT_NE(first_version, std::wstring::npos);
    EXPECT_EQ(text.substr(first_version, text.find(L"\r\n", first_version) - first_version),
              L"Версия " + platform::Widen(ORVANTA_VERSION_TEXT));
}

// What a window of another process shows: its title, the text of its Edit.
struct ViewerSearch {
    DWORD own_process;
    std::wstring wanted_text;
    HWND found = nullptr;
};

BOOL CALLBACK FindViewer(HWND hwnd, LPARAM search_ptr) {
    auto* search = reinterpret_cast<ViewerSearch*>(search_ptr);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == search->own_process || !IsWindowVisible(hwnd)) {
        return TRUE;
    }
    const HWND edit = FindWindowExW(hwnd, nullptr, L"Edit", nullptr);
    if (edit == nullptr) {
        return TRUE;
    }
    const auto length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    if (text == search->wanted_text) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Windows opens ".txt" files with its "txtfile" class; Wine 8 has the class
// but does not tie the extension to it (and reads no user classes for it).
// For the test's length the machine's classes tie it, where nothing does.
class ScopedTextFileAssociation {
public:
    ScopedTextFileAssociation() {
        if (Associated()) {
            return;
        }
        static constexpr wchar_t kClass[] = L"txtfile";
        made_ = RegSetKeyValueW(HKEY_LOCAL_MACHINE, kKey, nullptr, REG_SZ, kClass, sizeof kClass) == ERROR_SUCCESS;
    }
    ~ScopedTextFileAssociation() {
        if (made_) {
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
        }
    }
    ScopedTextFileAssociation(const ScopedTextFileAssociation&) = delete;
    ScopedTextFileAssociation& operator=(const ScopedTextFileAssociation&) = delete;

    static bool Associated() {
        wchar_t value[64] = {};
        DWORD size = sizeof value;
        return RegGetValueW(HKEY_CLASSES_ROOT, L".txt", nullptr, RRF_RT_REG_SZ, nullptr, value, &size) ==
                   ERROR_SUCCESS &&
               value[0] != L'\0';
    }

private:
    static constexpr wchar_t kKey[] = L"Software\\Classes\\.txt";
    bool made_ = false;
};

DWORD ProcessOf(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    return id;
}

// A started process, ended for sure: closed through its window, killed when
// it does not end in time (at once when it has no window to close).
class StartedViewer {
public:
    explicit StartedViewer(HWND window) : StartedViewer(ProcessOf(window), window) {}
    StartedViewer(DWORD process_id, HWND window) : window_(window) {
        process_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    }
    ~StartedViewer() {
        if (process_ == nullptr) {
            return;
        }
        if (window_ != nullptr) {
            PostMessageW(window_, WM_CLOSE, 0, 0);
        }
        if (WaitForSingleObject(process_, window_ != nullptr ? 10000 : 0) != WAIT_OBJECT_0) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
        CloseHandle(process_);
    }
    std::wstring ImagePath() const {
        wchar_t path[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        return process_ != nullptr && QueryFullProcessImageNameW(process_, 0, path, &size) ? path : L"";
    }

private:
    HWND window_;
    HANDLE process_ = nullptr;
};

// End to end: the shell's viewer for text files (Wine's Notepad) opens the
// history of the program's folder, not the one of the current folder (nor
// the one the shell finds beside the running executable for a bare name),
// and shows the shipped file's text as it is.
TEST_F(HelpFormTest, CtrlHShowsTheProgramsHistoryInTheSystemsTextViewer) {
    // The shipped history with a line of this test's own: the build's folder
    // holds the shipped one too, and must not be the one shown.
    const std::string shipped = test::DiskBytes(fs::path(platform::ProgramFolder() + L"history.txt"));
    ASSERT_EQ(shipped.substr(0, 2), "\xFF\xFE");
    const std::string history = shipped + ToUtf16Le(L"-- " + temp_folder_.path().filename().wstring() + L"\r\n");
    test::WriteDiskBytes(history_, history);
    test::WriteDiskBytes(elsewhere_.path() / "history.txt", "\xFF\xFE" "a\0n\0o\0t\0h\0e\0r\0");
    const ScopedTextFileAssociation text_files;
    ASSERT_TRUE(ScopedTextFileAssociation::Associated()) << "the system opens no .txt file, and it could not be taught";
    StartProgram();
    const ScopedCurrentFolder current(elsewhere_.path());
    test::PressKey('H', test::kCtrl);
    ASSERT_EQ(shell_->starts.size(), 1u);
    EXPECT_GT(shell_->starts[0].answer, 32u);
    EXPECT_TRUE(shell_->notepad_starts.empty()) << "the shell took the file";

    ViewerSearch search{GetCurrentProcessId(), FromUtf16Le(history.substr(2)), nullptr};
    test::PumpUntil([&] {
        EnumWindows(&FindViewer, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    }, 20000);
    ASSERT_NE(search.found, nullptr) << "no window shows the program's history";
    const StartedViewer viewer(search.found);
    EXPECT_NE(test::TextOf(search.found).find("history.txt"), std::string::npos) << test::TextOf(search.found);
    const std::wstring image = viewer.ImagePath();
    std::wstring lower = image;
    CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
    EXPECT_TRUE(lower.ends_with(L"\\notepad.exe")) << platform::Narrow(image);
}


// The machine's and the user's ".txt" tied to no class for the test's
// length (a fresh Wine prefix ties it to none already), and afterwards as
// they were.
class ScopedNoTextFileAssociation {
public:
    ScopedNoTextFileAssociation() {
        for (Saved& saved : saved_) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(saved.root, kKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
                continue;
            }
            DWORD size = 0;
            if (RegQueryValueExW(key, nullptr, nullptr, &saved.type, nullptr, &size) == ERROR_SUCCESS) {
                saved.data.resize(size);
                if (RegQueryValueExW(key, nullptr, nullptr, &saved.type, saved.data.data(), &size) == ERROR_SUCCESS &&
                    RegDeleteValueW(key, nullptr) == ERROR_SUCCESS) {
                    saved.data.resize(size);
                    saved.removed = true;
                }
            }
            RegCloseKey(key);
        }
    }
    ~ScopedNoTextFileAssociation() {
        for (const Saved& saved : saved_) {
            if (saved.removed) {
                RegSetKeyValueW(saved.root, kKey, nullptr, saved.type, saved.data.data(),
                                static_cast<DWORD>(saved.data.size()));
            }
        }
    }
    ScopedNoTextFileAssociation(const ScopedNoTextFileAssociation&) = delete;
    ScopedNoTextFileAssociation& operator=(const ScopedNoTextFileAssociation&) = delete;

private:
    static constexpr wchar_t kKey[] = L"Software\\Classes\\.txt";
    struct Saved {
        HKEY root;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        bool removed = false;
    };
    Saved saved_[2] = {{HKEY_LOCAL_MACHINE, REG_NONE, {}, false}, {HKEY_CURRENT_USER, REG_NONE, {}, false}};
};

// The window of another process that shows the text, once it comes up.
HWND WaitForViewer(const std::wstring& text) {
    ViewerSearch search{GetCurrentProcessId(), text, nullptr};
    test::PumpUntil([&] {
        EnumWindows(&FindViewer, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    }, 20000);
    return search.found;
}

bool SamePathIgnoringCase(std::wstring a, std::wstring b) {
    CharLowerBuffW(a.data(), static_cast<DWORD>(a.size()));
    CharLowerBuffW(b.data(), static_cast<DWORD>(b.size()));
    return a == b;
}

// Where the shell refuses the history, the system's Notepad shows it: once
// with the refusal given by the test, once from the real shell of a prefix
// where ".txt" is tied to no program (checked with a real start first). The
// Notepad started is the system folder's, shows the program's history (in a
// folder with a blank in its name), and is closed again by its process id.
struct NotepadFallback {
    const char* name;
    bool real_shell;
};

void PrintTo(const NotepadFallback& fallback, std::ostream* out) {
    *out << fallback.name;
}

class HelpFormNotepadTest : public HelpFormTest, public ::testing::WithParamInterface<NotepadFallback> {};

TEST_P(HelpFormNotepadTest, WhereTheShellRefusesTheSystemsNotepadShowsTheHistory) {
    const std::string shipped = test::DiskBytes(fs::path(platform::ProgramFolder() + L"history.txt"));
    ASSERT_EQ(shipped.substr(0, 2), "\xFF\xFE");
    const std::string history = shipped + ToUtf16Le(L"-- " + temp_folder_.path().filename().wstring() + L"\r\n");
    test::WriteDiskBytes(history_, history);
    const ScopedNoTextFileAssociation no_text_files;
    if (GetParam().real_shell) {
        ASSERT_FALSE(ScopedTextFileAssociation::Associated()) << "the association could not be removed";
        // The shell really refuses a text file here.
        const fs::path probe = elsewhere_.path() / "probe.txt";
        test::WriteDiskBytes(probe, "\xFF\xFE" + ToUtf16Le(L"probe"));
        const platform::ShellResult refusal = platform::ShellOpen(probe.wstring(), SW_SHOWNORMAL);
        if (refusal.Started()) {
            const HWND opened = WaitForViewer(L"probe");
            if (opened != nullptr) {
                const StartedViewer closed(opened);
            }
        }
        ASSERT_EQ(refusal.code, static_cast<std::uintptr_t>(SE_ERR_NOASSOC)) << "the shell still opens text files";
        StartProgram();
    } else {
        StartProgram({.shell = SE_ERR_NOASSOC, .notepad = std::nullopt});
    }
    const ScopedCurrentFolder current(elsewhere_.path());

    HWND viewer_window = nullptr;
    std::vector<SeenBox> boxes;
    {
        BoxWatcher watcher;
        test::PressKey('H', test::kCtrl);
        viewer_window = WaitForViewer(FromUtf16Le(history.substr(2)));
        boxes = watcher.Boxes();
    }
    ASSERT_EQ(shell_->starts.size(), 1u);
    EXPECT_EQ(shell_->starts[0].answer, static_cast<std::uintptr_t>(SE_ERR_NOASSOC));
    ASSERT_EQ(shell_->notepad_starts.size(), 1u);
    EXPECT_EQ(shell_->notepad_starts[0].path, folder_ + L"history.txt");
    EXPECT_EQ(shell_->notepad_starts[0].show_command, SW_SHOWNORMAL);
    const platform::ProgramStart notepad = shell_->notepad_starts[0].answer;
    ASSERT_TRUE(notepad.Started()) << "error " << notepad.error;
    // Ended by its process id, through the window only when it is its own.
    const bool its_window = viewer_window != nullptr && ProcessOf(viewer_window) == notepad.process_id;
    const StartedViewer viewer(notepad.process_id, its_window ? viewer_window : nullptr);
    ASSERT_NE(viewer_window, nullptr) << "no window shows the program's history";
    EXPECT_TRUE(its_window) << "the history is shown by another process than the one started";
    EXPECT_TRUE(SamePathIgnoringCase(viewer.ImagePath(), platform::SystemFolder() + L"notepad.exe"))
        << platform::Narrow(viewer.ImagePath());
    EXPECT_NE(test::TextOf(viewer_window).find("history.txt"), std::string::npos) << test::TextOf(viewer_window);
    EXPECT_TRUE(boxes.empty()) << boxes[0].title << ": " << boxes[0].text;
}

INSTANTIATE_TEST_SUITE_P(Shells, HelpFormNotepadTest,
                         ::testing::Values(NotepadFallback{"RefusalGivenByTheTest", false},
                                           NotepadFallback{"NoAssociationInThePrefix", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv
