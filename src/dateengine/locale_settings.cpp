/*
 * Holds the process-wide LocaleDateSettings and fills a LocaleDateSettingsRecord from a
 * LocaleSource, using English names and the built-in defaults wherever the source gives nothing.
 * SetLocaleSource chooses the source. Before that call, or after it is given null, queries go to a
 * source that answers nothing, so every item read falls back to its default.
 * ReadLocaleDateSettingsFrom only builds and returns a record, while ReadLocaleDateSettings stores
 * the one built from the current source in LocaleDateSettings. The time patterns are not read as
 * text but built from three numeric items.
 */
#include "dateengine/locale_settings.h"

#include "dateengine/datetime.h"
#include "dateengine/errors.h"

namespace orv {
namespace {

constexpr const char* kMonthAbbr[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthFull[12] = {"January", "February", "March",     "April",
                                        "May",     "June",     "July",      "August",
                                        "September", "October", "November", "December"};
constexpr const char* kDayAbbr[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kDayFull[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// Room passed with each text or number query; separators pass kCharRoom instead.
constexpr int kTextRoom = 256;
constexpr int kCharRoom = 2;  // one character and its terminator

class FailingSource final : public LocaleSource {
public:
    std::optional<std::string> Query(LocaleItem, int) const override { return std::nullopt; }
};

const FailingSource kFailingSource;
// Never null: SetLocaleSource swaps a null argument for kFailingSource.
const LocaleSource* g_source = &kFailingSource;

std::string TextOr(const LocaleSource& source, LocaleItem item, int room, const char* fallback) {
    auto answer = source.Query(item, room);
    // An empty answer is kept here, unlike NameOr, so a locale can give an empty designator or
    // pattern.
    return answer ? std::move(*answer) : std::string(fallback);
}

std::string NameOr(const LocaleSource& source, LocaleItem item, const char* english) {
    auto answer = source.Query(item, kTextRoom);
    // An empty name counts as missing and falls back to English.
    return answer && !answer->empty() ? std::move(*answer) : std::string(english);
}

// A numeric item; unreadable or failed counts as 0.
int NumberOf(const LocaleSource& source, LocaleItem item) {
    const auto answer = source.Query(item, kTextRoom);
    if (!answer) {
        return 0;
    }
    try {
        // Any form ParseWholeNumber accepts counts, so "$1" reads as 1, while "abc" fails and
        // reads as 0.
        return ParseWholeNumber(*answer);
    } catch (const EConvertError&) {
        return 0;
    }
}

// Short and long time patterns from the hour format items.
void BuildTimePatterns(int leading_zero, int clock24, int marker_first,
                       LocaleDateSettingsRecord& s) {
    // Leading zero 1, 12-hour clock and marker last give "hh:mm AMPM" and "hh:mm:ss AMPM"; with a
    // 24-hour clock the marker is left out entirely.
    const std::string hour = leading_zero != 0 ? "hh" : "h";
    std::string front, back;
    if (clock24 == 0) {
        if (marker_first != 0) {
            front = "AMPM ";
        } else {
            back = " AMPM";
        }
    }
    s.ShortTimePattern = front + hour + ":mm" + back;
    s.LongTimePattern = front + hour + ":mm:ss" + back;
}

}  // namespace

LocaleDateSettingsRecord LocaleDateSettings = LocaleDateSettingsRecord::Defaults();

LocaleDateSettingsRecord LocaleDateSettingsRecord::Defaults() {
    LocaleDateSettingsRecord s;
    for (int i = 0; i < 12; ++i) {
        s.MonthAbbreviations[i] = kMonthAbbr[i];
        s.MonthFullNames[i] = kMonthFull[i];
    }
    for (int i = 0; i < 7; ++i) {
        s.DayAbbreviations[i] = kDayAbbr[i];
        s.DayFullNames[i] = kDayFull[i];
    }
    // All three items at 0 give "h:mm AMPM" and "h:mm:ss AMPM", the same patterns a source that
    // answers nothing produces.
    BuildTimePatterns(0, 0, 0, s);
    return s;
}

void SetLocaleSource(const LocaleSource* source) {
    g_source = source ? source : &kFailingSource;
}

const LocaleSource* CurrentLocaleSource() {
    return g_source;
}

LocaleDateSettingsRecord ReadLocaleDateSettingsFrom(const LocaleSource& source) {
    // d supplies the text fallbacks; its c_str pointers stay valid because d outlives every TextOr
    // call.
    const LocaleDateSettingsRecord d = LocaleDateSettingsRecord::Defaults();
    LocaleDateSettingsRecord s;
    s.ShortDatePattern = TextOr(source, LocaleItem::ShortDate, kTextRoom, d.ShortDatePattern.c_str());
    s.LongDatePattern = TextOr(source, LocaleItem::LongDate, kTextRoom, d.LongDatePattern.c_str());
    // Separators are queried with room for a single character.
    s.DateSeparatorChar = TextOr(source, LocaleItem::DateSeparator, kCharRoom, d.DateSeparatorChar.c_str());
    s.TimeSeparatorChar = TextOr(source, LocaleItem::TimeSeparator, kCharRoom, d.TimeSeparatorChar.c_str());
    s.AmDesignator = TextOr(source, LocaleItem::AmDesignator, kTextRoom, d.AmDesignator.c_str());
    s.PmDesignator = TextOr(source, LocaleItem::PmDesignator, kTextRoom, d.PmDesignator.c_str());
    BuildTimePatterns(NumberOf(source, LocaleItem::HourLeadingZero),
                      NumberOf(source, LocaleItem::TimeFormat),
                      NumberOf(source, LocaleItem::TimeMarkerPosition), s);
    for (int i = 0; i < 12; ++i) {
        s.MonthAbbreviations[i] = NameOr(source, LocaleItem::AbbrevMonthName1 + i, kMonthAbbr[i]);
        s.MonthFullNames[i] = NameOr(source, LocaleItem::MonthName1 + i, kMonthFull[i]);
    }
    // The locale numbers its days from Monday; the record starts on Sunday.
    for (int i = 0; i < 7; ++i) {
        // Sunday (i = 0) reads locale item 6, the seventh name, and Monday (i = 1) reads item 0.
        const int item = (i + 6) % 7;
        s.DayAbbreviations[i] = NameOr(source, LocaleItem::AbbrevDayName1 + item, kDayAbbr[i]);
        s.DayFullNames[i] = NameOr(source, LocaleItem::DayName1 + item, kDayFull[i]);
    }
    return s;
}

void ReadLocaleDateSettings() {
    // The whole record is replaced in one assignment from the current source.
    LocaleDateSettings = ReadLocaleDateSettingsFrom(*g_source);
}

}  // namespace orv
