#include "app/orvanta_app.h"

#include <cmath>

#include "app/notes_exchange.h"
#include "dateengine/clock.h"
#include "dateengine/locale_settings.h"
#include "notes/ini_file.h"
#include "notes/note_record.h"
#include "notes/reminders.h"
#include "settings/data_folder_texts.h"
#include "help/help_texts.h"
#include "platform/files.h"
#include "ui/message_box.h"
#include "platform/platform.h"

namespace orv {
namespace {

// The user's notes, in the data folder.
constexpr wchar_t kNotesFileName[] = L"main.ini";
// The settings' key of the production calendar's country: "ru", "by", "kz".
constexpr char kCountrySetting[] = "Country";

// The country the settings name; Russia where they name none or one the
// program does not know (the file is left as it is).
prodcal::Country CountryInSettings(const SettingsFile& settings) {
    const std::optional<std::string> code = settings.Get(kCountrySetting);
    const std::optional<prodcal::Country> country = code ? prodcal::CountryFromCode(*code) : std::nullopt;
    return country.value_or(prodcal::Country::kRussia);
}

prodcal::CalendarLoad LoadCalendar(prodcal::Country country, const HelpShell& help) {
    return prodcal::LoadProductionCalendar(country, ProductionCalendarPath(help, country));
}

// The tray tooltip's room in UTF-16 units, without its terminating NUL.
constexpr std::size_t kTrayTipUnits = 127;

// Once per process: the clock and locale sources, the handler of exceptions
// that end an event handler. The common controls are loaded on first use
// (ui::LoadCommonControls): the first window has none of them.
void PreparePlatform() {
    static const bool ready = [] {
        platform::InstallPlatformSources();
        ui::Window::SetExceptionHandler(&ui::ShowException);
        return true;
    }();
    (void)ready;
}

}  // namespace

OrvantaApp::OrvantaApp(std::optional<platform::DataFolder> data, std::unique_ptr<HelpShell> help)
    : data_(data ? std::move(*data) : platform::ChooseDataFolder()),
      files_(data_.folder),
      notes_path_(data_.File(kNotesFileName)),
      move_in_(platform::MoveFileIn(data_, kNotesFileName, files_)),
      settings_(data_.File(PathFromUtf8(kSettingsFileName)), files_),
      help_(help ? std::move(help) : std::make_unique<HelpShell>(data_.program_folder, data_.folder)),
      calendar_(LoadCalendar(CountryInSettings(settings_), *help_)),
      add_subtract_([this] { return std::make_unique<TPrOt>(main_->Handle(), *main_, calendar_.calendar); }),
      notes_([this] {
          auto form = std::make_unique<TPrazDay>(main_->Handle(), *main_, notes_path_, files_);
          form->OnNotesChanged = [this] { CheckReminders(); };
          return form;
      }),
      reminders_([this] {
          auto form = std::make_unique<TReminderForm>();
          form->OnOpen = [this](int line) {
              if (line >= 0 && static_cast<std::size_t>(line) < reminder_sections_.size()) {
                  OpenNote(reminder_sections_[static_cast<std::size_t>(line)]);
              }
          };
          form->OnAcknowledge = [this] { AcknowledgeReminders(); };
          return form;
      }) {
    PreparePlatform();
    platform::RereadLocaleDateSettings();
    application_ = std::make_unique<TApplication>();
    ui::SetApplicationWindow(application_->Handle());
    application_->OnSettingsChange = [this] { SettingsChanged(); };
    MainFormWindows& windows = *this;
    main_ = std::make_unique<TMainForm>(*application_, windows);
    application_->SetMainWindow(main_->Handle());
    application_->SetTitle(kApplicationTitle);
    application_->OnClockChange = [this] { CheckReminders(); };
    application_->OnDayTimer = [this] { CheckReminders(); };
    // The first check once the main window is up: a timer's message comes
    // after the first paint, so the notes file is not read on the way to
    // the first window.
    application_->SetDayTimer(0);
}

OrvantaApp::~OrvantaApp() {
    if (application_) {
        application_->KillDayTimer();
    }
    reminders_.Destroy();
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
    if (move_in_ != platform::MoveIn::kNothing) {
        const FilePath from = data_.ProgramFile(kNotesFileName);
        const bool copied = move_in_ == platform::MoveIn::kCopied;
        move_in_ = platform::MoveIn::kNothing;  // said once
        ui::ShowMessageBox(kApplicationTitle,
                           copied ? MovedInText(from, notes_path_, kMovedNotes)
                                  : MoveInFailedText(from, notes_path_, kMovedNotes),
                           copied ? ui::MessageKind::Information : ui::MessageKind::Error);
    }
    if (!settings_problem_said_ && !settings_.ProblemMessage().empty()) {
        settings_problem_said_ = true;
        ui::ShowMessageBox(kApplicationTitle, settings_.ProblemMessage(), ui::MessageKind::Error);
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
    if (importing_) {
        // The import's thread writes dates in the present pattern: the
        // settings are read again once it is done.
        settings_changed_ = true;
        return;
    }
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

void OrvantaApp::ChooseCountry(prodcal::Country country) {
    if (country == calendar_.calendar.GetCountry()) {
        return;
    }
    // In place: the windows hold the calendar by reference.
    calendar_ = LoadCalendar(country, *help_);
    main_->ProductionCalendarChanged();
    if (calendar_.error) {
        const std::string text = calendar_.error->Text();
        calendar_.error.reset();
        ui::ShowMessageBox(kProductionCalendarLoadTitle, text, ui::MessageKind::Error);
    }
    const SettingsFile::State state = settings_.GetState();
    const bool may_write = state == SettingsFile::State::kRead || state == SettingsFile::State::kMissing;
    // A file that could not be taken was named at start and is left alone:
    // the choice then holds until the program ends.
    if (may_write && !settings_.Set(kCountrySetting, std::string(prodcal::CountryCode(country)))) {
        ui::ShowException(EIniFileException("Unable to write to " + DisplayPath(settings_.Path())));
    }
}

ui::Form& OrvantaApp::AddSubtractWindow() {
    return add_subtract_.Get();
}

ui::Form& OrvantaApp::NotesWindow() {
    return notes_.Get();
}

void OrvantaApp::AddNoteForDate(TDateTime date) {
    orv::AddNoteForDate(date, notes_path_, files_);
    CheckReminders();
}

void OrvantaApp::ExportNotes() {
    ExportNotesToIcal(main_->Handle(), notes_path_, files_);
}

void OrvantaApp::ImportNotes() {
    importing_ = true;
    const bool added = ImportNotesFromIcal(main_->Handle(), notes_path_, files_);
    importing_ = false;
    if (settings_changed_) {
        settings_changed_ = false;
        SettingsChanged();
    }
    if (added) {
        CheckReminders();
    }
}

void OrvantaApp::CheckReminders() {
    TDateTime now = 0;
    try {
        now = ClockDateTime();
    } catch (const std::exception&) {
        application_->SetDayTimer(60 * 1000);  // a clock that reads no date: try again later
        return;
    }
    const TDateTime today = std::floor(now);  // the same reading's day
    std::vector<Note> notes;
    try {
        notes = ReadNotes(TIniFile(notes_path_, files_));
    } catch (const std::exception&) {
        // A notes file that cannot be read (too large, held by another
        // program) reminds of nothing; the Notes window says why.
    }
    main_->TrayIcon1->SetHint(TrayTooltip(notes, today, kTrayTipUnits));

    const std::vector<DueReminder> due = DueReminders(notes, today);
    std::vector<std::string> lines;
    reminder_sections_.clear();
    for (const DueReminder& reminder : due) {
        lines.push_back(reminder.line);
        reminder_sections_.push_back(SectionOf(notes[reminder.note]));
    }
    if (!lines.empty()) {
        reminders_.Get().ShowReminders(lines, main_->Handle());
    } else if (TReminderForm* form = reminders_.Find()) {
        form->ShowReminders({});
    }
    application_->SetDayTimer(static_cast<std::uint32_t>(MillisecondsToNextLocalMidnight(now)));
}

void OrvantaApp::AcknowledgeReminders() {
    try {
        TIniFile store(notes_path_, files_);
        AcknowledgeNotes(store, reminder_sections_, ClockDate());
    } catch (const std::exception& e) {
        ui::ShowException(e);
    }
    CheckReminders();
}

void OrvantaApp::OpenNote(const std::string& section) {
    SendMessageW(main_->Handle(), ShowInstanceMessage(), 0, 0);  // out of the tray, into view
    TPrazDay* notes = notes_.Find();
    if (notes == nullptr || !IsWindowVisible(notes->Handle())) {
        main_->N7Click();
        notes = notes_.Find();
    } else {
        SetForegroundWindow(notes->Handle());
    }
    if (notes == nullptr) {
        return;
    }
    for (int i = 0; i < notes->sListBox1->Count(); ++i) {
        if (notes->sListBox1->Item(i) == section) {
            notes->sListBox1->SetItemIndex(i);
            notes->sListBox1Click();
            return;
        }
    }
}

}  // namespace orv
