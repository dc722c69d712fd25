// A note's options in its section, when notes come round, the reminders due
// and their lines, the tray icon's tooltip and the next midnight.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dateengine/utf8.h"
#include "notes/countdown.h"
#include "notes/note_record.h"
#include "notes/reminders.h"
#include "support/fixed_clock.h"
#include "support/memory_notes_files.h"
#include "support/test_locales.h"

namespace orv {
namespace {

using test::MemoryNotes;

// A date with no time of day; tests add fractions such as + 0.5 to place a moment within that day.
TDateTime D(int year, int month, int day) { return MakeDate(year, month, day); }

// Dates in the lines as a Russian locale writes them.
class RussianDates : public ::testing::Test {
protected:
    // russian_ is declared before locale_, so the table exists when locale_ takes it for the
    // test's lifetime.
    test::TableLocaleSource russian_ = test::RussianLocale();
    test::ScopedLocale locale_{russian_};
};

// --------------------------------------------------------- option values

TEST(NoteOptionValues, ReadAndWriteAsTheSectionHoldsThem) {
    // How a Remind value reads: a missing key gives 0 days, an empty value no reminder, digits
    // (leading zeros allowed) their number capped at 365, so 366 and a 20-digit number both give
    // 365, and anything with a sign, letters or a space gives 0.
    const struct {
        std::optional<std::string> value;  // nullopt: no Remind key
        std::optional<int> days;
    } remind[] = {
        {std::nullopt, 0},  // a note of an older version: on its day
        {"", std::nullopt}, {"0", 0},     {"3", 3},     {"03", 3},    {"365", 365},
        {"366", 365},       {"99999999999999999999", 365}, {"abc", 0}, {"-1", 0},
        {"+3", 0},          {"3 days", 0},
    };
    for (const auto& r : remind) {
        EXPECT_EQ(ReadRemindValue(r.value), r.days) << r.value.value_or("<no key>");
    }
    // Written back, no reminder is an empty value and day counts are clamped to 0..365: 400 gives
    // 365, -2 gives 0.
    EXPECT_EQ(RemindValue(std::nullopt), "");
    EXPECT_EQ(RemindValue(0), "0");
    EXPECT_EQ(RemindValue(7), "7");
    EXPECT_EQ(RemindValue(400), "365");
    EXPECT_EQ(RemindValue(-2), "0");

    EXPECT_TRUE(ReadYearlyValue("1"));
    // Only the exact text 1 marks a yearly note.
    for (const char* other : {"", "0", "01", "yes", "true", "2"}) EXPECT_FALSE(ReadYearlyValue(other)) << other;

    // The acknowledgement is written as dd.MM.yyyy with a four-digit year and the time dropped:
    // 31.12.9999 at 18:00 stays 31.12.9999.
    EXPECT_EQ(AcknowledgedValue(D(2026, 12, 13)), "13.12.2026");
    EXPECT_EQ(AcknowledgedValue(D(1, 1, 1)), "01.01.0001");
    EXPECT_EQ(AcknowledgedValue(D(9999, 12, 31) + 0.75), "31.12.9999");
    EXPECT_EQ(ReadAcknowledgedValue("13.12.2026"), D(2026, 12, 13));
    EXPECT_EQ(ReadAcknowledgedValue("29.02.2028"), D(2028, 2, 29));
    // Reading is strict: two-digit day and month, four-digit year, dots only and nothing after,
    // and the date must exist, so 29.02.2027, day 00, month 13 and year 0000 all give nullopt.
    for (const char* bad : {"", "1.12.2026", "13.12.26", "13-12-2026", "29.02.2027", "00.01.2026", "01.13.2026",
                            "01.01.0000", "13.12.2026 ", "1a.12.2026"}) {
        EXPECT_EQ(ReadAcknowledgedValue(bad), std::nullopt) << bad;
    }
}

TEST(NoteOptionValues, DayNumbersOnlyForTheYearsOfTheCalendar) {
    // A day number is the date's whole part, so a moment late that same day (+ 0.999) gives the
    // same number; dates outside years 1 to 9999 have none.
    EXPECT_EQ(DayNumberOf(D(2026, 12, 13)), static_cast<std::int32_t>(D(2026, 12, 13)));
    EXPECT_EQ(DayNumberOf(D(2026, 12, 13) + 0.999), static_cast<std::int32_t>(D(2026, 12, 13)));
    EXPECT_EQ(DayNumberOf(D(1899, 12, 29) - 0.25), -1);  // 29 December 1899, 06:00
    EXPECT_EQ(DayNumberOf(D(9999, 12, 31) + 1), std::nullopt);
    EXPECT_EQ(DayNumberOf(D(1, 1, 1) - 1), std::nullopt);
}

// ------------------------------------------------------ notes in the file

class NotesInTheFile : public RussianDates {};

TEST_F(NotesInTheFile, ReadFromOneReadingWithTheirOptions) {
    MemoryNotes notes(
        "[13.12.2026]\r\nText=Birthday\r\nRemind=3\r\nYearly=1\r\nAcknowledged=12.12.2026\r\n"
        "[Settings]\r\nText=not a note\r\n"
        "[14.12.2026]\r\nText=Old note\r\n"
        "[15.12.2026]\r\nRemind=\r\nYearly=0\r\nAcknowledged=yesterday\r\n"
        "[13.12.2026]\r\nText=a repeat\r\n"
        "[1.1.2027]\r\nText=another spelling\r\n");
    // Counted from zero so the check below sees only the reads ReadNotes makes.
    notes.files.reads = 0;
    // Settings is skipped as no date, the second [13.12.2026] section adds no note and leaves the
    // first one's keys in force, and [1.1.2027] counts though spelled without leading zeros,
    // leaving four notes in file order.
    const std::vector<Note> read = ReadNotes(notes.store);
    EXPECT_EQ(notes.files.reads, 1);
    ASSERT_EQ(read.size(), 4u);

    EXPECT_EQ(read[0].section, "13.12.2026");
    EXPECT_EQ(read[0].date, D(2026, 12, 13));
    EXPECT_EQ(read[0].text, "Birthday");
    EXPECT_EQ(read[0].remind_days, 3);
    EXPECT_TRUE(read[0].yearly);
    EXPECT_EQ(read[0].acknowledged, D(2026, 12, 12));

    EXPECT_EQ(read[1].text, "Old note");
    EXPECT_EQ(read[1].remind_days, 0);  // no Remind key: on its day
    EXPECT_FALSE(read[1].yearly);
    EXPECT_EQ(read[1].acknowledged, std::nullopt);

    EXPECT_EQ(read[2].text, "");
    // Remind= with no value is no reminder, unlike a missing key; Yearly=0 is false and an
    // unreadable Acknowledged is ignored rather than failing the read.
    EXPECT_EQ(read[2].remind_days, std::nullopt);
    EXPECT_FALSE(read[2].yearly);
    EXPECT_EQ(read[2].acknowledged, std::nullopt);

    // The section keeps its spelling while the date is parsed from it.
    EXPECT_EQ(read[3].section, "1.1.2027");
    EXPECT_EQ(read[3].date, D(2027, 1, 1));
}

TEST_F(NotesInTheFile, WrittenWithOneReplacementAndReadBack) {
    MemoryNotes notes("[14.12.2026]\r\nText=kept\r\nAcknowledged=13.12.2026\r\n");
    Note birthday;
    birthday.date = D(1990, 12, 13);
    birthday.text = "День рождения";
    birthday.yearly = true;
    birthday.remind_days = 3;
    Note trip;
    trip.date = D(2026, 12, 16);
    trip.text = "Поездка";
    trip.remind_days = std::nullopt;
    Note same;
    same.section = "14.12.2026";
    same.date = D(2026, 12, 14);
    same.text = "kept";
    same.remind_days = 2;

    // A note whose section is set updates that section in place; the two without one get sections
    // named from their dates, appended in list order. A nullopt reminder is written as Remind=
    // with no value, and the Russian texts are stored in bytes other than their UTF-8 and read
    // back below as the same UTF-8 strings.
    WriteNotes(notes.store, {birthday, trip, same});
    // The whole set of notes goes to disk in a single replacement.
    EXPECT_EQ(notes.files.replaces, 1);
    EXPECT_EQ(notes.Bytes(),
              "[14.12.2026]\r\nText=kept\r\nAcknowledged=13.12.2026\r\nRemind=2\r\n"
              "[13.12.1990]\r\nText=\xC4\xE5\xED\xFC \xF0\xEE\xE6\xE4\xE5\xED\xE8\xFF\r\nRemind=3\r\nYearly=1\r\n"
              "[16.12.2026]\r\nText=\xCF\xEE\xE5\xE7\xE4\xEA\xE0\r\nRemind=\r\n");

    const std::vector<Note> read = ReadNotes(notes.store);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].text, "День рождения");
    EXPECT_TRUE(read[1].yearly);
    EXPECT_EQ(read[1].remind_days, 3);
    EXPECT_EQ(read[2].remind_days, std::nullopt);
    EXPECT_EQ(read[0].acknowledged, D(2026, 12, 13));  // the same text keeps its acknowledgement

