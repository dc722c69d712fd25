/*
 * Converts between notes and the sections of the notes store. Reading takes every section from one
 * GetSections call and turns each one whose name parses as a date into a Note through
 * NoteOfSection. Writing builds a batch of IniValue changes for each note with NoteValues and
 * hands the whole batch to SetValues once, so either every note lands or none does. Each option
 * key has its own small reader and writer pair, and Acknowledged always uses dd.MM.yyyy whatever
 * the locale.
 */
#include "notes/note_record.h"

#include <cstddef>
#include <unordered_map>

#include "dateengine/date_text.h"
#include "dateengine/errors.h"

namespace orv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two or four digits as a number.
int Digits(std::string_view text) {
    // Callers pass only text already checked digit by digit; four digits cannot overflow an int.
    int n = 0;
    for (const char c : text) n = n * 10 + (c - '0');
    return n;
}

// The note a section holds, for the date its name stands for.
Note NoteOfSection(IniSection&& section, TDateTime date) {
    Note note;
    note.date = date;
    note.text = section.Value(kNoteTextKey, "");
    // Find rather than Value, because a missing key (reminded on the day) and an empty value (no
    // reminder) mean different things.
    const IniEntry* remind = section.Find(kNoteRemindKey);
    note.remind_days =
        ReadRemindValue(remind != nullptr ? std::optional<std::string>(remind->value) : std::nullopt);
    note.yearly = ReadYearlyValue(section.Value(kNoteYearlyKey, ""));
    note.acknowledged = ReadAcknowledgedValue(section.Value(kNoteAcknowledgedKey, ""));
    note.section = std::move(section.name);
    return note;
}

}  // namespace

// No key gives 0, an empty value gives nullopt, and any text holding a non-digit gives 0: "-3"
// reads as 0.
std::optional<int> ReadRemindValue(const std::optional<std::string>& value) {
    if (!value) {
        return 0;  // no key: on the day
    }
    if (value->empty()) {
        return std::nullopt;
    }
    int days = 0;
    for (const char c : *value) {
        if (!IsDigit(c)) {
            return 0;
        }
        days = days * 10 + (c - '0');
        // Clamping at each digit keeps days from overflowing: "400" goes 4, 40, 400 and becomes
        // 365, and "99999999999" never grows past 365.
        if (days > kMostRemindDays) {
            days = kMostRemindDays;  // stays there however many digits follow
        }
    }
    return days;
}

std::string RemindValue(const std::optional<int>& remind_days) {
    if (!remind_days) {
        return {};
    }
    // Out-of-range days are clamped before writing: -2 is written as "0" and 500 as "365".
    int days = *remind_days;
    if (days < 0) days = 0;
    if (days > kMostRemindDays) days = kMostRemindDays;
    return std::to_string(days);
}

// Only exactly "1" means yearly; "2" or "yes" read as a note of one day.
bool ReadYearlyValue(std::string_view value) { return value == "1"; }

std::string AcknowledgedValue(TDateTime day) {
    const DateParts parts = SplitDate(day);
    char text[16];
    const int day_of_month = parts.day;
    const int month = parts.month;
    const int year = parts.year;
    // Writes digits by position, so 5 March 2026 gives "05.03.2026" and year 33 gives "0033".
    text[0] = static_cast<char>('0' + day_of_month / 10);
    text[1] = static_cast<char>('0' + day_of_month % 10);
    text[2] = '.';
    text[3] = static_cast<char>('0' + month / 10);
    text[4] = static_cast<char>('0' + month % 10);
    text[5] = '.';
    text[6] = static_cast<char>('0' + year / 1000 % 10);
    text[7] = static_cast<char>('0' + year / 100 % 10);
    text[8] = static_cast<char>('0' + year / 10 % 10);
    text[9] = static_cast<char>('0' + year % 10);
    return std::string(text, 10);
}

std::optional<TDateTime> ReadAcknowledgedValue(std::string_view value) {
    // Shape is checked before any digit, so "5.3.2026" fails on length. TryMakeDate then rejects
    // impossible days such as "31.02.2026".
    if (value.size() != 10 || value[2] != '.' || value[5] != '.') {
        return std::nullopt;
    }
    for (const std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (!IsDigit(value[i])) return std::nullopt;
    }
    TDateTime date = 0;
    if (!TryMakeDate(Digits(value.substr(6, 4)), Digits(value.substr(3, 2)), Digits(value.substr(0, 2)), date)) {
        return std::nullopt;
    }
    return date;
}

std::optional<std::int32_t> DayNumberOf(TDateTime date) {
    // Rebuilding the date from its parts drops the time of day; TryMakeDate fails for years
    // outside its range.
    const DateParts parts = SplitDate(date);
    TDateTime day = 0;
    if (!TryMakeDate(parts.year, parts.month, parts.day, day)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(day);
}

std::vector<Note> ReadNotes(const TIniFile& store) {
    std::vector<IniSection> sections;
    store.GetSections(sections);
    std::vector<Note> notes;
    notes.reserve(sections.size());
    // Each section is moved into its note, so the list's sections are emptied as they are used.
    for (IniSection& section : sections) {
        TDateTime date = 0;
        try {
            date = ParseDateText(section.name);
        } catch (const EConvertError&) {
            continue;  // not a note
        }
        notes.push_back(NoteOfSection(std::move(section), date));
    }
    return notes;
}

std::string SectionOf(const Note& note) { return note.section.empty() ? FormatDateText(note.date) : note.section; }

std::string StoredText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // " a" is written as "\" a\"", which the store strips back to " a"; "'x'" becomes "\"'x'\""
    // and reads back as "'x'". Empty text is returned as it is.
    const bool quoted = text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
    if (!text.empty() && (blank(text.front()) || blank(text.back()) || quoted)) {
        return "\"" + std::string(text) + "\"";
    }
    return std::string(text);
}

