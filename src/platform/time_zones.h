// The system's time zones for calendar files that name a zone without
// defining it: a Windows zone by its key name ("Russian Standard Time", as
// Outlook writes them) or a common zone of the tz database by its name
// ("Europe/Moscow", "America/New_York"), with the rules the system has for
// the year in question.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dateengine/clock.h"

namespace orv::platform {

// A UTC time as the local date and time of this computer's zone (its rules
// for that year); the time as it is where the system cannot convert it
// (before 1601).
ClockReading UtcToLocalTime(const ClockReading& utc);

// The Windows key name of a zone of the tz database ("Europe/Moscow" gives
// "Russian Standard Time"), matched whatever the letter case; empty for a
// name the table does not hold.
std::wstring WindowsZoneOfTzName(std::string_view tz_name);

// The UTC time of a local time in the zone a TZID names: a Windows key name
// the system has, or a tz database name of the table above; nullopt for
// any other zone, and for a time the system cannot convert (before 1601).
// A time a change to summer time skips, or one that comes twice in autumn,
// is read as the system reads it.
std::optional<ClockReading> SystemZoneTimeToUtc(const std::string& tzid, const ClockReading& local);

// The same, with each zone's rules for a year looked up once: a calendar
// file names the same zone for every time it holds.
class SystemZones {
public:
    std::optional<ClockReading> ToUtc(const std::string& tzid, const ClockReading& local);

private:
    std::map<std::pair<std::string, int>, std::optional<TIME_ZONE_INFORMATION>> rules_;
};

}  // namespace orv::platform