    // Two sections are stamped with the date of a noon moment, the time dropped, in one more
    // replacement; 14.12.2026 already held 13.12.2026, so afterwards every note reads that date.
    AcknowledgeNotes(notes.store, {"13.12.1990", "16.12.2026"}, D(2026, 12, 13) + 0.5);
    EXPECT_EQ(notes.files.replaces, 2);
    for (const Note& note : ReadNotes(notes.store)) EXPECT_EQ(note.acknowledged, D(2026, 12, 13)) << note.section;
}

// A note stored over its section: the options are keys only while they are
// set, a note set back loses them, a new text loses the acknowledgement,
// and every other line stays as it was.
TEST_F(NotesInTheFile, StoredOverTheirSectionWithOnlyTheKeysTheyNeed) {
    const struct {
        const char* what;
        const char* before;
        const char* text;
        std::optional<int> remind;
        bool yearly;
        const char* after;
    } cases[] = {
        {"a plain note is its text alone", "", "Trip", 0, false, "[01.02.2027]\r\nText=Trip\r\n"},
        {"options set", "", "Trip", 7, true, "[01.02.2027]\r\nText=Trip\r\nRemind=7\r\nYearly=1\r\n"},
        {"no reminder", "", "Trip", std::nullopt, false, "[01.02.2027]\r\nText=Trip\r\nRemind=\r\n"},
        {"options set back go",
         "[01.02.2027]\r\nText=Trip\r\nRemind=7\r\nYearly=1\r\n", "Trip", 0, false,
         "[01.02.2027]\r\nText=Trip\r\n"},
        {"another program's lines stay",
         "; mine\r\n[01.02.2027]\r\nText=Trip\r\nColor=red\r\nYearly=0\r\n\r\n[x]\r\nA=1\r\n", "Trip", 0, false,
         "; mine\r\n[01.02.2027]\r\nText=Trip\r\nColor=red\r\n\r\n[x]\r\nA=1\r\n"},
        {"an unchanged text keeps its acknowledgement",
         "[01.02.2027]\r\nText=Trip\r\nAcknowledged=01.02.2027\r\n", "Trip", 0, false,
         "[01.02.2027]\r\nText=Trip\r\nAcknowledged=01.02.2027\r\n"},
        {"a new text is reminded anew",
         "[01.02.2027]\r\nText=Trip\r\nAcknowledged=01.02.2027\r\nRemind=3\r\n", "Flight", 3, false,
         "[01.02.2027]\r\nText=Flight\r\nRemind=3\r\n"},
    };
    // Each case starts from its own file and writes one note with no section set, so the section
    // is named 01.02.2027 from its date.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryNotes notes(c.before);
        Note note;
        note.date = D(2027, 2, 1);
        note.text = c.text;
        note.remind_days = c.remind;
        note.yearly = c.yearly;
        WriteNotes(notes.store, {note});
        EXPECT_EQ(notes.Bytes(), c.after);
        // Even a write that changes no byte, as in the unchanged-text case, makes one replacement.
        EXPECT_EQ(notes.files.replaces, 1);
    }
}

