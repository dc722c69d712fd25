#include "app/notes_exchange.h"

#include <exception>
#include <string>
#include <vector>

#include "dateengine/datetime.h"
#include "dateengine/errors.h"
#include "ical/ical_export.h"
#include "ical/ical_import.h"
#include "notes/ini_file.h"
#include "notes/note_record.h"
#include "notes/notes_files.h"
#include "platform/file_dialogs.h"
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

// A UTC time of an event as the local date and time of this computer's
// zone (its rules for that year); the time as it is where the system
// cannot convert it (before 1601).
ClockReading UtcToLocalTime(const ClockReading& utc) {
    SYSTEMTIME in{};
    in.wYear = static_cast<WORD>(utc.year);
    in.wMonth = static_cast<WORD>(utc.month);
    in.wDay = static_cast<WORD>(utc.day);
    in.wHour = static_cast<WORD>(utc.hour);
    in.wMinute = static_cast<WORD>(utc.minute);
    in.wSecond = static_cast<WORD>(utc.second);
    in.wMilliseconds = static_cast<WORD>(utc.millisecond);
    SYSTEMTIME local{};
    if (utc.year < 1601 || utc.year > 30827 || !SystemTimeToTzSpecificLocalTime(nullptr, &in, &local)) {
        return utc;
    }
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond, local.wMilliseconds};
}

}  // namespace

bool ExportNotesToIcal(HWND owner, const FilePath& notes_path) {
    std::vector<Note> notes;
    try {
        const TIniFile store(notes_path);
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

bool ImportNotesFromIcal(HWND owner, const FilePath& notes_path) {
    platform::FileDialogArgs dialog;
    dialog.owner = owner;
    dialog.title = kImportTitle;
    dialog.filter = kIcalFilter;
    dialog.default_extension = L"ics";
    const std::optional<FilePath> path = platform::ChooseFileToOpen(dialog);
    if (!path) {
        return false;
    }
    const FileBytes file = ReadFileBounded(*path);
    switch (file.status) {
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
    const IcalReadResult read = ReadIcal(file.bytes, &UtcToLocalTime);
    if (!read.is_icalendar) {
        Tell(ImportReportText(read, NotesImport{}), ui::MessageKind::Error);
        return false;
    }
    NotesImport import;
    try {
        TIniFile store(notes_path);
        import = AddImportedNotes(store, read);
    } catch (const std::exception& e) {
        ui::ShowException(e);
        return false;
    }
    Tell(ImportReportText(read, import), import.added > 0 || import.left_out.empty()
                                             ? ui::MessageKind::Information
                                             : ui::MessageKind::Warning);
    return import.added > 0;
}

}  // namespace orv
