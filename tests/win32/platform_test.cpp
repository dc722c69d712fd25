// The Windows clock and locale sources, read under Wine's Russian and
// English locales.
#include <windows.h>

#include <gtest/gtest.h>

#include "dateengine/clock.h"
#include "dateengine/date_text.h"
#include "dateengine/locale_settings.h"
#include "platform/platform.h"

namespace orv {
namespace {

class PlatformSources : public ::testing::Test {
protected:
    void SetUp() override {
        platform::InstallPlatformSources();
        platform::RereadLocaleDateSettings();
    }
    void TearDown() override {
        SetClockSource(nullptr);
        SetLocaleSource(nullptr);
        LocaleDateSettings = LocaleDateSettingsRecord::Defaults();
    }
};

using RussianLocale = PlatformSources;
using EnglishLocale = PlatformSources;

TEST_F(RussianLocale, ReadsDatePatternNamesAndTime) {
    const LocaleDateSettingsRecord& s = LocaleDateSettings;
    EXPECT_EQ(s.ShortDatePattern, "dd.MM.yyyy");
    EXPECT_EQ(s.DateSeparatorChar, ".");
    EXPECT_EQ(s.TimeSeparatorChar, ":");
    EXPECT_EQ(s.LongTimePattern, "hh:mm:ss");  // this locale writes hours with a leading zero
    EXPECT_EQ(s.MonthFullNames[0], "январь");
    EXPECT_EQ(s.DayAbbreviations[0], "вс");  // Sunday first
    EXPECT_EQ(s.DayAbbreviations[1], "пн");

    EXPECT_EQ(FormatDateText(MakeDate(2005, 3, 8)), "08.03.2005");
    EXPECT_EQ(ParseDateText(" 8 . 3 . 2005 "), MakeDate(2005, 3, 8));
    EXPECT_EQ(FormatTimeText(MakeTime(9, 5, 7, 0)), "09:05:07");
}

TEST_F(EnglishLocale, ReadsMonthFirstPatternAndTwelveHourClock) {
    const LocaleDateSettingsRecord& s = LocaleDateSettings;
    EXPECT_EQ(s.ShortDatePattern, "M/d/yyyy");
    EXPECT_EQ(s.DateSeparatorChar, "/");
    EXPECT_EQ(s.LongTimePattern, "h:mm:ss AMPM");
    EXPECT_EQ(s.MonthFullNames[2], "March");
    EXPECT_EQ(s.DayFullNames[0], "Sunday");

    EXPECT_EQ(FormatDateText(MakeDate(2005, 3, 8)), "3/8/2005");
    EXPECT_EQ(ParseDateText("3/8/2005"), MakeDate(2005, 3, 8));
    EXPECT_EQ(FormatTimeText(MakeTime(15, 4, 9, 0)), "3:04:09 PM");
}

TEST_F(RussianLocale, ClockAgreesWithGetLocalTime) {
    SYSTEMTIME before;
    GetLocalTime(&before);
    const TDateTime today = ClockDate();
    SYSTEMTIME after;
    GetLocalTime(&after);
    const DateParts p = SplitDate(today);
    // Either reading may have crossed midnight; the clock's date is one of them.
    const bool matches_before = p.year == before.wYear && p.month == before.wMonth && p.day == before.wDay;
    const bool matches_after = p.year == after.wYear && p.month == after.wMonth && p.day == after.wDay;
    EXPECT_TRUE(matches_before || matches_after);
    EXPECT_EQ(ClockYear(), after.wYear);
}

}  // namespace
}  // namespace orv
