// The notes file. The input is one byte that picks the checks, then the
// file's bytes (any: Windows-1251, a byte order mark, CR LF, CR or LF, NUL
// bytes, lines of any kind). The store reads the file through an in-memory
// file access, and everything it gives is held against the file's rules
// worked out a second way, here: the file cut into lines first, then each
// line taken for a section line, a comment, an entry or nothing.
//
// Every input: the section list names every section line in file order,
// repeats included. Then the first byte modulo 6 picks one group of checks,
// and the reading and the round trip take the section names (each once, the
// first spelling, in file order) by groups of kNamesPerGroup, the group the
// first byte divided by 6 gives (counted round the file's groups):
//
// 0 Reading: a value is the first matching entry of the first section of
//   that name, names matched whatever the letter case, with blanks and one
//   pair of quotation marks taken off; a name reads the same with other
//   blanks around it and in capitals.
// 1 Round trip: every note of the group (its section name, with its "Text"
//   value) written into a fresh file through SetValue gives a file of
//   exactly "[name]" and "Text=value" lines, whose section list is the
//   group's names and whose values read as the original's with blanks and
//   one pair of quotation marks taken off (the writer adds nothing, and the
//   reader takes those off); a name or value holding a NUL byte is refused
//   with EIniFileFormatError and leaves the file as it was. Nothing from the
//   file is ever refused for its characters: every Windows-1251 byte has
//   its character.
// 2 SetValue in place, with a name, key and value that are the file's own or
//   cut from the input (any bytes; the file's hash picks them): SetValue
//   refuses a line break or NUL, a ']' in the section name, a key with '='
//   or beginning with '[', ';' or '#' (EIniFileFormatError) and characters
//   Windows-1251 lacks (EIniFileCharsetError) and then leaves the file
//   alone; otherwise it replaces the value after the '=' of the first
//   matching entry, or adds "key=value" after the section's last non-blank
//   line, or a new section at the end, leaves every other byte as it was,
//   and the value reads back.
// 3 RemoveSection of the same name takes out every section of the name,
//   from its line to the next section line, and nothing else.
// 4 All sections at once: GetSections gives each section name once, the
//   first spelling, with the entries of its first section line in file
//   order, keys as spelled and values as GetValue gives them.
// 5 A batch of changes through SetValues (the change of 2 with a new
//   note's keys and another change of the same section, in an order the
//   input picks) ends as the single calls one after another would, or, when
//   one of them is refused, raises as that one does and changes nothing.
//
// A refused write raises EIniFileException "Unable to write to <path>" and
// changes nothing. Each file the store wrote is read again: its section list
// and the values of its first kMostNamesAfterChange names.
//
// Each call of the store reads the whole file, so the checks are split into
// groups to keep an input's calls few; the fuzzer varies the first byte
// like any other and so runs them all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notes/cp1251.h"
#include "notes/ini_file.h"
#include "fuzz_support.h"

namespace orv::fuzz {
namespace {

constexpr char kPath[] = "C:\\Orvanta\\main.ini";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr char kMissing[] = "<no such value>";
// Section names checked one by one (each check reads the whole file): a
// group of the input's, and the first ones of each file the store changed.
constexpr std::size_t kNamesPerGroup = 8;
constexpr std::size_t kMostNamesAfterChange = 6;

enum class Checks { kReading, kRoundTrip, kSetValue, kRemoveSection, kSections, kSetValues };
constexpr unsigned kCheckGroups = 6;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Fold(std::string_view cp1251) {
    std::string folded(cp1251);
    for (char& c : folded) c = Cp1251ToLower(c);
    return folded;
}

// Whether a name as the file spells it folds to the folded one.
bool FoldsTo(std::string_view cp1251, std::string_view folded) {
    if (cp1251.size() != folded.size()) return false;
    for (std::size_t i = 0; i < cp1251.size(); ++i) {
        if (Cp1251ToLower(cp1251[i]) != folded[i]) return false;
    }
    return true;
}

// Latin and Cyrillic small letters as capitals (а to я are 0xE0 to 0xFF).
std::string Upper(std::string_view cp1251) {
    std::string out(cp1251);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || b >= 0xE0) c = static_cast<char>(b - 0x20);
    }
    return out;
}

