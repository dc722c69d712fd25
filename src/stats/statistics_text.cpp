/*
 * Turns UTC FILETIME counts into the text of the statistics message without calling the system. A
 * count is split into calendar fields by plain arithmetic, taken to local time by the caller's
 * TimeZoneRule and put into words by its TimeTextFormat. A failure at any step yields an empty
 * string, which the message still shows between brackets. The last shutdown is read from the
 * RegistryKeyReader passed in.
 */
#include "stats/statistics_text.h"

#include <array>

namespace orv {
namespace {

// A FILETIME tick is 100 ns, so 10,000 ticks make one millisecond.
constexpr std::uint64_t kTicksPerMillisecond = 10'000;
constexpr std::uint64_t kMillisecondsPerDay = 86'400'000;

// Proleptic Gregorian date of a day counted from 1 March of year 0; the
// 400-year cycle keeps it exact.
SystemTime DateFromDays(std::int64_t days_since_1601) {
    // Days from 0000-03-01 to 1601-01-01.
    const std::int64_t z = days_since_1601 + 584'694;
    // era counts whole 400-year cycles of 146,097 days. doe is the day within that cycle, yoe the
    // year within it, and doy the day within a year that starts on 1 March.
    const std::int64_t era = z / 146'097;
    const std::int64_t doe = z - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp numbers the months from March as 0, so February and its leap day come last; January and
    // February therefore fall in the next calendar year, which is why the year gets one added
    // below.
    const std::int64_t mp = (5 * doy + 2) / 153;
    SystemTime t;
    t.day = static_cast<std::uint16_t>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<std::uint16_t>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<std::uint16_t>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    // 1 January 1601 was a Monday.
    t.day_of_week = static_cast<std::uint16_t>((days_since_1601 + 1) % 7);
    return t;
}

}  // namespace

FileTime FileTimeFromBytes(const std::uint8_t* bytes) {
    FileTime time = 0;
    // Byte 7 is shifted in first and ends in the top bits; byte 0 ends in the lowest.
    for (int i = 7; i >= 0; --i) {
        time = (time << 8) | bytes[i];
    }
    return time;
}

std::optional<SystemTime> SplitFileTime(FileTime time) {
    // Counts of 2^63 and more are refused before any arithmetic is done.
    if (time >> 63 != 0) {
        return std::nullopt;
    }
    const std::uint64_t ms = time / kTicksPerMillisecond;
    // For example, 86,400,000 + 3,723,004 ms gives 2 January 1601, 01:02:03.004.
    SystemTime t = DateFromDays(static_cast<std::int64_t>(ms / kMillisecondsPerDay));
    std::uint64_t of_day = ms % kMillisecondsPerDay;
    t.millisecond = static_cast<std::uint16_t>(of_day % 1000);
    of_day /= 1000;
    t.second = static_cast<std::uint16_t>(of_day % 60);
    of_day /= 60;
    t.minute = static_cast<std::uint16_t>(of_day % 60);
    t.hour = static_cast<std::uint16_t>(of_day / 60);
    return t;
}

std::string UtcFileTimeText(FileTime utc, const TimeZoneRule& zone, const TimeTextFormat& format) {
    const std::optional<SystemTime> split = SplitFileTime(utc);
    if (!split) {
        return {};
    }
    // The UTC fields go to the zone's rule, which chooses the bias for that date rather than for
    // today.
    const std::optional<SystemTime> local = zone.LocalTime(*split);
    if (!local) {
        return {};
    }
    return format.LongDateText(*local) + "  в  " + format.TimeOfDayText(*local);
}

std::string SystemStartText(std::optional<FileTime> boot_time, const TimeZoneRule& zone,
                            const TimeTextFormat& format) {
    return boot_time ? UtcFileTimeText(*boot_time, zone, format) : std::string();
}

std::string LastShutdownText(const RegistryKeyReader* key, const TimeZoneRule& zone, const TimeTextFormat& format) {
    // Without a key the shutdown time is not available, and the registry is not touched.
    if (key == nullptr) {
        return {};
    }
    const std::optional<std::vector<std::uint8_t>> data = ReadBinaryData(*key, kShutdownValue, kShutdownTimeSize);
    // A shorter value is no time at all: not available.
    if (!data || data->size() < kShutdownTimeSize) {
        return {};
    }
    return UtcFileTimeText(FileTimeFromBytes(data->data()), zone, format);
}

std::string StatisticsText(const std::string& start, const std::string& shutdown) {
    // Joined, the pieces give: the start heading, "\r", the start text in brackets with ";", two
    // more "\r", the shutdown heading, "\r", and the shutdown text in brackets with ";". An empty
    // text still gets its brackets.
    const std::array<std::string, 10> pieces{
        "Система запущена: \r[", start, "];", "\r", "\r", "Последнее выключение: ", "\r", "[", shutdown, "];"};
    std::string text;
    for (const std::string& piece : pieces) {
        text += piece;
    }
    return text;
}

}  // namespace orv
