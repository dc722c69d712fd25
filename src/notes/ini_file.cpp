#include "notes/ini_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "notes/cp1251.h"

namespace orv {
namespace {

// The file is parsed in place, in one pass over its Windows-1251 bytes, with
// views into the buffer; names and values become strings only when they are
// given out.

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool IsBreak(char c) { return c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The first byte in [p, end) equal to one of a, b, c, or end. Sixteen bytes
// at a time with SSE2; otherwise eight at a time in a 64-bit word, where a
// byte equal to the sought one becomes zero after the exclusive or and the
// lowest byte flagged by the zero-byte test is always a true zero.
inline const char* FindFirstOf(const char* p, const char* end, char a, char b, char c) {
#if defined(__SSE2__)
    const __m128i wanted_a = _mm_set1_epi8(a);
    const __m128i wanted_b = _mm_set1_epi8(b);
    const __m128i wanted_c = _mm_set1_epi8(c);
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i equal = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, wanted_a), _mm_cmpeq_epi8(block, wanted_b)),
                                           _mm_cmpeq_epi8(block, wanted_c));
        const int hits = _mm_movemask_epi8(equal);
        if (hits != 0) {
            return p + std::countr_zero(static_cast<unsigned>(hits));
        }
        p += 16;
    }
#else
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighBits = 0x8080808080808080u;
        const auto zero_bytes = [](std::uint64_t x) { return (x - kOnes) & ~x; };
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t hits = (zero_bytes(word ^ (kOnes * static_cast<unsigned char>(a))) |
                                        zero_bytes(word ^ (kOnes * static_cast<unsigned char>(b))) |
                                        zero_bytes(word ^ (kOnes * static_cast<unsigned char>(c)))) &
                                       kHighBits;
            if (hits != 0) {
                return p + (std::countr_zero(hits) >> 3);
            }
            p += 8;
        }
    }
#endif
    while (p < end && *p != a && *p != b && *p != c) ++p;
    return p;
}

// Bit i set: the byte p[i] equals c, for 64 bytes.
inline std::uint64_t MaskOf(const char* p, char c) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted))))
                << (16 * i);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) {
        mask |= static_cast<std::uint64_t>(p[i] == c) << i;
    }
    return mask;
#endif
}

// Where a section name ends: the first ']', CR or LF from p on, or end.
inline const char* FindNameEnd(const char* p, const char* end) { return FindFirstOf(p, end, ']', '\r', '\n'); }

inline const char* FindLineBreak(const char* p, const char* end) { return FindFirstOf(p, end, '\r', '\n', '\n'); }

// One line: [begin, end) its text, [end, next) its line break (empty on a
// last line without one). Offsets into the file's bytes.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;

    bool HasBreak() const { return next > end; }
};

enum class LineKind { kOther, kSection, kEntry };

// An entry's key and raw value (blanks dropped, quotation marks still on).
struct Entry {
    std::string_view key;
    std::string_view value;
    std::size_t value_begin = 0;  // just after the '=', as an offset
};

// The lines of the file, in order. A walk either takes every line (Next) or
// jumps from section line to section line (NextSection): the jump looks at
// the '[' characters of the file only, so the lines in between cost next to
// nothing.
class Lines {
public:
    explicit Lines(std::string_view bytes)
        : bytes_(bytes), first_(bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0),
          pos_(first_) {}

    // Where the first line starts: after a byte order mark.
    std::size_t first() const { return first_; }

    bool Next(Line& line) {
        if (pos_ >= bytes_.size()) {
            return false;
        }
        line.begin = pos_;
        FinishLine(pos_, line);
        return true;
    }