std::string_view Unquoted(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// ----------------------------------------------- the file by its rules

struct Line {
    std::size_t begin, end, next;  // text [begin, end), line break [end, next)
};

struct Section {
    std::string name;     // Windows-1251, blanks taken off
    std::string folded;   // the name for comparisons
    std::size_t line;     // its section line
    std::size_t end_line; // the next section line, or the number of lines
};

struct Entry {
    std::string_view key;    // blanks taken off
    std::string_view value;  // blanks taken off, quotation marks still on
    std::size_t equals;      // offset of its '=' in the file
};

class RulesFile {
public:
    explicit RulesFile(std::string_view bytes) : bytes_(bytes) {
        std::size_t at = bytes.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
        start_ = at;
        // At most one line per line break, and one more; at most one
        // section per '['.
        lines_.reserve(1 + static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](char c) {
                                return c == '\r' || c == '\n';
                            })));
        sections_.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '[')));
        while (at < bytes.size()) {
            std::size_t end = at;
            while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
            std::size_t next = end;
            if (next < bytes.size()) {
                next += bytes.substr(end, 2) == "\r\n" ? 2 : 1;
            }
            lines_.push_back({at, end, next});
            at = next;
        }
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const std::string_view text = Text(i);
            const std::string_view t = text.substr(std::min(text.size(), text.find_first_not_of(" \t")));
            if (!t.empty() && t.front() == '[') {
                if (!sections_.empty()) sections_.back().end_line = i;
                const std::string_view inner = t.substr(1);
                const std::string name(Trim(inner.substr(0, inner.find(']'))));
                sections_.push_back({name, Fold(name), i, lines_.size()});
            }
        }
        // Sections sorted by name (file order among equal names): the first
        // of each name is a distinct one.
        std::vector<const Section*> by_name(sections_.size());
        for (std::size_t i = 0; i < sections_.size(); ++i) by_name[i] = &sections_[i];
        std::stable_sort(by_name.begin(), by_name.end(),
                         [](const Section* a, const Section* b) { return a->folded < b->folded; });
        for (std::size_t i = 0; i < by_name.size(); ++i) {
            if (i == 0 || by_name[i]->folded != by_name[i - 1]->folded) distinct_.push_back(by_name[i]);
        }
        std::sort(distinct_.begin(), distinct_.end());  // file order: they lie in one vector
    }
    RulesFile(const RulesFile&) = delete;
    RulesFile& operator=(const RulesFile&) = delete;

    std::string_view Text(std::size_t line) const {
        return bytes_.substr(lines_[line].begin, lines_[line].end - lines_[line].begin);
    }

    std::optional<Entry> EntryOf(std::size_t line) const {
        const std::string_view text = Text(line);
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos) return std::nullopt;
        const char c = text[first];
        if (c == '[' || c == ';' || c == '#') return std::nullopt;
        const std::size_t equals = text.find('=', first);
        if (equals == std::string_view::npos) return std::nullopt;
        return Entry{Trim(text.substr(first, equals - first)), Trim(text.substr(equals + 1)),
                     lines_[line].begin + equals};
    }

    // The first section of a (folded) name, or nothing.
    const Section* Find(std::string_view folded) const {
        for (const Section& s : sections_) {
            if (s.folded == folded) return &s;
        }
        return nullptr;
    }

    // The line of the first entry of a (folded) key in a section.
    std::optional<std::size_t> FindEntry(const Section& s, std::string_view folded_key) const {
        for (std::size_t i = s.line + 1; i < s.end_line; ++i) {
            const std::optional<Entry> e = EntryOf(i);
            if (e && FoldsTo(e->key, folded_key)) return i;
        }
        return std::nullopt;
    }

    // The value as the store gives it, in Windows-1251.
    std::optional<std::string> Value(std::string_view folded_section, std::string_view folded_key) const {
        const Section* s = Find(folded_section);
        if (s == nullptr) return std::nullopt;
        const std::optional<std::size_t> line = FindEntry(*s, folded_key);
        if (!line) return std::nullopt;
        return std::string(Unquoted(EntryOf(*line)->value));
    }

    bool IsBlankLine(std::size_t line) const { return Text(line).find_first_not_of(" \t") == std::string_view::npos; }

    std::string_view bytes() const { return bytes_; }
    std::size_t start() const { return start_; }
    const std::vector<Line>& lines() const { return lines_; }
    const std::vector<Section>& sections() const { return sections_; }

    // Each section name once, the first spelling, in file order.
    const std::vector<const Section*>& Distinct() const { return distinct_; }

