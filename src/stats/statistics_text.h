// The statistics message: when the system was started and when it was last
// shut down, as local date and time text. The times come in as UTC counts;
// the zone's rule and the words of the dates are given by the platform, so
// that the texts are composed the same way everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "registry/registry_data.h"

namespace orv {

// 100-nanosecond intervals since 1 January 1601 00:00 UTC (a FILETIME).
using FileTime = std::uint64_t;

// The count held by 8 bytes, low byte first, as FILETIME is stored.
FileTime FileTimeFromBytes(const std::uint8_t* bytes);

// A broken-down date and time, field by field as SYSTEMTIME has them.
struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;        // 1..12
    std::uint16_t day_of_week = 0;  // 0 Sunday .. 6 Saturday
    std::uint16_t day = 0;          // 1..31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;

    bool operator==(const SystemTime&) const = default;
};

// The date and time a count stands for; nullopt for counts of 2^63 and
// more, which the system's conversion refuses too.
std::optional<SystemTime> SplitFileTime(FileTime time);

// A time zone: UTC to local time by the zone's rule for the date being
// converted (standard or daylight bias as that date has it).
class TimeZoneRule {
public:
    virtual ~TimeZoneRule() = default;
    // nullopt when the conversion fails.
    virtual std::optional<SystemTime> LocalTime(const SystemTime& utc) const = 0;
};

// The words of a local time: the long date ("dddd, d MMMM, yyyy") and the
// time of day ("HH:mm:ss") in the user's locale.
class TimeTextFormat {
public:
    virtual ~TimeTextFormat() = default;
    virtual std::string LongDateText(const SystemTime& local) const = 0;
    virtual std::string TimeOfDayText(const SystemTime& local) const = 0;
};

// The local date text and time text of a UTC count joined by "  в  ";
// empty when the count or its conversion fails.
std::string UtcFileTimeText(FileTime utc, const TimeZoneRule& zone, const TimeTextFormat& format);

// The system's start as text: the boot time (nullopt: the query failed)
// reaches local time by the zone's rule for its own date, as the shutdown
// time does; empty when not available.
std::string SystemStartText(std::optional<FileTime> boot_time, const TimeZoneRule& zone,
                            const TimeTextFormat& format);

// The name and size of the registry value that holds the last shutdown, a
// FILETIME in UTC, under HKEY_LOCAL_MACHINE\kShutdownKey.
inline constexpr char kShutdownKey[] = "System\\CurrentControlSet\\Control\\Windows";
inline constexpr char kShutdownValue[] = "ShutdownTime";
inline constexpr std::size_t kShutdownTimeSize = 8;

// The last shutdown as text from the key that holds it (null: the key could
// not be opened): empty when the value is missing or holds fewer than 8
// bytes. A value of the wrong type or size raises ERegistryException
// (ReadBinaryData).
std::string LastShutdownText(const RegistryKeyReader* key, const TimeZoneRule& zone, const TimeTextFormat& format);

inline constexpr char kStatisticsTitle[] = "Статистика";

// The message: the start text and the shutdown text in brackets, each below
// its heading, with an empty line between; lines end in a carriage return.
std::string StatisticsText(const std::string& start, const std::string& shutdown);

}  // namespace orv