    // Jumps to the next line whose first non-blank character is '[' and
    // gives its section name: up to the first ']' or the end of the line,
    // blanks dropped. Sets line.begin only; FinishSectionLine completes the
    // line for a walk through the section's lines with Next.
    //
    // The '[' characters are found 64 bytes at a time and kept as a bit mask,
    // so a walk from section to section looks at every byte of the file once
    // and at the lines in between no further.
    bool NextSection(Line& line, std::string_view& name) {
        const char* const data = bytes_.data();
        const std::size_t size = bytes_.size();
        for (;;) {
            if (pos_ >= size) {
                return false;
            }
            if (pos_ >= block_ + kBlock || pos_ < block_ || !block_valid_) {
                block_ = pos_;
                brackets_ = BracketMask(block_);
                block_valid_ = true;
            }
            // Brackets before pos_ lie in lines already walked.
            const std::size_t skip = pos_ - block_;
            std::uint64_t wanted = skip >= kBlock ? 0 : brackets_ & (~std::uint64_t{0} << skip);
            if (wanted == 0) {
                pos_ = block_ + kBlock;
                if (pos_ >= size) {
                    pos_ = size;
                    return false;
                }
                block_ = pos_;
                brackets_ = BracketMask(block_);
                continue;
            }
            const char* const p = data + block_ + static_cast<std::size_t>(std::countr_zero(wanted));
            // Only blanks may stand between the line's start and the '['.
            const char* begin = p;
            while (begin > data + first_ && IsBlank(begin[-1])) --begin;
            if (begin == data + first_ || IsBreak(begin[-1])) {
                const char* const name_end = FindNameEnd(p + 1, data + size);
                line.begin = static_cast<std::size_t>(begin - data);
                bracket_ = static_cast<std::size_t>(p - data);
                name = Trim(std::string_view(p + 1, static_cast<std::size_t>(name_end - p - 1)));
                // The next section line starts after this line's break.
                pos_ = static_cast<std::size_t>(name_end - data);
                return true;
            }
            pos_ = static_cast<std::size_t>(p - data) + 1;
        }
    }

    // Completes the section line NextSection found: its end and break.
    void FinishSectionLine(Line& line) { FinishLine(bracket_ + 1, line); }

    // What a line is: a section line, an entry (its key and value go to
    // entry), or anything else (blank, comment, no '=').
    LineKind KindOf(const Line& line, Entry& entry) const {
        const std::string_view text = bytes_.substr(line.begin, line.end - line.begin);
        std::size_t skipped = 0;
        while (skipped < text.size() && IsBlank(text[skipped])) ++skipped;
        if (skipped == text.size()) {
            return LineKind::kOther;
        }
        const char first = text[skipped];
        if (first == '[') {
            return LineKind::kSection;
        }
        if (first == ';' || first == '#') {
            return LineKind::kOther;
        }
        const std::size_t equals = text.find('=', skipped);
        if (equals == std::string_view::npos) {
            return LineKind::kOther;
        }
        entry.key = Trim(text.substr(skipped, equals - skipped));
        entry.value = Trim(text.substr(equals + 1));
        entry.value_begin = line.begin + equals + 1;
        return LineKind::kEntry;
    }

    bool IsBlankLine(const Line& line) const {
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (!IsBlank(bytes_[i])) return false;
        }
        return true;
    }

private:
    // Bit i set: the byte at from + i is '['. Bytes past the end count as
    // anything else.
    std::uint64_t BracketMask(std::size_t from) const {
        const char* p = bytes_.data() + from;
        const std::size_t left = bytes_.size() - from;
        char tail[kBlock];
        if (left < kBlock) {
            std::memset(tail, 0, sizeof tail);
            std::memcpy(tail, p, left);
            p = tail;
        }
        return MaskOf(p, '[');
    }

    // Finds the end of the line that runs on from "from" and moves past its
    // line break.
    void FinishLine(std::size_t from, Line& line) {
        const char* const data = bytes_.data();
        line.end = static_cast<std::size_t>(FindLineBreak(data + from, data + bytes_.size()) - data);
        std::size_t next = line.end;
        if (next < bytes_.size()) {
            next += (bytes_[next] == '\r' && next + 1 < bytes_.size() && bytes_[next + 1] == '\n') ? 2 : 1;
        }
        line.next = pos_ = next;
    }

    std::string_view bytes_;
    std::size_t first_;
    std::size_t pos_;
    std::size_t bracket_ = 0;  // the '[' of the last section line found
    // The 64 bytes from block_ on, and which of them are '['.
    static constexpr std::size_t kBlock = 64;
    std::size_t block_ = 0;
    std::uint64_t brackets_ = 0;
    bool block_valid_ = false;
};

