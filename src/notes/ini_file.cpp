#include "notes/ini_file.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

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

// The first CR or LF in [p, end), or end. Eight bytes at a time: a byte
// equal to the sought one becomes zero after the exclusive or, and the
// lowest byte flagged by the zero-byte test is always a true zero.
const char* FindLineBreak(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighBits = 0x8080808080808080u;
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t lf = word ^ (kOnes * '\n');
            const std::uint64_t cr = word ^ (kOnes * '\r');
            const std::uint64_t hits = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighBits;
            if (hits != 0) {
                return p + (std::countr_zero(hits) >> 3);
            }
            p += 8;
        }
    }
    while (p < end && !IsBreak(*p)) ++p;
    return p;
}

// One line: [begin, end) its text, [end, next) its line break (empty on a
// last line without one). Offsets into the file's bytes.
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;

    bool HasBreak() const { return next > end; }
};

enum class LineKind { kOther, kSection, kEntry };

// What a line is, with its name (section or key) and, for an entry, its raw
// value: blanks dropped, quotation marks still on.
struct LineMeaning {
    LineKind kind = LineKind::kOther;
    std::string_view name;
    std::string_view value;
    std::size_t value_begin = 0;  // just after the '=', as an offset
};

class Lines {
public:
    explicit Lines(std::string_view bytes) : bytes_(bytes) {
        if (bytes_.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            pos_ = kByteOrderMark.size();
        }
    }

    // Where the first line starts: after a byte order mark.
    std::size_t first() const { return bytes_.substr(0, kByteOrderMark.size()) == kByteOrderMark ? 3 : 0; }

    bool Next(Line& line) {
        if (pos_ >= bytes_.size()) {
            return false;
        }
        const char* const data = bytes_.data();
        const char* const stop = FindLineBreak(data + pos_, data + bytes_.size());
        line.begin = pos_;
        line.end = static_cast<std::size_t>(stop - data);
        std::size_t next = line.end;
        if (next < bytes_.size()) {
            next += (bytes_[next] == '\r' && next + 1 < bytes_.size() && bytes_[next + 1] == '\n') ? 2 : 1;
        }
        line.next = pos_ = next;
        return true;
    }

    // Sections only: entries are not looked at.
    LineKind KindOf(const Line& line, LineMeaning* meaning) const {
        std::string_view text = bytes_.substr(line.begin, line.end - line.begin);
        std::size_t skipped = 0;
        while (skipped < text.size() && IsBlank(text[skipped])) ++skipped;
        if (skipped == text.size()) {
            return LineKind::kOther;
        }
        const char first = text[skipped];
        if (first == '[') {
            if (meaning != nullptr) {
                std::string_view name = text.substr(skipped + 1);
                const std::size_t close = name.find(']');
                if (close != std::string_view::npos) {
                    name = name.substr(0, close);
                }
                meaning->kind = LineKind::kSection;
                meaning->name = Trim(name);
            }
            return LineKind::kSection;
        }
        if (first == ';' || first == '#' || meaning == nullptr) {
            return LineKind::kOther;
        }
        const std::size_t equals = text.find('=', skipped);
        if (equals == std::string_view::npos) {
            return LineKind::kOther;
        }
        meaning->kind = LineKind::kEntry;
        meaning->name = Trim(text.substr(skipped, equals - skipped));
        meaning->value = Trim(text.substr(equals + 1));
        meaning->value_begin = line.begin + equals + 1;
        return LineKind::kEntry;
    }

    static bool IsBlankLine(std::string_view bytes, const Line& line) {
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (!IsBlank(bytes[i])) return false;
        }
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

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

// Section names seen so far, by their folded bytes: an open-addressing hash
// table of views into the file, so that listing a large file costs no
// allocation per name.
class FoldedNameSet {
public:
    // False when the name was there already.
    bool Insert(std::string_view name) {
        if ((count_ + 1) * 2 > slots_.size()) {
            Grow();
        }
        const std::uint64_t hash = Hash(name);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.name.data() == nullptr) {
                slot = {name, hash};
                ++count_;
                return true;
            }
            if (slot.hash == hash && SameFolded(slot.name, name)) {
                return false;
            }
        }
    }

private:
    struct Slot {
        std::string_view name;
        std::uint64_t hash = 0;
    };

    static std::uint64_t Hash(std::string_view name) {
        std::uint64_t hash = 14695981039346656037u;  // FNV-1a
        for (const char c : name) {
            hash = (hash ^ static_cast<unsigned char>(Cp1251ToLower(c))) * 1099511628211u;
        }
        return hash;
    }

    static bool SameFolded(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (Cp1251ToLower(a[i]) != Cp1251ToLower(b[i])) return false;
        }
        return true;
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.name.data() == nullptr) continue;
            std::size_t i = slot.hash & mask;
            while (slots_[i].name.data() != nullptr) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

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

}  // namespace

EIniFileCharsetError::EIniFileCharsetError() : Exception(kIniFileCharsetMessage) {}

TIniFile::TIniFile(std::string path, NotesFiles& files) : path_(std::move(path)), files_(files) {}

TIniFile::~TIniFile() { Flush(); }

void TIniFile::Flush() {}

void TIniFile::RaiseUnableToWrite() const { throw EIniFileException("Unable to write to " + path_); }

