// The statistics texts from given UTC counts, zones and words: the split of
// a count into date and time, the local time by the zone's rule for each
// instant, the registry value's rules and the message's pieces.
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registry/registry_data.h"
#include "stats/statistics_text.h"
#include "support/expect_error.h"

namespace orv {
namespace {

// FileTime counts 100-nanosecond ticks.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// The count for a UTC date and time, by the days-from-civil rule (a count
// of its own, to check the split against).
FileTime Utc(int y, int m, int d, int hour = 0, int minute = 0, int second = 0, int millisecond = 0) {
    // January and February count with the year before, so each year starts in March and a leap day
    // falls at its end.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = y / 400;
    const std::int64_t yoe = y - era * 400;
    // The day of the year is counted from 1 March: (153 * month index + 2) / 5 gives the days
    // before each month, for example 31 for April, index 1.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Each 400-year era holds 146097 days. Subtracting 719468 makes the count start at 1970-01-01,
    // and adding 134774 makes it start at 1601-01-01, where count 0 lies in the tests below.
    const std::int64_t days_since_1970 = era * 146'097 + doe - 719'468;
    const std::int64_t days_since_1601 = days_since_1970 + 134'774;
    const std::int64_t seconds = days_since_1601 * 86'400 + hour * 3600 + minute * 60 + second;
    // Each millisecond is 10000 ticks.
    return static_cast<FileTime>(seconds * kTicksPerSecond + millisecond * 10'000);
}

FileTime FileTimeOf(const SystemTime& t) {
    return Utc(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
}

// UTC+1 with summer time at UTC+2 from the last Sunday of March 01:00 UTC
// to the last Sunday of October 01:00 UTC, as central Europe has it.
class CentralEurope final : public TimeZoneRule {
public:
    // Counts its calls for the tests. It takes summer time on the half-open span from the last
    // Sunday of March to the last Sunday of October, both at 01:00 UTC, adding two hours then and
    // one otherwise.
    std::optional<SystemTime> LocalTime(const SystemTime& utc) const override {
        ++conversions;
        const FileTime t = FileTimeOf(utc);
        const bool summer = t >= LastSundayOneAm(utc.year, 3) && t < LastSundayOneAm(utc.year, 10);
        return SplitFileTime(t + (summer ? 2 : 1) * 3600 * kTicksPerSecond);
    }
    mutable int conversions = 0;

private:
    static FileTime LastSundayOneAm(int year, int month) {
        const FileTime last_day = Utc(year, month, 31, 1);
        // From the 31st at 01:00 (both months have 31 days) it steps back day_of_week days; 31
        // March 2023 is a Friday, 5, so it gives 26 March.
        return last_day - SplitFileTime(last_day)->day_of_week * 86'400 * kTicksPerSecond;
    }
};

class NoZone final : public TimeZoneRule {
public:
    // Gives no local time for any instant.
    std::optional<SystemTime> LocalTime(const SystemTime&) const override { return std::nullopt; }
};

class UtcZone final : public TimeZoneRule {
public:
    // Takes local time to be UTC, so texts show the count unshifted.
    std::optional<SystemTime> LocalTime(const SystemTime& utc) const override { return utc; }
};

// "dddd, d MMMM, yyyy" and "HH:mm:ss" with English names.
class EnglishWords final : public TimeTextFormat {
public:
    std::string LongDateText(const SystemTime& t) const override {
        static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
        static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
        // day_of_week 0 is Sunday and month is 1-based, as the tables are laid out.
        return std::string(kDays[t.day_of_week]) + ", " + std::to_string(t.day) + " " + kMonths[t.month - 1] +
               ", " + std::to_string(t.year);
    }
    std::string TimeOfDayText(const SystemTime& t) const override {
        char text[24];
        // The fields go through int{} so they match %02d whatever their own type.
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", int{t.hour}, int{t.minute}, int{t.second});
        return text;
    }
};

TEST(SplitFileTime, DatesAndTimesAcrossTheRange) {
    // The count of one known instant, written out.
    EXPECT_EQ(Utc(2023, 1, 15, 10, 20, 30), 133182516300000000ull);

    // Fields are in the order year, month, day_of_week, day, hour, minute, second, millisecond,
    // and count 0 is Monday, 1 January 1601.
    const struct {
        FileTime time;
        SystemTime split;
    } cases[] = {
        {0, {1601, 1, 1, 1, 0, 0, 0, 0}},                                    // a Monday
        {Utc(1601, 1, 1) - 1 + kTicksPerSecond, {1601, 1, 1, 1, 0, 0, 0, 999}},
        {Utc(1900, 2, 28, 23, 59, 59), {1900, 2, 3, 28, 23, 59, 59, 0}},     // no 29 February in 1900
        {Utc(1900, 3, 1), {1900, 3, 4, 1, 0, 0, 0, 0}},
        {Utc(2000, 2, 29, 12), {2000, 2, 2, 29, 12, 0, 0, 0}},               // but in 2000
        {Utc(2024, 2, 29, 23, 59, 59, 999), {2024, 2, 4, 29, 23, 59, 59, 999}},
        {Utc(2024, 12, 31, 23, 59, 59), {2024, 12, 2, 31, 23, 59, 59, 0}},
        {Utc(2025, 1, 1), {2025, 1, 3, 1, 0, 0, 0, 0}},
        // The largest count the system splits: 14 September 30828.
        {0x7FFF'FFFF'FFFF'FFFFull, {30828, 9, 4, 14, 2, 48, 5, 477}},
    };
    // The second case, 9999999 ticks, is one tick short of a second and must show 999 ms, so the
    // split truncates rather than rounds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const std::optional<SystemTime> split = SplitFileTime(c.time);
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(split->year, c.split.year);
        EXPECT_EQ(split->month, c.split.month);
        EXPECT_EQ(split->day_of_week, c.split.day_of_week);
        EXPECT_EQ(split->day, c.split.day);
        EXPECT_EQ(split->hour, c.split.hour);
        EXPECT_EQ(split->minute, c.split.minute);
        EXPECT_EQ(split->second, c.split.second);
        EXPECT_EQ(split->millisecond, c.split.millisecond);
    }
    // The largest case has the top bit clear; these two counts with it set are refused.
    EXPECT_FALSE(SplitFileTime(0x8000'0000'0000'0000ull).has_value());
    EXPECT_FALSE(SplitFileTime(~0ull).has_value());
}

TEST(FileTimeFromBytes, LowByteFirst) {
    // Byte 0 is the lowest, so the bytes read backwards make the count.
    const std::uint8_t bytes[8] = {0x00, 0x3D, 0x2E, 0x7E, 0x23, 0x2B, 0xD9, 0x01};
    EXPECT_EQ(FileTimeFromBytes(bytes), 0x01D9'2B23'7E2E'3D00ull);
}

// Each instant takes the zone's offset for itself. 22:30 UTC in July plus two hours lands on the
// next day, and 23:00:00.999 UTC on 31 December plus one hour is midnight of the new year, with
// the milliseconds not shown.
TEST(UtcFileTimeText, LocalTimeByTheZonesRuleForEachInstant) {
    const CentralEurope zone;
    const EnglishWords words;
    const struct {
        FileTime utc;
        const char* text;
    } cases[] = {
        {Utc(2023, 1, 15, 10, 20, 30), "Sunday, 15 January, 2023  в  11:20:30"},
        {Utc(2023, 7, 1, 22, 30), "Sunday, 2 July, 2023  в  00:30:00"},  // summer: the next day
        {Utc(2023, 12, 31, 23, 0, 0, 999), "Monday, 1 January, 2024  в  00:00:00"},
        // Spring forward: 02:00 local standard time becomes 03:00.
        {Utc(2023, 3, 26, 0, 59, 59), "Sunday, 26 March, 2023  в  01:59:59"},
        {Utc(2023, 3, 26, 1), "Sunday, 26 March, 2023  в  03:00:00"},
        // Fall back: 03:00 local summer time becomes 02:00.
        {Utc(2023, 10, 29, 0, 59, 59), "Sunday, 29 October, 2023  в  02:59:59"},
        {Utc(2023, 10, 29, 1), "Sunday, 29 October, 2023  в  02:00:00"},
    };
    // Around the March change one UTC second moves local time from 01:59:59 to 03:00:00. In
    // October, 00:59:59 and 01:00 UTC show 02:59:59 and then 02:00:00, so an hour of local times
    // repeats.
    for (const auto& c : cases) {
        EXPECT_EQ(UtcFileTimeText(c.utc, zone, words), c.text);
    }
}

TEST(UtcFileTimeText, EmptyWhenTheCountOrTheZoneFails) {
    const EnglishWords words;
    CentralEurope zone;
    // A count that cannot be split gives an empty text before the zone is asked, as conversions
    // staying 0 shows.
    EXPECT_EQ(UtcFileTimeText(0x8000'0000'0000'0000ull, zone, words), "");
    EXPECT_EQ(zone.conversions, 0);
    // A zone that gives no local time also gives an empty text.
    EXPECT_EQ(UtcFileTimeText(Utc(2023, 1, 15), NoZone(), words), "");
    // Count 0 under UTC is midnight of Monday, 1 January 1601.
    EXPECT_EQ(UtcFileTimeText(0, UtcZone(), words), "Monday, 1 January, 1601  в  00:00:00");
}

// The boot time follows the zone's rule for its own date, just as the
// shutdown time does, whatever the bias at the moment of the request.
TEST(SystemStartText, TheBootTimeTakesTheBiasOfItsOwnDate) {
    const CentralEurope zone;
    const EnglishWords words;
    // On the day of the March change, 00:30 UTC is before the switch (+1) and 01:30 UTC after it
    // (+2).
    EXPECT_EQ(SystemStartText(Utc(2023, 3, 26, 0, 30), zone, words), "Sunday, 26 March, 2023  в  01:30:00");
    EXPECT_EQ(SystemStartText(Utc(2023, 3, 26, 1, 30), zone, words), "Sunday, 26 March, 2023  в  03:30:00");
    // In October, 00:30 UTC at +2 and 01:30 UTC at +1 both read 02:30:00.
    EXPECT_EQ(SystemStartText(Utc(2023, 10, 29, 0, 30), zone, words), "Sunday, 29 October, 2023  в  02:30:00");
    EXPECT_EQ(SystemStartText(Utc(2023, 10, 29, 1, 30), zone, words), "Sunday, 29 October, 2023  в  02:30:00");
    // Away from any change, the boot text matches the plain UTC-count text.
    for (const FileTime t : {Utc(2023, 1, 15, 8), Utc(2023, 7, 15, 8)}) {
        EXPECT_EQ(SystemStartText(t, zone, words), UtcFileTimeText(t, zone, words));
    }
    // No boot time gives an empty text.
    EXPECT_EQ(SystemStartText(std::nullopt, zone, words), "");
}

// A registry key held in memory.
class FakeKey final : public RegistryKeyReader {
public:
    struct Value {
        std::uint32_t type;
        std::vector<std::uint8_t> data;
    };
    // Gives type and size without counting a read, so a test can tell when a value was refused on
    // these alone.
    std::optional<RegistryDataInfo> DataInfo(const std::string& name) const override {
        const auto it = values.find(name);
        if (it == values.end()) {
            return std::nullopt;
        }
        return RegistryDataInfo{it->second.type, it->second.data.size()};
    }
    std::optional<std::vector<std::uint8_t>> ReadData(const std::string& name, std::size_t room) const override {
        ++reads;
        const auto it = values.find(name);
        // A read fails when fail_reads is set, the name is missing, or the data is larger than the
        // room offered.
        if (fail_reads || it == values.end() || it->second.data.size() > room) {
            return std::nullopt;
        }
        return it->second.data;
    }
    std::map<std::string, Value> values;
    bool fail_reads = false;
    mutable int reads = 0;
};

// Lowest byte first, the layout FileTimeFromBytes reads.
std::vector<std::uint8_t> BytesOf(FileTime t) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 8; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(t >> (8 * i)));
    }
    return bytes;
}

// The registry's type codes for none, string, expandable string, binary, DWORD, multi-string and
// QWORD.
constexpr std::uint32_t kRegNone = 0, kRegSz = 1, kRegExpandSz = 2, kRegBinary = 3, kRegDword = 4,
                        kRegMultiSz = 7, kRegQword = 11;

TEST(LastShutdownText, EightBytesOfAnyTypeButStringsAndNumbersAreTheTime) {
    const CentralEurope zone;
    const EnglishWords words;
    const FileTime summer = Utc(2023, 7, 1, 22, 30);
    // Any type but string, expandable string and DWORD counts as the time when it holds exactly
    // eight bytes, including the unlisted 0x1234.
    for (const std::uint32_t type : {kRegBinary, kRegNone, kRegQword, kRegMultiSz, 0x1234u}) {
        SCOPED_TRACE(type);
        FakeKey key;
        key.values["ShutdownTime"] = {type, BytesOf(summer)};
        EXPECT_EQ(LastShutdownText(&key, zone, words), "Sunday, 2 July, 2023  в  00:30:00");
    }
}

TEST(LastShutdownText, NotAvailableWithoutTheKeyTheValueOrAllEightBytes) {
    const CentralEurope zone;
    const EnglishWords words;
    // With no key the text is empty.
    EXPECT_EQ(LastShutdownText(nullptr, zone, words), "");

    FakeKey key;
    key.values["OtherValue"] = {kRegBinary, BytesOf(Utc(2023, 1, 1))};
    // Names must match exactly: another case and a trailing space miss, and nothing is read.
    key.values["shutdowntime "] = {kRegBinary, BytesOf(Utc(2023, 1, 1))};
    EXPECT_EQ(LastShutdownText(&key, zone, words), "");
    EXPECT_EQ(key.reads, 0);

    // Fewer than 8 bytes make no time, whatever they are.
    for (const std::size_t size : {0u, 1u, 4u, 7u}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> bytes = BytesOf(Utc(2023, 1, 1));
        bytes.resize(size);
        key.values["ShutdownTime"] = {kRegBinary, bytes};
        EXPECT_EQ(LastShutdownText(&key, zone, words), "");
    }
    // A count the system cannot split.
    key.values["ShutdownTime"] = {kRegBinary, BytesOf(0xFFFF'FFFF'FFFF'FFFFull)};
    // All ones has the top bit set, so the split fails and the text is empty rather than an error.
    EXPECT_EQ(LastShutdownText(&key, zone, words), "");
}

// Runs the statement in a lambda, discarding its result, and expects the message MessageOf gives
// for an ERegistryException from it.
#define EXPECT_REGISTRY_ERROR(statement, message) \
    EXPECT_EQ(::orv::test::MessageOf<::orv::ERegistryException>([&] { (void)(statement); }), std::string(message))

TEST(LastShutdownText, StringsNumbersAndLargerValuesRaiseTheRegistryError) {
    const CentralEurope zone;
    const EnglishWords words;
    FakeKey key;
    // String and number types raise the error whether they hold eight bytes or four.
    for (const std::uint32_t type : {kRegSz, kRegExpandSz, kRegDword}) {
        SCOPED_TRACE(type);
        key.values["ShutdownTime"] = {type, BytesOf(Utc(2023, 1, 1))};
        EXPECT_REGISTRY_ERROR(LastShutdownText(&key, zone, words), "Invalid data type for 'ShutdownTime'");
        key.values["ShutdownTime"] = {type, {1, 0, 0, 0}};
        EXPECT_REGISTRY_ERROR(LastShutdownText(&key, zone, words), "Invalid data type for 'ShutdownTime'");
    }
    // Nine bytes of binary also raise the error, while fewer than eight only give an empty text.
    std::vector<std::uint8_t> nine = BytesOf(Utc(2023, 1, 1));
    nine.push_back(0);
    key.values["ShutdownTime"] = {kRegBinary, nine};
    EXPECT_REGISTRY_ERROR(LastShutdownText(&key, zone, words), "Invalid data type for 'ShutdownTime'");
    EXPECT_EQ(key.reads, 0);  // refused on its type and size alone

    key.values["ShutdownTime"] = {kRegBinary, BytesOf(Utc(2023, 1, 1))};
    key.fail_reads = true;
    // A value that passes the type and size checks but cannot be read gives the other message.
    EXPECT_REGISTRY_ERROR(LastShutdownText(&key, zone, words), "Failed to get data for 'ShutdownTime'");
}

// Bytes that fit the room come back whole and a missing name gives nothing. A value bigger than
// the room (3 bytes into 2) or of string type raises the error naming it.
TEST(ReadBinaryData, NamesTheValueInItsMessagesAndReadsAtMostTheRoom) {
    FakeKey key;
    key.values["Bytes"] = {kRegBinary, {1, 2, 3}};
    key.values["Text"] = {kRegSz, {'a', 0}};
    EXPECT_EQ(ReadBinaryData(key, "Bytes", 3), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadBinaryData(key, "Bytes", 16), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(ReadBinaryData(key, "Missing", 16).has_value());
    EXPECT_REGISTRY_ERROR(ReadBinaryData(key, "Bytes", 2), "Invalid data type for 'Bytes'");
    EXPECT_REGISTRY_ERROR(ReadBinaryData(key, "Text", 16), "Invalid data type for 'Text'");
    key.fail_reads = true;
    EXPECT_REGISTRY_ERROR(ReadBinaryData(key, "Bytes", 16), "Failed to get data for 'Bytes'");
}

TEST(StatisticsText, TheTenPiecesWithCarriageReturnsOnly) {
    // Each part is a label, a carriage return, the text in brackets and a semicolon, with an empty
    // line between the parts; an empty text still gets its brackets.
    EXPECT_EQ(StatisticsText("", ""), "Система запущена: \r[];\r\rПоследнее выключение: \r[];");
    EXPECT_EQ(StatisticsText("start", "end"), "Система запущена: \r[start];\r\rПоследнее выключение: \r[end];");
    EXPECT_EQ(StatisticsText("start", ""), "Система запущена: \r[start];\r\rПоследнее выключение: \r[];");
}

// The whole message for one request, as the platform would compose it.
TEST(StatisticsText, StartAndShutdownOnEitherSideOfAChangeKeepTheirOwnBiases) {
    const CentralEurope zone;
    const EnglishWords words;
    FakeKey key;
    key.values["ShutdownTime"] = {kRegBinary, BytesOf(Utc(2023, 10, 28, 20, 15, 5))};  // summer
    // The boot, 06:00:01 UTC on 30 October, comes after the change and takes +1. The shutdown,
    // 20:15:05 UTC on 28 October, comes before it and takes +2.
    const std::string text =
        StatisticsText(SystemStartText(Utc(2023, 10, 30, 6, 0, 1), zone, words), LastShutdownText(&key, zone, words));
    EXPECT_EQ(text,
              "Система запущена: \r[Monday, 30 October, 2023  в  07:00:01];\r\r"
              "Последнее выключение: \r[Saturday, 28 October, 2023  в  22:15:05];");
}

}  // namespace
}  // namespace orv
