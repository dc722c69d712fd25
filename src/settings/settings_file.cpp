#include "settings/settings_file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dateengine/utf8.h"

namespace orv {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineBreak = "\r\n";

// Why a file was not taken; all but the first name the line.
constexpr char kTooLargeProblem[] = "файл больше 1 МБ";
constexpr char kNotUtf8Problem[] = "байты не в кодировке UTF-8";
constexpr char kControlProblem[] = "управляющий символ";
constexpr char kNoClosingBracketProblem[] = "нет закрывающей «]»";
constexpr char kTextAfterBracketProblem[] = "текст после «]»";
constexpr char kNoEqualsProblem[] = "нет знака «=»";
constexpr char kEmptyKeyProblem[] = "пустой ключ";
constexpr char kEntryBeforeSectionProblem[] = "запись до первого раздела";

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// U+0000 to U+001F but the tab, and U+007F. In UTF-8 these are single bytes
// that no multi-byte sequence holds.
constexpr bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7F;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Names as they are compared: ASCII letters in lower case, all else as is.
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

bool HasControl(std::string_view s) {
    for (const char c : s) {
        if (IsControl(c)) return true;
    }
    return false;
}

// One line of the file: [begin, end) its text, [end, next) its line break
// (empty on a last line without one). Offsets into the file's bytes.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;

    bool HasBreak() const { return next > end; }
};

// An entry of the program's section.
struct Entry {
    std::string folded_key;
    std::string_view value;       // blanks dropped
    std::size_t value_begin = 0;  // just after the '='
    std::size_t value_end = 0;    // the end of the line's text
};

// What one reading of the file found.
struct Parsed {
    std::string problem;  // empty when the file is taken
    std::size_t body = 0;  // where the first line begins (past a byte order mark)

    std::vector<Entry> entries;  // every entry of the program's section, in file order
    bool has_section = false;
    // Where a new key goes: after the last non-blank line of the section's
    // first stretch, which may lack a line break (the file's last line).
    std::size_t insert_at = 0;
    bool insert_needs_break = false;

    bool has_lines = false;
    bool last_line_blank = false;
    bool last_line_has_break = false;

    const Entry* Find(std::string_view folded_key) const {
        for (const Entry& entry : entries) {
            if (entry.folded_key == folded_key) return &entry;
        }
        return nullptr;
    }
};

std::string LineProblem(std::size_t number, std::string_view what) {
    return "строка " + std::to_string(number) + ": " + std::string(what);
}

// Reads the file's bytes line by line; stops at the first line it cannot take.
Parsed Parse(std::string_view bytes) {
    Parsed parsed;
    parsed.body = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    const std::string folded_program_section = Folded(kSettingsSection);

    std::string section;  // folded name of the current section
    bool in_section = false;
    bool in_program_section = false;
    bool in_first_program_stretch = false;
    // Every entry so far as "section\nkey", both folded: a section that
    // stands twice is one section. No name holds a line break, so the two
    // never run together.
    std::unordered_set<std::string> seen_keys;

    std::size_t number = 0;
    for (std::size_t pos = parsed.body; pos < bytes.size();) {
        Line line;
        line.begin = pos;
        line.end = bytes.find_first_of(kLineBreak, pos);
        if (line.end == std::string_view::npos) line.end = bytes.size();
        line.next = line.end;
        if (line.next < bytes.size()) {
            line.next += bytes.compare(line.next, 2, kLineBreak) == 0 ? 2 : 1;
        }
        pos = line.next;
        ++number;

        const std::string_view text = bytes.substr(line.begin, line.end - line.begin);
        const std::string_view trimmed = Trim(text);
        parsed.has_lines = true;
        parsed.last_line_blank = trimmed.empty();
        parsed.last_line_has_break = line.HasBreak();

        if (!utf8::IsWellFormed(text)) {
            parsed.problem = LineProblem(number, kNotUtf8Problem);
            return parsed;
        }
        if (HasControl(text)) {
            parsed.problem = LineProblem(number, kControlProblem);
            return parsed;
        }
        if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
            if (!trimmed.empty() && in_first_program_stretch) {
                parsed.insert_at = line.next;
                parsed.insert_needs_break = !line.HasBreak();
            }
            continue;
        }
        if (trimmed.front() == '[') {
            const std::size_t close = trimmed.find(']');
            if (close == std::string_view::npos) {
                parsed.problem = LineProblem(number, kNoClosingBracketProblem);
                return parsed;
            }
            if (close + 1 != trimmed.size()) {
                parsed.problem = LineProblem(number, kTextAfterBracketProblem);
                return parsed;
            }
            section = Folded(Trim(trimmed.substr(1, close - 1)));
            in_section = true;
            in_first_program_stretch = false;
            in_program_section = section == folded_program_section;
            if (in_program_section && !parsed.has_section) {
                parsed.has_section = true;
                in_first_program_stretch = true;
                parsed.insert_at = line.next;
                parsed.insert_needs_break = !line.HasBreak();
            }
            continue;
        }

        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            parsed.problem = LineProblem(number, kNoEqualsProblem);
            return parsed;
        }
        const std::string_view key = Trim(text.substr(0, equals));
        if (key.empty()) {
            parsed.problem = LineProblem(number, kEmptyKeyProblem);
            return parsed;
        }
        if (!in_section) {
            parsed.problem = LineProblem(number, kEntryBeforeSectionProblem);
            return parsed;
        }
        std::string folded_key = Folded(key);
        if (!seen_keys.insert(section + '\n' + folded_key).second) {
            parsed.problem = LineProblem(number, "ключ «" + std::string(key) + "» повторяется в разделе");
            return parsed;
        }
        if (in_program_section) {
            const std::size_t value_begin = line.begin + equals + 1;
            parsed.entries.push_back(
                {std::move(folded_key), Trim(bytes.substr(value_begin, line.end - value_begin)), value_begin, line.end});
        }
        if (in_first_program_stretch) {
            parsed.insert_at = line.next;
            parsed.insert_needs_break = !line.HasBreak();
        }
    }
    return parsed;
}

