/*
 * Works out when notes come round and builds the texts shown for them: a note's next date, the
 * reminders due today, the nearest coming note, the tray tooltip, and the time to the next local
 * midnight. ComingOf turns NextOccurrence into a day number and a days-left count and drops dates
 * already past; ReminderDue, DueReminders and NearestComingNote all build on it. Each caller picks
 * its notes first and builds their lines afterwards. Results depend only on the notes and the
 * today or now passed in.
 */
#include "notes/reminders.h"

#include <algorithm>

#include "dateengine/date_text.h"
#include "dateengine/utf8.h"
#include "notes/countdown.h"

namespace orv {

namespace {

constexpr char kTooltipTitle[] = "Orvanta";
constexpr char kEllipsis[] = "\xE2\x80\xA6";  // U+2026, one UTF-16 unit

// The note's next date as a day number and the days to it from today, when
// it is still to come.
struct Coming {
    std::int32_t day = 0;
    std::int32_t days_left = 0;
};

std::optional<Coming> ComingOf(const Note& note, std::int32_t today) {
    const std::optional<TDateTime> next = NextOccurrence(note.date, note.yearly, today);
    if (!next) {
        return std::nullopt;
    }
    const auto day = static_cast<std::int32_t>(*next);
    // NextOccurrence keeps a one-day note's own date even when it is past; dropping it here means
    // a past note is neither due nor coming.
    if (day < today) {
        return std::nullopt;
    }
    return Coming{day, day - today};
}

// A character above U+FFFF is a surrogate pair in UTF-16: U+1F600 counts 2, U+2026 counts 1.
std::size_t Utf16Units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

}  // namespace

std::optional<TDateTime> NextOccurrence(TDateTime date, bool yearly, TDateTime today) {
    const std::optional<std::int32_t> day = DayNumberOf(date);
    const std::optional<std::int32_t> now = DayNumberOf(today);
    if (!day || !now) {
        return std::nullopt;
    }
    // A one-day note, or a yearly note whose date is still ahead, keeps its own date.
    if (!yearly || *day >= *now) {
        return static_cast<TDateTime>(*day);
    }
    const int from_year = SplitDate(*day).year;
    // Today's year comes first, but that year's anniversary may already be past (10 March when
    // today is 20 June), so the next year is tried.
    for (int year = SplitDate(*now).year; year <= 9999; ++year) {
        // AddYears: 29 February becomes 28 February in a common year.
        const TDateTime anniversary = AddYears(*day, year - from_year);
        if (anniversary >= *now) {
            return anniversary;
        }
    }
    return std::nullopt;
}

int AnniversaryOf(TDateTime date, TDateTime occurrence) {
    return SplitDate(occurrence).year - SplitDate(date).year;
}

std::string AnniversaryLine(int anniversary) {
    if (anniversary <= 0) {
        return {};
    }
    return std::to_string(anniversary) + "-я годовщина";
}

bool ReminderDue(const Note& note, TDateTime today) {
    const std::optional<std::int32_t> now = DayNumberOf(today);
    if (!note.remind_days || !now) {
        return false;
    }
    // Day numbers are compared, so an acknowledgement at any hour today silences the reminder, but
    // one from yesterday does not.
    if (note.acknowledged && DayNumberOf(*note.acknowledged) == now) {
        return false;
    }
    const std::optional<Coming> coming = ComingOf(note, *now);
    // The clamp makes a negative stored value act as 0, which means due only on the day itself.
    // With 3 remind days and the date 2 days away, 2 <= 3, so the reminder is due.
    return coming && coming->days_left <= std::clamp(*note.remind_days, 0, kMostRemindDays);
}

std::string ReminderLine(std::int32_t days_left, TDateTime occurrence, std::string_view text) {
    std::string line = days_left == 0 ? "Сегодня" : "Через " + DaysText(days_left);
    line += ", ";
    line += FormatDateText(occurrence);
    if (!text.empty()) {
        line += ": ";
        line += text;
    }
    return line;
}

std::vector<DueReminder> DueReminders(const std::vector<Note>& notes, TDateTime today) {
    std::vector<DueReminder> due;
    const std::optional<std::int32_t> now = DayNumberOf(today);
    if (!now) {
        return due;
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (!ReminderDue(notes[i], today)) {
            continue;
        }
        // ReminderDue has just found a ComingOf value for this note and day, so the dereference
        // holds.
        const Coming coming = *ComingOf(notes[i], *now);
        due.push_back({i, static_cast<TDateTime>(coming.day), coming.days_left, {}});
    }
    // The sort is stable, so notes on the same day keep their list order. d.note is still the
    // index into notes after sorting.
    std::stable_sort(due.begin(), due.end(),
                     [](const DueReminder& a, const DueReminder& b) { return a.days_left < b.days_left; });
    for (DueReminder& d : due) d.line = ReminderLine(d.days_left, d.occurrence, notes[d.note].text);
    return due;
}

std::string ComingNoteLine(std::int32_t days_left, TDateTime occurrence, std::string_view text) {
    std::string line = FormatDateText(occurrence);
    line += days_left == 0 ? " (сегодня)" : " (через " + DaysText(days_left) + ")";
    if (!text.empty()) {
        line += ": ";
        line += text;
    }
    return line;
}

std::optional<ComingNote> NearestComingNote(const std::vector<Note>& notes, TDateTime today) {
    const std::optional<std::int32_t> now = DayNumberOf(today);
    if (!now) {
        return std::nullopt;
    }
    std::optional<ComingNote> nearest;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const std::optional<Coming> coming = ComingOf(notes[i], *now);
        // The strict comparison keeps the first note in the list among those on the nearest day.
        if (coming && (!nearest || coming->days_left < nearest->days_left)) {
            nearest = ComingNote{i, static_cast<TDateTime>(coming->day), coming->days_left, {}};
        }
    }
    if (nearest) {
        nearest->line = ComingNoteLine(nearest->days_left, nearest->occurrence, notes[nearest->note].text);
    }
    return nearest;
}

