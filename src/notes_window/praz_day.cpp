#include "notes_window/praz_day.h"

#include <algorithm>
#include <stdexcept>

#include "dateengine/clock.h"
#include "dateengine/date_text.h"
#include "dateengine/datetime.h"
#include "notes/countdown.h"
#include "notes_window/praz_day_texts.h"
#include "ui/palette.h"
#include "ui/prompt_text.h"

namespace orv {

namespace texts = praz_day_texts;

namespace {

constexpr int kClientWidth = 273;
constexpr int kClientHeight = 243;
// The memo shows a scroll bar from this many lines on.
constexpr std::size_t kScrollBarLines = 16;

enum PrazDayControl : UINT {
    kListId = 301,
    kGroupId,
    kDateLabelId,
    kDateId,
    kDescriptionLabelId,
    kDescriptionId,
    kAddId,
    kMemoId,
};

}  // namespace

TPrazDay::TPrazDay(HWND owner, ui::MainCalendars& main, FilePath notes_path)
    : ui::Form("PrazDay"), owner_(owner), main_(main), notes_path_(std::move(notes_path)) {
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
    group.width = 273;
    group.height = 97;
    group.caption = texts::kNewNote;
    sGroupBox1 = std::make_unique<ui::TsGroupBox>(group);

    ui::TsLabel::Args label;
    label.parent = sGroupBox1->Handle();
    label.id = kDateLabelId;
    label.x = 140;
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
    date.x = 176;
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
    edit.width = 134;
    edit.height = 21;
    sEdit1 = std::make_unique<ui::TsEdit>(edit);

    ui::TsButton::Args button;
    button.parent = sGroupBox1->Handle();
    button.id = kAddId;
    button.x = 187;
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
    memo.width = 197;
    memo.height = 141;
    memo.font_height = 11;
    sMemo1 = std::make_unique<ui::TsMemo>(memo);
    sMemo1->ClearLines();

    sEdit1->OnChange = [this] { sEdit1Change(); };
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
        notes_ini_ = std::make_unique<TIniFile>(notes_path_);
    }
    return *notes_ini_;
}

void TPrazDay::FillList() {
    std::vector<std::string> names;
    Store().GetSectionNames(names);
    sListBox1->SetItems(names);
}

void TPrazDay::FormActivate() {
    notes_ini_ = std::make_unique<TIniFile>(notes_path_);
    FillList();
    sDateEdit1->SetText("");
    sMemo1->ClearLines();
    sEdit1->SetText("");  // disables "Добавить..." through sEdit1Change
}

void TPrazDay::FormClose() {
    notes_ini_.reset();
    StopTimers();
    EnableWindow(owner_, TRUE);
    ShowWindow(Handle(), SW_HIDE);
}

void TPrazDay::sEdit1Change() {
    sButton1->SetEnabled(!sEdit1->Text().empty());
}

void TPrazDay::sButton1Click() {
    const std::string date_text = FormatDateText(sDateEdit1->Date());
    // The list shows the date once the note is in the file, and once only.
    Store().SetValue(date_text, texts::kTextKey, sEdit1->Text());
    bool listed = false;
    for (int i = 0; i < sListBox1->Count() && !listed; ++i) {
        listed = sListBox1->Item(i) == date_text;
    }
    if (!listed) {
        sListBox1->AddItem(date_text);
    }
    sEdit1->SetText("");
}

void TPrazDay::sListBox1Click() {
    for (int i = 0; i < sListBox1->Count(); ++i) {
        if (!sListBox1->Selected(i)) {
            continue;
        }
        const std::string item = sListBox1->Item(i);
        sDateEdit1->SetDate(ParseDateText(item));
        sMemo1->ClearLines();
        NoteText = Store().GetValue(item, texts::kTextKey, texts::kNoDescription);
        sMemo1->AppendLine(texts::kDescriptionLine + NoteText);
        NoteDays = CountWholeDays(ClockDate(), ParseDateText(item));
        switch (CompareDays(sDateEdit1->Date(), ClockDateTime())) {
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
        sEdit1->SetText(NoteText);
    }
    StartTimers();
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
    Store().RemoveSection(FormatDateText(sDateEdit1->Date()));
    sEdit1->SetText("");
    sMemo1->ClearLines();
    FillList();
    StopTimers();
    sDateEdit1->SetText("");
}

void TPrazDay::Timer1Timer() {
    const TDateTime now = ClockDateTime();
    const TDateTime day = sDateEdit1->Date();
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
    sMemo1->DeleteLine(2);
}

void TPrazDay::sMemo1Change() {
    sMemo1->SetVerticalScrollBar(sMemo1->Lines().size() >= kScrollBarLines);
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

void AddNoteForDate(TDateTime date, const FilePath& notes_path) {
    const ui::PromptResult answer = ui::PromptText(texts::kPromptCaption, texts::kPromptText, FormatDateText(date));
    if (!answer.accepted) {
        return;  // cancelled or closed: nothing is stored
    }
    TIniFile store(notes_path);
    store.SetValue(FormatDateText(date), texts::kTextKey, answer.text);
}

}  // namespace orv
