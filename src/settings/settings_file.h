// The program's own settings: Orvanta.ini in the data folder.
//
// The file:
// - UTF-8 text, written with a byte order mark when the program makes it, so
//   that every Notepad shows it right; a file with or without one is read,
//   and a file that has or lacks one keeps it so when it is written again.
// - Lines end in CR LF, LF or CR when read; lines the program writes end in
//   CR LF. Every line the program does not change is written back byte for
//   byte: comments, blank lines, other sections, keys it does not know.
// - "[name]" starts a section; the program's keys live in the section
//   "[Orvanta]". A line whose first non-blank character is ';' or '#' is a
//   comment. "key=value" is an entry; blanks (spaces, tabs) around the key and
//   around the value are dropped. Section names and keys match whatever the
//   ASCII letter case.
//   Values are taken as they stand between the blanks: quotation marks stay.
//   A section may stand more than once; its entries are then all one
//   section's, and a new key goes to the end of its first stretch.
// - A file the program cannot take whole is damaged, and is then neither
//   used nor written: more than kMaxSettingsBytes, bytes that are not UTF-8,
//   a NUL or another control character but the tab and the line ends
//   (U+0000 to U+001F and U+007F), a line of no form above (a '[' without
//   its ']', text after the ']', a line without '=', an empty key), an entry
//   before the first section, or a key given twice in one section (in any
//   section, whatever the letter case). The first such line is named.
//
// Every Set reads the file afresh and replaces it whole through NotesFiles
// (a new file renamed over the old one), so that keys added by hand while
// the program runs are kept and the file never holds a half-written state.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "dateengine/file_path.h"
#include "notes/notes_files.h"

namespace orv {

inline constexpr char kSettingsFileName[] = "Orvanta.ini";
// The section of the program's keys.
inline constexpr char kSettingsSection[] = "Orvanta";
// Far beyond any settings file a person writes.
inline constexpr std::uint64_t kMaxSettingsBytes = std::uint64_t{1} << 20;

// The message box for a file the program did not take, line by line ("\r"
// between lines, as the program's message boxes have them):
//   damaged:    kSettingsDamagedHeading, the path, Problem() and ".", a blank
//               line, kSettingsDamagedConsequence;
//   unreadable: kSettingsUnreadableHeading, the path, a blank line,
//               kSettingsUnreadableConsequence.
inline constexpr char kSettingsDamagedHeading[] = "Файл настроек повреждён:";
inline constexpr char kSettingsDamagedConsequence[] =
    "Используются настройки по умолчанию. Файл оставлен как есть, и изменения настроек в него не "
    "записываются: исправьте или удалите его и перезапустите программу.";
inline constexpr char kSettingsUnreadableHeading[] = "Не удалось прочитать файл настроек:";
inline constexpr char kSettingsUnreadableConsequence[] =
    "Используются настройки по умолчанию. Файл оставлен как есть; изменения настроек не будут "
    "сохраняться до перезапуска программы.";

class SettingsFile {
public:
    enum class State {
        kMissing,     // no file yet: every key has its default
        kRead,        // read and taken
        kDamaged,     // read, but not of the form above (Problem() says where)
        kUnreadable,  // there, but it could not be read (held, no permission, a folder)
    };

    // Reads the file once, through files; nothing is written.
    SettingsFile(FilePath path, NotesFiles& files);

    State GetState() const { return state_; }
    const FilePath& Path() const { return path_; }
    // Why a damaged file was not taken, in Russian, naming the line:
    // "строка 3: нет знака «=»". Empty unless damaged.
    const std::string& Problem() const { return problem_; }
    // The message box text for a damaged or unreadable file: names the file
    // (DisplayPath), says why, that the defaults are in use and that the file
    // is left as it is; empty for a missing or taken file.
    std::string ProblemMessage() const;

    // The value of a key of the program's section, as read at start or as
    // last set; nullopt when the file, the section or the key is missing, or
    // the file was not taken.
    std::optional<std::string> Get(std::string_view key) const;

    // Sets the key of the program's section and writes the file at once: the
    // file is read afresh, the key's line replaced (or added at the end of
    // the section, or the section added at the end of the file, or the file
    // made), and the file replaced whole. False, with nothing written and
    // the value not taken, when the file was damaged or unreadable at start
    // or is now, when the key or the value cannot stand in a line (a line
    // break, a NUL or another control character, bytes that are not UTF-8,
    // '=' or a leading '[', ';' or '#' in the key, an empty key), when the
    // file would grow past kMaxSettingsBytes, or when the write failed. A
    // value equal to the one in the file writes nothing and gives true.
    //
    // Blanks around the key and the value are dropped first, as a reading
    // of the file drops them: Set("Key", " x ") writes "Key=x". A false Set
    // changes nothing here: GetState, Problem and Get stay as they were.
    // After a true one the state is kRead and Get gives the new value; the
    // other keys keep the values read at start.
    bool Set(std::string_view key, std::string_view value);

private:
    FilePath path_;
    NotesFiles& files_;
    State state_ = State::kMissing;
    std::string problem_;
    // The program's section as taken: values by key, the key with its ASCII
    // letters in lower case.
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace orv
