/*
 * Builds the Tikkron window and runs one SNTP query at a time on a worker thread, then shows what
 * the thread reports. StartQuery creates a Job. Its thread calls client_.Query, stores the
 * progress and the result under the Job's mutex, and posts kProgressMessage or kDoneMessage.
 * FormMessage hands those messages to QueryProgressed and QueryDone on the window's thread. A
 * query started to set the clock then goes through SetClock: a trust check, the user's
 * confirmation, and the setter, or OfferRights when the rights are missing. In the /settime step
 * the constructor posts kStartSetTimeMessage so the query runs once, and FinishSetTimeStep records
 * the exit code and closes the window.
 */
#include "tikkron/tikkron_form.h"

#include <algorithm>
#include <exception>

#include "dateengine/date_text.h"
#include "notes/ini_file.h"
#include "platform/text.h"
#include "sntp/answer_trust.h"
#include "sntp/sntp_texts.h"
#include "tikkron/tikkron_texts.h"
#include "ui/message_box.h"
#include "ui/palette.h"
#include "ui/program_modal.h"

namespace orv::tikkron {

namespace texts = tikkron_texts;

namespace {

// Client area in pixels; the status label, the lowest control, ends at 298 + 50 = 348, inside the
// 352 height.
constexpr int kClientWidth = 420;
constexpr int kClientHeight = 352;

// Private messages above WM_APP: the query thread posts the first two, and the constructor posts
// the third only in the /settime step.
constexpr UINT kProgressMessage = WM_APP + 1;
constexpr UINT kDoneMessage = WM_APP + 2;
constexpr UINT kStartSetTimeMessage = WM_APP + 3;
// Timer ids, told apart by WM_TIMER's wparam: the shown clock is redrawn every 250 ms and the
// elevated process is polled every 500 ms.
constexpr UINT_PTR kClockTimer = 1;
constexpr UINT_PTR kElevatedTimer = 2;
constexpr UINT kClockTimerMs = 250;
constexpr UINT kElevatedTimerMs = 500;

// Section and key in the settings file that hold the server asked last.
constexpr char kIniSection[] = "Tikkron";
constexpr char kIniServer[] = "Server";

// Status colours for kGood and kError, and the colour of the large exact-time value.
constexpr COLORREF kGoodColor = RGB(126, 214, 146);
constexpr COLORREF kErrorColor = RGB(255, 128, 112);
constexpr COLORREF kExactColor = RGB(250, 250, 250);


// Yes/No box; each '\r' in the text becomes "\r\n", so callers join lines with a bare '\r'. It
// returns true only for IDYES, and the ProgramModalScope is held while the box is open.
bool YesNo(HWND owner, const std::string& title, const std::string& text, UINT kind = MB_ICONQUESTION) {
    std::string lines;
    for (char c : text) {
        lines += c == '\r' ? std::string("\r\n") : std::string(1, c);
    }
    const ui::ProgramModalScope modal;
    return MessageBoxW(owner, platform::Widen(lines).c_str(), platform::Widen(title).c_str(),
                       MB_YESNO | kind | MB_APPLMODAL) == IDYES;
}

}  // namespace

// One query in its thread. The thread writes progress and result under the
// mutex and posts a message; the window reads them on its thread.
struct TTikkronForm::Job {
    // Read by QueryDone once the job is gone, to decide whether the answer goes on to SetClock.
    bool set_time = false;
    // Set by CancelButtonClick or StopJob and passed to client_.Query.
    std::atomic<bool> cancel{false};
    // Guards progress and result, which the worker writes and the window thread copies out.
    std::mutex mutex;
    sntp::QueryProgress progress;
    sntp::QueryResult result;
    // Joined by QueryDone or StopJob before the Job is destroyed, so the raw Job pointer in the
    // thread stays valid.
    std::thread thread;
};

// kisses_ is declared before client_, so it already exists when client_ receives a reference to
// it. The step server is kept only for the /settime instance.
TTikkronForm::TTikkronForm(const Services& services, const StartArgs& start)
    : ui::Form("Tikkron"),
      services_(services),
      client_(*services.network, *services.clock, *services.random, kisses_),
      set_time_step_(start.set_time),
      step_server_(start.set_time ? start.server : std::string()) {
    // A function-local static, so the brush is created on the first construction and shared by
    // every later form.
    static const HBRUSH background = CreateSolidBrush(ui::palette::kWindow);
    ui::FormArgs args;
    args.class_name = kTikkronClass;
    args.caption = texts::kCaption;
    args.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    args.ex_style = WS_EX_CONTROLPARENT;
    args.client_width = kClientWidth;
    args.client_height = kClientHeight;
    args.background = background;
    args.dialog_keys = true;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Icon resource 1, loaded once at the default size and once at the system small-icon size.
    args.icon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    args.small_icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    // The window must exist before BuildControls, which parents every control to Handle().
    CreateForm(args);
    BuildControls();

    std::string server = start.server;
    // The settings file is consulted only when no /server was given, outside the /settime step,
    // and when UsesSettingsFile allows it. A file that is too large is reported in a box; any
    // other error falls back to the default server without a message.
    if (server.empty() && !set_time_step_ && UsesSettingsFile()) {
        try {
            server = TIniFile(services_.ini_path, SettingsFiles()).GetValue(kIniSection, kIniServer, texts::kDefaultServer);
        } catch (const EIniFileTooLarge& e) {
            // Not read, and left as it is; the default server serves.
            ui::ShowMessageBox(texts::kCaption, e.what(), ui::MessageKind::Error);
            server = texts::kDefaultServer;
        } catch (const std::exception&) {
            server = texts::kDefaultServer;
        }
    }
    // An empty server becomes the default only in a normal instance; in the /settime step the
    // field shows exactly what the command line gave, even if that is empty.
    ServerEdit->SetText(server.empty() && !set_time_step_ ? std::string(texts::kDefaultServer) : server);
    if (set_time_step_) {
        // The elevated step asks the server it was started with, whatever
        // is typed or sent into the field.
        SendMessageW(ServerEdit->Handle(), EM_SETREADONLY, TRUE, 0);
    }
    // Puts every value line at kNoValue and stops the clock timer, so the window starts with no
    // answer shown.
    ClearResult();
    SetStatus(texts::kIdle, StatusKind::kInfo);
    SetBusy(false);
    ShowWindow(Handle(), SW_SHOW);
    if (set_time_step_) {
        // Posted rather than called, so the query starts from the message loop after construction
        // has finished and the window is visible.
        PostMessageW(Handle(), kStartSetTimeMessage, 0, 0);
    } else {
        ServerEdit->SetFocus();
        ServerEdit->SelectAll();
    }
}

TTikkronForm::~TTikkronForm() {
    StopJob();
    if (elevated_ != nullptr) {
        CloseHandle(elevated_);
    }
}

// Lays out every control at fixed pixel positions. The label and button Args structs are reused,
// so later controls inherit any field that is not reset.
void TTikkronForm::BuildControls() {
    const HWND form = Handle();
    ui::TsLabel::Args label;
    label.parent = form;
    label.id = kServerLabelId;
    label.x = 12;
    label.y = 16;
    label.width = 120;
    label.height = 16;
    label.caption = texts::kServerLabel;
    label.font_height = 13;
    ServerLabel = std::make_unique<ui::TsLabel>(label);

    ui::TsEdit::Args edit;
    edit.parent = form;
    edit.id = kServerEditId;
    edit.x = 134;
    edit.y = 12;
    edit.width = 274;
    edit.height = 22;
    edit.max_length = 255;
    ServerEdit = std::make_unique<ui::TsEdit>(edit);

    ui::TsButton::Args button;
    button.parent = form;
    button.id = kCheckButtonId;
    button.x = 134;
    button.y = 44;
    button.width = 132;
    button.height = 25;
    button.caption = texts::kCheck;
    button.default_button = true;
    CheckButton = std::make_unique<ui::TsButton>(button);
    // The Set button copies the Check button's y, size and parent, moves right, and is not the
    // default button.
    button.id = kSetButtonId;
    button.x = 276;
    button.caption = texts::kSetTime;
    button.default_button = false;
    SetButton = std::make_unique<ui::TsButton>(button);

    ui::TsProgressBar::Args progress;
    progress.parent = form;
    progress.id = kProgressId;
    progress.x = 12;
    progress.y = 86;
    progress.width = 304;
    progress.height = 14;
    // Placeholder maximum; StartQuery and QueryProgressed replace it with the request count.
    progress.maximum = 4;
    Progress = std::make_unique<ui::TsProgressBar>(progress);

    // Cancel keeps the 25-pixel height and the non-default flag from the Set button's args, and
    // starts disabled until SetBusy(true).
    button.id = kCancelButtonId;
    button.x = 328;
    button.y = 80;
    button.width = 80;
    button.caption = texts::kCancel;
    button.enabled = false;
    CancelButton = std::make_unique<ui::TsButton>(button);

    // Reuses the server label's args: height 16, parent form, with a smaller dimmed font and no
    // caption.
    label.id = kProgressTextId;
    label.x = 12;
    label.y = 106;
    label.width = 396;
    label.caption.clear();
    label.font_height = 12;
    label.text_color = ui::palette::kTextDim;
    ProgressText = std::make_unique<ui::TsLabel>(label);

    ui::TsGroupBox::Args group;
    group.parent = form;
    group.id = kResultGroupId;
    group.x = 12;
    group.y = 128;
    group.width = 396;
    group.height = 164;
    group.caption = texts::kResultGroup;
    ResultGroup = std::make_unique<ui::TsGroupBox>(group);

    // The lines of the answer: a name at the left, its value beside it.
    const HWND box = ResultGroup->Handle();
    // Running top of the next answer line inside the group box; each normal line adds 18 and the
    // big line adds 26. Traced: address 22, stratum 40, offset 58, words 76, round trip 94, plus 4
    // gives exact time at 116 (its name at 119), local time 142, ending at 160 within the 164
    // height.
    int y = 22;
    auto line = [&](const char* name, UINT value_id, std::unique_ptr<ui::TsLabel>& name_label,
                    std::unique_ptr<ui::TsLabel>& value_label, bool big) {
        ui::TsLabel::Args n;
        n.parent = box;
        n.id = kNameLabelId;
        n.x = 10;
        n.y = big ? y + 3 : y;
        n.width = 110;
        n.height = 16;
        n.caption = name;
        n.font_height = 13;
        n.text_color = ui::palette::kTextDim;
        // A name label is made only for a non-empty name that has none yet; the offset-in-words
        // line passes "" and a throwaway no_name, so it has a value label only.
        if (name_label == nullptr && name[0] != '\0') {
            name_label = std::make_unique<ui::TsLabel>(n);
        }
        // The value label starts as a copy of the name label's args, keeping its parent. All name
        // labels share kNameLabelId; only the value labels have ids of their own.
        ui::TsLabel::Args v = n;
        v.id = value_id;
        v.x = 124;
        v.y = y;
        v.width = 264;
        v.height = big ? 22 : 16;
        v.caption = texts::kNoValue;
        v.font_height = big ? 18 : 13;
        v.bold = big;
        v.text_color = big ? kExactColor : ui::palette::kText;
        value_label = std::make_unique<ui::TsLabel>(v);
        y += big ? 26 : 18;
    };
    std::unique_ptr<ui::TsLabel> no_name;
    line(texts::kAddressName, kAddressTextId, AddressName, AddressText, false);
    line(texts::kStratumName, kStratumTextId, StratumName, StratumText, false);
    line(texts::kOffsetName, kOffsetTextId, OffsetName, OffsetText, false);
    line("", kOffsetWordsId, no_name, OffsetWords, false);
    line(texts::kRoundTripName, kRoundTripTextId, RoundTripName, RoundTripText, false);
    y += 4;
    line(texts::kExactTimeName, kExactTimeTextId, ExactTimeName, ExactTimeText, true);
    line(texts::kLocalTimeName, kLocalTimeTextId, LocalTimeName, LocalTimeText, false);

    label.parent = form;
    label.id = kStatusTextId;
    label.x = 12;
    label.y = 298;
    label.width = 396;
    label.height = 50;
    label.font_height = 13;
    // Word wrap over a 50-pixel height lets long failure and trust messages run to several lines.
    label.word_wrap = true;
    label.text_color = ui::palette::kText;
    StatusText = std::make_unique<ui::TsLabel>(label);

    // Handlers capture this; the buttons are members of the form and are destroyed with it.
    CheckButton->OnClick = [this] { CheckButtonClick(); };
    SetButton->OnClick = [this] { SetButtonClick(); };
    CancelButton->OnClick = [this] { CancelButtonClick(); };
}

void TTikkronForm::SetStatus(const std::string& text, StatusKind kind) {
    // kInfo and any other kind use the normal text colour.
    StatusText->SetTextColor(kind == StatusKind::kGood    ? kGoodColor
                             : kind == StatusKind::kError ? kErrorColor
                                                          : ui::palette::kText);
    StatusText->SetText(text);
}

void TTikkronForm::SetBusy(bool busy) {
    // Focus is read before any control is disabled, so focus left on Cancel, which is about to be
    // disabled, can be moved to Check.
    const HWND focus = GetFocus();
    // The elevated step takes no further orders: its buttons stay off.
    const bool usable = !busy && !set_time_step_;
    EnableWindow(ServerEdit->Handle(), usable ? TRUE : FALSE);
    CheckButton->SetEnabled(usable);
    SetButton->SetEnabled(usable);
    CancelButton->SetEnabled(busy);
    if (busy) {
        SetFocus(CancelButton->Handle());
    } else if (usable && (focus == nullptr || focus == CancelButton->Handle())) {
        SetFocus(CheckButton->Handle());
    }
}

bool TTikkronForm::UsesSettingsFile() const {
    // All three must hold: a normal instance, no clock privilege, and a known ini path (empty when
    // there is no data folder).
    return !set_time_step_ && !services_.setter->HoldsPrivilege() && !services_.ini_path.empty();
}

NotesFiles& TTikkronForm::SettingsFiles() const {
    // The services' file access when one is given, otherwise the system's own.
    return services_.files != nullptr ? *services_.files : SystemNotesFiles();
}

void TTikkronForm::RememberServer(const std::string& server) {
    // The last server asked, for the next start; a folder that takes no file
    // (a protected program folder) only costs the remembering.
    if (!UsesSettingsFile()) {
        return;
    }
    try {
        TIniFile ini(services_.ini_path, SettingsFiles());
        // Writes only when the stored value differs, so asking the same server again leaves the
        // file untouched; any error is swallowed.
        if (ini.GetValue(kIniSection, kIniServer, "") != server) {
            ini.SetValue(kIniSection, kIniServer, server);
        }
    } catch (const std::exception&) {
    }
}

bool TTikkronForm::StartQuery(bool set_time) {
    // Only one query at a time; the caller receives false and nothing changes.
    if (job_ != nullptr) {
        return false;
    }
    const std::string server = set_time_step_ ? step_server_ : ServerEdit->Text();
    // Only names that parse are remembered. Text that does not parse is still passed to the query.
    if (sntp::ParseServerName(server)) {
        RememberServer(server);
    }
    ClearResult();
    // std::max keeps the bar's maximum at least 1 when samples is zero or negative.
    Progress->SetMaximum(std::max(1, services_.options.samples));
    Progress->SetPosition(0);
    ProgressText->SetText(texts::kResolving);
    SetStatus("", StatusKind::kInfo);

    job_ = std::make_unique<Job>();
    job_->set_time = set_time;
    // The thread gets a raw pointer; job_ keeps ownership, and the join in QueryDone or StopJob
    // comes before every reset.
    Job* job = job_.get();
    const HWND hwnd = Handle();
    // The options are copied by value into the lambda, so the thread never reads services_.
    const sntp::QueryOptions options = services_.options;
    job->thread = std::thread([this, job, hwnd, server, options] {
        // The progress callback runs on the worker thread, so it only stores the progress under
        // the lock and posts; every control is updated on the window's thread.
        sntp::QueryResult result = client_.Query(server, options, job->cancel, [job, hwnd](const sntp::QueryProgress& p) {
            {
                std::lock_guard<std::mutex> lock(job->mutex);
                job->progress = p;
            }
            PostMessageW(hwnd, kProgressMessage, 0, 0);
        });
        {
            std::lock_guard<std::mutex> lock(job->mutex);
            job->result = std::move(result);
        }
        // Posted only after the result is stored, so QueryDone always finds it.
        PostMessageW(hwnd, kDoneMessage, 0, 0);
    });
    SetBusy(true);
    return true;
}

void TTikkronForm::QueryProgressed() {
    // Progress after a cancel request is ignored, so the cancelling text set by CancelButtonClick
    // stays on screen.
    if (job_ == nullptr || job_->cancel.load()) {
        return;
    }
    sntp::QueryProgress p;
    {
        std::lock_guard<std::mutex> lock(job_->mutex);
        p = job_->progress;
    }
    // Request 0 means the address is still being resolved. Otherwise the bar shows finished
    // requests: request 3 of 5 sets position 2 and the text names 3, 5 and the address asked.
    if (p.request == 0) {
        ProgressText->SetText(texts::kResolving);
        return;
    }
    Progress->SetMaximum(p.requests);
    Progress->SetPosition(p.request - 1);
    ProgressText->SetText(texts::kAsking + std::to_string(p.request) + texts::kOf + std::to_string(p.requests) +
                          " (" + p.address.Text() + texts::kAskingEnd);
}

void TTikkronForm::StopJob() {
    if (job_ == nullptr) {
        return;
    }
    // Cancel first so the join waits only as long as client_.Query takes to notice the cancel
    // flag; the window thread blocks until then.
    job_->cancel = true;
    if (job_->thread.joinable()) {
        job_->thread.join();
    }
    job_.reset();
    // Its messages may still be queued; without a job they do nothing.
}

void TTikkronForm::QueryDone() {
    if (job_ == nullptr) {
        return;
    }
    // kDoneMessage is the thread's last act, so this join returns almost at once.
    job_->thread.join();
    const bool set_time = job_->set_time;
    sntp::QueryResult result;
    {
        std::lock_guard<std::mutex> lock(job_->mutex);
        result = job_->result;
    }
    // job_ is reset before SetBusy and ShowResult: ClockTimerTick draws nothing while a job
    // exists, and Busy() must read false.
    job_.reset();
    SetBusy(false);
    // A full bar on success and an empty bar on failure.
    Progress->SetPosition(result.Ok() ? Progress->Maximum() : 0);
    ProgressText->SetText("");
    if (!result.Ok()) {
        const bool cancelled = result.failure == sntp::QueryFailure::kCancelled;
        std::string text = sntp::FailureText(result);
        if (set_time) {
            text += std::string(" ") + texts::kNotChanged;
        }
        // A cancelled query is reported in the plain colour, not as an error. A failure in the
        // /settime step ends that step.
        SetStatus(text, cancelled ? StatusKind::kInfo : StatusKind::kError);
        if (set_time_step_) {
            FinishSetTimeStep(false);
        }
        return;
    }
    ShowResult(result);
    if (set_time) {
        SetClock(result);
    }
}

void TTikkronForm::ShowResult(const sntp::QueryResult& result) {
    const std::string address = result.address.Text();
    const std::string host = result.server.host;
    AddressText->SetText(ServerShown(result));
    StratumText->SetText(std::to_string(result.best.stratum));
    OffsetText->SetText(sntp::SignedMillisecondsText(result.best.offset));
    OffsetWords->SetText(sntp::OffsetInWords(result.best.offset));
    RoundTripText->SetText(sntp::MillisecondsText(result.best.round_trip) + texts::kRoundTripSuffix);
    // The offset is kept in nanoseconds for the timer. The first tick draws at once, then the
    // timer repeats every 250 ms until ClearResult or FormClose stops it.
    offset_nanos_ = sntp::DurationToNanos(result.best.offset);
    have_offset_ = true;
    ClockTimerTick();
    SetTimer(Handle(), kClockTimer, kClockTimerMs, nullptr);
    const int usable = result.usable;
    const std::string received = texts::kReceived + std::to_string(usable) + " " +
                                 sntp::PluralOf(usable, "ответа", "ответов", "ответов") + texts::kReceivedEnd;
    // An answer that fails the trust check is still displayed, but the status turns red and says
    // it will not be used to set the clock.
    const sntp::TrustCheck trust = sntp::CheckTrust(result.exchanges);
    if (trust.Ok()) {
        SetStatus(received, StatusKind::kGood);
    } else {
        SetStatus(received + " " + sntp::TrustFailureText(result, trust) + texts::kUntrustedForSetting,
                  StatusKind::kError);
    }
}

std::string TTikkronForm::ServerShown(const sntp::QueryResult& result) const {
    const std::string address = result.address.Text();
    const std::string host = result.server.host;
    // When the typed host text equals the address's own text, the address is shown once; otherwise
    // it is "host (address)".
    return host == result.address.HostText() ? address : host + " (" + address + ")";
}

bool TTikkronForm::ConfirmChange(const sntp::QueryResult& result) {
    const sntp::NtpDuration offset = result.best.offset;
    const std::string server = ServerShown(result);
    // The first box always appears and names the server and the signed offset. A No ends the
    // change here.
    if (!YesNo(Handle(), texts::kBoxTitle,
               texts::kConfirmServer + server + "\r" + texts::kConfirmOffset + sntp::SignedMillisecondsText(offset) +
                   " — " + sntp::OffsetInWords(offset) + texts::kConfirmQuestion)) {
        return false;
    }
    const sntp::ChangeSize size = sntp::ClassifyChange(offset);
    // A small change needs only the first agreement.
    if (size == sntp::ChangeSize::kSmall) {
        return true;
    }
    // The time the clock would show now: it moves on while the box is
    // open, and is set by the offset, not to this figure.
    const std::string new_time = TimeText(services_.clock->NowUnixNanos() + sntp::DurationToNanos(offset));
    // A larger change asks a second time with No as the default button (MB_DEFBUTTON2); the
    // kUnusual size puts an extra warning at the front.
    std::string text = size == sntp::ChangeSize::kUnusual ? texts::kUnusualChange : "";
    text += texts::kLargeChange + sntp::OffsetInWords(offset) + texts::kLargeNewTime + new_time + texts::kLargeServer +
            server + texts::kLargeQuestion;
    return YesNo(Handle(), texts::kBoxTitle, text, MB_ICONWARNING | MB_DEFBUTTON2);
}

void TTikkronForm::ClearResult() {
    // Stops the clock timer and drops the offset, so no tick can redraw an old answer.
    KillTimer(Handle(), kClockTimer);
    have_offset_ = false;
    offset_nanos_ = 0;
    for (ui::TsLabel* value : {AddressText.get(), StratumText.get(), OffsetText.get(), RoundTripText.get(),
                               ExactTimeText.get(), LocalTimeText.get()}) {
        value->SetText(texts::kNoValue);
    }
    OffsetWords->SetText("");
}

std::string TTikkronForm::TimeText(std::int64_t unix_nanos) const {
    const TDateTime local = platform::LocalDateTimeOfUnixNanos(unix_nanos);
    // Local date and local time separated by two spaces.
    return FormatDateText(local) + "  " + FormatTimeText(local);
}

void TTikkronForm::ClockTimerTick() {
    // Skipped while a query runs, so the old times stay frozen until the new answer arrives.
    if (!have_offset_ || job_ != nullptr) {
        return;
    }
    const std::int64_t now = services_.clock->NowUnixNanos();
    ExactTimeText->SetText(TimeText(now + offset_nanos_));
    LocalTimeText->SetText(TimeText(now));
}

void TTikkronForm::SetClock(const sntp::QueryResult& result) {
    // Trust is checked here again, so this path never sets the clock from an untrusted answer.
    const sntp::TrustCheck trust = sntp::CheckTrust(result.exchanges);
    if (!trust.Ok()) {
        SetStatus(sntp::TrustFailureText(result, trust) + " " + texts::kNotChanged, StatusKind::kError);
        if (set_time_step_) {
            FinishSetTimeStep(false);
        }
        return;
    }
    if (!ConfirmChange(result)) {
        SetStatus(texts::kDeclined, StatusKind::kInfo);
        if (set_time_step_) {
            FinishSetTimeStep(false);
        }
        return;
    }
    // Agreed: the clock is read once, now, and the system is given that
    // reading corrected by the offset, so the time spent on the questions
    // does not count.
    const std::int64_t offset = sntp::DurationToNanos(result.best.offset);
    // Read after the dialogs close: with an offset of +1.5 s and ten seconds spent answering, the
    // target is the clock's current reading plus 1.5 s.
    const std::int64_t target = services_.clock->NowUnixNanos() + offset;
    const platform::SetClockOutcome outcome = services_.setter->Set(target);
    switch (outcome.status) {
    case platform::SetClockStatus::kSet:
        // From now on the system clock is the server's.
        offset_nanos_ = 0;
        OffsetWords->SetText(texts::kClockSetWords);
        ClockTimerTick();
        SetStatus(texts::kClockSet + sntp::SignedMillisecondsText(result.best.offset) + texts::kClockSetEnd,
                  StatusKind::kGood);
        if (set_time_step_) {
            FinishSetTimeStep(true);
        }
        return;
    case platform::SetClockStatus::kNoRights:
        // The elevated step cannot ask for rights again; it reports the failure and ends. A normal
        // instance goes on to OfferRights.
        if (set_time_step_) {
            SetStatus(texts::kNoRightsElevated, StatusKind::kError);
            FinishSetTimeStep(false);
            return;
        }
        OfferRights();
        return;
    case platform::SetClockStatus::kFailed:
        // Reports the platform's error number in the refusal text.
        SetStatus(texts::kSetRefused + std::to_string(outcome.error) + texts::kSetRefusedEnd, StatusKind::kError);
        if (set_time_step_) {
            FinishSetTimeStep(false);
        }
        return;
    }
}

void TTikkronForm::OfferRights() {
    SetStatus(texts::kNoRights, StatusKind::kError);
    // Elevation is offered only when the launcher finds the program in a protected folder;
    // anywhere else the system's time settings are offered.
    if (services_.launcher->InProtectedFolder()) {
        OfferElevation();
    } else {
        OfferSystemSettings();
    }
}

void TTikkronForm::OfferSystemSettings() {
    if (!YesNo(Handle(), texts::kBoxTitle, texts::kAskSystemSettings)) {
        SetStatus(std::string(texts::kNoRights) + " " + texts::kNotChanged, StatusKind::kError);
        return;
    }
    if (services_.launcher->OpenTimeSettings()) {
        SetStatus(texts::kSystemSettingsOpened, StatusKind::kInfo);
    } else {
        SetStatus(texts::kSystemSettingsFailed, StatusKind::kError);
    }
}

void TTikkronForm::OfferElevation() {
    if (!YesNo(Handle(), texts::kBoxTitle, texts::kAskElevation)) {
        SetStatus(std::string(texts::kNoRights) + " " + texts::kNotChanged, StatusKind::kError);
        return;
    }
    // The elevated instance is given the field's text, quoted by SetTimeArguments, and runs its
    // own fresh query with it.
    const platform::ElevatedStart start =
        services_.launcher->Start(Handle(), SetTimeArguments(ServerEdit->Text()));
    switch (start.status) {
    case platform::ElevatedStartStatus::kStarted:
        SetStatus(texts::kElevatedStarted, StatusKind::kInfo);
        // When a process handle is returned, any older handle is closed first, the new one
        // replaces it, and it is polled; without a handle nothing is watched.
        if (start.process != nullptr) {
            if (elevated_ != nullptr) {
                CloseHandle(elevated_);
            }
            elevated_ = start.process;
            SetTimer(Handle(), kElevatedTimer, kElevatedTimerMs, nullptr);
        }
        return;
    case platform::ElevatedStartStatus::kCancelled:
        SetStatus(texts::kElevationCancelled, StatusKind::kError);
        return;
    case platform::ElevatedStartStatus::kRefused:
        SetStatus(texts::kElevationRefused, StatusKind::kError);
        return;
    case platform::ElevatedStartStatus::kFailed:
        SetStatus(texts::kElevationFailed + std::to_string(start.error) + texts::kElevationFailedEnd,
                  StatusKind::kError);
        return;
    }
}

void TTikkronForm::WatchElevatedProcess() {
    // A zero timeout makes this a poll; a process still running returns at once.
    if (elevated_ == nullptr || WaitForSingleObject(elevated_, 0) != WAIT_OBJECT_0) {
        return;
    }
    KillTimer(Handle(), kElevatedTimer);
    // Preset to 1, so a failed GetExitCodeProcess counts as not done. 0 matches the exit code
    // FinishSetTimeStep gives a set clock.
    DWORD code = 1;
    GetExitCodeProcess(elevated_, &code);
    CloseHandle(elevated_);
    elevated_ = nullptr;
    if (code == 0) {
        // The clock moved: the offset shown is no longer the clock's.
        ClearResult();
        SetStatus(texts::kElevatedDone, StatusKind::kGood);
    } else {
        SetStatus(texts::kElevatedNotDone, StatusKind::kError);
    }
}

void TTikkronForm::FinishSetTimeStep(bool clock_set) {
    // 0 only when the clock was set, otherwise 1. It reaches OnClosed through FormClose after the
    // box repeats the final status.
    exit_code_ = clock_set ? 0 : 1;
    ui::ShowMessageBox(texts::kBoxTitle, StatusText->Text(),
                       clock_set ? ui::MessageKind::Information : ui::MessageKind::Error);
    FormClose();
}

void TTikkronForm::CheckButtonClick() {
    if (set_time_step_) {
        return;
    }
    // StartQuery itself refuses while a query runs.
    StartQuery(false);
}

void TTikkronForm::SetButtonClick() {
    if (job_ != nullptr || set_time_step_) {
        return;
    }
    // Without the privilege nothing is asked. The server name is only checked so that a bad name
    // is reported instead of an offer of rights.
    if (!services_.setter->HoldsPrivilege()) {
        // No use asking the server first: the clock cannot be set here.
        const std::string server = ServerEdit->Text();
        if (!sntp::ParseServerName(server)) {
            // A result holding only the failure and the typed text, enough for FailureText to
            // build its message.
            sntp::QueryResult bad;
            bad.failure = sntp::QueryFailure::kBadServerName;
            bad.server_text = server;
            SetStatus(sntp::FailureText(bad), StatusKind::kError);
            return;
        }
        OfferRights();
        return;
    }
    StartQuery(true);
}

void TTikkronForm::CancelButtonClick() {
    // Only the first request takes effect. The thread keeps running until the client returns, and
    // QueryDone then reports the cancelled result.
    if (job_ != nullptr && !job_->cancel.load()) {
        job_->cancel = true;
        ProgressText->SetText(texts::kCancelling);
        CancelButton->SetEnabled(false);
    }
}

void TTikkronForm::FormClose() {
    // Stops and joins any query and both timers, then hides the window instead of destroying it;
    // OnClosed receives exit_code_, which stays 0 unless a step ended.
    StopJob();
    KillTimer(Handle(), kClockTimer);
    KillTimer(Handle(), kElevatedTimer);
    ShowWindow(Handle(), SW_HIDE);
    if (OnClosed) {
        OnClosed(exit_code_);
    }
}

LRESULT TTikkronForm::FormMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case kProgressMessage:
        QueryProgressed();
        return 0;
    case kDoneMessage:
        QueryDone();
        return 0;
    case kStartSetTimeMessage:
        // Once, in the elevated step only: a message that any program can
        // post must not start setting the clock.
        if (set_time_step_ && !step_started_) {
            step_started_ = true;
            StartQuery(true);
        }
        return 0;
    case WM_TIMER:
        if (wparam == kClockTimer) {
            ClockTimerTick();
        } else if (wparam == kElevatedTimer) {
            WatchElevatedProcess();
        }
        return 0;
    case WM_COMMAND:
        // Enter and Esc from the dialog keys.
        if (LOWORD(wparam) == IDOK && lparam == 0) {
            if (job_ == nullptr && !set_time_step_) {
                CheckButtonClick();
            }
            return 0;
        }
        if (LOWORD(wparam) == IDCANCEL && lparam == 0) {
            CancelButtonClick();
            return 0;
        }
        return DefaultHandling(message, wparam, lparam);
    case WM_CLOSE:
        // Handled here so closing goes through FormClose rather than the default handling.
        FormClose();
        return 0;
    default:
        return DefaultHandling(message, wparam, lparam);
    }
}

}  // namespace orv::tikkron