// Under a pattern with a two-digit year two dates a hundred years apart have
// one date text: only the one the text reads as can have a note, and the
// section of that text is found whatever date it reads as.
TEST(NotesUnderATwoDigitYear, OnlyTheDateTheTextReadsAsCanBeStored) {
    // The short date pattern becomes dd.MM.yy, with a two-digit year.
    test::TableLocaleSource source = test::RussianLocale();
    source.Set(LocaleItem::ShortDate, "dd.MM.yy");
    test::ScopedLocale locale(source);
    // The clock is fixed for the reading of two-digit years: with it 05.03.26 reads as 2026 and
    // 01.01.77 as 1977, so 5 March 1926 and 5 March 2076 cannot be stored.
    test::FixedClock clock(2026, 12, 14);
    test::ScopedClock use_clock(clock);

    EXPECT_TRUE(DateTextReadsBack(D(2026, 3, 5)));
    EXPECT_FALSE(DateTextReadsBack(D(1926, 3, 5)));
    EXPECT_FALSE(DateTextReadsBack(D(2076, 3, 5)));
    EXPECT_TRUE(DateTextReadsBack(D(1977, 1, 1)));
    // The message names the date, the pattern, the date's short text and the date that text reads
    // back as.
    const std::string why = UnstorableDateText(D(1926, 3, 5));
    for (const char* part : {"05.03.1926", "dd.MM.yy", "05.03.26", "05.03.2026"}) {
        EXPECT_NE(why.find(part), std::string::npos) << part << " in " << why;
    }

    MemoryNotes notes("[05.03.26]\r\nText=Birthday\r\nRemind=7\r\nYearly=1\r\n");
    // The section is found by the date's text under the pattern, so 1926 and 2026 both reach
    // [05.03.26] and get its keys, while 6 March has no section.
    for (const TDateTime date : {D(1926, 3, 5), D(2026, 3, 5)}) {
        const std::optional<Note> stored = StoredNoteAt(notes.store, date);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->section, "05.03.26");
        EXPECT_EQ(stored->text, "Birthday");
        EXPECT_EQ(stored->remind_days, 7);
        EXPECT_TRUE(stored->yearly);
    }
    EXPECT_FALSE(StoredNoteAt(notes.store, D(2026, 3, 6)).has_value());

    // Under a four-digit pattern every date of the calendar reads back.
    test::TableLocaleSource russian = test::RussianLocale();
    // Installed after the two-digit one, this locale governs the checks that follow.
    test::ScopedLocale four_digits(russian);
    for (const TDateTime date : {D(1, 1, 1), D(1926, 3, 5), D(9999, 12, 31)}) EXPECT_TRUE(DateTextReadsBack(date));
}

