// Tikkron's window: asks a time server how far the system clock is off,
// shows the answer and the exact time ticking, and sets the system clock.
//
// Asking runs in a thread of its own, one query at a time; the thread posts
// its progress and its result to the window. While a query runs the window
// does not read the clock, and the result lines wait for the new answer.
// "Установить время" always asks afresh and sets the clock from that
// answer, never from an older one, and only when the answer can be trusted
// (agreeing exchanges, a server near its reference) and the user has agreed
// to the change it makes (a second time, naming the new time, for more than
// a minute). Without the rights to set the clock it offers to start Tikkron
// elevated with /settime, which does the same in the elevated process and
// ends, but only where Tikkron lies in a folder that only administrators
// can change; elsewhere it offers the system's date and time settings.
// An instance that can set the clock never touches Tikkron.ini, and the
// elevated one takes its server from its command line only.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sntp/sntp_client.h"
#include "tikkron/tikkron_services.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/group_box.h"
#include "ui/label.h"
#include "ui/progress_bar.h"

namespace orv::tikkron {

inline constexpr wchar_t kTikkronClass[] = L"TTikkronForm";

// Control ids, for scripts (GetDlgItem; the answer's lines are children of
// the group box). Every text control answers WM_GETTEXT.
enum TikkronControl : UINT {
    kServerLabelId = 301,
    kServerEditId,
    kCheckButtonId,
    kSetButtonId,
    kProgressId,
    kCancelButtonId,
    kProgressTextId,
    kResultGroupId,
    kAddressTextId,
    kStratumTextId,
    kOffsetTextId,
    kOffsetWordsId,
    kRoundTripTextId,
    kExactTimeTextId,
    kLocalTimeTextId,
    kStatusTextId,
    kNameLabelId,
};

class TTikkronForm final : public ui::Form {
public:
    // Builds the window and shows it; with start.set_time it begins asking
    // at once to set the clock.
    TTikkronForm(const Services& services, const StartArgs& start);
    ~TTikkronForm() override;

    // The user closed the window (or the /settime step ended): the exit code.
    std::function<void(int exit_code)> OnClosed;

    // Fields, as the layout builds them.
    std::unique_ptr<ui::TsLabel> ServerLabel;
    std::unique_ptr<ui::TsEdit> ServerEdit;
    std::unique_ptr<ui::TsButton> CheckButton;
    std::unique_ptr<ui::TsButton> SetButton;
    std::unique_ptr<ui::TsProgressBar> Progress;
    std::unique_ptr<ui::TsButton> CancelButton;
    std::unique_ptr<ui::TsLabel> ProgressText;
    std::unique_ptr<ui::TsGroupBox> ResultGroup;
    std::unique_ptr<ui::TsLabel> AddressName, StratumName, OffsetName, RoundTripName, ExactTimeName, LocalTimeName;
    std::unique_ptr<ui::TsLabel> AddressText;
    std::unique_ptr<ui::TsLabel> StratumText;
    std::unique_ptr<ui::TsLabel> OffsetText;
    std::unique_ptr<ui::TsLabel> OffsetWords;
    std::unique_ptr<ui::TsLabel> RoundTripText;
    std::unique_ptr<ui::TsLabel> ExactTimeText;
    std::unique_ptr<ui::TsLabel> LocalTimeText;
    std::unique_ptr<ui::TsLabel> StatusText;

    // Event handlers.
    void CheckButtonClick();
    void SetButtonClick();
    void CancelButtonClick();
    void ClockTimerTick();
    void FormClose();

    bool Busy() const { return job_ != nullptr; }

protected:
    LRESULT FormMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    struct Job;
    enum class StatusKind { kInfo, kGood, kError };

    void BuildControls();
    // Starts a query of the server in the field; false when one runs.
    bool StartQuery(bool set_time);
    // Whether the settings file is read and written: not by an instance
    // that can set the clock (a file beside the program may be a link
    // planted by anyone who can write there).
    bool UsesSettingsFile() const;
    NotesFiles& SettingsFiles() const;
    // Asks the user about the change the answer makes; true to go on.
    bool ConfirmChange(const sntp::QueryResult& result);
    std::string ServerShown(const sntp::QueryResult& result) const;
    void OfferRights();
    void OfferSystemSettings();
    void QueryProgressed();
    void QueryDone();
    void ShowResult(const sntp::QueryResult& result);
    void ClearResult();
    void SetClock(const sntp::QueryResult& result);
    void OfferElevation();
    void WatchElevatedProcess();
    void SetBusy(bool busy);
    void SetStatus(const std::string& text, StatusKind kind);
    void RememberServer(const std::string& server);
    std::string TimeText(std::int64_t unix_nanos) const;
    void FinishSetTimeStep(bool clock_set);
    void StopJob();

    Services services_;
    sntp::KissList kisses_;
    sntp::SntpClient client_;
    bool set_time_step_;  // the elevated /settime instance
    std::string step_server_;  // its server, from its command line
    bool step_started_ = false;
    std::unique_ptr<Job> job_;
    // The offset to show the exact time with, while there is one.
    bool have_offset_ = false;
    std::int64_t offset_nanos_ = 0;
    HANDLE elevated_ = nullptr;  // the elevated instance we wait for
    int exit_code_ = 0;
};

}  // namespace orv::tikkron