private:
    std::string_view bytes_;
    std::size_t start_ = 0;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    std::vector<const Section*> distinct_;
};

// ------------------------------------------------------------- the checks

class Store {
public:
    explicit Store(std::string_view bytes) { files_.files[kPath] = std::string(bytes); }
    Store() = default;

    TIniFile& ini() { return ini_; }
    MemoryNotesFiles& files() { return files_; }
    // The file's bytes; none when there is no file.
    const std::string& bytes() const {
        static const std::string kNone;
        const auto found = files_.files.find(kPath);
        return found == files_.files.end() ? kNone : found->second;
    }

private:
    MemoryNotesFiles files_;
    TIniFile ini_{kPath, files_};
};

std::string Utf8(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

std::string Cp1251(const std::string& utf8) {
    const std::optional<std::string> bytes = Utf8ToCp1251(utf8);
    FUZZ_CHECK(bytes.has_value(), "no Windows-1251 bytes for " + Shown(utf8));
    return *bytes;
}

// The distinct names [first, first + count), as far as there are any.
std::size_t GroupEnd(const RulesFile& rules, std::size_t first, std::size_t count) {
    return std::min(rules.Distinct().size(), first + count);
}

// The store's section list against the rules. where() says what the file
// is; it is called only for a failed check's message.
template <class Where>
void CheckSectionList(Store& store, const RulesFile& rules, const Where& where) {
    SectionNames list;
    list.Add("left over");
    store.ini().GetSectionNames(list);
    FUZZ_CHECK(list.Count() == rules.sections().size(),
               where() + ": " + std::to_string(list.Count()) + " sections listed, the rules find " +
                   std::to_string(rules.sections().size()));
    for (std::size_t i = 0; i < list.Count(); ++i) {
        FUZZ_CHECK(list[i] == Utf8(rules.sections()[i].name),
                   where() + ": section " + std::to_string(i) + " listed as " + Shown(list[i]));
    }
}

// The store's values of the distinct names [first, first + count) against
// the rules: the note, the first entry's key as the file spells it, and the
// note by the name with other blanks and in capitals.
template <class Where>
void CheckValues(Store& store, const RulesFile& rules, std::size_t first, std::size_t count, const Where& where) {
    const std::size_t end = GroupEnd(rules, first, count);
    for (std::size_t k = first; k < end; ++k) {
        const Section* s = rules.Distinct()[k];
        const std::string name = Utf8(s->name);
        // What the store gives for a key, against the rules.
        const auto read = [&](const std::string& key) {
            const std::optional<std::string> expected = rules.Value(s->folded, Fold(Cp1251(key)));
            std::string value = store.ini().GetValue(name, key, kMissing);
            FUZZ_CHECK(value == (expected ? Utf8(*expected) : std::string(kMissing)),
                       where() + ": [" + Shown(name) + "] " + Shown(key) + " reads " + Shown(value) +
                           ", the rules give " + (expected ? Shown(Utf8(*expected)) : std::string("none")));
            return value;
        };
        // The note, and the first entry's key as the file spells it (unless
        // that is "Text" again).
        const std::string note = read("Text");
        for (std::size_t i = s->line + 1; i < s->end_line; ++i) {
            if (const std::optional<Entry> e = rules.EntryOf(i)) {
                if (const std::string key = Utf8(e->key); key != "Text") read(key);
                break;
            }
        }
        // Names are found whatever the blanks around them and the case.
        const std::string other = Utf8("\t" + Upper(s->name) + "  ");
        FUZZ_CHECK(store.ini().GetValue(other, "  TEXT ", kMissing) == note,
                   where() + ": [" + Shown(name) + "] reads otherwise as " + Shown(other));
    }
}

// A file the store wrote, read again: its section list and its first names.
template <class Where>
void CheckWritten(Store& store, const Where& where) {
    const std::string& bytes = store.bytes();
    const RulesFile rules(bytes);
    const auto in = [&] { return where() + ", file " + Shown(bytes); };
    CheckSectionList(store, rules, in);
    CheckValues(store, rules, 0, kMostNamesAfterChange, in);
}

// The notes of the distinct names [first, first + count) written into a
// fresh file.
void CheckRoundTrip(const RulesFile& rules, std::size_t first, std::size_t count) {
    const auto of = [&] { return "round trip of " + Shown(rules.bytes()); };
    Store fresh;
    std::string expected_bytes;
    std::vector<std::string> expected_list;
    std::vector<std::string> expected_values;
    const std::size_t end = GroupEnd(rules, first, count);
    for (std::size_t k = first; k < end; ++k) {
        const Section* s = rules.Distinct()[k];
        const std::optional<std::size_t> line = rules.FindEntry(*s, "text");
        if (!line) continue;  // no note in it: nothing to write
        const std::string value(Unquoted(rules.EntryOf(*line)->value));
        const bool refused = s->name.find('\0') != std::string::npos || value.find('\0') != std::string::npos;
        const std::string before = refused ? fresh.bytes() : std::string();
        try {
            fresh.ini().SetValue(Utf8(s->name), "Text", Utf8(value));
            FUZZ_CHECK(!refused, "[" + Shown(s->name) + "] " + Shown(value) + " taken despite its NUL byte");
        } catch (const EIniFileFormatError&) {
            FUZZ_CHECK(refused, "[" + Shown(s->name) + "] " + Shown(value) + " refused");
            FUZZ_CHECK(fresh.bytes() == before, "a refused note changed the file");
            continue;
        }
        expected_bytes += "[" + s->name + "]\r\nText=" + value + "\r\n";
        expected_list.push_back(Utf8(s->name));
        expected_values.push_back(Utf8(Unquoted(Trim(value))));
    }
    const std::string& bytes = fresh.bytes();
    FUZZ_CHECK(bytes == expected_bytes, of() + " wrote " + Shown(bytes));
    SectionNames list;
    fresh.ini().GetSectionNames(list);
    FUZZ_CHECK(list.ToVector() == expected_list, of() + ": the sections differ");
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const std::string value = fresh.ini().GetValue(list[i], "Text", kMissing);
        FUZZ_CHECK(value == expected_values[i],
                   of() + ": [" + Shown(list[i]) + "] reads " + Shown(value) + ", not " + Shown(expected_values[i]));
    }
    CheckWritten(fresh, of);
}