// --------------------------------------------------------- next occurrence

TEST(NextOccurrence, OfOneDayNotesAndYearlyOnes) {
    // anniversary is the number of whole years from the note's date to next, 0 when next is the
    // note's own date.
    const struct {
        const char* what;
        TDateTime date;
        bool yearly;
        TDateTime today;
        std::optional<TDateTime> next;
        int anniversary;
    } cases[] = {
        {"one day, to come", D(2026, 12, 16), false, D(2026, 12, 13), D(2026, 12, 16), 0},
        {"one day, past: its own date", D(2026, 12, 10), false, D(2026, 12, 13), D(2026, 12, 10), 0},
        {"yearly, its first date to come", D(2030, 12, 13), true, D(2026, 12, 13), D(2030, 12, 13), 0},
        {"yearly, later this year", D(1990, 12, 13), true, D(2026, 12, 1), D(2026, 12, 13), 36},
        {"yearly, today", D(1990, 12, 13), true, D(2026, 12, 13) + 0.9, D(2026, 12, 13), 36},
        {"yearly, passed this year", D(1990, 12, 13), true, D(2026, 12, 14), D(2027, 12, 13), 37},
        {"yearly, across New Year", D(2000, 1, 2), true, D(2026, 12, 30), D(2027, 1, 2), 27},
        {"29 February, common year", D(2000, 2, 29), true, D(2027, 2, 1), D(2027, 2, 28), 27},
        {"29 February, common year, on its day", D(2000, 2, 29), true, D(2027, 2, 28), D(2027, 2, 28), 27},
        {"29 February, after it in a common year", D(2000, 2, 29), true, D(2027, 3, 1), D(2028, 2, 29), 28},
        {"29 February, leap year", D(2000, 2, 29), true, D(2028, 2, 29), D(2028, 2, 29), 28},
        {"29 February, 2100 is common", D(2000, 2, 29), true, D(2100, 1, 1), D(2100, 2, 28), 100},
        {"31 December 9999", D(2000, 12, 31), true, D(9999, 12, 31), D(9999, 12, 31), 7999},
        {"past the year 9999", D(2000, 1, 1), true, D(9999, 1, 2), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Worked cases: a 13 December 1990 note seen on 14 December 2026 has passed this year, so
        // next is 13 December 2027, year 37; 29 February falls on 28 February in common 2027 and,
        // after that day, next is 29 February 2028; a time of day in today, as + 0.9, changes
        // nothing.
        const std::optional<TDateTime> next = NextOccurrence(c.date, c.yearly, c.today);
        EXPECT_EQ(next, c.next);
        if (next) {
            EXPECT_EQ(AnniversaryOf(c.date, *next), c.anniversary);
            // The engine's month-end rule gives the same day.
            if (c.yearly) {
                // For a yearly note next must equal adding that many years to the date, so both
                // agree on 29 February.
                EXPECT_EQ(*next, AddYears(c.date, c.anniversary));
            }
        }
    }
    // 700000 days is over 1900 years, and 0.0 lies in 1899 (29 December 1899 has day number -1),
    // so this today falls before year 1.
    EXPECT_EQ(NextOccurrence(D(2026, 1, 1), true, 0.0 - 700000), std::nullopt);  // no such today
}

TEST(NextOccurrence, AnniversaryLines) {
    // Zero and negative counts give no line; every positive count takes the same suffix, 21
    // included.
    EXPECT_EQ(AnniversaryLine(0), "");
    EXPECT_EQ(AnniversaryLine(-3), "");
    EXPECT_EQ(AnniversaryLine(1), "1-я годовщина");
    EXPECT_EQ(AnniversaryLine(5), "5-я годовщина");
    EXPECT_EQ(AnniversaryLine(21), "21-я годовщина");
    EXPECT_EQ(AnniversaryLine(100), "100-я годовщина");
}

// -------------------------------------------------------------- reminders

Note MakeNote(TDateTime date, std::optional<int> remind, bool yearly = false, std::string text = "x",
              std::optional<TDateTime> acknowledged = std::nullopt) {
    Note note;
    note.date = date;
    note.text = std::move(text);
    note.yearly = yearly;
    note.remind_days = remind;
    note.acknowledged = acknowledged;
    return note;
}

// Due when today falls from remind_days before the next occurrence up to it: a 16 December note
// with 3 days is due on 13 to 16 December, not on 12 or 17, and a 365-day note is due exactly a
// year ahead; a note with no reminder is never due.
TEST(ReminderDue, FromItsDaysBeforeUpToItsDate) {
    const struct {
        const char* what;
        Note note;
        TDateTime today;
        bool due;
    } cases[] = {
        {"3 days before, 4 days ahead", MakeNote(D(2026, 12, 16), 3), D(2026, 12, 12), false},
        {"3 days before, 3 days ahead", MakeNote(D(2026, 12, 16), 3), D(2026, 12, 13), true},
        {"3 days before, on the day", MakeNote(D(2026, 12, 16), 3), D(2026, 12, 16) + 0.99, true},
        {"3 days before, the day after", MakeNote(D(2026, 12, 16), 3), D(2026, 12, 17), false},
        {"on the day, the day before", MakeNote(D(2026, 12, 16), 0), D(2026, 12, 15), false},
        {"on the day, on it", MakeNote(D(2026, 12, 16), 0), D(2026, 12, 16), true},
        {"no reminder, on the day", MakeNote(D(2026, 12, 16), std::nullopt), D(2026, 12, 16), false},
        {"a year ahead", MakeNote(D(2027, 12, 13), 365), D(2026, 12, 13), true},
        {"a year and a day ahead", MakeNote(D(2027, 12, 14), 365), D(2026, 12, 13), false},
        {"yearly, across New Year, 5 days", MakeNote(D(1990, 1, 2), 5, true), D(2026, 12, 28), true},
        {"yearly, across New Year, 6 days", MakeNote(D(1990, 1, 2), 5, true), D(2026, 12, 27), false},
        {"yearly, last year's date past", MakeNote(D(1990, 12, 10), 0, true), D(2026, 12, 11), false},
        {"yearly, its date in a later year", MakeNote(D(2030, 12, 13), 0, true), D(2026, 12, 13), false},
        {"29 February, common year, a day before 28th", MakeNote(D(2000, 2, 29), 1, true), D(2027, 2, 27), true},
        {"29 February, common year, two days before", MakeNote(D(2000, 2, 29), 1, true), D(2027, 2, 26), false},
        {"29 February, common year, on 28th", MakeNote(D(2000, 2, 29), 0, true), D(2027, 2, 28), true},
        {"29 February, common year, 1 March", MakeNote(D(2000, 2, 29), 0, true), D(2027, 3, 1), false},
        {"29 February, leap year, on 28th", MakeNote(D(2000, 2, 29), 0, true), D(2028, 2, 28), false},
        {"29 February, leap year, a day before", MakeNote(D(2000, 2, 29), 1, true), D(2028, 2, 28), true},
        {"29 February, leap year, on it", MakeNote(D(2000, 2, 29), 0, true), D(2028, 2, 29), true},
        {"acknowledged today", MakeNote(D(2026, 12, 16), 3, false, "x", D(2026, 12, 13) + 0.4), D(2026, 12, 13),
         false},
        {"acknowledged yesterday", MakeNote(D(2026, 12, 16), 3, false, "x", D(2026, 12, 12)), D(2026, 12, 13),
         true},
        {"acknowledged a year ago today", MakeNote(D(1990, 12, 13), 0, true, "x", D(2025, 12, 13)),
         D(2026, 12, 13), true},
    };
    // An acknowledgement dated today, at any time, silences the note for that day; one from
    // yesterday, or a year ago for a yearly note, does not. For 29 February in a common year the
    // window ends on 28 February.
    for (const auto& c : cases) {
        EXPECT_EQ(ReminderDue(c.note, c.today), c.due) << c.what;
    }
}

// Counts ending in 1 take день, those ending in 2 to 4 take дня, the rest дней, except that
// endings 11 to 14 take дней: 21 день, 22 дня, 111 and 114 дней; a negative count gives empty
// text.
TEST(DaysText, RussianPlural) {
    const struct {
        std::int32_t days;
        const char* text;
    } cases[] = {{0, "0 дней"},     {1, "1 день"},     {2, "2 дня"},      {3, "3 дня"},     {4, "4 дня"},
                 {5, "5 дней"},     {10, "10 дней"},   {11, "11 дней"},   {12, "12 дней"},  {14, "14 дней"},
                 {15, "15 дней"},   {21, "21 день"},   {22, "22 дня"},    {25, "25 дней"},  {101, "101 день"},
                 {111, "111 дней"}, {112, "112 дней"}, {114, "114 дней"}, {122, "122 дня"}, {365, "365 дней"},
                 {-1, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(DaysText(c.days), c.text) << c.days;
        // substr drops the number and its space, so 21 gives " день...", the form DayWord has to
        // return.
        if (c.days >= 0) {
            // The countdown's own words agree.
            EXPECT_EQ(" " + DaysText(c.days).substr(std::to_string(c.days).size() + 1) + "...", DayWord(c.days));
        }
    }
}

class ReminderLines : public RussianDates {};

// The count and the date are passed in separately, so each line shows 13.12.2026 whatever the
// count; zero gives the Сегодня form, any other the Через form, and an empty text drops the colon.
TEST_F(ReminderLines, SayTodayOrInHowManyDays) {
    const struct {
        std::int32_t days;
        const char* line;
    } cases[] = {
        {0, "Сегодня, 13.12.2026: Поездка"},        {1, "Через 1 день, 13.12.2026: Поездка"},
        {2, "Через 2 дня, 13.12.2026: Поездка"},    {5, "Через 5 дней, 13.12.2026: Поездка"},
        {11, "Через 11 дней, 13.12.2026: Поездка"}, {21, "Через 21 день, 13.12.2026: Поездка"},
        {24, "Через 24 дня, 13.12.2026: Поездка"},  {111, "Через 111 дней, 13.12.2026: Поездка"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReminderLine(c.days, D(2026, 12, 13), "Поездка"), c.line);
    }
    EXPECT_EQ(ReminderLine(0, D(2026, 12, 13), ""), "Сегодня, 13.12.2026");
    // ComingNoteLine puts the date first and the count, in lower case, in brackets, again with the
    // colon only when there is a text.
    EXPECT_EQ(ComingNoteLine(0, D(2026, 12, 13), "День рождения"), "13.12.2026 (сегодня): День рождения");
    EXPECT_EQ(ComingNoteLine(3, D(2026, 12, 16), "Поездка"), "16.12.2026 (через 3 дня): Поездка");
    EXPECT_EQ(ComingNoteLine(21, D(2027, 1, 3), ""), "03.01.2027 (через 21 день)");
}

TEST_F(ReminderLines, ListTheDueOnesNearestFirst) {
    const std::vector<Note> notes = {
        MakeNote(D(2026, 12, 16), 3, false, "Поездка"),
        MakeNote(D(2026, 12, 20), 3, false, "Not yet"),
        MakeNote(D(1990, 12, 13), 0, true, "День рождения"),
        MakeNote(D(2026, 12, 14), std::nullopt, false, "No reminder"),
        MakeNote(D(2026, 12, 16), 5, false, "Same day, later in the list"),
        MakeNote(D(2026, 12, 14), 1, false, "Acknowledged", D(2026, 12, 13)),
        MakeNote(D(2026, 12, 12), 7, false, "Past"),
        MakeNote(D(2000, 12, 14), 1, true, "Завтра"),
    };
    // At 06:00 on 13 December the yearly 13 December note is due today, the yearly 14 December one
    // a day ahead and both 16 December notes 3 days ahead; Not yet is 7 days off with 3, Past has
    // gone, No reminder never rings and Acknowledged was acknowledged today.
    const std::vector<DueReminder> due = DueReminders(notes, D(2026, 12, 13) + 0.25);
    std::vector<std::string> lines;
    std::vector<std::size_t> indexes;
    for (const DueReminder& d : due) {
        lines.push_back(d.line);
        indexes.push_back(d.note);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Сегодня, 13.12.2026: День рождения",
                         "Через 1 день, 14.12.2026: Завтра",
                         "Через 3 дня, 16.12.2026: Поездка",
                         "Через 3 дня, 16.12.2026: Same day, later in the list",
                     }));
    // note indexes the input list; equal days keep list order, so note 0 comes before note 4.
    EXPECT_EQ(indexes, (std::vector<std::size_t>{2, 7, 0, 4}));
    EXPECT_EQ(due[0].occurrence, D(2026, 12, 13));
    EXPECT_EQ(due[2].days_left, 3);
    EXPECT_TRUE(DueReminders({}, D(2026, 12, 13)).empty());
}

