// The user's date and time conventions, read from the locale.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace orv {

// Locale items by their Windows numbers (the LCTYPE values of winnls.h), so
// that the Windows source can pass them on unchanged.
enum class LocaleItem : std::uint32_t {
    ShortDate = 0x1F,          // LOCALE_SSHORTDATE
    LongDate = 0x20,           // LOCALE_SLONGDATE
    DateSeparator = 0x1D,      // LOCALE_SDATE
    TimeSeparator = 0x1E,      // LOCALE_STIME
    AmDesignator = 0x28,       // LOCALE_S1159
    PmDesignator = 0x29,       // LOCALE_S2359
    HourLeadingZero = 0x25,    // LOCALE_ITLZERO
    TimeFormat = 0x23,         // LOCALE_ITIME
    TimeMarkerPosition = 0x1005,  // LOCALE_ITIMEMARKPOSN
    FirstDayOfWeek = 0x100C,   // LOCALE_IFIRSTDAYOFWEEK
    DayName1 = 0x2A,           // LOCALE_SDAYNAME1 (Monday) .. +6 (Sunday)
    AbbrevDayName1 = 0x31,     // LOCALE_SABBREVDAYNAME1 (Monday) .. +6
    MonthName1 = 0x38,         // LOCALE_SMONTHNAME1 .. +11
    AbbrevMonthName1 = 0x44,   // LOCALE_SABBREVMONTHNAME1 .. +11
};

constexpr LocaleItem operator+(LocaleItem item, int offset) {
    return static_cast<LocaleItem>(static_cast<std::uint32_t>(item) + static_cast<std::uint32_t>(offset));
}

// Where locale items come from. room counts characters including the
// terminator, as the Windows query does: an answer that does not fit fails.
class LocaleSource {
public:
    virtual ~LocaleSource() = default;
    virtual std::optional<std::string> Query(LocaleItem item, int room) const = 0;
};

// Installs the source ReadLocaleDateSettings reads; nullptr means a source in
// which every query fails, so the built-in defaults apply.
void SetLocaleSource(const LocaleSource* source);
const LocaleSource* CurrentLocaleSource();

struct LocaleDateSettingsRecord {
    std::string ShortDatePattern = "m/d/yy";
    std::string LongDatePattern = "mmmm d, yyyy";
    std::string DateSeparatorChar = "/";  // one character (UTF-8) or empty
    std::string TimeSeparatorChar = ":";
    std::string AmDesignator = "am";
    std::string PmDesignator = "pm";
    std::string ShortTimePattern = "h:mm AMPM";
    std::string LongTimePattern = "h:mm:ss AMPM";
    std::array<std::string, 12> MonthAbbreviations;  // January first
    std::array<std::string, 12> MonthFullNames;
    std::array<std::string, 7> DayAbbreviations;     // Sunday first
    std::array<std::string, 7> DayFullNames;

    // The values every failed query falls back to.
    static LocaleDateSettingsRecord Defaults();

    bool operator==(const LocaleDateSettingsRecord&) const = default;
};

// The one record of the process, filled by ReadLocaleDateSettings.
extern LocaleDateSettingsRecord LocaleDateSettings;

// Width of the window into which date text places two-digit years (see
// PlaceTwoDigitYear in date_text.h).
inline constexpr int CenturyWindow = 50;

// Fills LocaleDateSettings from the installed locale source.
void ReadLocaleDateSettings();
// The same from a given source into a given record.
LocaleDateSettingsRecord ReadLocaleDateSettingsFrom(const LocaleSource& source);

}  // namespace orv
