/*
 * Supplies the date engine's clock and locale sources on Windows. The static_asserts pin each
 * LocaleItem value to its LCTYPE constant, so Query can cast an item straight to LCTYPE.
 * InstallPlatformSources hands the engine pointers to two file-scope objects.
 * RereadLocaleDateSettings resets the thread locale first, because Query asks the thread's locale
 * and not the user's.
 */
#include "platform/platform.h"

#include <windows.h>

#include <vector>

#include "platform/clock_reading.h"
#include "platform/text.h"

namespace orv::platform {

static_assert(static_cast<LCTYPE>(LocaleItem::ShortDate) == LOCALE_SSHORTDATE);
static_assert(static_cast<LCTYPE>(LocaleItem::LongDate) == LOCALE_SLONGDATE);
static_assert(static_cast<LCTYPE>(LocaleItem::DateSeparator) == LOCALE_SDATE);
static_assert(static_cast<LCTYPE>(LocaleItem::TimeSeparator) == LOCALE_STIME);
static_assert(static_cast<LCTYPE>(LocaleItem::AmDesignator) == LOCALE_S1159);
static_assert(static_cast<LCTYPE>(LocaleItem::PmDesignator) == LOCALE_S2359);
static_assert(static_cast<LCTYPE>(LocaleItem::HourLeadingZero) == LOCALE_ITLZERO);
static_assert(static_cast<LCTYPE>(LocaleItem::TimeFormat) == LOCALE_ITIME);
static_assert(static_cast<LCTYPE>(LocaleItem::TimeMarkerPosition) == LOCALE_ITIMEMARKPOSN);
static_assert(static_cast<LCTYPE>(LocaleItem::FirstDayOfWeek) == LOCALE_IFIRSTDAYOFWEEK);
static_assert(static_cast<LCTYPE>(LocaleItem::DayName1) == LOCALE_SDAYNAME1);
static_assert(static_cast<LCTYPE>(LocaleItem::AbbrevDayName1) == LOCALE_SABBREVDAYNAME1);
static_assert(static_cast<LCTYPE>(LocaleItem::MonthName1) == LOCALE_SMONTHNAME1);
static_assert(static_cast<LCTYPE>(LocaleItem::AbbrevMonthName1) == LOCALE_SABBREVMONTHNAME1);
// Holds the twelve abbreviated month codes to consecutive values, so a month can be reached by
// adding an offset to AbbrevMonthName1.
static_assert(static_cast<LCTYPE>(LocaleItem::AbbrevMonthName1 + 11) == LOCALE_SABBREVMONTHNAME12);

ClockReading Win32Clock::Read() const {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return ToClockReading(st);
}

// room is the buffer size in wide characters, the terminating NUL included. A value needing more
// space makes GetLocaleInfoW fail, so the result is nullopt rather than a cut-off string.
std::optional<std::string> Win32Locale::Query(LocaleItem item, int room) const {
    if (room <= 0) {
        return std::nullopt;
    }
    std::vector<wchar_t> buffer(static_cast<std::size_t>(room), L'\0');
    const int n = GetLocaleInfoW(GetThreadLocale(), static_cast<LCTYPE>(item), buffer.data(), room);
    if (n <= 0) {
        return std::nullopt;
    }
    // n counts the terminating NUL. For "dd.MM.yyyy" n is 11, and 10 characters are converted to
    // UTF-8.
    return Narrow(std::wstring_view(buffer.data(), static_cast<std::size_t>(n - 1)));
}

namespace {
// File-scope objects live for the whole process, so the pointers handed out stay valid.
const Win32Clock kClock;
const Win32Locale kLocale;
}  // namespace

void InstallPlatformSources() {
    SetClockSource(&kClock);
    SetLocaleSource(&kLocale);
}

void RereadLocaleDateSettings() {
    // Must come before the read: Query reads GetThreadLocale, which may have drifted from the
    // user's default.
    SetThreadLocale(LOCALE_USER_DEFAULT);
    ReadLocaleDateSettings();
}

}  // namespace orv::platform
