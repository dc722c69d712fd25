// The notes store: our own reader and writer of the Windows private-profile
// (INI) format, one section per note.
//
// The file:
// - Bytes in Windows-1251 (our own table, see cp1251.h); the store takes and
//   gives UTF-8. A file that begins with a UTF-8 byte order mark keeps those
//   three bytes in front of its first line, and the rest is still read as
//   Windows-1251 (best effort: hand-written ASCII reads right).
// - Lines end in CR LF, LF or CR when read; the lines the store writes end in
//   CR LF. A line the store does not change is written back byte for byte,
//   line break included: comments, blank lines, other keys, lines it does not
//   understand, text before the first section.
// - "[name]" (the first non-blank character is '[') starts a section; the
//   name runs to the first ']' or the end of the line, and blanks (spaces,
//   tabs) around it are dropped. A line whose first non-blank character is
//   ';' or '#' is a comment. "key=value" is an entry: the key ends at the
//   first '='; blanks around the key and around the value are dropped, and a
//   value of two or more characters that begins and ends with the same
//   quotation mark (' or ") loses those two marks. Other lines are kept but
//   mean nothing; so are entries before the first section.
// - Section and key names match whatever the letter case, Latin and Cyrillic
//   (Windows-1251 case folding), after blanks around them are dropped, as in
//   the file. When a hand-edited file holds a section or a key twice, the
//   first one is read and written; the section list names every section
//   line, repeats included, and removing a section removes every repeat.
// - The store writes "Key=Value" and "[Section]" with nothing added; a value
//   with blanks around it, or wrapped in a pair of quotation marks, therefore
//   comes back without them, as from any reader of the format. A new value
//   in an existing line follows the '=' directly; the key keeps its spelling.
//   A last line without a line break gets one when a line is added after it.
//
// Every call reads the file afresh through NotesFiles; every change builds
// the file's whole new content and replaces the file in one step, so the
// file never holds a half-written state. Nothing is kept in memory between
// calls, so reading every note one by one reads the file once per note.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dateengine/errors.h"
#include "notes/notes_files.h"

namespace orv {

// The notes file could not be written: "Unable to write to <path>", the path
// the store was given (the program gives full paths), in UTF-8.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// The file is larger than the program reads (kMaxReadBytes): it is neither
// read nor changed. The message names the file and the limit.
class EIniFileTooLarge : public Exception {
public:
    explicit EIniFileTooLarge(const FilePath& path);
};

// A name or value that would break the file's lines: a line break or NUL
// anywhere, ']' in a section name, '=' in a key, a key that would read as a
// section or a comment. Raised before the file is touched.
class EIniFileFormatError : public Exception {
public:
    using Exception::Exception;
};

// A name or value with characters Windows-1251 cannot hold. Raised before the
// file is touched; the message is the one the user sees.
class EIniFileCharsetError : public Exception {
public:
    EIniFileCharsetError();
};

inline constexpr char kIniFileCharsetMessage[] =
    "Описание содержит символы, которые нельзя сохранить в файле заметок.";

// The names GetSectionNames gives: every name in one buffer, so that the
// list takes little more than the names themselves however many there are
// (a name is at least the two bytes of "[" and a line break in the file).
class SectionNames {
public:
    std::size_t Count() const { return ends_.size(); }
    std::string_view View(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }
    std::string operator[](std::size_t i) const { return std::string(View(i)); }
    std::vector<std::string> ToVector() const;
    // The bytes the list holds for its names and where they end.
    std::size_t Footprint() const { return text_.capacity() + ends_.capacity() * sizeof(std::uint32_t); }

    void Clear() {
        text_.clear();
        ends_.clear();
    }
    void Reserve(std::size_t names, std::size_t bytes) {
        ends_.reserve(names);
        text_.reserve(bytes);
    }
    void Add(std::string_view name) {
        text_.append(name);
        ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }

private:
    std::string text_;
    std::vector<std::uint32_t> ends_;  // where each name ends in text_ (the file is far below 4 GiB)
};

// A section as GetSections gives it: its name and every entry of it, in
// file order, each key as spelled and each value as GetValue would give it.
struct IniEntry {
    std::string key;
    std::string value;
};

struct IniSection {
    std::string name;
    std::vector<IniEntry> entries;

