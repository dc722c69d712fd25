#include "app/notes_exchange.h"

#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "dateengine/datetime.h"
#include "dateengine/errors.h"
#include "ical/ical_export.h"
#include "ical/ical_import.h"
#include "notes/ini_file.h"
#include "notes/note_record.h"
#include "notes/notes_files.h"
#include "app/import_progress.h"
#include "platform/file_dialogs.h"
#include "platform/time_zones.h"
#include "ui/program_modal.h"
#include "ui/window.h"
#include "ui/message_box.h"

namespace orv {
namespace {

constexpr char kExportTitle[] = "Экспорт заметок в iCalendar";
constexpr char kImportTitle[] = "Импорт заметок из iCalendar";
const std::vector<std::string> kIcalFilter = {"Календарь iCalendar (*.ics)", "*.ics", "Все файлы (*.*)", "*.*"};

void Tell(const std::string& text, ui::MessageKind kind) {
    ui::ShowMessageBox(ui::ApplicationTitle(), text, kind);
}

// Now in UTC, for the export's DTSTAMP.
TDateTime UtcNow() {
    SYSTEMTIME t{};
    GetSystemTime(&t);
    return MakeDate(t.wYear, t.wMonth, t.wDay) + MakeTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

// What an import came to: the file's reading, the calendar read from it
// and the notes added, or what the notes file raised.
struct ImportOutcome {
    FileBytes::Status file = FileBytes::Status::kMissing;
    IcalReadResult read;
    NotesImport import;
    std::exception_ptr error;
};

// The whole import but its boxes: reads the file and the calendar in it
// and adds the notes. Touches no window, so it runs on a thread of its own.
ImportOutcome Import(const FilePath& path, const FilePath& notes_path, NotesFiles& files) {
    ImportOutcome outcome;
    try {
        const FileBytes file = ReadFileBounded(path);
        outcome.file = file.status;
        if (file.status != FileBytes::Status::kRead) {
            return outcome;
        }
        platform::SystemZones zones;
        outcome.read = ReadIcal(file.bytes, &platform::UtcToLocalTime,
                                [&zones](const std::string& tzid, const ClockReading& local) {
                                    return zones.ToUtc(tzid, local);
                                });
        if (outcome.read.is_icalendar) {
            TIniFile store(notes_path, files);
            outcome.import = AddImportedNotes(store, outcome.read);
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

// An event that is set when a worker is done, closed with its owner.
class DoneEvent {
public:
    DoneEvent() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~DoneEvent() {
        if (handle_ != nullptr) CloseHandle(handle_);
    }
    DoneEvent(const DoneEvent&) = delete;
    DoneEvent& operator=(const DoneEvent&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// A file of many megabytes takes a good part of a second to read: the
// import runs on a thread of its own while every window of the program is
// disabled and keeps painting, and a window says that it is under way once
// it has taken longer than a glance.
ImportOutcome ImportOffTheWindowsThread(HWND owner, const FilePath& path, const FilePath& notes_path,
                                        NotesFiles& files) {
    constexpr DWORD kQuietMs = 150;
    const ui::ProgramModalScope modal;
    const DoneEvent done;
    ImportOutcome outcome;
    if (done.Get() == nullptr) {
        return Import(path, notes_path, files);  // no event to wait for: here and now
    }
    std::thread worker([&] {
        outcome = Import(path, notes_path, files);
        SetEvent(done.Get());
    });
    std::unique_ptr<TImportProgress> progress;
    const ULONGLONG started = GetTickCount64();
    std::optional<WPARAM> quit;  // a WM_QUIT taken meanwhile, posted again after
    for (;;) {
        DWORD wait = INFINITE;
        if (!progress) {
            const ULONGLONG gone = GetTickCount64() - started;
            wait = gone >= kQuietMs ? 0 : static_cast<DWORD>(kQuietMs - gone);
        }
        const HANDLE handle = done.Get();
        const DWORD woke = MsgWaitForMultipleObjects(1, &handle, FALSE, wait, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
            break;
        }
        if (woke == WAIT_TIMEOUT && !progress) {
            const std::wstring& full = path;
            progress = std::make_unique<TImportProgress>(owner, DisplayPath(full.substr(full.find_last_of(L"\\/") + 1)));
            continue;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = msg.wParam;
                continue;
            }
            if (!ui::Window::PreTranslateMessage(msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (woke == WAIT_FAILED) {
            WaitForSingleObject(done.Get(), INFINITE);
            break;
        }
    }
    worker.join();
    progress.reset();
    if (quit) {
        PostQuitMessage(static_cast<int>(*quit));
    }
    return outcome;
}

}  // namespace

bool ExportNotesToIcal(HWND owner, const FilePath& notes_path, NotesFiles& files) {
    std::vector<Note> notes;
    try {
        const TIniFile store(notes_path, files);
        notes = ReadNotes(store);
    } catch (const std::exception& e) {
        ui::ShowException(e);
        return false;
    }
    if (notes.empty()) {
        Tell("Заметок нет: экспортировать нечего.", ui::MessageKind::Information);
        return false;
    }
    platform::FileDialogArgs dialog;
    dialog.owner = owner;
    dialog.title = kExportTitle;
    dialog.filter = kIcalFilter;
    dialog.default_extension = L"ics";
    dialog.initial_name = PathFromUtf8("Заметки Orvanta.ics");
    const std::optional<FilePath> path = platform::ChooseFileToSave(dialog);
    if (!path) {
        return false;
    }
    std::string bytes;
    try {
        bytes = ExportIcal(notes, UtcNow());
    } catch (const std::exception& e) {
        ui::ShowException(e);
        return false;
    }
    if (!SystemNotesFiles().Replace(*path, bytes)) {
        // The words of every refused write of the notes.
        ui::ShowException(EIniFileException("Unable to write to " + DisplayPath(*path)));
        return false;
    }
    Tell("Заметок записано: " + std::to_string(notes.size()) + ".\r" + DisplayPath(*path),
         ui::MessageKind::Information);
    return true;
}

bool ImportNotesFromIcal(HWND owner, const FilePath& notes_path, NotesFiles& files) {
    platform::FileDialogArgs dialog;
    dialog.owner = owner;
    dialog.title = kImportTitle;
    dialog.filter = kIcalFilter;
    dialog.default_extension = L"ics";
    const std::optional<FilePath> path = platform::ChooseFileToOpen(dialog);
    if (!path) {
        return false;
    }
    const ImportOutcome outcome = ImportOffTheWindowsThread(owner, *path, notes_path, files);
    switch (outcome.file) {
    case FileBytes::Status::kRead:
        break;
    case FileBytes::Status::kTooLarge:
        ui::ShowException(EIniFileTooLarge(*path));
        return false;
    case FileBytes::Status::kMissing:
    case FileBytes::Status::kUnreadable:
        Tell("Не удалось прочитать файл " + DisplayPath(*path) + ".", ui::MessageKind::Error);
        return false;
    }
    if (!outcome.read.is_icalendar) {
        Tell(ImportReportText(outcome.read, NotesImport{}), ui::MessageKind::Error);
        return false;
    }
    if (outcome.error) {
        try {
            std::rethrow_exception(outcome.error);
        } catch (const std::exception& e) {
            ui::ShowException(e);
        }
        return false;
    }
    const NotesImport& import = outcome.import;
    Tell(ImportReportText(outcome.read, import), import.added > 0 || import.left_out.empty()
                                                     ? ui::MessageKind::Information
                                                     : ui::MessageKind::Warning);
    return import.added > 0;
}

}  // namespace orv