// Whether every byte is below 0x80 (then the bytes are their own UTF-8).
bool IsAscii(std::string_view s) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, sizeof word);
        high |= word;
    }
    for (; i < s.size(); ++i) high |= static_cast<unsigned char>(s[i]);
    return (high & 0x8080808080808080u) == 0;
}

// A name as the file would hold it, folded for comparison.
std::string Folded(std::string_view cp1251) {
    std::string folded(cp1251);
    for (char& c : folded) c = Cp1251ToLower(c);
    return folded;
}

bool EqualsFolded(std::string_view name, std::string_view folded) {
    if (name.size() != folded.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (Cp1251ToLower(name[i]) != folded[i]) return false;
    }
    return true;
}

// A name given by the caller, in the file's bytes and folded; nullopt when
// Windows-1251 cannot hold it (then no line of the file can bear it).
std::optional<std::string> FoldedNameOf(const std::string& utf8_name) {
    std::optional<std::string> bytes = Utf8ToCp1251(Trim(utf8_name));
    if (bytes) {
        for (char& c : *bytes) c = Cp1251ToLower(c);
    }
    return bytes;
}

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The text a name or value is written with. Raises for text that would
// break the file's lines or that Windows-1251 cannot hold.
enum class Part { kSection, kKey, kValue };

std::string WritableBytes(std::string_view utf8, Part part) {
    const char* what = part == Part::kSection ? "A section name" : part == Part::kKey ? "A key name" : "A value";
    if (utf8.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        throw EIniFileFormatError(std::string(what) + " cannot hold line breaks or NUL characters");
    }
    if (part == Part::kSection && utf8.find(']') != std::string_view::npos) {
        throw EIniFileFormatError("A section name cannot hold ']'");
    }
    if (part == Part::kKey) {
        if (utf8.find('=') != std::string_view::npos) {
            throw EIniFileFormatError("A key name cannot hold '='");
        }
        if (!utf8.empty() && (utf8.front() == '[' || utf8.front() == ';' || utf8.front() == '#')) {
            throw EIniFileFormatError("A key name cannot begin with '[', ';' or '#'");
        }
    }
    std::optional<std::string> bytes = Utf8ToCp1251(utf8);
    if (!bytes) {
        throw EIniFileCharsetError();
    }
    return std::move(*bytes);
}

// Where the first section of a name is, and in it the first entry of a key.
struct KeySearch {
    bool found_section = false;
    std::optional<Line> entry_line;
    Entry entry;
    // Where the key goes when the section lacks it: after the section's last
    // non-blank line, which may lack a line break (the file's last line).
    std::size_t insert_at = 0;
    bool insert_needs_break = false;
};

// Walks to the first section line of the name and completes it (its end and
// break); false when the file has none.
bool ToSection(Lines& lines, std::string_view folded_section, Line& line) {
    std::string_view name;
    while (lines.NextSection(line, name)) {
        if (EqualsFolded(name, folded_section)) {
            lines.FinishSectionLine(line);
            return true;
        }
    }
    return false;
}

KeySearch FindKey(Lines& lines, std::string_view folded_section, std::string_view folded_key) {
    KeySearch search;
    Line line;
    if (!ToSection(lines, folded_section, line)) {
        return search;
    }
    search.found_section = true;
    search.insert_at = line.next;
    search.insert_needs_break = !line.HasBreak();
    Entry entry;
    while (lines.Next(line)) {
        const LineKind kind = lines.KindOf(line, entry);
        if (kind == LineKind::kSection) {
            break;
        }
        if (kind == LineKind::kEntry && EqualsFolded(entry.key, folded_key)) {
            search.entry_line = line;
            search.entry = entry;
            break;
        }
        if (!lines.IsBlankLine(line)) {
            search.insert_at = line.next;
            search.insert_needs_break = !line.HasBreak();
        }
    }
    return search;
}