    // The first entry of the key, matched as GetValue matches keys (blanks
    // around it dropped, whatever the letter case); nullptr when the section
    // has none.
    const IniEntry* Find(const std::string& key) const;
    // Its value, or the default when the section has no such entry.
    std::string Value(const std::string& key, const std::string& default_value) const;
};

// One change of a batch: a SetValue, or, with remove set, the removal of the
// key from the section (every entry of it in the section's first line, the
// one GetValue reads; a missing key or section changes nothing, and no
// section is made for it).
struct IniValue {
    std::string section;
    std::string key;
    std::string value;
    bool remove = false;
};

// The key by which the store tells names apart: two section names (or keys)
// are the same to it when their keys are equal (blanks around dropped,
// Windows-1251 letter case folded). nullopt for a name Windows-1251 cannot
// hold, which no line of the file can bear.
std::optional<std::string> IniNameKey(std::string_view utf8_name);

class TIniFile {
public:
    // Remembers the path; the file is not touched until a call needs it.
    explicit TIniFile(FilePath path, NotesFiles& files = SystemNotesFiles());
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;
    ~TIniFile();

    // The name of every section line, in file order; the list is cleared
    // first. No file, or one that cannot be read: an empty list. Every call
    // here raises EIniFileTooLarge for a file past kMaxReadBytes.
    void GetSectionNames(SectionNames& list) const;

    // The key's value: "" for a key that is there with an empty value, the
    // default when the file, the section or the key is missing. Values and
    // lists are read whole, whatever their length.
    std::string GetValue(const std::string& section, const std::string& key,
                         const std::string& default_value) const;

    // Every section with its entries, from one reading of the file: each
    // section name once, in file order, with the entries of its first
    // section line (the ones GetValue reads), in file order; the list is
    // cleared first. Entries that stand before the first section are in no
    // section and left out. What GetValue(section, key) gives is what
    // GetSections gives for the first section of that name and its
    // Value(key). No file, or one that cannot be read: an empty list.
    void GetSections(std::vector<IniSection>& list) const;

    // SetValue for each value of the batch, in order, with one reading and
    // one replacement of the file: the file ends as it would after those
    // SetValue calls one by one, or, when any of them would be refused (its
    // text, the file), stays as it was. Nothing is written for an empty
    // batch. Raises as SetValue does, before the file is touched. SetValue
    // is a batch of one.
    //
    // A removal (IniValue::remove) that finds nothing to remove changes no
    // byte; a batch of such alone writes nothing.
    //
    // Both refuse a change that would make the file larger than
    // kMaxReadBytes, which the program would then no longer read: they
    // raise EIniFileTooLarge and leave the file as it was.
    void SetValues(const std::vector<IniValue>& values);

    // Sets the key's value: replaces an existing value in its line, adds a
    // missing key after the last non-blank line of its section, adds a
    // missing section at the end of the file, creates a missing file (its
    // folder has to exist). Raises EIniFileFormatError or
    // EIniFileCharsetError for text the file cannot take, EIniFileException
    // when the file cannot be written; the file is unchanged then.
    void SetValue(const std::string& section, const std::string& key, const std::string& value);

    // Removes the section: its line and the lines after it up to the next
    // section. When a hand-edited file holds the name more than once, every
    // one goes (otherwise the older copy would take the removed one's place).
    // A missing section, or a missing file, changes nothing and writes
    // nothing. Raises EIniFileException when the file cannot be written, and
    // when it is there but cannot be read (held by another program without
    // read sharing): nothing tells whether the section is in it.
    void RemoveSection(const std::string& section);

    // Nothing to do: every change has reached the file before SetValue or
    // RemoveSection returned, and nothing is buffered in between.
    void Flush();

    const FilePath& FileName() const { return path_; }

private:
    [[noreturn]] void RaiseUnableToWrite() const;
    // The file's bytes; nothing when it is missing or unreadable. Raises
    // EIniFileTooLarge.
    FileBytes ReadFile() const;

    FilePath path_;
    NotesFiles& files_;
};

}  // namespace orv
