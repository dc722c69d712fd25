// The application object: owns the application window, the main window and
// the windows the main window opens, and gives each window what it needs
// through narrow interfaces. main() and the tests start the program through
// it alike.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addsub/pr_ot.h"
#include "app/application.h"
#include "app/main_form.h"
#include "notes_window/praz_day.h"
#include "platform/data_folder.h"
#include "reminder_window/reminder_form.h"
#include "prodcal/production_calendar.h"
#include "settings/settings_file.h"
#include "ui/form.h"

namespace orv {

class OrvantaApp final : private MainFormWindows {
public:
    // Reads the locale settings and the settings file and builds the
    // application window and the main window (not shown yet). The user's
    // files (the notes "main.ini", the settings "Orvanta.ini", the user's
    // production calendar) live in data's folder; none: the folder decided
    // now (platform::ChooseDataFolder), and where that is the profile's, the
    // program folder's notes are moved in. The version history and the
    // time-sync utility are where help says; null: in data's program folder.
    explicit OrvantaApp(std::optional<platform::DataFolder> data = std::nullopt,
                        std::unique_ptr<HelpShell> help = nullptr);
    ~OrvantaApp() override;
    OrvantaApp(const OrvantaApp&) = delete;
    OrvantaApp& operator=(const OrvantaApp&) = delete;

    // Shows the main window as the show command asks: SW_SHOWMINNOACTIVE
    // minimises the application instead, SW_SHOWMAXIMIZED maximises. The
    // first time, boxes say what start found: notes moved into the data
    // folder (or that they could not be), a settings file that could not be
    // taken (the defaults are in use), a user's production calendar that
    // could not be taken (the built-in one is in use).
    void Show(int show_command);
    // The message loop, until the program is told to end; the exit code.
    int Run();

    TApplication& Application() { return *application_; }
    TMainForm& Main() { return *main_; }
    // The Add/Subtract window; null before its first use.
    TPrOt* AddSubtract() const { return add_subtract_.Find(); }
    // The Notes window; null before its first use.
    TPrazDay* Notes() const { return notes_.Find(); }
    // The reminder window; null before the first reminder.
    TReminderForm* Reminders() const { return reminders_.Find(); }
    const FilePath& NotesPath() const { return notes_path_; }
    const platform::DataFolder& Data() const { return data_; }
    const SettingsFile& Settings() const { return settings_; }
    // The production calendar of the country the settings name (Russia by
    // default): the built-in table with the user's file for that country
    // (in the data folder or beside the program, where help says) over it.
    const prodcal::ProductionCalendar& WorkingDays() const override { return calendar_.calendar; }
    // Another country: its calendar read (a user's file it cannot take is
    // named in an error box), the choice kept in the settings file, and the
    // main window counted and drawn anew; the Add/Subtract window counts by
    // it from its next count on.
    void ChooseCountry(prodcal::Country country) override;

    // The system announced changed settings or a new taskbar: the locale
    // settings are read again, and the windows renew their date patterns
    // when the date settings really changed.
    void SettingsChanged();

    // Reads the notes: the reminders due today into the reminder window
    // (hidden when none is due), the nearest coming note into the tray
    // icon's tooltip, and the day timer set to the next local midnight.
    // Runs soon after start, at each midnight, after the clock, the zone or
    // the notes changed and after the computer woke.
    void CheckReminders();
    // Opens the Notes window showing the note of this section.
    void OpenNote(const std::string& section);

private:
    ui::Form& AddSubtractWindow() override;
    ui::Form& NotesWindow() override;
    void AddNoteForDate(TDateTime date) override;
    HelpShell& Help() override { return *help_; }
    void ExportNotes() override;
    void ImportNotes() override;
    // The user closed the reminder window: the notes shown were seen today.
    void AcknowledgeReminders();

    platform::DataFolder data_;
    platform::DataFolderFiles files_;  // the notes and the settings go through these
    FilePath notes_path_;
    // The program folder's notes moved in at start; said once, by Show.
    platform::MoveIn move_in_;
    SettingsFile settings_;
    bool settings_problem_said_ = false;
    std::unique_ptr<HelpShell> help_;
    prodcal::CalendarLoad calendar_;

    std::unique_ptr<TApplication> application_;
    std::unique_ptr<TMainForm> main_;
    // Owned windows go before their owner: declared after it.
    ui::ChildForm<TPrOt> add_subtract_;
    ui::ChildForm<TPrazDay> notes_;
    ui::ChildForm<TReminderForm> reminders_;
    // The sections of the notes the reminder window shows, line by line.
    std::vector<std::string> reminder_sections_;
    // An import under way (its thread writes dates in the present pattern),
    // and a change of the regional settings that came meanwhile.
    bool importing_ = false;
    bool settings_changed_ = false;
};

}  // namespace orv
