// Readings of the local clock through an installed clock source.
#include "dateengine/clock.h"

#include <gtest/gtest.h>

#include "dateengine/datetime.h"
#include "dateengine/errors.h"
#include "support/expect_error.h"
#include "support/fixed_clock.h"

namespace orv {
namespace {

using test::FixedClock;
using test::ScopedClock;

// The installed FixedClock replaces the system clock for every reading function while ScopedClock
// lives.
TEST(Clock, ReadsTheInstalledSource) {
    FixedClock clock(2005, 3, 8, 15, 4, 9, 7);
    ScopedClock installed(clock);

    const ClockReading reading = ReadClock();
    EXPECT_EQ(reading.year, 2005);
    EXPECT_EQ(reading.month, 3);
    EXPECT_EQ(reading.day, 8);
    EXPECT_EQ(reading.hour, 15);
    EXPECT_EQ(reading.minute, 4);
    EXPECT_EQ(reading.second, 9);
    EXPECT_EQ(reading.millisecond, 7);

    // The date value has no fraction; the time of day is the MakeTime fraction of the same
    // reading, and the date-time is their sum.
    EXPECT_EQ(ClockDate(), 38419.0);
    EXPECT_EQ(ClockTimeOfDay(), MakeTime(15, 4, 9, 7));
    EXPECT_EQ(ClockDateTime(), 38419.0 + MakeTime(15, 4, 9, 7));
    EXPECT_EQ(ClockYear(), 2005);

    // The source is read again on each call, so changing the fixed reading takes effect without
    // installing it again.
    clock.reading.year = 2026;
    EXPECT_EQ(ClockYear(), 2026);
}

TEST(Clock, DateTimeComesFromOneReading) {
    FixedClock clock(2005, 1, 1, 1, 0, 30, 0);
    ScopedClock installed(clock);
    // ClockDateTime must read the source exactly once, so its date and time parts belong to the
    // same instant.
    const int before = clock.reads;
    const TDateTime now = ClockDateTime();
    EXPECT_EQ(clock.reads - before, 1);
    // 01:00:30 as the sum of date and time of day; seconds since midnight
    // truncate to 3629 because the sum lies a hair below 3630 seconds.
    EXPECT_EQ(now, 38353 + 3630 / 86400.0);
    EXPECT_EQ(CountWholeSeconds(ClockDate(), now), 3629);
}

TEST(Clock, DateAtMidnightCarriesNoFraction) {
    FixedClock clock(2004, 2, 29, 23, 59, 59, 999);
    ScopedClock installed(clock);
    // The last millisecond of the day still gives the date with no fraction; the millisecond
    // survives in the date-time.
    EXPECT_EQ(ClockDate(), MakeDate(2004, 2, 29));
    EXPECT_EQ(SplitTime(ClockDateTime()).millisecond, 999);
}

// An invalid date (the 29th of February in a non-leap year) fails only the date parts; the time of
// day still encodes, to 0.5 at noon.
TEST(Clock, BadReadingsRaise) {
    FixedClock clock(2005, 2, 29, 12, 0, 0, 0);
    ScopedClock installed(clock);
    EXPECT_CONVERT_ERROR(ClockDate(), "Invalid argument to date encode");
    EXPECT_CONVERT_ERROR(ClockDateTime(), "Invalid argument to date encode");
    EXPECT_EQ(ClockTimeOfDay(), 0.5);

    // Hour 24 fails the time parts while the date part still encodes.
    clock.reading = FixedClock(2005, 3, 8, 24, 0, 0, 0).reading;
    EXPECT_CONVERT_ERROR(ClockTimeOfDay(), "Invalid argument to time encode");
    EXPECT_CONVERT_ERROR(ClockDateTime(), "Invalid argument to time encode");
    EXPECT_EQ(ClockDate(), 38419.0);

    // Millisecond 1000 is out of range as well.
    clock.reading = FixedClock(2005, 3, 8, 0, 0, 0, 1000).reading;
    EXPECT_CONVERT_ERROR(ClockTimeOfDay(), "Invalid argument to time encode");
}

TEST(Clock, RemovingTheSourceRestoresTheSystemClock) {
    {
        FixedClock clock(1999, 1, 1);
        ScopedClock installed(clock);
        ASSERT_EQ(ClockYear(), 1999);
    }
    // Once the source is removed the system clock answers, so only plausible ranges are checked.
    const ClockReading reading = ReadClock();
    EXPECT_GE(reading.year, 2020);
    EXPECT_LE(reading.year, 9999);
    EXPECT_GE(reading.month, 1);
    EXPECT_LE(reading.month, 12);
    EXPECT_GE(reading.day, 1);
    EXPECT_LE(reading.day, 31);
    EXPECT_LE(reading.hour, 23);
    EXPECT_LE(reading.minute, 59);
    EXPECT_LE(reading.second, 59);
    EXPECT_LE(reading.millisecond, 999);
    EXPECT_GE(reading.hour, 0);
    EXPECT_GE(reading.millisecond, 0);
}

}  // namespace
}  // namespace orv