// Why a read file is not taken, or empty when it is.
std::string ProblemOf(const FileBytes& file, Parsed* parsed) {
    if (file.status == FileBytes::Status::kTooLarge || file.bytes.size() > kMaxSettingsBytes) {
        return kTooLargeProblem;
    }
    *parsed = Parse(file.bytes);
    return parsed->problem;
}

// Whether the key or the value, blanks dropped, can stand in an entry line.
bool CanBeKey(std::string_view key) {
    return !key.empty() && key.front() != '[' && key.front() != ';' && key.front() != '#' &&
           key.find('=') == std::string_view::npos && !HasControl(key) && utf8::IsWellFormed(key);
}

bool CanBeValue(std::string_view value) { return !HasControl(value) && utf8::IsWellFormed(value); }

// The file's bytes with the key set: the value in the key's line replaced,
// or the entry added to the section, or the section added to the file.
std::string WithValue(std::string_view bytes, const Parsed& parsed, std::string_view key, std::string_view value,
                      const Entry* entry) {
    std::string out;
    out.reserve(bytes.size() + key.size() + value.size() + 16);
    if (entry != nullptr) {
        out.append(bytes.substr(0, entry->value_begin));
        out.append(value);
        out.append(bytes.substr(entry->value_end));
        return out;
    }
    const auto append_entry = [&] {
        out.append(key);
        out += '=';
        out.append(value);
        out.append(kLineBreak);
    };
    if (parsed.has_section) {
        out.append(bytes.substr(0, parsed.insert_at));
        if (parsed.insert_needs_break) out.append(kLineBreak);
        append_entry();
        out.append(bytes.substr(parsed.insert_at));
        return out;
    }
    out.append(bytes);
    if (parsed.has_lines) {
        if (!parsed.last_line_has_break) out.append(kLineBreak);
        if (!parsed.last_line_blank) out.append(kLineBreak);
    }
    out += '[';
    out.append(kSettingsSection);
    out += ']';
    out.append(kLineBreak);
    append_entry();
    return out;
}

}  // namespace

SettingsFile::SettingsFile(FilePath path, NotesFiles& files) : path_(std::move(path)), files_(files) {
    const FileBytes file = files_.Read(path_);
    switch (file.status) {
        case FileBytes::Status::kMissing:
            state_ = State::kMissing;
            return;
        case FileBytes::Status::kUnreadable:
            state_ = State::kUnreadable;
            return;
        case FileBytes::Status::kRead:
        case FileBytes::Status::kTooLarge:
            break;
    }
    Parsed parsed;
    problem_ = ProblemOf(file, &parsed);
    if (!problem_.empty()) {
        state_ = State::kDamaged;
        return;
    }
    state_ = State::kRead;
    for (const Entry& entry : parsed.entries) {
        values_.emplace(entry.folded_key, std::string(entry.value));
    }
}

std::string SettingsFile::ProblemMessage() const {
    switch (state_) {
        case State::kDamaged:
            return std::string(kSettingsDamagedHeading) + "\r" + DisplayPath(path_) + "\r" + problem_ + ".\r\r" +
                   kSettingsDamagedConsequence;
        case State::kUnreadable:
            return std::string(kSettingsUnreadableHeading) + "\r" + DisplayPath(path_) + "\r\r" +
                   kSettingsUnreadableConsequence;
        case State::kMissing:
        case State::kRead:
            break;
    }
    return {};
}

std::optional<std::string> SettingsFile::Get(std::string_view key) const {
    if (state_ != State::kRead) return std::nullopt;
    const auto it = values_.find(Folded(Trim(key)));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool SettingsFile::Set(std::string_view key, std::string_view value) {
    key = Trim(key);
    value = Trim(value);
    if (!CanBeKey(key) || !CanBeValue(value)) return false;
    if (state_ == State::kDamaged || state_ == State::kUnreadable) return false;

    const FileBytes file = files_.Read(path_);
    std::string bytes;
    switch (file.status) {
        case FileBytes::Status::kMissing:
            bytes = std::string(kByteOrderMark) + '[' + kSettingsSection + ']' + std::string(kLineBreak) +
                    std::string(key) + '=' + std::string(value) + std::string(kLineBreak);
            break;
        case FileBytes::Status::kUnreadable:
            return false;
        case FileBytes::Status::kRead:
        case FileBytes::Status::kTooLarge: {
            Parsed parsed;
            if (!ProblemOf(file, &parsed).empty()) return false;
            const std::string folded_key = Folded(key);
            const Entry* entry = parsed.Find(folded_key);
            if (entry != nullptr && entry->value == value) {
                values_[folded_key] = std::string(value);
                state_ = State::kRead;
                return true;
            }
            bytes = WithValue(file.bytes, parsed, key, value, entry);
            break;
        }
    }
    if (bytes.size() > kMaxSettingsBytes || !files_.Replace(path_, bytes)) return false;
    values_[Folded(key)] = std::string(value);
    state_ = State::kRead;
    return true;
}

}  // namespace orv