// Every section at once against the rules.
void CheckSections(Store& store, const std::string& context) {
    const std::string bytes = store.bytes();
    const RulesFile rules(bytes);
    std::vector<IniSection> sections(1);
    store.ini().GetSections(sections);
    const std::vector<const Section*> distinct = rules.Distinct();
    const auto where = [&] { return context + ", file " + Shown(bytes); };
    FUZZ_CHECK(sections.size() == distinct.size(), where() + ": " + std::to_string(sections.size()) +
                                                       " sections at once, the rules find " +
                                                       std::to_string(distinct.size()));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& s = *distinct[i];
        FUZZ_CHECK(sections[i].name == Utf8(s.name), where() + ": section " + std::to_string(i) + " given as " +
                                                         Shown(sections[i].name));
        std::size_t entry = 0;
        for (std::size_t line = s.line + 1; line < s.end_line; ++line) {
            const std::optional<Entry> e = rules.EntryOf(line);
            if (!e) continue;
            FUZZ_CHECK(entry < sections[i].entries.size() &&
                           sections[i].entries[entry].key == Utf8(e->key) &&
                           sections[i].entries[entry].value == Utf8(Unquoted(e->value)),
                       where() + ": [" + Shown(sections[i].name) + "] entry " + std::to_string(entry));
            ++entry;
        }
        FUZZ_CHECK(entry == sections[i].entries.size(), where() + ": [" + Shown(sections[i].name) + "] has " +
                                                            std::to_string(sections[i].entries.size()) + " entries");
    }
}