void TIniFile::GetSectionNames(std::vector<std::string>& list) const {
    list.clear();
    const std::optional<std::string> file = files_.Read(path_);
    if (!file) {
        return;
    }
    const std::string_view bytes = *file;
    Lines lines(bytes);
    FoldedNameSet seen;
    Line line;
    LineMeaning meaning;
    while (lines.Next(line)) {
        if (lines.KindOf(line, &meaning) != LineKind::kSection || !seen.Insert(meaning.name)) {
            continue;
        }
        bool ascii = true;
        for (const char c : meaning.name) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        }
        list.push_back(ascii ? std::string(meaning.name) : Cp1251ToUtf8(meaning.name));
    }
}

std::string TIniFile::GetValue(const std::string& section, const std::string& key,
                               const std::string& default_value) const {
    const std::optional<std::string> wanted_section = FoldedNameOf(section);
    const std::optional<std::string> wanted_key = FoldedNameOf(key);
    if (!wanted_section || !wanted_key) {
        return default_value;
    }
    const std::optional<std::string> file = files_.Read(path_);
    if (!file) {
        return default_value;
    }
    Lines lines(*file);
    Line line;
    LineMeaning meaning;
    bool inside = false;
    while (lines.Next(line)) {
        const LineKind kind = lines.KindOf(line, inside ? &meaning : nullptr);
        if (kind == LineKind::kSection) {
            if (inside) {
                break;  // the section ended without the key
            }
            lines.KindOf(line, &meaning);
            inside = EqualsFolded(meaning.name, *wanted_section);
        } else if (kind == LineKind::kEntry && EqualsFolded(meaning.name, *wanted_key)) {
            return Cp1251ToUtf8(Unquoted(meaning.value));
        }
    }
    return default_value;
}

void TIniFile::SetValue(const std::string& section, const std::string& key, const std::string& value) {
    const std::string section_bytes = WritableBytes(Trim(section), Part::kSection);
    const std::string key_bytes = WritableBytes(Trim(key), Part::kKey);
    const std::string value_bytes = WritableBytes(value, Part::kValue);
    const std::string wanted_section = Folded(section_bytes);
    const std::string wanted_key = Folded(key_bytes);

    const std::string old = files_.Read(path_).value_or(std::string());
    Lines lines(old);
    Line line;
    LineMeaning meaning;
    bool found_section = false;
    // Where the key goes when the section lacks it: after the section's last
    // non-blank line, which may lack a line break (the file's last line).
    std::size_t insert_at = 0;
    bool insert_needs_break = false;
    std::optional<Line> entry;
    std::size_t value_begin = 0;
    while (lines.Next(line)) {
        const LineKind kind = lines.KindOf(line, found_section ? &meaning : nullptr);
        if (kind == LineKind::kSection) {
            if (found_section) {
                break;
            }
            lines.KindOf(line, &meaning);
            if (EqualsFolded(meaning.name, wanted_section)) {
                found_section = true;
                insert_at = line.next;
                insert_needs_break = !line.HasBreak();
            }
            continue;
        }
        if (!found_section) {
            continue;
        }
        if (kind == LineKind::kEntry && EqualsFolded(meaning.name, wanted_key)) {
            entry = line;
            value_begin = meaning.value_begin;
            break;
        }
        if (!Lines::IsBlankLine(old, line)) {
            insert_at = line.next;
            insert_needs_break = !line.HasBreak();
        }
    }

    std::string out;
    out.reserve(old.size() + section_bytes.size() + key_bytes.size() + value_bytes.size() + 8);
    const std::string_view bytes = old;
    if (entry) {
        // The line keeps its key as spelled and its line break.
        out.append(bytes.substr(0, value_begin));
        out.append(value_bytes);
        out.append(bytes.substr(entry->end));
    } else if (found_section) {
        out.append(bytes.substr(0, insert_at));
        if (insert_needs_break) out.append(kLineBreak);
        out.append(key_bytes).append("=").append(value_bytes).append(kLineBreak);
        out.append(bytes.substr(insert_at));
    } else {
        out.append(bytes);
        if (out.size() > lines.first() && !IsBreak(out.back())) out.append(kLineBreak);
        out.append("[").append(section_bytes).append("]").append(kLineBreak);
        out.append(key_bytes).append("=").append(value_bytes).append(kLineBreak);
    }
    if (!files_.Replace(path_, out)) {
        RaiseUnableToWrite();
    }
}

void TIniFile::RemoveSection(const std::string& section) {
    const std::optional<std::string> wanted = FoldedNameOf(section);
    if (!wanted) {
        return;  // no section can bear a name the file's bytes cannot hold
    }
    const std::optional<std::string> file = files_.Read(path_);
    if (!file) {
        return;
    }
    const std::string_view bytes = *file;
    Lines lines(bytes);
    Line line;
    LineMeaning meaning;
    std::string out;
    std::size_t kept_from = 0;  // start of the bytes not yet copied or dropped
    bool removing = false;
    bool removed = false;
    while (lines.Next(line)) {
        if (lines.KindOf(line, nullptr) != LineKind::kSection) {
            continue;
        }
        lines.KindOf(line, &meaning);
        const bool match = EqualsFolded(meaning.name, *wanted);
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
