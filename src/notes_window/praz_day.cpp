#include "notes_window/praz_day.h"

#include <algorithm>
#include <stdexcept>

#include "dateengine/clock.h"
#include "dateengine/date_text.h"
#include "dateengine/datetime.h"
#include "notes/countdown.h"
#include "notes/note_record.h"
#include "notes/reminders.h"
#include "notes_window/praz_day_texts.h"
#include "ui/message_box.h"
#include "ui/palette.h"
#include "ui/prompt_text.h"

namespace orv {

namespace texts = praz_day_texts;

namespace {

// Room for the options' row beside the button.
constexpr int kClientWidth = 317;
constexpr int kClientHeight = 243;
// The memo's description and day line; the clock lines follow them.
constexpr std::size_t kLinesBeforeClock = 2;

enum PrazDayControl : UINT {
    kListId = 301,
    kGroupId,
    kDateLabelId,
    kDateId,
    kDescriptionLabelId,
    kDescriptionId,
    kAddId,
    kMemoId,
    kRemindLabelId,
    kRemindDaysId,
    kDaysLabelId,
    kYearlyId,
};

}  // namespace

TPrazDay::TPrazDay(HWND owner, ui::MainCalendars& main, FilePath notes_path, NotesFiles& files)
    : ui::Form("PrazDay"), owner_(owner), main_(main), notes_path_(std::move(notes_path)), files_(files) {
    Commands.Add({N1, texts::kErase, {}, [this] { N1Click(); }});
    PopupMenu1 = Commands.MakePopup({N1});

    CreateForm(ui::ToolWindowArgs(kPrazDayClass, texts::kCaption, kClientWidth, kClientHeight, owner));
    BuildControls();
    ShowWindow(Handle(), SW_SHOW);
}

TPrazDay::~TPrazDay() {
    StopTimers();
}

void TPrazDay::BuildControls() {
    // Created in the tab order: the list, the group with its controls, the memo.
    ui::TsListBox::Args list;
    list.parent = Handle();
    list.id = kListId;
    list.x = 2;
    list.y = 100;
    list.width = 71;
    list.height = 143;
    list.item_height = 14;
    list.sorted = true;
    list.popup_menu = PopupMenu1;
    list.popup_owner = Handle();
    sListBox1 = std::make_unique<ui::TsListBox>(list);

    ui::TsGroupBox::Args group;
    group.parent = Handle();
    group.id = kGroupId;
    group.width = kClientWidth;
    group.height = 97;
    group.caption = texts::kNewNote;
    sGroupBox1 = std::make_unique<ui::TsGroupBox>(group);

    ui::TsLabel::Args label;
    label.parent = sGroupBox1->Handle();
    label.id = kDateLabelId;
    label.x = 184;
    label.y = 19;
    label.width = 29;
    label.height = 13;
    label.caption = texts::kDate;
    label.alignment = ui::TsLabel::Alignment::kRight;
    // The controls' outline font: the form's bitmap face comes in a few
    // sizes only and does not follow the DPI.
    label.fit_text = true;
    sLabel1 = std::make_unique<ui::TsLabel>(label);

    ui::TsDateEdit::Args date;
    date.parent = sGroupBox1->Handle();
    date.id = kDateId;
    date.x = 220;
    date.y = 16;
    date.width = 86;
    date.height = 21;
    sDateEdit1 = std::make_unique<ui::TsDateEdit>(date);

    // Room for "Краткое описание:" in the controls' font; the field after it.
    label.id = kDescriptionLabelId;
    label.x = 6;
    label.y = 43;
    label.width = 118;
    label.caption = texts::kDescription;
    sLabel2 = std::make_unique<ui::TsLabel>(label);

    ui::TsEdit::Args edit;
    edit.parent = sGroupBox1->Handle();
    edit.id = kDescriptionId;
    edit.x = 128;
    edit.y = 40;
    edit.width = 178;
    edit.height = 21;
    sEdit1 = std::make_unique<ui::TsEdit>(edit);

    // The options' row: "Напомнить за" [days] "дн.", "Ежегодно", then the button.
    label.id = kRemindLabelId;
    label.x = 6;
    label.y = 68;
    label.width = 80;
    label.caption = texts::kRemindBefore;
    label.alignment = ui::TsLabel::Alignment::kLeft;
    sLabel3 = std::make_unique<ui::TsLabel>(label);

    edit.id = kRemindDaysId;
    edit.x = 92;
    edit.y = 65;
    edit.width = 28;
    edit.max_length = 3;
    edit.digits_only = true;
    edit.caption = "0";
    sEdit2 = std::make_unique<ui::TsEdit>(edit);

    label.id = kDaysLabelId;
    label.x = 123;
    label.width = 18;
    label.caption = texts::kDaysShort;
    sLabel4 = std::make_unique<ui::TsLabel>(label);

    ui::TsCheckBox::Args check;
    check.parent = sGroupBox1->Handle();
    check.id = kYearlyId;
    check.x = 145;
    check.y = 65;
    check.width = 80;
    check.height = 20;
    check.caption = texts::kYearly;
    sCheckBox1 = std::make_unique<ui::TsCheckBox>(check);

    ui::TsButton::Args button;
    button.parent = sGroupBox1->Handle();
    button.id = kAddId;
    button.x = 231;
    button.y = 63;
    button.width = 75;
    button.height = 25;
    button.caption = texts::kAdd;
    button.enabled = false;
    sButton1 = std::make_unique<ui::TsButton>(button);

    ui::TsMemo::Args memo;
    memo.parent = Handle();
    memo.id = kMemoId;
    memo.x = 76;
    memo.y = 100;
    memo.width = 241;
    memo.height = 141;
    memo.font_height = 11;
    sMemo1 = std::make_unique<ui::TsMemo>(memo);
    sMemo1->ClearLines();

    sEdit1->OnChange = [this] { sEdit1Change(); };
    sEdit2->OnChange = [this] { sEdit2Change(); };
    sButton1->OnClick = [this] { sButton1Click(); };
    sListBox1->OnClick = [this] { sListBox1Click(); };
    sListBox1->OnDblClick = [this] { sListBox1DblClick(); };
    sListBox1->OnContextPopup = [this](POINT p, bool& handled) { sListBox1ContextPopup(p, handled); };
    sMemo1->OnChange = [this] { sMemo1Change(); };
}

TIniFile& TPrazDay::Store() {
    // Made at every activation; a handler that runs outside one (a script
    // sending the menu command to the hidden window) gets one too.
    if (!notes_ini_) {
        notes_ini_ = std::make_unique<TIniFile>(notes_path_, files_);
    }
    return *notes_ini_;
}

void TPrazDay::FillList() {
    SectionNames names;
    Store().GetSectionNames(names);
    sListBox1->SetItems(names.ToVector());
}

void TPrazDay::FormActivate() {
    if (!opening_) {
        return;  // back from another window of the program: as the user left it
    }
    opening_ = false;
    notes_ini_ = std::make_unique<TIniFile>(notes_path_, files_);
    FillList();
    sDateEdit1->SetText("");
    sMemo1->ClearLines();
    shown_section_.clear();
    shown_text_.clear();
    shown_yearly_ = false;
    first_clock_line_ = kLinesBeforeClock;
    sEdit1->SetText("");  // disables "Добавить..." through sEdit1Change
    ResetOptions();
}

void TPrazDay::FormClose() {
    opening_ = true;
    notes_ini_.reset();
    StopTimers();
    EnableWindow(owner_, TRUE);
    ShowWindow(Handle(), SW_HIDE);
}

void TPrazDay::sEdit1Change() {
    sButton1->SetEnabled(!sEdit1->Text().empty());
}

void TPrazDay::sEdit2Change() {
    const std::string typed = sEdit2->Text();
    const std::string taken = RemindDaysText(typed);
    if (taken != typed) {
        sEdit2->SetText(taken);  // runs this again, with nothing left to change
        SendMessageW(sEdit2->EditHandle(), EM_SETSEL, taken.size(), taken.size());
    }
}

void TPrazDay::ResetOptions() {
    sEdit2->SetText("0");
    sCheckBox1->SetChecked(false);
}

void TPrazDay::sButton1Click() {
    Note note;
    note.date = sDateEdit1->Date();
    note.text = sEdit1->Text();
    note.remind_days = ReadRemindValue(RemindDaysText(sEdit2->Text()));
    note.yearly = sCheckBox1->Checked();
    const std::optional<Note> stored = StoredNoteAt(Store(), note.date);
    // The note shown, its text edited: what the user sees is what goes.
    const bool editing_shown = stored && !shown_section_.empty() &&
                               IniNameKey(stored->section) == IniNameKey(shown_section_) &&
                               stored->text == shown_text_;
    if (!MayStoreNote(note.date, editing_shown ? std::nullopt : stored, note.text)) {
        SetFocus(sEdit1->EditHandle());
        return;
    }
    if (stored) {
        note.section = stored->section;  // the file's spelling of the name
    }
    const std::string date_text = SectionOf(note);
    // Description and options with one replacement of the file; the list
    // shows the date once the note is in the file, and once only.
    WriteNotes(Store(), {note});
    bool listed = false;
    for (int i = 0; i < sListBox1->Count() && !listed; ++i) {
        listed = IniNameKey(sListBox1->Item(i)) == IniNameKey(date_text);
    }
    if (!listed) {
        sListBox1->AddItem(date_text);
    }
    sEdit1->SetText("");
    ResetOptions();
    // The button just greyed out with the focus on it: the keyboard goes
    // on in the description, ready for the next note.
    SetFocus(sEdit1->EditHandle());
    // The note in the memo, stored anew, is shown as it now is.
    if (!shown_section_.empty() && IniNameKey(date_text) == IniNameKey(shown_section_)) {
        NoteText = note.text;
        shown_text_ = note.text;
        ShowInMemo(note.date, note.yearly);
    }
    if (OnNotesChanged) {
        OnNotesChanged();
    }
}

void TPrazDay::sListBox1Click() {
    for (int i = 0; i < sListBox1->Count(); ++i) {
        if (!sListBox1->Selected(i)) {
            continue;
        }
        const std::string item = sListBox1->Item(i);
        const TDateTime date = ParseDateText(item);
        sDateEdit1->SetDate(date);
        // The note's keys from one reading of the file.
        std::vector<IniSection> sections;
        Store().GetSections(sections);
        const auto section = std::find_if(sections.begin(), sections.end(),
                                          [&](const IniSection& s) { return s.name == item; });
        const IniEntry* remind = nullptr;
        bool yearly = false;
        NoteText = texts::kNoDescription;
        shown_text_.clear();
        if (section != sections.end()) {
            NoteText = section->Value(texts::kTextKey, texts::kNoDescription);
            shown_text_ = section->Value(texts::kTextKey, "");
            remind = section->Find(kNoteRemindKey);
            yearly = ReadYearlyValue(section->Value(kNoteYearlyKey, ""));
        }
        shown_section_ = item;
        ShowInMemo(date, yearly);
        sEdit1->SetText(NoteText);
        sEdit2->SetText(RemindValue(
            ReadRemindValue(remind != nullptr ? std::optional<std::string>(remind->value) : std::nullopt)));
        sCheckBox1->SetChecked(yearly);
    }
    StartTimers();
}

void TPrazDay::ShowInMemo(TDateTime date, bool yearly) {
    sMemo1->ClearLines();
    sMemo1->AppendLine(texts::kDescriptionLine + NoteText);
    const TDateTime today = ClockDate();
    TDateTime day = date;
    int anniversary = 0;
    if (yearly) {
        if (const std::optional<TDateTime> next = NextOccurrence(date, true, today)) {
            day = *next;
            anniversary = AnniversaryOf(date, day);
        }
    }
    NoteDays = CountWholeDays(today, day);
    switch (CompareDays(day, ClockDateTime())) {
    case -1:
        sMemo1->AppendLine(PassedWord(NoteDays) + FormatWholeNumber(NoteDays) + DayWord(NoteDays));
        break;
    case 1:
        sMemo1->AppendLine(RemainWord(NoteDays) + FormatWholeNumber(NoteDays) + DayWord(NoteDays));
        break;
    default:
        sMemo1->AppendLine(texts::kTheDayHasCome);
        break;
    }
    if (anniversary > 0) {
        sMemo1->AppendLine(AnniversaryLine(anniversary));
    }
    shown_yearly_ = yearly;
    first_clock_line_ = sMemo1->Lines().size();
}

TDateTime TPrazDay::CountdownDay() const {
    const TDateTime day = sDateEdit1->Date();
    if (!shown_yearly_) {
        return day;
    }
    return NextOccurrence(day, true, ClockDate()).value_or(day);
}

void TPrazDay::sListBox1DblClick() {
    const TDateTime date = sDateEdit1->Date();
    main_.ShowOnLeft(date);
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TPrazDay::sListBox1ContextPopup(POINT, bool&) {
    Commands.SetEnabled(N1, !sMemo1->Lines().empty());
}

void TPrazDay::N1Click() {
    // A refusal raises here, before anything of the window changes.
    Store().RemoveSection(FormatDateText(sDateEdit1->Date()));
    sEdit1->SetText("");
    sMemo1->ClearLines();
    shown_section_.clear();
    shown_text_.clear();
    shown_yearly_ = false;
    first_clock_line_ = kLinesBeforeClock;
    ResetOptions();
    FillList();
    StopTimers();
    sDateEdit1->SetText("");
    if (OnNotesChanged) {
        OnNotesChanged();
    }
}

void TPrazDay::Timer1Timer() {
    const TDateTime now = ClockDateTime();
    const TDateTime day = CountdownDay();
    // The whole count, however long (the hours run on past 32 bits), of the
    // clock's whole milliseconds.
    const std::int64_t seconds = ClockSpanSeconds(now, day);
    switch (CompareDays(day, now)) {
    case -1:
        sMemo1->AppendLine(texts::kTimePassed + ClockText(seconds) + texts::kClockEnd);
        break;
    case 1:
        sMemo1->AppendLine(texts::kTimeLeft + ClockText(seconds) + texts::kClockEnd);
        break;
    default:
        sMemo1->AppendLine(texts::kSinceStartOfDay + FormatTimeText(ClockTimeOfDay()) + texts::kClockEnd);
        break;
    }
}

void TPrazDay::Timer2Timer() {
    sMemo1->DeleteLine(first_clock_line_);  // the oldest clock line
}

void TPrazDay::sMemo1Change() {
    // Whenever the lines are taller than the memo: a long description
    // leaves the day line and the clock below, within reach.
    sMemo1->SetVerticalScrollBar(sMemo1->TextTallerThanView());
}

void TPrazDay::StartTimers() {
    if (timers_running_) {
        return;  // running already: they keep their rhythm
    }
    if (SetTimer(Handle(), Timer1, 999, nullptr) == 0 || SetTimer(Handle(), Timer2, 1000, nullptr) == 0) {
        KillTimer(Handle(), Timer1);
        throw std::runtime_error(texts::kNoTimers);
    }
    timers_running_ = true;
}

void TPrazDay::StopTimers() {
    if (Handle() != nullptr) {
        KillTimer(Handle(), Timer1);
        KillTimer(Handle(), Timer2);
    }
    timers_running_ = false;
}

void TPrazDay::LocaleChanged() {
    sDateEdit1->RenewPattern();
}

LRESULT TPrazDay::FormMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) {
            break;
        }
        if (const HWND focus = GetFocus(); focus == nullptr || !IsChild(Handle(), focus)) {
            SetFocus(sListBox1->Handle());
        }
        return 0;
    case WM_TIMER:
        if (wparam == Timer1) {
            Timer1Timer();
            return 0;
        }
        if (wparam == Timer2) {
            Timer2Timer();
            return 0;
        }
        break;
    case WM_COMMAND:
        // Enter and Esc from the dialog keys: Enter in the list hands its
        // date over as a double click does, elsewhere it adds the note.
        if (LOWORD(wparam) == IDOK && lparam == 0) {
            if (GetFocus() == sListBox1->Handle()) {
                if (sListBox1->ItemIndex() >= 0) {
                    sListBox1DblClick();
                }
            } else if (IsWindowEnabled(sButton1->Handle())) {
                SendMessageW(sButton1->Handle(), BM_CLICK, 0, 0);
            }
            return 0;
        }
        if (LOWORD(wparam) == IDCANCEL && lparam == 0) {
            SendMessageW(Handle(), WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        FormClose();
        return 0;
    default:
        break;
    }
    return DefaultHandling(message, wparam, lparam);
}

std::string RemindDaysText(const std::string& typed) {
    std::string digits;
    int days = 0;  // held just past the most, however many digits
    for (const char c : typed) {
        if (c >= '0' && c <= '9') {
            digits += c;
            days = std::min(days * 10 + (c - '0'), kMostRemindDays + 1);
        }
    }
    return days > kMostRemindDays ? RemindValue(kMostRemindDays) : digits;
}

bool MayStoreNote(TDateTime date, const std::optional<Note>& stored, const std::string& text) {
    if (!DateTextReadsBack(date)) {
        ui::ShowMessageBox(texts::kBoxTitle, UnstorableDateText(date), ui::MessageKind::Error);
        return false;
    }
    if (!stored || stored->text == text) {
        return true;
    }
    return ui::AskYesNo(texts::kBoxTitle, texts::kReplaceAt + FormatDateText(date) + texts::kReplaceHas + "\n«" +
                                              stored->text + "»\n\n" + texts::kReplaceQuestion);
}

void AddNoteForDate(TDateTime date, const FilePath& notes_path, NotesFiles& files) {
    if (!DateTextReadsBack(date)) {
        MayStoreNote(date, std::nullopt, {});  // says why
        return;
    }
    const ui::PromptResult answer = ui::PromptText(texts::kPromptCaption, texts::kPromptText, FormatDateText(date));
    if (!answer.accepted) {
        return;  // cancelled or closed: nothing is stored
    }
    TIniFile store(notes_path, files);
    const std::optional<Note> stored = StoredNoteAt(store, date);
    if (!MayStoreNote(date, stored, answer.text)) {
        return;
    }
    // The text is the quick note's; the options stay as the note had them.
    Note note = stored.value_or(Note{});
    note.date = date;
    note.text = answer.text;
    WriteNotes(store, {note});
}

}  // namespace orv