TEST_F(ReminderLines, NameTheNearestComingNote) {
    const std::vector<Note> notes = {
        MakeNote(D(2026, 12, 12), 0, false, "Past"),
        MakeNote(D(2026, 12, 20), std::nullopt, false, "Later"),
        MakeNote(D(2026, 12, 16), std::nullopt, false, "Поездка"),
        MakeNote(D(2000, 12, 16), 0, true, "Same day, later in the list"),
    };
    // The coming note ignores reminder settings and skips past notes; notes 2 and 3 both fall on
    // 16 December, 3 days off, and the earlier in the list wins.
    std::optional<ComingNote> coming = NearestComingNote(notes, D(2026, 12, 13));
    ASSERT_TRUE(coming.has_value());
    EXPECT_EQ(coming->note, 2u);
    EXPECT_EQ(coming->days_left, 3);
    EXPECT_EQ(coming->line, "16.12.2026 (через 3 дня): Поездка");

    coming = NearestComingNote(notes, D(2026, 12, 17));  // the yearly one is a year away now
    ASSERT_TRUE(coming.has_value());
    // Поездка has passed by now, leaving Later, 20 December, 3 days off.
    EXPECT_EQ(coming->line, "20.12.2026 (через 3 дня): Later");

    EXPECT_EQ(NearestComingNote({notes[0]}, D(2026, 12, 13)), std::nullopt);
    // A yearly note with no reminder still counts, shown as today on its day.
    coming = NearestComingNote({MakeNote(D(1990, 12, 13), std::nullopt, true, "День рождения")}, D(2026, 12, 13));
    ASSERT_TRUE(coming.has_value());
    EXPECT_EQ(coming->line, "13.12.2026 (сегодня): День рождения");
}