// A batch through SetValues against the same changes one by one.
void CheckSetValues(const RulesFile& rules, const std::vector<IniValue>& batch) {
    const std::string_view old = rules.bytes();
    std::string shown;
    for (const IniValue& v : batch) {
        shown += " [" + Shown(v.section) + "] " + Shown(v.key) + (v.remove ? " removed" : "=" + Shown(v.value));
    }
    const auto where = [&] { return "SetValues" + shown + " on " + Shown(old); };

    Store single{std::string(old)};
    std::string refused;  // the exception a single call raised, if one did
    for (const IniValue& v : batch) {
        try {
            // A removal one by one is a batch of one; a setting, SetValue.
            if (v.remove) {
                single.ini().SetValues({v});
            } else {
                single.ini().SetValue(v.section, v.key, v.value);
            }
        } catch (const EIniFileFormatError&) {
            refused = "format";
        } catch (const EIniFileCharsetError&) {
            refused = "charset";
        }
        if (!refused.empty()) break;
    }
    Store together{std::string(old)};
    std::string raised;
    try {
        together.ini().SetValues(batch);
    } catch (const EIniFileFormatError&) {
        raised = "format";
    } catch (const EIniFileCharsetError&) {
        raised = "charset";
    }
    FUZZ_CHECK(raised == refused, where() + ": raised " + Shown(raised) + ", one by one " + Shown(refused));
    FUZZ_CHECK(together.bytes() == (refused.empty() ? single.bytes() : std::string(old)),
               where() + ": wrote " + Shown(together.bytes()) + ", one by one " + Shown(single.bytes()));
    if (refused.empty()) {
        CheckSections(together, where());
        // A key whose last change removed it reads as missing.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const IniValue& v = batch[i];
            bool last = true;
            for (std::size_t j = i + 1; j < batch.size(); ++j) {
                const std::optional<std::string> a = IniNameKey(batch[j].section), b = IniNameKey(v.section);
                const std::optional<std::string> c = IniNameKey(batch[j].key), d = IniNameKey(v.key);
                if (a == b && c == d) last = false;
            }
            if (v.remove && last) {
                FUZZ_CHECK(together.ini().GetValue(v.section, v.key, kMissing) == kMissing,
                           where() + ": [" + Shown(v.section) + "] " + Shown(v.key) + " still reads after its removal");
            }
        }
    }
}

// What the writer must refuse in a name, key or value (UTF-8, blanks around
// names already taken off): a line break or NUL anywhere, ']' in a section
// name, '=' in a key or '[', ';' or '#' at its start (format); characters
// Windows-1251 lacks, or broken UTF-8 (charset).
struct Refusal {
    bool format = false;
    bool charset = false;
};

enum class Part { kSection, kKey, kValue };

Refusal RefusalOf(std::string_view text, Part part) {
    Refusal r;
    r.format = text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
               (part == Part::kSection && text.find(']') != std::string_view::npos) ||
               (part == Part::kKey && (text.find('=') != std::string_view::npos ||
                                       (!text.empty() && (text[0] == '[' || text[0] == ';' || text[0] == '#'))));
    r.charset = !Utf8ToCp1251(text).has_value();
    return r;
}