std::string CutToUtf16Units(std::string_view utf8, std::size_t max_units) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t next = i;
        const char32_t c = utf8::Decode(utf8, next);
        // Stops before any character that would pass the budget, so a pair is never split. With
        // max_units 3, "ab😀" becomes "ab".
        if (units + Utf16Units(c) > max_units) {
            break;
        }
        units += Utf16Units(c);
        i = next;
    }
    return std::string(utf8.substr(0, i));
}

std::string TrayTooltip(const std::vector<Note>& notes, TDateTime today, std::size_t max_units) {
    std::string text = kTooltipTitle;
    if (const std::optional<ComingNote> coming = NearestComingNote(notes, today)) {
        text += '\n';
        text += coming->line;
    }
    const std::string cut = CutToUtf16Units(text, max_units);
    // When nothing was cut, or max_units is 0 (cut is empty), the cut text is returned as is.
    // Otherwise one unit is kept for "…": with max_units 10, a 20-unit text becomes 9 units plus
    // the ellipsis.
    if (cut.size() == text.size() || max_units == 0) {
        return cut;
    }
    return CutToUtf16Units(text, max_units - 1) + kEllipsis;
}

TDateTime NextLocalMidnight(TDateTime now) {
    const detail::SplitMs split = detail::SplitMilliseconds(now);
    // The next day's number, as a TDateTime, is that day's midnight.
    return static_cast<TDateTime>(split.day + 1);
}

std::int64_t MillisecondsToNextLocalMidnight(TDateTime now) {
    const detail::SplitMs split = detail::SplitMilliseconds(now);
    // time_ms lies from 0 to just under a day, so this gives 1 to kMsPerDay; exactly at midnight
    // it gives a whole day.
    return kMsPerDay - split.time_ms;
}

}  // namespace orv