// ---------------------------------------------------------------- tooltip

std::size_t Utf16Length(const std::string& utf8) { return utf8::ToUtf16(utf8).size(); }

// Keeps the longest prefix of whole characters that fits in the units: a surrogate pair that would
// be split is left out entirely, and a broken byte counts as one unit yet is kept as its own byte.
TEST(CutToUtf16Units, KeepsWholeCharactersOnly) {
    const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 units
    const struct {
        std::string text;
        std::size_t units;
        std::string cut;
    } cases[] = {
        {"abc", 0, ""},
        {"abc", 2, "ab"},
        {"abc", 3, "abc"},
        {"abc", 10, "abc"},
        {"Привет", 3, "При"},  // two bytes each, one unit each
        {"a" + smile + "b", 1, "a"},
        {"a" + smile + "b", 2, "a"},  // the pair would be cut: left out whole
        {"a" + smile + "b", 3, "a" + smile},
        {"a" + smile + "b", 4, "a" + smile + "b"},
        {"\xE2\x82\xAC" "x", 1, "\xE2\x82\xAC"},  // €: three bytes, one unit
        {"\xFF" "ab", 2, "\xFF" "a"},             // a broken byte: one unit, as U+FFFD
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutToUtf16Units(c.text, c.units), c.cut) << c.text << " in " << c.units;
    }
}

