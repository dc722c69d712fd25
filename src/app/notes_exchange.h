// The notes to and from iCalendar files: the menu's export and import, with
// the system's file dialogs and the program's boxes.
#pragma once

#include <windows.h>

#include "dateengine/file_path.h"
#include "notes/notes_files.h"

namespace orv {

// The notes file is read and written through files.

// Asks where to save (the system's Save As dialog), then writes every note
// of the notes file there as iCalendar, replacing the file atomically as
// the notes file is replaced. A box says how many notes went where, or why
// nothing was written. True when a file was written.
bool ExportNotesToIcal(HWND owner, const FilePath& notes_path, NotesFiles& files = SystemNotesFiles());

// Asks for a file (the system's Open dialog), reads it as iCalendar and
// adds its events as notes with one replacement of the notes file; dates
// that have a note keep it. A box reports how many notes were added and
// what was left out and why; a file that is no iCalendar file changes
// nothing. True when notes were added.
bool ImportNotesFromIcal(HWND owner, const FilePath& notes_path, NotesFiles& files = SystemNotesFiles());

}  // namespace orv
