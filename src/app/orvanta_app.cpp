#include "app/orvanta_app.h"

#include <commctrl.h>

#include "dateengine/locale_settings.h"
#include "help/help_texts.h"
#include "platform/files.h"
#include "ui/message_box.h"
#include "platform/platform.h"

namespace orv {
namespace {

// Once per process: the common controls, the clock and locale sources, the
// handler of exceptions that end an event handler.
void PreparePlatform() {
    static const bool ready = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        platform::InstallPlatformSources();
        ui::Window::SetExceptionHandler(&ui::ShowException);
        return true;
    }();
    (void)ready;
}

}  // namespace

OrvantaApp::OrvantaApp(FilePath notes_path, std::unique_ptr<HelpShell> help)
    : notes_path_(notes_path.empty() ? platform::ProgramFolder() + L"main.ini" : std::move(notes_path)),
      help_(help ? std::move(help) : std::make_unique<HelpShell>()),
      calendar_(prodcal::LoadProductionCalendar(ProductionCalendarPath(*help_))),
      add_subtract_([this] { return std::make_unique<TPrOt>(main_->Handle(), *main_, calendar_.calendar); }),
      notes_([this] { return std::make_unique<TPrazDay>(main_->Handle(), *main_, notes_path_); }) {
    PreparePlatform();
    platform::RereadLocaleDateSettings();
    application_ = std::make_unique<TApplication>();
    ui::SetApplicationWindow(application_->Handle());
    application_->OnSettingsChange = [this] { SettingsChanged(); };
    MainFormWindows& windows = *this;
    main_ = std::make_unique<TMainForm>(*application_, windows);
    application_->SetMainWindow(main_->Handle());
    application_->SetTitle(kApplicationTitle);
}

OrvantaApp::~OrvantaApp() {
    notes_.Destroy();
    add_subtract_.Destroy();
    main_.reset();
    if (application_ && ui::ApplicationWindow() == application_->Handle()) {
        ui::SetApplicationWindow(nullptr);
    }
    application_.reset();
}

void OrvantaApp::Show(int show_command) {
    if (show_command == SW_SHOWMINNOACTIVE) {
        // On the taskbar first: the tray icon that minimising shows takes
        // the button away again.
        application_->ShowTaskbarButton();
        application_->Minimize();
    } else {
        ShowWindow(main_->Handle(), show_command == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        UpdateWindow(main_->Handle());
        application_->ShowTaskbarButton();
    }
    if (calendar_.error) {
        const std::string text = calendar_.error->Text();
        calendar_.error.reset();  // said once
        ui::ShowMessageBox(kProductionCalendarLoadTitle, text, ui::MessageKind::Error);
    }
}

int OrvantaApp::Run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (ui::Window::PreTranslateMessage(msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

void OrvantaApp::SettingsChanged() {
    const LocaleDateSettingsRecord before = LocaleDateSettings;
    platform::RereadLocaleDateSettings();
    if (LocaleDateSettings == before) {
        return;  // some other setting: nothing typed is touched
    }
    main_->LocaleChanged();
    if (TPrOt* window = add_subtract_.Find()) {
        window->LocaleChanged();
    }
    if (TPrazDay* window = notes_.Find()) {
        window->LocaleChanged();
    }
}

ui::Form& OrvantaApp::AddSubtractWindow() {
    return add_subtract_.Get();
}

ui::Form& OrvantaApp::NotesWindow() {
    return notes_.Get();
}

void OrvantaApp::AddNoteForDate(TDateTime date) {
    orv::AddNoteForDate(date, notes_path_);
}

}  // namespace orv