// SetValue on the file: refused as the rules say, or the exact bytes they
// give, and the value reads back without its blanks and quotation marks.
void CheckSetValue(const RulesFile& rules, const std::string& name, const std::string& key,
                   const std::string& value) {
    const std::string_view old = rules.bytes();
    const auto where = [&] {
        return "SetValue [" + Shown(name) + "] " + Shown(key) + "=" + Shown(value) + " on " + Shown(old);
    };
    Store store{old};

    Refusal refusal;
    for (const Refusal r : {RefusalOf(Trim(name), Part::kSection), RefusalOf(Trim(key), Part::kKey),
                            RefusalOf(value, Part::kValue)}) {
        refusal.format = refusal.format || r.format;
        refusal.charset = refusal.charset || r.charset;
    }
    if (refusal.format || refusal.charset) {
        bool raised = false;
        try {
            store.ini().SetValue(name, key, value);
        } catch (const EIniFileFormatError&) {
            raised = refusal.format;
        } catch (const EIniFileCharsetError& e) {
            raised = refusal.charset && std::string(e.what()) == kIniFileCharsetMessage;
        }
        FUZZ_CHECK(raised && store.bytes() == old, where() + ": taken, or refused the wrong way");
        return;
    }

    const std::string name_bytes = Cp1251(std::string(Trim(name)));
    const std::string key_bytes = Cp1251(std::string(Trim(key)));
    const std::string value_bytes = Cp1251(value);
    std::string expected;
    if (const Section* s = rules.Find(Fold(name_bytes))) {
        if (const std::optional<std::size_t> line = rules.FindEntry(*s, Fold(key_bytes))) {
            // The value follows the '=' of the entry; the key keeps its spelling.
            const std::size_t after_equals = rules.EntryOf(*line)->equals + 1;
            expected = std::string(old.substr(0, after_equals)) + value_bytes +
                       std::string(old.substr(rules.lines()[*line].end));
        } else {
            std::size_t last = s->line;  // the section's last non-blank line
            for (std::size_t i = s->line + 1; i < s->end_line; ++i) {
                if (!rules.IsBlankLine(i)) last = i;
            }
            const Line& l = rules.lines()[last];
            expected = std::string(old.substr(0, l.next)) + (l.next == l.end ? "\r\n" : "") + key_bytes + "=" +
                       value_bytes + "\r\n" + std::string(old.substr(l.next));
        }
    } else {
        expected = std::string(old);
        if (old.size() > rules.start() && old.back() != '\r' && old.back() != '\n') expected += "\r\n";
        expected += "[" + name_bytes + "]\r\n" + key_bytes + "=" + value_bytes + "\r\n";
    }

    store.files().refuse = true;
    bool raised = false;
    try {
        store.ini().SetValue(name, key, value);
    } catch (const EIniFileException& e) {
        raised = std::string(e.what()) == std::string("Unable to write to ") + kPath;
    }
    FUZZ_CHECK(raised && store.bytes() == old, where() + ": a refused write");
    store.files().refuse = false;

    store.ini().SetValue(name, key, value);
    FUZZ_CHECK(store.bytes() == expected, where() + ": wrote " + Shown(store.bytes()) + ", the rules give " +
                                              Shown(expected));
    const std::string read = store.ini().GetValue(name, key, kMissing);
    FUZZ_CHECK(read == Utf8(Unquoted(Trim(value_bytes))), where() + ": reads back " + Shown(read));
    CheckWritten(store, where);
}

// RemoveSection on the file: every section of the name goes, from its line
// to the next section line, and nothing else; a name no section line can
// hold removes nothing.
void CheckRemoveSection(const RulesFile& rules, const std::string& name) {
    const std::string_view old = rules.bytes();
    const std::optional<std::string> name_bytes = Utf8ToCp1251(Trim(name));
    const std::string folded = name_bytes ? Fold(*name_bytes) : std::string();
    std::string expected(
        old.substr(0, rules.sections().empty() ? old.size() : rules.lines()[rules.sections()[0].line].begin));
    bool any = false;
    for (const Section& s : rules.sections()) {
        const bool match = name_bytes && s.folded == folded;
        any = any || match;
        const std::size_t from = rules.lines()[s.line].begin;
        const std::size_t to = s.end_line < rules.lines().size() ? rules.lines()[s.end_line].begin : old.size();
        if (!match) expected += old.substr(from, to - from);
    }

    Store store{old};
    const auto where = [&] { return "RemoveSection [" + Shown(name) + "] on " + Shown(old); };
    store.files().refuse = true;
    bool raised = false;
    try {
        store.ini().RemoveSection(name);
    } catch (const EIniFileException&) {
        raised = true;
    }
    // A missing section writes nothing, so nothing can be refused.
    FUZZ_CHECK(raised == any && store.bytes() == old, where() + ": a refused write");
    store.files().refuse = false;

    store.ini().RemoveSection(name);
    FUZZ_CHECK(store.bytes() == expected, where() + ": left " + Shown(store.bytes()) + ", the rules give " +
                                              Shown(expected));
    CheckWritten(store, where);
}