class Tooltip : public RussianDates {};

// With no coming note the tooltip is the name alone; otherwise the name, a newline and the coming
// note's line. Over the room it is cut to room - 1 units and … added as one unit: one unit short
// turns Поездка into Поезд…, and room 0 leaves nothing.
TEST_F(Tooltip, NamesTheNearestNoteInTheRoomItHas) {
    EXPECT_EQ(TrayTooltip({}, D(2026, 12, 13), 127), "Orvanta");
    const std::vector<Note> notes = {MakeNote(D(2026, 12, 16), 0, false, "Поездка")};
    const std::string full = "Orvanta\n16.12.2026 (через 3 дня): Поездка";
    EXPECT_EQ(TrayTooltip(notes, D(2026, 12, 13), 127), full);
    EXPECT_EQ(TrayTooltip(notes, D(2026, 12, 13), Utf16Length(full)), full);
    EXPECT_EQ(TrayTooltip(notes, D(2026, 12, 13), Utf16Length(full) - 1),
              "Orvanta\n16.12.2026 (через 3 дня): Поезд…");
    EXPECT_EQ(TrayTooltip(notes, D(2026, 12, 13), 4), "Orv…");
    EXPECT_EQ(TrayTooltip(notes, D(2026, 12, 13), 0), "");

    // A long text with a character of two units where the cut falls.
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string prefix = "Orvanta\n16.12.2026 (через 3 дня): ";
    // The prefix and the xs letters fill 126 units. At 127 and 128 the text needs 129, so it is
    // cut to 126 or 127 units; the pair at units 127 and 128 fits in neither, and … brings both to
    // 127. At 129 all of it fits.
    const std::size_t xs = 126 - Utf16Length(prefix);  // the pair takes units 127 and 128
    const std::string text = std::string(xs, 'x') + smile + "y";
    const std::vector<Note> long_note = {MakeNote(D(2026, 12, 16), 0, false, text)};
    const struct {
        std::size_t room;
        std::string tooltip;
    } cases[] = {
        {127, prefix + std::string(xs, 'x') + "…"},
        {128, prefix + std::string(xs, 'x') + "…"},  // the pair fits, the ellipsis then does not
        {129, prefix + text},
    };
    for (const auto& c : cases) {
        const std::string tooltip = TrayTooltip(long_note, D(2026, 12, 13), c.room);
        EXPECT_EQ(tooltip, c.tooltip) << c.room;
        EXPECT_LE(Utf16Length(tooltip), c.room);
    }
}