// The file's bytes after setting a value: the value replaces the one of the
// key's first entry in the section's first line, or the entry goes after
// the section's last non-blank line, or a new section goes at the end.
// Names and value are the file's bytes already checked by WritableBytes.
std::string WithValue(std::string_view bytes, std::string_view section_bytes, std::string_view key_bytes,
                      std::string_view value_bytes) {
    Lines lines(bytes);
    const KeySearch search = FindKey(lines, Folded(section_bytes), Folded(key_bytes));

    std::string out;
    out.reserve(bytes.size() + section_bytes.size() + key_bytes.size() + value_bytes.size() + 8);
    if (search.entry_line) {
        // The line keeps its key as spelled and its line break.
        out.append(bytes.substr(0, search.entry.value_begin));
        out.append(value_bytes);
        out.append(bytes.substr(search.entry_line->end));
    } else if (search.found_section) {
        out.append(bytes.substr(0, search.insert_at));
        if (search.insert_needs_break) out.append(kLineBreak);
        out.append(key_bytes).append("=").append(value_bytes).append(kLineBreak);
        out.append(bytes.substr(search.insert_at));
    } else {
        out.append(bytes);
        if (out.size() > lines.first() && !IsBreak(out.back())) out.append(kLineBreak);
        out.append("[").append(section_bytes).append("]").append(kLineBreak);
        out.append(key_bytes).append("=").append(value_bytes).append(kLineBreak);
    }
    return out;
}

// The file's bytes without the key's entries in the section's first line
// (every entry of the key up to the next section line); nothing when there
// is none to remove.
std::optional<std::string> WithoutKey(std::string_view bytes, std::string_view section_bytes,
                                      std::string_view key_bytes) {
    Lines lines(bytes);
    Line line;
    if (!ToSection(lines, Folded(section_bytes), line)) {
        return std::nullopt;
    }
    const std::string folded_key = Folded(key_bytes);
    std::string out;
    std::size_t kept_from = 0;  // start of the bytes not yet copied
    bool removed = false;
    Entry entry;
    while (lines.Next(line)) {
        const LineKind kind = lines.KindOf(line, entry);
        if (kind == LineKind::kSection) {
            break;
        }
        if (kind == LineKind::kEntry && EqualsFolded(entry.key, folded_key)) {
            if (!removed) out.reserve(bytes.size());
            out.append(bytes.substr(kept_from, line.begin - kept_from));
            kept_from = line.next;
            removed = true;
        }
    }
    if (!removed) {
        return std::nullopt;
    }
    out.append(bytes.substr(kept_from));
    return out;
}

// The name of a section line: up to the first ']' or the end of the line,
// blanks dropped, as NextSection gives it.
std::string_view SectionNameOf(std::string_view line_text) {
    const std::string_view inner = line_text.substr(line_text.find('[') + 1);
    return Trim(inner.substr(0, inner.find(']')));
}

std::string GivenText(std::string_view cp1251) {
    return IsAscii(cp1251) ? std::string(cp1251) : Cp1251ToUtf8(cp1251);
}

}  // namespace

std::optional<std::string> IniNameKey(std::string_view utf8_name) { return FoldedNameOf(std::string(utf8_name)); }

EIniFileCharsetError::EIniFileCharsetError() : Exception(kIniFileCharsetMessage) {}

EIniFileTooLarge::EIniFileTooLarge(const FilePath& path)
    : Exception("Файл " + DisplayPath(path) + " больше " + kMaxReadSizeText +
                ": программа не читает и не изменяет его.") {}

TIniFile::TIniFile(FilePath path, NotesFiles& files) : path_(std::move(path)), files_(files) {}

TIniFile::~TIniFile() { Flush(); }

void TIniFile::Flush() {}

void TIniFile::RaiseUnableToWrite() const { throw EIniFileException("Unable to write to " + DisplayPath(path_)); }

FileBytes TIniFile::ReadFile() const {
    FileBytes file = files_.Read(path_);
    if (file.status == FileBytes::Status::kTooLarge) {
        throw EIniFileTooLarge(path_);
    }
    return file;
}

std::vector<std::string> SectionNames::ToVector() const {
    std::vector<std::string> names;
    names.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i) names.emplace_back(View(i));
    return names;
}