// A piece of the input picked by the hash, for names, keys and values
// of any bytes (broken UTF-8 and characters Windows-1251 lacks included).
std::string PieceOf(std::string_view bytes, std::uint64_t h) {
    if (bytes.empty()) return {};
    const std::size_t from = h % bytes.size();
    return std::string(bytes.substr(from, (h >> 16) % 24));
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::fuzz;
    const std::uint8_t pick = size > 0 ? data[0] : 0;
    const std::string_view bytes =
        size > 0 ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string_view();
    const RulesFile rules(bytes);

    Store store{bytes};
    CheckSectionList(store, rules, [&] { return "the file " + Shown(bytes); });

    const std::vector<const Section*>& distinct = rules.Distinct();
    const std::size_t groups = std::max<std::size_t>(1, (distinct.size() + kNamesPerGroup - 1) / kNamesPerGroup);
    const std::size_t first = pick / kCheckGroups % groups * kNamesPerGroup;
    const Checks checks = static_cast<Checks>(pick % kCheckGroups);
    switch (checks) {
    case Checks::kReading:
        CheckValues(store, rules, first, kNamesPerGroup, [&] { return "the file " + Shown(bytes); });
        return 0;
    case Checks::kRoundTrip:
        CheckRoundTrip(rules, first, kNamesPerGroup);
        return 0;
    case Checks::kSections:
        CheckSections(store, "the file");
        return 0;
    case Checks::kSetValue:
    case Checks::kRemoveSection:
    case Checks::kSetValues:
        break;
    }

    // One change: on a section of the file (the first spelling, or another
    // case and blanks around it), on a new one, or on a name cut from the
    // input; the key "Text" or one cut from the input; a value of a few
    // kinds or one cut from the input.
    const std::uint64_t h = HashOf(bytes);
    std::string name;
    switch (distinct.empty() ? 3 : h % 6) {
    case 0: case 1: name = Utf8(distinct[(h >> 3) % distinct.size()]->name); break;
    case 2: name = " " + Utf8(Upper(distinct[(h >> 3) % distinct.size()]->name)) + "\t"; break;
    case 3: case 4: name = "01.01.2027"; break;
    default: name = PieceOf(bytes, h >> 11); break;
    }
    if (checks == Checks::kRemoveSection) {
        CheckRemoveSection(rules, name);
        return 0;
    }
    const std::string key = (h >> 40) % 4 == 0 ? PieceOf(bytes, h >> 42) : std::string("Text");
    static const char* const kValues[] = {"Новая заметка", "", "  \"в кавычках\"  ", "a=b; [c]", "'", "\"x'", "日本"};
    const std::size_t value_pick = (h >> 50) % (std::size(kValues) + 1);
    const std::string value =
        value_pick < std::size(kValues) ? std::string(kValues[value_pick]) : PieceOf(bytes, h >> 29);
    if (checks == Checks::kSetValues) {
        std::vector<orv::IniValue> batch = {{name, key, value},
                                            {"01.01.2027", "Text", "Новая"},
                                            {" " + Upper(name) + " ", "Remind", "3"},
                                            {"01.01.2027", "TEXT", PieceOf(bytes, h >> 7)},
                                            {name, (h >> 60) % 2 == 0 ? key : std::string("Remind"), {}, true},
                                            {"01.01.2027", "Remind", {}, true}};
        std::rotate(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>((h >> 20) % batch.size()),
                    batch.end());
        CheckSetValues(rules, batch);
        return 0;
    }
    CheckSetValue(rules, name, key, value);
    return 0;
}
