// The statistics message on Windows: the boot time from the kernel, the
// last shutdown from the registry, local time by the current time zone's
// rules and the words of the user's locale. A service: it composes the text
// and leaves showing it to the window that asked.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "stats/statistics_text.h"

namespace orv {

// The long date ("dddd, d MMMM, yyyy") and the time of day ("HH:mm:ss") in
// the user's locale; empty when the system cannot format the time.
std::string LongDateText(const SYSTEMTIME& time);
std::string TimeOfDayText(const SYSTEMTIME& time);

// The system's time-zone rules (the record GetTimeZoneInformation reads),
// applied for the date being converted.
class Win32TimeZone final : public TimeZoneRule {
public:
    std::optional<SystemTime> LocalTime(const SystemTime& utc) const override;
};

// LongDateText and TimeOfDayText.
class Win32TimeText final : public TimeTextFormat {
public:
    std::string LongDateText(const SystemTime& local) const override;
    std::string TimeOfDayText(const SystemTime& local) const override;
};

// The boot time in UTC from the kernel's time-of-day information;
// nullopt when the query fails.
std::optional<FileTime> BootFileTime();

// A UTC FILETIME as local date text "  в  " time text, or empty.
std::string UtcFileTimeText(const FILETIME& utc);
// The last shutdown from the registry, or empty; raises ERegistryException
// for a value of the wrong type or size.
std::string LastShutdownText();
// The system start, or empty.
std::string SystemStartText();

// The message computed afresh, both texts in it (StatisticsText), for the
// caller to show under kStatisticsTitle. A registry error raises
// ERegistryException, and there is no message then.
std::string StatisticsMessage();

}  // namespace orv