// ------------------------------------------------------------ next midnight

TDateTime At(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    // Adds the time as a fraction of the 86400000 milliseconds of a day: 15:30 is 55800000 /
    // 86400000 = 0.6458.
    return D(year, month, day) + ((hour * 60 + minute) * 60000.0 + second * 1000.0 + ms) / 86400000.0;
}

// At an exact midnight the next one is a whole day on, 86400000 ms, and the pre-1900 moment at
// 06:00 is 18 hours from the next midnight.
TEST(NextLocalMidnight, IsTheStartOfTheNextDay) {
    const struct {
        const char* what;
        TDateTime now;
        TDateTime midnight;
        std::int64_t ms;
    } cases[] = {
        {"afternoon", At(2026, 12, 13, 15, 30, 0), D(2026, 12, 14), 8 * 3600000 + 30 * 60000},
        {"at midnight: the next one", D(2026, 12, 13), D(2026, 12, 14), 86400000},
        {"the last millisecond", At(2026, 12, 13, 23, 59, 59, 999), D(2026, 12, 14), 1},
        {"New Year's Eve", At(2026, 12, 31, 23, 0, 0), D(2027, 1, 1), 3600000},
        {"28 February of a leap year", At(2028, 2, 28, 12, 0, 0), D(2028, 2, 29), 12 * 3600000},
        {"before 1900, 06:00", D(1899, 12, 29) - 0.25, D(1899, 12, 30), 18 * 3600000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NextLocalMidnight(c.now), c.midnight);
        EXPECT_EQ(MillisecondsToNextLocalMidnight(c.now), c.ms);
    }
    // Within half a millisecond of midnight the reading is midnight already,
    // as the engine splits it: the next one is a whole day away.
    const TDateTime almost = D(2026, 12, 14) - 0.4 / 86400000.0;
    EXPECT_EQ(NextLocalMidnight(almost), D(2026, 12, 15));
    EXPECT_EQ(MillisecondsToNextLocalMidnight(almost), 86400000);
}

}  // namespace
}  // namespace orv
