// The masked date field's model: pattern and mask from the locale, reading
// and writing its text, and the editing rules of the mask.
#include "dateengine/date_field_model.h"

#include <string>

#include <gtest/gtest.h>

#include "dateengine/datetime.h"
#include "support/fixed_clock.h"
#include "support/test_locales.h"

namespace orv {
namespace {

using test::FixedClock;
using test::ScopedClock;
using test::ScopedLocale;

// Shorthand for a date value with no time part.
TDateTime D(int year, int month, int day) { return MakeDate(year, month, day); }

constexpr auto kDmy = DateFieldOrder::DayMonthYear;
constexpr auto kMdy = DateFieldOrder::MonthDayYear;
constexpr auto kYmd = DateFieldOrder::YearMonthDay;

// ------------------------------------------------------- pattern and mask

TEST(DateFieldPattern, FirstOfDayMonthYearLettersInEitherCaseDecides) {
    struct Case {
        const char* short_date_pattern;
        const char* pattern;
        const char* mask;
    };
    // The order comes from the first d, m or y letter in either case, quoted text included; a
    // pattern with none of them, or an empty one, gives day-month-year.
    const Case cases[] = {
        {"dd.MM.yyyy", "DD/MM/YYYY", "!99/99/9999;1; "},
        {"M/d/yyyy", "MM/DD/YYYY", "!99/99/9999;1; "},
        {"yyyy-MM-dd", "YYYY/MM/DD", "!9999/99/99;1; "},
        {"'Day' dd", "DD/MM/YYYY", "!99/99/9999;1; "},  // the quoted D comes first
        {"Year: y", "YYYY/MM/DD", "!9999/99/99;1; "},    // an 'a' and 'e' do not count
        {"gg", "DD/MM/YYYY", "!99/99/9999;1; "},         // none of them
        {"", "DD/MM/YYYY", "!99/99/9999;1; "},
    };
    for (const Case& c : cases) {
        const DateFieldOrder order = DateFieldOrderOf(c.short_date_pattern);
        EXPECT_EQ(DateFieldPattern(order), c.pattern) << c.short_date_pattern;
        // The mask's groups follow the pattern: a four-digit group where the year stands.
        EXPECT_EQ(DateFieldMask(order), c.mask) << c.short_date_pattern;
    }
}

// ---------------------------------------------------------------- reading

class DateFieldReading : public ::testing::Test {
protected:
    // The clock fixes today and the year the two-digit window is taken from.
    FixedClock clock_{2026, 6, 15, 14, 30};
    ScopedClock scoped_clock_{clock_};
    const TDateTime today_ = D(2026, 6, 15);
};

TEST_F(DateFieldReading, GroupsAtFixedPositionsWithBlanksSkippedAndYearsWindowedFromSixtyYearsBack) {
    struct Case {
        const char* text;
        DateFieldOrder order;
        TDateTime expected;
    };
    // Groups sit at fixed positions (0-1, 3-4, 6-9 for day-month-year); blanks in a group are
    // skipped, separators are not looked at. A year below 100 is windowed from 60 years before the
    // clock year: 65 gives 2065, 66 gives 1966. A blank year group reads as 1999 here.
    const Case cases[] = {
        {"05.03.2024", kDmy, D(2024, 3, 5)},
        {"05.03.24  ", kDmy, D(2024, 3, 5)},
        {"05.03.  24", kDmy, D(2024, 3, 5)},
        {"05.03.0024", kDmy, D(2024, 3, 5)},
        {"05.03.0065", kDmy, D(2065, 3, 5)},
        {"05.03.0066", kDmy, D(1966, 3, 5)},
        {"05.03.    ", kDmy, D(1999, 3, 5)},
        {" 5. 3.2024", kDmy, D(2024, 3, 5)},
        {"5 .3 .2024", kDmy, D(2024, 3, 5)},
        {"05.03.0100", kDmy, D(100, 3, 5)},   // three digits and more: as written
        {"29.02.2024", kDmy, D(2024, 2, 29)},
        {"03/05/2024", kMdy, D(2024, 3, 5)},
        {"2024/03/05", kYmd, D(2024, 3, 5)},
        {"  24/03/05", kYmd, D(2024, 3, 5)},
        {"05x03x2024", kDmy, D(2024, 3, 5)},  // separators are not looked at
        {"05.03", kDmy, D(1999, 3, 5)},       // a short text reads as blanks after its end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadDateField(c.text, c.order, true), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(DateFieldReading, TextsSpellingNoDateGiveTodayWithDefaultTodayAndZeroWithout) {
    // Blank groups, zero or too large days and months, and non-digits all spell no date.
    const char* const texts[] = {
        "  .03.2024",  // empty day group
        "05.  .2024",  // empty month group
        "31.02.2024",
        "00.05.2024",
        "05.00.2024",
        "29.02.2025",
        "05.13.2024",
        "ab.cd.efgh",
    };
    for (const char* text : texts) {
        // With default today such a text reads as the clock's date, else as 0.0.
        EXPECT_EQ(ReadDateField(text, kDmy, true), today_) << '"' << text << '"';
        EXPECT_EQ(ReadDateField(text, kDmy, false), 0.0) << '"' << text << '"';
    }
}

TEST_F(DateFieldReading, EmptyTextGivesZeroEvenWithDefaultToday) {
    // Only the empty text gives 0.0 even when today is the default.
    EXPECT_EQ(ReadDateField("", kDmy, true), 0.0);
}

TEST(DateFieldReadingWindow, FollowsTheClockYear) {
    FixedClock clock{2100, 1, 1};
    ScopedClock scoped{clock};
    // B = 2040: 39 gives 2139, 40 gives 2040.
    EXPECT_EQ(ReadDateField("01.01.39", kDmy, false), D(2139, 1, 1));
    EXPECT_EQ(ReadDateField("01.01.40", kDmy, false), D(2040, 1, 1));
}

// ---------------------------------------------------------------- writing

class DateFieldWriting : public ::testing::Test {
protected:
    FixedClock clock_{2026, 6, 15};
    ScopedClock scoped_clock_{clock_};
    // The locale source gives the date separator that DateFieldSeparator reads.
    test::TableLocaleSource russian_ = test::RussianLocale();
    ScopedLocale scoped_locale_{russian_};
};

TEST_F(DateFieldWriting, WritesTwoDigitDayAndMonthAndFourDigitYearInTheFieldsOrder) {
    EXPECT_EQ(WriteDateField(D(2024, 3, 5), kDmy, ".", true), "05.03.2024");
    EXPECT_EQ(WriteDateField(D(2024, 3, 5), kMdy, "/", true), "03/05/2024");
    EXPECT_EQ(WriteDateField(D(2024, 3, 5), kYmd, "-", true), "2024-03-05");
    EXPECT_EQ(WriteDateField(D(5, 1, 9), kDmy, ".", true), "09.01.0005");
    // The day and month are zero-padded to two digits and the year to four; the time fraction is
    // dropped.
    EXPECT_EQ(WriteDateField(D(2024, 3, 5) + 0.75, kDmy, ".", true), "05.03.2024");
}

TEST_F(DateFieldWriting, NullAndOutOfRangeValuesWriteTodayWithDefaultToday) {
    // The null value 0.0 and values below the first or above the last year all write today when
    // today is the default.
    const TDateTime values[] = {0.0, D(1, 1, 1) - 1, D(9999, 12, 31) + 1, -1e300};
    for (TDateTime value : values) {
        EXPECT_EQ(WriteDateField(value, kDmy, ".", true), "15.06.2026") << value;
    }
    EXPECT_EQ(WriteDateField(D(1899, 12, 31), kDmy, ".", true), "31.12.1899");
}

TEST_F(DateFieldWriting, WrittenTextReadsBackAsTheSameDateFromYear100On) {
    // Years below 100 come back windowed: 0001 reads as 2001.
    EXPECT_EQ(ReadDateField(WriteDateField(D(1, 1, 1), kDmy, ".", true), kDmy, true), D(2001, 1, 1));
    for (DateFieldOrder order : {kDmy, kMdy, kYmd}) {
        for (TDateTime date : {D(100, 1, 1), D(1966, 3, 5), D(2024, 2, 29), D(9999, 12, 31)}) {
            EXPECT_EQ(ReadDateField(WriteDateField(date, order, ".", true), order, true), date);
        }
    }
}

TEST_F(DateFieldWriting, SeparatorIsTheLocalesOrSlashWhenItHasNone) {
    EXPECT_EQ(DateFieldSeparator(), ".");
    russian_.Remove(LocaleItem::DateSeparator);  // the locale's default "/"
    // The locale settings are read into a store, so each change must be read again before
    // DateFieldSeparator sees it.
    ReadLocaleDateSettings();
    EXPECT_EQ(DateFieldSeparator(), "/");
    russian_.Set(LocaleItem::DateSeparator, "");
    ReadLocaleDateSettings();
    EXPECT_EQ(DateFieldSeparator(), "/");
}

TEST_F(DateFieldWriting, NumpadPlusOnATextThatIsNoDateGivesTomorrow) {
    // What the field does on numpad +: Date + 1, written back.
    const TDateTime date = ReadDateField("31.02.2024", kDmy, true);
    EXPECT_EQ(WriteDateField(date + 1, kDmy, ".", true), "16.06.2026");
}

// ---------------------------------------------------------------- editing

std::string TextOf(const DateFieldEditor& e) { return e.TextUtf8(); }

DateFieldEditor EditorWith(const char* text, DateFieldOrder order = kDmy) {
    // Every editor in these tests uses '.' as its separator.
    DateFieldEditor e(order, U'.');
    e.SetTextUtf8(text);
    return e;
}

TEST(DateFieldEditing, SetTextKeepsDigitsAtDigitPositionsAndShowsSeparators) {
    struct Case {
        const char* given;
        DateFieldOrder order;
        const char* shown;
    };
    // Each given character lands at its own position; separator positions always show the
    // separator, and a non-digit at a digit position becomes a blank. Example: "5.3.2024" keeps 5
    // at 0, blanks the '.' at 1, shows '.' at 2 over the 3, keeps 2 at 4, and leaves 8 and 9 blank
    // past the end.
    const Case cases[] = {
        {"05.03.2024", kDmy, "05.03.2024"},
        {"05/03/2024", kDmy, "05.03.2024"},
        {"", kDmy, "  .  .    "},
        {"5.3.2024", kDmy, "5 . 2.24  "},
        {"05.03.2024xyz", kDmy, "05.03.2024"},
        {"2024.03.05", kYmd, "2024.03.05"},
        {"a1b2c3d4e5f", kDmy, " 1.2 . 4 5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextOf(EditorWith(c.given, c.order)), c.shown) << c.given;
    }
}

TEST(DateFieldEditing, DigitsOverwriteAndTheCaretSkipsSeparators) {
    DateFieldEditor e = EditorWith("01.01.2000");
    // After each digit the caret moves on and jumps over the separators at 2 and 5; after the last
    // digit it stands at 10, the end.
    const int expected_carets[] = {1, 3, 4, 6, 7, 8, 9, 10};
    const char32_t* typed = U"05032024";
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(e.Type(typed[i]));
        EXPECT_EQ(e.Caret(), expected_carets[i]) << "after digit " << i;
    }
    EXPECT_EQ(TextOf(e), "05.03.2024");
    EXPECT_FALSE(e.Type(U'7')) << "no digit position left";
    EXPECT_EQ(TextOf(e), "05.03.2024");

    DateFieldEditor y = EditorWith("2000.01.01", kYmd);
    for (char32_t c : std::u32string(U"20240305")) {
        ASSERT_TRUE(y.Type(c));
    }
    EXPECT_EQ(TextOf(y), "2024.03.05");
}

TEST(DateFieldEditing, SeparatorMovesBehindTheNextSeparatorAndOtherCharactersAreRefused) {
    // Typing "5.3.24" as a user would.
    DateFieldEditor e = EditorWith("");
    for (char32_t c : std::u32string(U"5.3.24")) {
        ASSERT_TRUE(e.Type(c)) << static_cast<char>(c);
    }
    // Each typed '.' moves the caret behind the next separator, so each short group keeps a blank.
    EXPECT_EQ(TextOf(e), "5 .3 .24  ");
    // Typing the full text: a separator right after an automatic skip stays.
    DateFieldEditor f = EditorWith("");
    for (char32_t c : std::u32string(U"05.03.2024")) {
        ASSERT_TRUE(f.Type(c)) << static_cast<char>(c);
    }
    EXPECT_EQ(TextOf(f), "05.03.2024");

    // At 7 no separator lies ahead, so '.' is refused and the caret stays.
    DateFieldEditor g = EditorWith("05.03.2024");
    g.SetCaret(7);
    EXPECT_FALSE(g.Type(U'.')) << "no separator ahead";
    EXPECT_EQ(g.Caret(), 7);
    // Every non-digit but the pattern's separator is refused, other separators included.
    for (char32_t c : {U'a', U'/', U'-', U' ', U'+', U'ф'}) {
        EXPECT_FALSE(g.Type(c)) << static_cast<unsigned>(c);
    }
    EXPECT_EQ(TextOf(g), "05.03.2024");
    EXPECT_EQ(g.Caret(), 7);
}

TEST(DateFieldEditing, CaretMovementSkipsSeparatorsAndShiftExtendsTheSelection) {
    DateFieldEditor e = EditorWith("05.03.2024");
    int stops[11];
    int n = 0;
    e.MoveHome(false);
    stops[n++] = e.Caret();
    for (int i = 0; i < 10; ++i) {
        e.MoveRight(false);
        stops[n++] = e.Caret();
    }
    // The stops skip the separator positions 2 and 5, and the end at 10 is never passed.
    const int right_stops[] = {0, 1, 3, 4, 6, 7, 8, 9, 10, 10, 10};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(stops[i], right_stops[i]) << i;
    }
    e.MoveLeft(false);
    EXPECT_EQ(e.Caret(), 9);
    e.SetCaret(6);
    e.MoveLeft(false);
    EXPECT_EQ(e.Caret(), 4);
    e.SetCaret(3);
    e.MoveLeft(false);
    EXPECT_EQ(e.Caret(), 1);
    e.SetCaret(2);  // a click on a separator lands behind it
    EXPECT_EQ(e.Caret(), 3);

    e.SetCaret(1);
    // From 1 to 3 (over the separator) and on to 4, so the selection spans "5.0".
    e.MoveRight(true);
    e.MoveRight(true);
    EXPECT_EQ(e.SelectedText(), U"5.0");
    e.MoveLeft(false);  // collapses to the selection's left edge
    EXPECT_FALSE(e.HasSelection());
    EXPECT_EQ(e.Caret(), 1);
    e.MoveEnd(true);
    EXPECT_EQ(e.SelectedText(), U"5.03.2024");
}

TEST(DateFieldEditing, BackspaceAndDeleteBlankDigitsButNeverSeparators) {
    DateFieldEditor e = EditorWith("05.03.2024");
    // Backspace at 3 passes over the separator at 2 and blanks position 1; the caret lands at 1.
    e.SetCaret(3);
    ASSERT_TRUE(e.Backspace());
    EXPECT_EQ(TextOf(e), "0 .03.2024");
    EXPECT_EQ(e.Caret(), 1);
    ASSERT_TRUE(e.Backspace());
    EXPECT_EQ(TextOf(e), "  .03.2024");
    EXPECT_FALSE(e.Backspace()) << "at the start";

    e.SetCaret(4);
    // Delete at 4 blanks it and jumps over the separator at 5; the next blanks 6, leaving the
    // caret at 7.
    ASSERT_TRUE(e.Delete());
    ASSERT_TRUE(e.Delete());
    EXPECT_EQ(TextOf(e), "  .0 . 024");
    EXPECT_EQ(e.Caret(), 7);
    e.MoveEnd(false);
    EXPECT_FALSE(e.Delete()) << "at the end";
}

TEST(DateFieldEditing, TypingOrErasingReplacesTheSelectionAsAMaskedEditDoes) {
    DateFieldEditor e = EditorWith("05.03.2024");
    e.SetCaret(1);
    // Selects 1 to 7; typing blanks the selected digits, keeps the separators, writes the 9 at 1
    // and leaves the caret at 3 behind the separator.
    e.SetCaret(7, true);
    ASSERT_TRUE(e.Type(U'9'));
    EXPECT_EQ(TextOf(e), "09.  . 024");
    EXPECT_EQ(e.Caret(), 3);

    e.SelectAll();
    ASSERT_TRUE(e.Delete());
    EXPECT_EQ(TextOf(e), "  .  .    ");
    EXPECT_EQ(e.Caret(), 0);

    DateFieldEditor f = EditorWith("05.03.2024");
    f.SetCaret(2 + 1);
    // A backward selection is erased like a forward one.
    f.SetCaret(0, true);  // selection running backwards
    ASSERT_TRUE(f.Backspace());
    EXPECT_EQ(TextOf(f), "  .03.2024");

    DateFieldEditor g = EditorWith("05.03.2024");
    g.SelectAll();
    EXPECT_FALSE(g.Type(U'x')) << "a refused character leaves the selection's text";
    EXPECT_EQ(TextOf(g), "05.03.2024");
}

TEST(DateFieldEditing, PasteTakesWhatTheMaskAllowsAsIfTyped) {
    struct Case {
        const char* before;
        int select_from, select_to;
        const char32_t* pasted;
        const char* after;
        bool taken;
    };
    // Pasted characters go in one by one as if typed: refused ones are passed over and digits stop
    // at the end of the field. Paste gives false in both cases where nothing was taken.
    const Case cases[] = {
        {"01.01.2000", 0, 10, U"05.03.2024", "05.03.2024", true},
        {"01.01.2000", 0, 10, U"5.3.2024", "5 .3 .2024", true},
        {"01.01.2000", 0, 10, U"2024-03-05", "20.24.0305", true},
        {"01.01.2000", 6, 10, U"1999 and more", "01.01.1999", true},
        {"01.01.2000", 3, 3, U"12", "01.12.2000", true},
        {"01.01.2000", 0, 0, U"abc", "01.01.2000", false},
        {"01.01.2000", 10, 10, U"5", "01.01.2000", false},
    };
    for (const Case& c : cases) {
        DateFieldEditor e = EditorWith(c.before);
        e.SetCaret(c.select_from);
        e.SetCaret(c.select_to, true);
        EXPECT_EQ(e.Paste(c.pasted), c.taken) << EncodeUtf8(c.pasted);
        EXPECT_EQ(TextOf(e), c.after) << EncodeUtf8(c.pasted);
    }
}

TEST(DateFieldEditing, ChangedPatternKeepsDigitsAndShowsTheNewSeparator) {
    DateFieldEditor e = EditorWith("05.03.2024");
    e.SetPattern(kDmy, U'/');
    EXPECT_EQ(TextOf(e), "05/03/2024");
    // Positions keep their characters; the new separators at 4 and 7 cover the 3 and 0, and the
    // old separator places 2 and 5 become blank digit positions.
    e.SetPattern(kYmd, U'-');  // separator positions move; their digits are gone
    EXPECT_EQ(TextOf(e), "05 0- 2-24");
}

TEST(DateFieldEditing, NonAsciiSeparatorCountsAsOneCharacter) {
    // Positions count characters, not UTF-8 bytes, so a two-byte separator still takes one
    // position.
    DateFieldEditor e(kDmy, U'ж');
    e.SetTextUtf8("05ж03ж2024");
    EXPECT_EQ(e.TextUtf8(), "05ж03ж2024");
    FixedClock clock{2026, 1, 1};
    ScopedClock scoped{clock};
    EXPECT_EQ(ReadDateField(e.TextUtf8(), kDmy, false), D(2024, 3, 5));
}

}  // namespace
}  // namespace orv
