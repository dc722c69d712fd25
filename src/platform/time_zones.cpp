/*
 * Turns zone names from calendar files into the system's rules for a year, and converts local
 * times to UTC with those rules. A tz database name is looked up in a fixed table regardless of
 * ASCII case, and again after stripping a program's own prefix. A name not found there is tried as
 * a Windows key name as it stands. The key goes to GetTimeZoneInformationForYear, and
 * TzSpecificLocalTimeToSystemTime applies the rules it returns. SystemZones keeps the rules, or
 * the lack of them, per name and year.
 */
#include "platform/time_zones.h"

#include <windows.h>

#include <iterator>
#include <utility>

#include "platform/clock_reading.h"
#include "platform/text.h"

namespace orv::platform {

namespace {

// Zones of the tz database and the Windows zone of the same rules: the
// zones of Russia and its neighbours, and the ones calendars of other
// countries most often name.
constexpr std::pair<const char*, const wchar_t*> kTzNames[] = {
    {"Europe/Kaliningrad", L"Kaliningrad Standard Time"},
    {"Europe/Moscow", L"Russian Standard Time"},
    {"Europe/Simferopol", L"Russian Standard Time"},
    {"Europe/Kirov", L"Russian Standard Time"},
    {"Europe/Volgograd", L"Volgograd Standard Time"},
    {"Europe/Astrakhan", L"Astrakhan Standard Time"},
    {"Europe/Saratov", L"Saratov Standard Time"},
    {"Europe/Ulyanovsk", L"Astrakhan Standard Time"},
    {"Europe/Samara", L"Russia Time Zone 3"},
    {"Asia/Yekaterinburg", L"Ekaterinburg Standard Time"},
    {"Asia/Omsk", L"Omsk Standard Time"},
    {"Asia/Novosibirsk", L"N. Central Asia Standard Time"},
    {"Asia/Barnaul", L"Altai Standard Time"},
    {"Asia/Tomsk", L"Tomsk Standard Time"},
    {"Asia/Novokuznetsk", L"North Asia Standard Time"},
    {"Asia/Krasnoyarsk", L"North Asia Standard Time"},
    {"Asia/Irkutsk", L"North Asia East Standard Time"},
    {"Asia/Chita", L"Transbaikal Standard Time"},
    {"Asia/Yakutsk", L"Yakutsk Standard Time"},
    {"Asia/Vladivostok", L"Vladivostok Standard Time"},
    {"Asia/Sakhalin", L"Sakhalin Standard Time"},
    {"Asia/Magadan", L"Magadan Standard Time"},
    {"Asia/Srednekolymsk", L"Russia Time Zone 10"},
    {"Asia/Kamchatka", L"Russia Time Zone 11"},
    {"Asia/Anadyr", L"Russia Time Zone 11"},
    {"Europe/Minsk", L"Belarus Standard Time"},
    {"Asia/Almaty", L"Central Asia Standard Time"},
    {"Asia/Qostanay", L"Central Asia Standard Time"},
    {"Asia/Aqtobe", L"West Asia Standard Time"},
    {"Asia/Aqtau", L"West Asia Standard Time"},
    {"Asia/Atyrau", L"West Asia Standard Time"},
    {"Asia/Oral", L"West Asia Standard Time"},
    {"Asia/Qyzylorda", L"Qyzylorda Standard Time"},
    {"Asia/Tashkent", L"West Asia Standard Time"},
    {"Asia/Bishkek", L"Central Asia Standard Time"},
    {"Asia/Dushanbe", L"West Asia Standard Time"},
    {"Asia/Ashgabat", L"West Asia Standard Time"},
    {"Asia/Tbilisi", L"Georgian Standard Time"},
    {"Asia/Yerevan", L"Caucasus Standard Time"},
    {"Asia/Baku", L"Azerbaijan Standard Time"},
    {"Europe/Kiev", L"FLE Standard Time"},
    {"Europe/Kyiv", L"FLE Standard Time"},
    {"Europe/Riga", L"FLE Standard Time"},
    {"Europe/Tallinn", L"FLE Standard Time"},
    {"Europe/Vilnius", L"FLE Standard Time"},
    {"Europe/Helsinki", L"FLE Standard Time"},
    {"Europe/Sofia", L"FLE Standard Time"},
    {"Europe/Chisinau", L"E. Europe Standard Time"},
    {"Europe/Bucharest", L"GTB Standard Time"},
    {"Europe/Athens", L"GTB Standard Time"},
    {"Europe/Istanbul", L"Turkey Standard Time"},
    {"Asia/Jerusalem", L"Israel Standard Time"},
    {"Europe/London", L"GMT Standard Time"},
    {"Europe/Dublin", L"GMT Standard Time"},
    {"Europe/Lisbon", L"GMT Standard Time"},
    {"Atlantic/Reykjavik", L"Greenwich Standard Time"},
    {"Europe/Berlin", L"W. Europe Standard Time"},
    {"Europe/Amsterdam", L"W. Europe Standard Time"},
    {"Europe/Rome", L"W. Europe Standard Time"},
    {"Europe/Vienna", L"W. Europe Standard Time"},
    {"Europe/Zurich", L"W. Europe Standard Time"},
    {"Europe/Stockholm", L"W. Europe Standard Time"},
    {"Europe/Oslo", L"W. Europe Standard Time"},
    {"Europe/Paris", L"Romance Standard Time"},
    {"Europe/Madrid", L"Romance Standard Time"},
    {"Europe/Brussels", L"Romance Standard Time"},
    {"Europe/Copenhagen", L"Romance Standard Time"},
    {"Europe/Prague", L"Central Europe Standard Time"},
    {"Europe/Budapest", L"Central Europe Standard Time"},
    {"Europe/Belgrade", L"Central Europe Standard Time"},
    {"Europe/Warsaw", L"Central European Standard Time"},
    {"America/New_York", L"Eastern Standard Time"},
    {"America/Toronto", L"Eastern Standard Time"},
    {"America/Detroit", L"Eastern Standard Time"},
    {"America/Chicago", L"Central Standard Time"},
    {"America/Winnipeg", L"Central Standard Time"},
    {"America/Mexico_City", L"Central Standard Time (Mexico)"},
    {"America/Denver", L"Mountain Standard Time"},
    {"America/Edmonton", L"Mountain Standard Time"},
    {"America/Phoenix", L"US Mountain Standard Time"},
    {"America/Los_Angeles", L"Pacific Standard Time"},
    {"America/Vancouver", L"Pacific Standard Time"},
    {"America/Anchorage", L"Alaskan Standard Time"},
    {"Pacific/Honolulu", L"Hawaiian Standard Time"},
    {"America/Halifax", L"Atlantic Standard Time"},
    {"America/Sao_Paulo", L"E. South America Standard Time"},
    {"America/Argentina/Buenos_Aires", L"Argentina Standard Time"},
    {"Asia/Dubai", L"Arabian Standard Time"},
    {"Asia/Kolkata", L"India Standard Time"},
    {"Asia/Calcutta", L"India Standard Time"},
    {"Asia/Shanghai", L"China Standard Time"},
    {"Asia/Hong_Kong", L"China Standard Time"},
    {"Asia/Ulaanbaatar", L"Ulaanbaatar Standard Time"},
    {"Asia/Singapore", L"Singapore Standard Time"},
    {"Asia/Bangkok", L"SE Asia Standard Time"},
    {"Asia/Seoul", L"Korea Standard Time"},
    {"Asia/Tokyo", L"Tokyo Standard Time"},
    {"Australia/Sydney", L"AUS Eastern Standard Time"},
    {"Australia/Melbourne", L"AUS Eastern Standard Time"},
    {"Australia/Perth", L"W. Australia Standard Time"},
    {"Pacific/Auckland", L"New Zealand Standard Time"},
    {"Africa/Cairo", L"Egypt Standard Time"},
    {"Africa/Johannesburg", L"South Africa Standard Time"},
    {"UTC", L"UTC"},
    {"Etc/UTC", L"UTC"},
    {"Etc/GMT", L"UTC"},
    {"GMT", L"UTC"},
};

// Only ASCII letters are folded; any other byte, UTF-8 included, must match exactly. Because sizes
// are compared first, "utc" matches "UTC" but "UTC " does not.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A linear search where the first match wins. Several tz names share one Windows key, so the table
// maps one way only. An empty result means no match.
std::wstring LookUp(std::string_view name) {
    for (const auto& [tz, windows] : kTzNames) {
        if (EqualsIgnoringCase(name, tz)) return windows;
    }
    return {};
}

// The rules of a Windows zone for a year, from the system's table of zones.
std::optional<TIME_ZONE_INFORMATION> ZoneRules(const std::wstring& key, int year) {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    // An empty key, which LookUp returns for no match, never reaches the system. A key as long as
    // the array or longer is refused, so at least one zero is left after it.
    if (key.empty() || key.size() >= std::size(zone.TimeZoneKeyName)) {
        return std::nullopt;
    }
    // copy writes no terminator; the zero-initialised struct already supplies it.
    key.copy(zone.TimeZoneKeyName, key.size());
    TIME_ZONE_INFORMATION rules{};
    // Both callers check InSystemRange first, so the year is between 1601 and 30827 and fits the
    // USHORT cast.
    if (!GetTimeZoneInformationForYear(static_cast<USHORT>(year), &zone, &rules)) {
        return std::nullopt;
    }
    return rules;
}

}  // namespace

std::wstring WindowsZoneOfTzName(std::string_view tz_name) {
    if (std::wstring found = LookUp(tz_name); !found.empty()) {
        return found;
    }
    // Some programs put a prefix of their own before the name
    // ("/mozilla.org/20070129_1/Europe/Moscow"): the zone is its last two or
    // three parts.
    std::size_t slash = tz_name.size();
    // Worked case for "/mozilla.org/20070129_1/Europe/Moscow": pass 1 finds the slash before
    // "Moscow" and looks nothing up; pass 2 finds the one before "Europe/Moscow" and matches. A
    // three-part name such as "America/Argentina/Buenos_Aires" is reached on pass 3. A slash at
    // index 0, or no slash left, ends the loop, and the whole name was already tried above.
    for (int parts = 1; parts <= 3; ++parts) {
        // slash - 1 starts each search before the slash just found. On the first pass slash equals
        // the size, so the search covers the whole name.
        slash = tz_name.rfind('/', slash - 1);
        if (slash == std::string_view::npos || slash == 0) {
            break;
        }
        if (parts >= 2) {
            if (std::wstring found = LookUp(tz_name.substr(slash + 1)); !found.empty()) return found;
        }
    }
    return {};
}

namespace {

// A name the table lacks is passed on unchanged after Widen, so a TZID that is already a Windows
// key, such as "Russian Standard Time", reaches the system directly.
std::optional<TIME_ZONE_INFORMATION> RulesOfTzid(const std::string& tzid, int year) {
    std::wstring key = WindowsZoneOfTzName(tzid);
    if (key.empty()) {
        key = Widen(tzid);  // a Windows key name, if the system has one of it
    }
    return ZoneRules(key, year);
}

// A local time that is skipped or repeated follows whatever TzSpecificLocalTimeToSystemTime does
// with it. A failing call gives nullopt.
std::optional<ClockReading> ToUtcBy(const TIME_ZONE_INFORMATION& rules, const ClockReading& local) {
    const SYSTEMTIME in = ToSystemTime(local);
    SYSTEMTIME utc{};
    if (!TzSpecificLocalTimeToSystemTime(&rules, &in, &utc)) {
        return std::nullopt;
    }
    return ToClockReading(utc);
}

// The year range of SYSTEMTIME conversions; outside it, nothing is handed to the system.
bool InSystemRange(const ClockReading& local) { return local.year >= 1601 && local.year <= 30827; }

}  // namespace

// Out of range or failed, the input comes back unchanged, so callers always get a time. nullptr
// means the computer's current zone.
ClockReading UtcToLocalTime(const ClockReading& utc) {
    const SYSTEMTIME in = ToSystemTime(utc);
    SYSTEMTIME local{};
    if (!InSystemRange(utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &in, &local)) {
        return utc;
    }
    return ToClockReading(local);
}

std::optional<ClockReading> SystemZoneTimeToUtc(const std::string& tzid, const ClockReading& local) {
    if (!InSystemRange(local)) {
        return std::nullopt;
    }
    const std::optional<TIME_ZONE_INFORMATION> rules = RulesOfTzid(tzid, local.year);
    return rules ? ToUtcBy(*rules, local) : std::nullopt;
}

// The cache key is the TZID exactly as given plus the year, so "europe/moscow" and "Europe/Moscow"
// are stored apart even though they give the same rules. A failed lookup is stored as nullopt, so
// an unknown zone is not asked of the system again for that year.
std::optional<ClockReading> SystemZones::ToUtc(const std::string& tzid, const ClockReading& local) {
    if (!InSystemRange(local)) {
        return std::nullopt;
    }
    auto found = rules_.find({tzid, local.year});
    if (found == rules_.end()) {
        // The key is known to be missing, so emplace always inserts and .first is the new entry.
        found = rules_.emplace(std::make_pair(tzid, local.year), RulesOfTzid(tzid, local.year)).first;
    }
    return found->second ? ToUtcBy(*found->second, local) : std::nullopt;
}

}  // namespace orv::platform