void TIniFile::GetSectionNames(SectionNames& list) const {
    list.Clear();
    const FileBytes file = ReadFile();
    if (!file.Read()) {
        return;
    }
    // Counted first, so that the list is made at its size: no copies while
    // it grows.
    std::size_t count = 0;
    std::size_t bytes = 0;
    Line line;
    std::string_view name;
    for (Lines lines(file.bytes); lines.NextSection(line, name);) {
        ++count;
        bytes += name.size();
    }
    list.Reserve(count, bytes);
    Lines lines(file.bytes);
    while (lines.NextSection(line, name)) {
        if (IsAscii(name)) {
            list.Add(name);
        } else {
            list.Add(Cp1251ToUtf8(name));
        }
    }
}

std::string TIniFile::GetValue(const std::string& section, const std::string& key,
                               const std::string& default_value) const {
    const std::optional<std::string> wanted_section = FoldedNameOf(section);
    const std::optional<std::string> wanted_key = FoldedNameOf(key);
    if (!wanted_section || !wanted_key) {
        return default_value;
    }
    const FileBytes file = ReadFile();
    if (!file.Read()) {
        return default_value;
    }
    Lines lines(file.bytes);
    const KeySearch search = FindKey(lines, *wanted_section, *wanted_key);
    return search.entry_line ? Cp1251ToUtf8(Unquoted(search.entry.value)) : default_value;
}

const IniEntry* IniSection::Find(const std::string& key) const {
    const std::optional<std::string> wanted = FoldedNameOf(key);
    if (!wanted) {
        return nullptr;
    }
    for (const IniEntry& entry : entries) {
        const std::optional<std::string> bytes = Utf8ToCp1251(entry.key);
        if (bytes && EqualsFolded(*bytes, *wanted)) {
            return &entry;
        }
    }
    return nullptr;
}

std::string IniSection::Value(const std::string& key, const std::string& default_value) const {
    const IniEntry* entry = Find(key);
    return entry != nullptr ? entry->value : default_value;
}

void TIniFile::GetSections(std::vector<IniSection>& list) const {
    list.clear();
    const FileBytes file = ReadFile();
    if (!file.Read()) {
        return;
    }
    const std::string_view bytes = file.bytes;
    Lines lines(bytes);
    Line line;
    Entry entry;
    std::unordered_set<std::string> seen;  // folded names of the sections listed
    IniSection* current = nullptr;         // where the entries go; none before the first section or in a repeat
    while (lines.Next(line)) {
        switch (lines.KindOf(line, entry)) {
        case LineKind::kSection: {
            const std::string_view name = SectionNameOf(bytes.substr(line.begin, line.end - line.begin));
            if (seen.insert(Folded(name)).second) {
                current = &list.emplace_back();
                current->name = GivenText(name);
            } else {
                current = nullptr;
            }
            break;
        }
        case LineKind::kEntry:
            if (current != nullptr) {
                current->entries.push_back({GivenText(entry.key), GivenText(Unquoted(entry.value))});
            }
            break;
        case LineKind::kOther:
            break;
        }
    }
}

