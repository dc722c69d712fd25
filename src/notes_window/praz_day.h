// The Notes window: the dates that carry a note, a new note for a date, the
// selected note with the days left or gone and a clock that counts the time
// to or since the start of its day every second.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "notes/ini_file.h"
#include "notes/note_record.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/date_edit.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/group_box.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/main_calendars.h"
#include "ui/memo.h"

namespace orv {

inline constexpr wchar_t kPrazDayClass[] = L"TPrazDay";

class TPrazDay final : public ui::Form {
public:
    // Built owned by the main window, whose left calendar a double click
    // sets, for the notes file at notes_path; shown at the end of
    // construction.
    TPrazDay(HWND owner, ui::MainCalendars& main, FilePath notes_path, NotesFiles& files = SystemNotesFiles());
    ~TPrazDay() override;

    // Fields, as the layout builds them.
    std::unique_ptr<ui::TsListBox> sListBox1;
    std::unique_ptr<ui::TsGroupBox> sGroupBox1;
    std::unique_ptr<ui::TsLabel> sLabel1;
    std::unique_ptr<ui::TsDateEdit> sDateEdit1;
    std::unique_ptr<ui::TsLabel> sLabel2;
    std::unique_ptr<ui::TsEdit> sEdit1;
    std::unique_ptr<ui::TsButton> sButton1;
    // The note's options: "Напомнить за" [days] "дн." (empty: no reminder)
    // and "Ежегодно"; "Добавить..." stores them with the description.
    std::unique_ptr<ui::TsLabel> sLabel3;
    std::unique_ptr<ui::TsEdit> sEdit2;
    std::unique_ptr<ui::TsLabel> sLabel4;
    std::unique_ptr<ui::TsCheckBox> sCheckBox1;
    std::unique_ptr<ui::TsMemo> sMemo1;
    HMENU PopupMenu1 = nullptr;
    // "Удалить..."; not 1 (IDOK), which Enter sends to the window.
    static constexpr UINT N1 = 101;
    static constexpr UINT_PTR Timer1 = 1;  // 999 ms: a clock line
    static constexpr UINT_PTR Timer2 = 2;  // 1000 ms: the oldest clock line goes

    // A note was stored or erased: the program looks at its reminders anew.
    std::function<void()> OnNotesChanged;

    // Event handlers.
    void FormActivate();
    void FormClose();
    void sEdit1Change();
    void sEdit2Change();
    void sButton1Click();
    void sListBox1Click();
    void sListBox1DblClick();
    void sListBox1ContextPopup(POINT mouse, bool& handled);
    void N1Click();
    void Timer1Timer();
    void Timer2Timer();
    void sMemo1Change();

    // The store of the current activation; null while the window is closed.
    const TIniFile* NotesIni() const { return notes_ini_.get(); }
    bool TimersRunning() const { return timers_running_; }

    void LocaleChanged() override;

protected:
    LRESULT FormMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void FormActivated() override { FormActivate(); }

private:
    void BuildControls();
    TIniFile& Store();
    void FillList();
    void StartTimers();
    void StopTimers();
    // The memo's description, day and anniversary lines for the note of the
    // date; a yearly note counts down to its next anniversary.
    void ShowInMemo(TDateTime date, bool yearly);
    // The options of a new note: reminded on its day, one day only.
    void ResetOptions();
    // The countdown's day: the date field's, or for a yearly note shown the
    // next anniversary of it.
    TDateTime CountdownDay() const;

    HWND owner_;
    ui::MainCalendars& main_;
    FilePath notes_path_;
    NotesFiles& files_;
    std::unique_ptr<TIniFile> notes_ini_;
    bool timers_running_ = false;
    std::string NoteText;   // the description of the note last selected
    std::int32_t NoteDays = 0;  // its day count
    bool shown_yearly_ = false;         // the note in the memo comes back every year
    std::string shown_section_;         // its section; empty while none is shown
    std::string shown_text_;            // its text as the file held it when shown
    // Shown anew since last closed: the next activation readies the window
    // for a new note; any later one (back from another window of the
    // program) leaves it as the user left it.
    bool opening_ = true;
    std::size_t first_clock_line_ = 2;  // the memo's lines before the clock lines
};

// What the days field takes: its digits, at most kMostRemindDays; "" stays
// "" (no reminder).
std::string RemindDaysText(const std::string& typed);

// Whether a note may be stored for the date over what the file holds:
// false, with a box that says why, for a date the date pattern cannot tell
// from another; for a date whose note has another text, the user's answer
// to a question that quotes it. stored is that note, if any.
bool MayStoreNote(TDateTime date, const std::optional<Note>& stored, const std::string& text);

// The quick note: asks for a description of the date, preset with its date
// text, and stores it in the notes file, keeping the options of a note the
// date has. A date the pattern cannot tell from another is refused before
// the prompt; a cancelled or closed prompt, or "No" to replacing another
// text, stores nothing.
void AddNoteForDate(TDateTime date, const FilePath& notes_path, NotesFiles& files = SystemNotesFiles());

}  // namespace orv