bool DateTextReadsBack(TDateTime date) {
    // Comparing day numbers makes a time of day in date irrelevant; a date with no day number
    // cannot be stored at all.
    const std::optional<std::int32_t> day = DayNumberOf(date);
    if (!day) {
        return false;
    }
    try {
        return DayNumberOf(ParseDateText(FormatDateText(date))) == day;
    } catch (const EConvertError&) {
        return false;  // a pattern whose text does not read back at all
    }
}

std::string UnstorableDateText(TDateTime date) {
    // The pattern as the system's settings show it (M for the month).
    std::string pattern = LocaleDateSettings.ShortDatePattern;
    for (char& c : pattern) {
        if (c == 'm') c = 'M';
    }
    std::string text = "Заметку на " + ApplyDatePattern("dd.mm.yyyy", date) +
                       " нельзя сохранить: в формате даты «" + pattern + "» эта дата записывается как " +
                       FormatDateText(date);
    try {
        text += ", а это " + ApplyDatePattern("dd.mm.yyyy", ParseDateText(FormatDateText(date))) + ".";
    } catch (const EConvertError&) {
        text += ", а эта запись не читается как дата.";
    }
    text += " Чтобы хранить заметки на любые даты, выберите в настройках региона Windows краткий формат даты из "
            "чисел с годом из четырёх цифр (например, dd.MM.yyyy).";
    return text;
}

std::optional<Note> StoredNoteAt(const TIniFile& store, TDateTime date) {
    // nullopt when the name holds characters Windows-1251 cannot hold; then no section can match.
    const std::optional<std::string> wanted = IniNameKey(FormatDateText(date));
    if (!wanted) {
        return std::nullopt;
    }
    std::vector<IniSection> sections;
    store.GetSections(sections);
    for (IniSection& section : sections) {
        // The first matching section is returned, the same one GetValue reads.
        if (IniNameKey(section.name) != wanted) {
            continue;
        }
        TDateTime read_as = date;
        try {
            read_as = ParseDateText(section.name);
        } catch (const EConvertError&) {
            // a name that reads as no date: the note of the date asked for
        }
        return NoteOfSection(std::move(section), read_as);
    }
    return std::nullopt;
}

std::vector<IniValue> NoteValues(const Note& note, const IniSection* existing) {
    const std::string section = SectionOf(note);
    std::vector<IniValue> values;
    values.push_back({section, kNoteTextKey, StoredText(note.text)});
    // Zero is removed rather than written, since no key reads as 0; nullopt writes "Remind=",
    // which reads as no reminder.
    if (note.remind_days == std::optional<int>(0)) {
        values.push_back({section, kNoteRemindKey, {}, true});
    } else {
        values.push_back({section, kNoteRemindKey, RemindValue(note.remind_days)});
    }
    if (note.yearly) {
        values.push_back({section, kNoteYearlyKey, "1"});
    } else {
        values.push_back({section, kNoteYearlyKey, {}, true});
    }
    // A new note has no Acknowledged line to remove, so nothing is added for it.
    if (existing != nullptr && existing->Value(kNoteTextKey, "") != note.text) {
        values.push_back({section, kNoteAcknowledgedKey, {}, true});
    }
    return values;
}

void WriteNotes(TIniFile& store, const std::vector<Note>& notes) {
    if (notes.empty()) {
        return;
    }
    std::vector<IniSection> sections;
    store.GetSections(sections);
    std::unordered_map<std::string, const IniSection*> by_name;
    by_name.reserve(sections.size());
    for (const IniSection& section : sections) {
        // emplace keeps the first section of a repeated name, matching the store's first-section
        // rule. The pointers stay valid because sections is not changed afterwards.
        if (std::optional<std::string> key = IniNameKey(section.name)) by_name.emplace(std::move(*key), &section);
    }
    std::vector<IniValue> values;
    // NoteValues gives at most four changes per note.
    values.reserve(notes.size() * 4);
    for (const Note& note : notes) {
        const IniSection* existing = nullptr;
        if (const std::optional<std::string> key = IniNameKey(SectionOf(note))) {
            if (const auto found = by_name.find(*key); found != by_name.end()) existing = found->second;
        }
        for (IniValue& value : NoteValues(note, existing)) values.push_back(std::move(value));
    }
    store.SetValues(values);
}

void AcknowledgeNotes(TIniFile& store, const std::vector<std::string>& sections, TDateTime today) {
    const std::string day = AcknowledgedValue(today);
    std::vector<IniValue> values;
    values.reserve(sections.size());
    // An empty list of sections makes an empty batch, and SetValues writes nothing for it.
    for (const std::string& section : sections) values.push_back({section, kNoteAcknowledgedKey, day});
    store.SetValues(values);
}

}  // namespace orv