void TIniFile::SetValues(const std::vector<IniValue>& values) {
    struct Change {
        std::string section, key, value;
        bool remove = false;
    };
    std::vector<Change> changes;
    changes.reserve(values.size());
    for (const IniValue& v : values) {
        changes.push_back({WritableBytes(Trim(v.section), Part::kSection), WritableBytes(Trim(v.key), Part::kKey),
                           v.remove ? std::string() : WritableBytes(v.value, Part::kValue), v.remove});
    }
    if (changes.empty()) {
        return;
    }

    FileBytes current = ReadFile();
    if (current.status == FileBytes::Status::kUnreadable) {
        RaiseUnableToWrite();  // there but unreadable: its notes are not ours to drop
    }
    std::string out = std::move(current.bytes);
    bool changed = false;
    // A change in the file's text; a removal that finds nothing changes
    // nothing.
    const auto change_in_file = [&](const Change& c) {
        if (!c.remove) {
            out = WithValue(out, c.section, c.key, c.value);
            changed = true;
        } else if (std::optional<std::string> without = WithoutKey(out, c.section, c.key)) {
            out = std::move(*without);
            changed = true;
        }
    };
    if (changes.size() == 1) {  // SetValue: one pass over the file, as before batches
        change_in_file(changes.front());
        changes.clear();
    }

    // A change in a section of the file goes where SetValue puts it. A
    // section the file lacks would be added at the end by the first SetValue
    // and then grow there, so the sections the file lacks are gathered (the
    // first spelling of each name and key, the last value of each key) and
    // written at the end once: the same bytes, without reading the whole
    // file again for each of many new notes.
    std::unordered_set<std::string> in_file;
    if (!changes.empty()) {
        Lines lines(out);
        Line line;
        std::string_view name;
        while (lines.NextSection(line, name)) in_file.insert(Folded(name));
    }
    struct NewEntry {
        std::string key, folded_key, value;
    };
    struct NewSection {
        std::string name;
        std::vector<NewEntry> entries;
    };
    std::vector<NewSection> added;
    std::unordered_map<std::string, std::size_t> added_at;  // folded name -> index in added
    for (Change& c : changes) {
        std::string folded = Folded(c.section);
        if (in_file.count(folded) != 0) {
            change_in_file(c);
            continue;
        }
        std::string folded_key = Folded(c.key);
        if (c.remove) {
            // Only a key set earlier in this batch can be there to remove.
            if (const auto at = added_at.find(folded); at != added_at.end()) {
                std::erase_if(added[at->second].entries,
                              [&](const NewEntry& e) { return e.folded_key == folded_key; });
            }
            continue;
        }
        const auto [at, is_new] = added_at.emplace(std::move(folded), added.size());
        if (is_new) added.push_back({std::move(c.section), {}});
        std::vector<NewEntry>& entries = added[at->second].entries;
        const auto same = std::find_if(entries.begin(), entries.end(),
                                       [&](const NewEntry& e) { return e.folded_key == folded_key; });
        if (same != entries.end()) {
            same->value = std::move(c.value);
        } else {
            entries.push_back({std::move(c.key), std::move(folded_key), std::move(c.value)});
        }
    }
    if (!added.empty()) {
        // A section whose every key was set and removed again in the batch
        // is still made, as SetValue then removing the key would leave it.
        if (out.size() > Lines(out).first() && !IsBreak(out.back())) out.append(kLineBreak);
        for (const NewSection& section : added) {
            out.append("[").append(section.name).append("]").append(kLineBreak);
            for (const NewEntry& e : section.entries) {
                out.append(e.key).append("=").append(e.value).append(kLineBreak);
            }
        }
        changed = true;
    }
    if (!changed) {
        return;  // removals that found nothing: the file stays as it is
    }
    if (out.size() > kMaxReadBytes) {
        throw EIniFileTooLarge(path_);  // the program could read it no more
    }
    if (!files_.Replace(path_, out)) {
        RaiseUnableToWrite();
    }
}

void TIniFile::SetValue(const std::string& section, const std::string& key, const std::string& value) {
    SetValues({{section, key, value}});
}

void TIniFile::RemoveSection(const std::string& section) {
    const std::optional<std::string> wanted = FoldedNameOf(section);
    if (!wanted) {
        return;  // no section can bear a name the file's bytes cannot hold
    }
    const FileBytes file = ReadFile();
    if (file.status == FileBytes::Status::kUnreadable) {
        // There but unreadable (held by another program): whether the note
        // is in it cannot be known, and saying nothing would pass the erase
        // off as done.
        RaiseUnableToWrite();
    }
    if (!file.Read()) {
        return;  // no file: no section to remove
    }
    const std::string_view bytes = file.bytes;
    Lines lines(bytes);
    Line line;
    std::string_view name;
    std::string out;
    std::size_t kept_from = 0;  // start of the bytes not yet copied or dropped
    bool removing = false;
    bool removed = false;
    while (lines.NextSection(line, name)) {
        const bool match = EqualsFolded(name, *wanted);
        if (match && !removing) {
            if (!removed) out.reserve(bytes.size());
            out.append(bytes.substr(kept_from, line.begin - kept_from));
            removing = removed = true;
        } else if (!match && removing) {
            kept_from = line.begin;
            removing = false;
        }
    }
    if (!removed) {
        return;
    }
    if (!removing) {
        out.append(bytes.substr(kept_from));
    }
    if (!files_.Replace(path_, out)) {
        RaiseUnableToWrite();
    }
}

}  // namespace orv
