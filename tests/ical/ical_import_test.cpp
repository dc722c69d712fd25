// Notes from iCalendar files: hand-made files in the conventions of other
// programs, what is taken from each event and what is left out and why, the
// merge into the notes file, the report, and our own export read back.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ical/ical_export.h"
#include "ical/ical_import.h"
#include "notes/note_record.h"
#include "support/fixed_clock.h"
#include "support/memory_notes_files.h"
#include "support/test_locales.h"

namespace orv {
namespace {

using test::MemoryNotes;

// Shorthand for a date-only TDateTime, used to build export input and expected dates.
TDateTime D(int year, int month, int day) { return MakeDate(year, month, day); }

// A fixed zone 180 minutes east of UTC. Read uses it by default, so every UTC time in these tests
// lands on the local date three hours later.
const UtcToLocal kMoscow = FixedUtcOffset(180);

// A calendar around the lines given, CR LF after each.
std::string Cal(const std::string& body) {
    // A minimal VCALENDAR holding VERSION and PRODID, then the body exactly as given.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// Every event gets the same UID, yet the reader still numbers them one by one, as the expected
// event numbers show.
std::string Event(const std::string& lines) { return "BEGIN:VEVENT\r\nUID:x@test\r\n" + lines + "END:VEVENT\r\n"; }

// A note as one line: "13.12.2026 yearly remind=3: text".
std::string Shown(const Note& note) {
    // The date is written by AcknowledgedValue in the locale's short form, "13.12.2026" under the
    // Russian locale of the fixture. A remind of 0 prints "remind=0", which is kept apart from
    // nullopt, printed as "no reminder".
    std::string s = AcknowledgedValue(note.date);
    if (note.yearly) s += " yearly";
    s += note.remind_days ? " remind=" + std::to_string(*note.remind_days) : std::string(" no reminder");
    return s + ": " + note.text;
}

// Each note is prefixed with its 1-based event number, so the notes an event gains from RDATE
// share one number. NoteOf resolves the reader's IcalNote into a full Note, including the text the
// event's notes share.
std::vector<std::string> NotesOf(const IcalReadResult& read) {
    std::vector<std::string> out;
    for (const IcalNote& n : read.notes) out.push_back(std::to_string(n.event) + " " + Shown(read.NoteOf(n)));
    return out;
}

// One line per left-out item: the event number, then what (a date or "Событие N", with the text in
// «» where there is one), then the reason.
std::vector<std::string> LeftOutOf(const std::vector<IcalLeftOut>& left_out) {
    std::vector<std::string> out;
    for (const IcalLeftOut& i : left_out) out.push_back(std::to_string(i.event) + " " + i.what + " — " + i.why);
    return out;
}

using Lines = std::vector<std::string>;

// Runs every test under the Russian locale, so dates, reasons and reports come out in the Russian
// forms the expectations spell.
class IcalImport : public ::testing::Test {
protected:
    // Expects the bytes to parse as iCalendar and prints the reader's error if they do not; tests
    // of refused files call ReadIcal directly instead.
    IcalReadResult Read(const std::string& bytes, const UtcToLocal& zone = kMoscow) {
        IcalReadResult read = ReadIcal(bytes, zone);
        EXPECT_TRUE(read.is_icalendar) << read.error;
        return read;
    }

    // russian_ must stay declared before locale_: members are built in declaration order, and
    // locale_ is made from russian_.
    test::TableLocaleSource russian_ = test::RussianLocale();
    test::ScopedLocale locale_{russian_};
};

// ------------------------------------------------------ other programs' files

TEST_F(IcalImport, ReadsFoldsThatSplitACyrillicLetter) {
    // "д" is D0 B4: the fold falls between its two octets, as a writer that
    // counts octets only leaves it; so does one inside a property name.
    const std::string file = Cal(Event(
        "DTST\r\n ART;VALUE=DATE:20261213\r\n"
        "SUMMARY:День рож\xD0\r\n \xB4\xD0\xB5ния\r\n"
        "RRULE:FREQ=YEARLY\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-P1D\r\nEND:VALARM\r\n"));
    // Folds are undone on raw octets before any UTF-8 is read, so the letter split across the fold
    // and the split property name DTSTART both join back whole.
    const IcalReadResult read = Read(file);
    // TRIGGER:-P1D before an all-day start gives a reminder one day ahead, and FREQ=YEARLY makes
    // the note yearly.
    EXPECT_EQ(NotesOf(read), Lines{"1 13.12.2026 yearly remind=1: День рождения"});
    EXPECT_TRUE(read.left_out.empty());
    // events counts the VEVENTs met in the file, not the notes made from them.
    EXPECT_EQ(read.events, 1u);
}

// Lines end in LF alone, a tab starts a fold, and the file has no final line break. Only the first
// colon after the name ends the name, so the colon inside the summary stays part of the text.
TEST_F(IcalImport, ReadsLineFeedsAloneAndTabFolds) {
    const std::string file =
        "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20261216\nSUMMARY:Поездка:\n\t в "
        "Казань\nEND:VEVENT\nEND:VCALENDAR";  // and no line break at the end
    // The fold takes away the tab only; the space after it stays, which gives "Поездка: в Казань".
    EXPECT_EQ(NotesOf(Read(file)), Lines{"1 16.12.2026 no reminder: Поездка: в Казань"});
    // CR alone ends lines too, and blank lines are passed over.
    EXPECT_EQ(NotesOf(Read("BEGIN:VCALENDAR\r\rBEGIN:VEVENT\rDTSTART:20261216\rSUMMARY:x\rEND:VEVENT\rEND:VCALENDAR\r")),
              Lines{"1 16.12.2026 no reminder: x"});
}

// A DATE value or a floating time gives its own date, and a TZID on a DATE is ignored. UTC times
// are moved into the +3 zone: 20:59:59Z is 23:59:59 on the 13th, while 21:00:00Z is midnight of
// the 14th. Names and values are read in any case, and second 60 is accepted. Hour 24, a short
// date, month 13, 29 February of a non-leap year and a numeric UTC offset are all unreadable and
// reported with the text as written.
TEST_F(IcalImport, TakesTheDateOfEachKindOfStart) {
    const struct {
        const char* start;
        const char* note;  // or the reason it is left out
    } cases[] = {
        {"DTSTART;VALUE=DATE:20261213", "13.12.2026"},
        {"DTSTART:20261213", "13.12.2026"},
        {"DTSTART:20261213T235959", "13.12.2026"},  // floating
        {"DTSTART;TZID=Europe/Moscow;VALUE=DATE:20261213", "13.12.2026"},  // a date has no zone
        {"DTSTART:20261213T205959Z", "13.12.2026"},  // 23:59:59 in Moscow
        {"DTSTART:20261213T210000Z", "14.12.2026"},  // midnight in Moscow
        {"DTSTART:20261231T220000Z", "01.01.2027"},
        {"dtstart;value=date-time:20261213t210000z", "14.12.2026"},
        {"DTSTART:20261213T235960", "13.12.2026"},  // a leap second
        {"DTSTART:00010101T000000Z", "01.01.0001"},
        {"DTSTART:99991231T205959Z", "31.12.9999"},
        {"DTSTART:99991231T210000Z", "дата вне 1–9999 годов"},
        {"DTSTART:00000101", "дата вне 1–9999 годов"},
        {"DTSTART:20261213T240000", "дата начала не прочитана: 20261213T240000"},
        {"DTSTART:2026121", "дата начала не прочитана: 2026121"},
        {"DTSTART:20261332", "дата начала не прочитана: 20261332"},
        {"DTSTART:20270229", "дата начала не прочитана: 20270229"},
        {"DTSTART:20261213T120000+0300", "дата начала не прочитана: 20261213T120000+0300"},
        {"DTSTART:", "дата начала не прочитана: "},
        {"DTEND:20261213", "нет даты начала (DTSTART)"},
    };
    // Each case yields either one note with the expected date and no report, or no note and
    // exactly one left-out item carrying the expected reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const IcalReadResult read = Read(Cal(Event(std::string(c.start) + "\r\nSUMMARY:x\r\n")));
        if (read.notes.size() == 1) {
            EXPECT_EQ(AcknowledgedValue(read.notes[0].date), c.note);
            EXPECT_TRUE(read.left_out.empty());
        } else {
            EXPECT_TRUE(read.notes.empty());
            ASSERT_EQ(read.left_out.size(), 1u);
            EXPECT_EQ(read.left_out[0].why, c.note);
        }
    }
    // West of Greenwich the first hour of the year 1 lies before it.
    const IcalReadResult west = Read(Cal(Event("DTSTART:00010101T010000Z\r\nSUMMARY:x\r\n")), FixedUtcOffset(-180));
    EXPECT_EQ(LeftOutOf(west.left_out), Lines{"1 Событие 1 «x» — дата вне 1–9999 годов"});
}

// Yearly only when the rule brings back the same date each year: a plain FREQ=YEARLY, INTERVAL=1
// or WKST, BYMONTH and BYMONTHDAY that match the start, or BYMONTHDAY=-1 on a last day of a month.
// COUNT or UNTIL still give a yearly note, but the end is reported. COUNT=1 is a single date with
// nothing to report. 28 February 2027 with BYMONTHDAY=-1 would move to the 29th in leap years, so
// it is not yearly. Every other rule keeps the first date only and is reported with its text.
TEST_F(IcalImport, TakesYearlyRulesThatRepeatTheDateAndTheFirstDateOfOthers) {
    const struct {
        const char* start;
        const char* rule;
        bool yearly;
        const char* left_out;  // "" for none
    } cases[] = {
        {"20261213", "FREQ=YEARLY", true, ""},
        {"20261213", "freq=yearly;interval=1;wkst=MO;", true, ""},
        {"20261213", "FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=13", true, ""},
        {"20261213T100000", "FREQ=YEARLY;BYMONTH=12", true, ""},
        {"20280229", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1", true, ""},
        {"20260131", "FREQ=YEARLY;BYMONTHDAY=-1", true, ""},
        {"20261213", "FREQ=YEARLY;COUNT=5",
         true, "конец повторений (COUNT, UNTIL) не перенесён: заметка повторяется каждый год"},
        {"20261213", "FREQ=YEARLY;UNTIL=20301213",
         true, "конец повторений (COUNT, UNTIL) не перенесён: заметка повторяется каждый год"},
        {"20261213", "FREQ=YEARLY;COUNT=1", false, ""},
        {"20261213", "FREQ=YEARLY;INTERVAL=2", false,
         "повторения не перенесены, добавлена только первая дата (RRULE:FREQ=YEARLY;INTERVAL=2)"},
        {"20270228", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1", false,
         "повторения не перенесены, добавлена только первая дата (RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1)"},
        {"20261213", "FREQ=YEARLY;BYMONTH=11", false,
         "повторения не перенесены, добавлена только первая дата (RRULE:FREQ=YEARLY;BYMONTH=11)"},
        {"20261126", "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH", false,
         "повторения не перенесены, добавлена только первая дата (RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH)"},
        {"20261213", "FREQ=WEEKLY;BYDAY=SU", false,
         "повторения не перенесены, добавлена только первая дата (RRULE:FREQ=WEEKLY;BYDAY=SU)"},
        {"20261213", "FREQ=MONTHLY", false, "повторения не перенесены, добавлена только первая дата (RRULE:FREQ=MONTHLY)"},
        {"20261213", "garbage", false, "повторения не перенесены, добавлена только первая дата (RRULE:garbage)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.rule);
        const IcalReadResult read =
            Read(Cal(Event("DTSTART:" + std::string(c.start) + "\r\nRRULE:" + c.rule + "\r\nSUMMARY:x\r\n")));
        ASSERT_EQ(read.notes.size(), 1u);
        EXPECT_EQ(read.notes[0].yearly, c.yearly);
        // The expected report line uses the note's date as the reader shows it, so it does not
        // depend on each case's start.
        EXPECT_EQ(LeftOutOf(read.left_out), std::string(c.left_out).empty() ? Lines{} : Lines{std::string("1 ") +
                                                                                  AcknowledgedValue(read.notes[0].date) +
                                                                                  " «x» — " + c.left_out});
    }
}

// Days are counted between the local date of the earliest alarm and the local date of the start.
// -PT1H before a midnight start is 23:00 on the 12th, so 1 day; -PT25H lands on the 11th, so 2.
// Triggers at or after the start give 0. RELATED=END counts from DTEND, or from the start plus a
// day for a date, or from the start plus DURATION: 10:00 plus PT20H is 06:00 on the 14th, and two
// days before that is the 12th, so 1. An absolute 22:00Z on the 9th is 01:00 on the 10th locally,
// so 3.
TEST_F(IcalImport, CountsTheReminderDaysFromTheEarliestAlarm) {
    const auto alarm = [](const std::string& trigger) {
        return "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\n" + trigger + "\r\nEND:VALARM\r\n";
    };
    const struct {
        const char* what;
        std::string event;  // after SUMMARY
        std::optional<int> days;
        const char* left_out;
    } cases[] = {
        {"no alarm", "DTSTART;VALUE=DATE:20261213", std::nullopt, ""},
        {"a day", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:-P1D"), 1, ""},
        {"two weeks", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:-P2W"), 14, ""},
        {"at the start", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:PT0S"), 0, ""},
        {"no days", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:-P0D"), 0, ""},
        {"an hour before midnight", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:-PT1H"), 1, ""},
        {"24 hours", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:-PT24H"), 1, ""},
        {"25 hours", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:-PT25H"), 2, ""},
        {"a day and an hour", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER;RELATED=START:-P1DT1H"), 2, ""},
        {"minutes and seconds", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:-PT15M30S"), 1, ""},
        {"after the start", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:+P1D"), 0, ""},
        {"from the end of the day", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER;RELATED=END:-P1D"), 0, ""},
        {"from the end, two days", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER;RELATED=END:-P2D"), 1, ""},
        {"from the end of a longer event", "DTSTART;VALUE=DATE:20261213\r\nDTEND;VALUE=DATE:20261220\r\n" +
                                               alarm("TRIGGER;RELATED=END:-P8D"), 1, ""},
        {"from the end given as a duration", "DTSTART:20261213T100000\r\nDURATION:PT20H\r\n" +
                                                 alarm("TRIGGER;RELATED=END:-P2D"), 1, ""},
        {"an absolute alarm in UTC", "DTSTART;VALUE=DATE:20261213\r\n" +
                                         alarm("TRIGGER;VALUE=DATE-TIME:20261209T220000Z"), 3, ""},
        {"the earliest of two", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:-P1D") + alarm("TRIGGER:-P3D") +
                                    alarm("TRIGGER:-PT5M"), 3, ""},
        {"an hour before 10:00", "DTSTART:20261213T100000\r\n" + alarm("TRIGGER:-PT1H"), 0, ""},
        {"ten hours before 10:00", "DTSTART:20261213T100000\r\n" + alarm("TRIGGER:-PT10H"), 0, ""},
        {"a minute more", "DTSTART:20261213T100000\r\n" + alarm("TRIGGER:-PT10H1M"), 1, ""},
        {"before a UTC start, in Moscow", "DTSTART:20261213T070000Z\r\n" + alarm("TRIGGER:-PT10H"), 0, ""},
        {"more than a year", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:-P400D"), 365,
         "напоминание раньше чем за 365 дней: будет за 365 дней"},
        {"not a duration", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:-1D"), std::nullopt,
         "напоминание не прочитано (TRIGGER:-1D)"},
        {"a wrong order", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:-PT1D"), std::nullopt,
         "напоминание не прочитано (TRIGGER:-PT1D)"},
        {"one bad, one good", "DTSTART;VALUE=DATE:20261213\r\n" + alarm("TRIGGER:soon") + alarm("TRIGGER:-P2D"), 2,
         "напоминание не прочитано (TRIGGER:soon)"},
        {"an alarm without a trigger", "DTSTART;VALUE=DATE:20261213\r\nBEGIN:VALARM\r\nACTION:AUDIO\r\nEND:VALARM",
         std::nullopt, ""},
    };
    // Over 365 days is capped at 365 and reported. An unreadable trigger is reported and passed
    // over while the other alarms still count. An alarm without a TRIGGER is ignored without a
    // report.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IcalReadResult read = Read(Cal(Event("SUMMARY:x\r\n" + c.event + "\r\n")));
        ASSERT_EQ(read.notes.size(), 1u);
        EXPECT_EQ(read.NoteOf(read.notes[0]).remind_days, c.days);
        EXPECT_EQ(LeftOutOf(read.left_out),
                  std::string(c.left_out).empty() ? Lines{} : Lines{std::string("1 13.12.2026 «x» — ") + c.left_out});
    }
}

// RDATE values add notes that share the event's text and reminder, and the start given again is
// kept once. DATE-TIME values take their local date, so 23:00Z on 17 January becomes the 18th.
// PERIOD values are not taken, and unreadable or out-of-range entries are reported with their
// text. EXDATE removes 27 December and, through its TZID, 3 January; its unreadable "bad" entry is
// dropped without a report. A yearly event ignores its EXDATE and reports it, its RDATE becomes a
// one-off note, and an event with every date excluded makes none.
TEST_F(IcalImport, TakesMoreDatesFromRdateListsAndLeavesOutExdates) {
    const std::string file = Cal(
        "BEGIN:VTIMEZONE\r\nTZID:Europe/Moscow\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
        "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
        Event("DTSTART;VALUE=DATE:20261213\r\nSUMMARY:Дежурство\r\n"
              "RDATE;VALUE=DATE:20261220,20261227\r\n"
              "RDATE;VALUE=DATE:20270103,20261213\r\n"  // the start again: once
              "RDATE:20270110T090000Z,20270117T230000Z\r\n"
              "RDATE;VALUE=PERIOD:20270201T090000Z/PT1H\r\n"
              "RDATE;VALUE=DATE:2027011,00000101\r\n"
              "EXDATE;VALUE=DATE:20261227\r\n"
              "EXDATE;TZID=Europe/Moscow:20270103T000000,bad\r\n"
              "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\nEND:VALARM\r\n") +
        Event("DTSTART;VALUE=DATE:20261201\r\nSUMMARY:Yearly\r\nRRULE:FREQ=YEARLY\r\n"
              "RDATE;VALUE=DATE:20261202\r\nEXDATE;VALUE=DATE:20271201\r\n") +
        Event("DTSTART;VALUE=DATE:20261201\r\nSUMMARY:All gone\r\nRDATE;VALUE=DATE:20261202\r\n"
              "EXDATE;VALUE=DATE:20261201,20261202\r\n"));
    const IcalReadResult read = Read(file);
    EXPECT_EQ(NotesOf(read), (Lines{
                                 "1 13.12.2026 remind=1: Дежурство",
                                 "1 20.12.2026 remind=1: Дежурство",
                                 "1 10.01.2027 remind=1: Дежурство",
                                 "1 18.01.2027 remind=1: Дежурство",
                                 "2 01.12.2026 yearly no reminder: Yearly",
                                 "2 02.12.2026 no reminder: Yearly",
                             }));
    EXPECT_EQ(LeftOutOf(read.left_out),
              (Lines{
                  "1 13.12.2026 «Дежурство» — дополнительная дата не прочитана: 2027011",
                  "1 13.12.2026 «Дежурство» — дополнительная дата вне 1–9999 годов: 00000101",
                  "1 13.12.2026 «Дежурство» — дополнительные даты-периоды (RDATE;VALUE=PERIOD) не перенесены",
                  "2 01.12.2026 «Yearly» — исключённые даты (EXDATE) ежегодного события не перенесены",
                  "3 01.12.2026 «All gone» — все даты события исключены (EXDATE)",
              }));
}

// With no DTSTART, the event is named by number. A summary that is empty or only blanks (an
// escaped \n counts as a blank) has no text to quote. Characters the notes file's code page cannot
// hold are reported with the text. Bytes that are not UTF-8 are reported without it. Cancelled
// events and RECURRENCE-ID overrides are left out. Text in a report is cut to 39 characters and an
// ellipsis.
TEST_F(IcalImport, LeavesOutEventsWithAReason) {
    const struct {
        const char* what;
        std::string event;
        std::string left_out;
    } cases[] = {
        {"no start", "SUMMARY:Без даты", "Событие 1 «Без даты» — нет даты начала (DTSTART)"},
        {"no text at all", "DTSTART:20261213", "13.12.2026 — нет описания (SUMMARY)"},
        {"blanks only", "DTSTART:20261213\r\nSUMMARY: \\n \t", "13.12.2026 — нет описания (SUMMARY)"},
        {"a character of no code page", "DTSTART:20261213\r\nSUMMARY:Торт \xF0\x9F\x8E\x82",
         "13.12.2026 «Торт \xF0\x9F\x8E\x82» — описание содержит символы, которые нельзя сохранить в файле "
         "заметок"},
        {"Chinese", "DTSTART:20261213\r\nSUMMARY:日本", "13.12.2026 «日本» — описание содержит символы, которые "
                                                         "нельзя сохранить в файле заметок"},
        {"not UTF-8", "DTSTART:20261213\r\nSUMMARY:\xC4\xE5\xED\xFC", "13.12.2026 — описание не в кодировке UTF-8"},
        {"cancelled", "DTSTART:20261213\r\nSUMMARY:Отменено\r\nSTATUS:CANCELLED",
         "13.12.2026 «Отменено» — событие отменено (STATUS:CANCELLED)"},
        {"one occurrence changed", "DTSTART:20261214\r\nRECURRENCE-ID;VALUE=DATE:20261213\r\nSUMMARY:Moved",
         "14.12.2026 «Moved» — изменение одного повторения другого события (RECURRENCE-ID)"},
        {"a long text shortened in the report", "SUMMARY:" + std::string(50, 'x'),
         "Событие 1 «" + std::string(39, 'x') + "…» — нет даты начала (DTSTART)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IcalReadResult read = Read(Cal(Event(c.event + "\r\n")));
        EXPECT_TRUE(read.notes.empty());
        EXPECT_EQ(LeftOutOf(read.left_out), Lines{"1 " + c.left_out});
    }
    // The description stands in for a missing or empty summary.
    EXPECT_EQ(NotesOf(Read(Cal(Event("DTSTART:20261213\r\nSUMMARY:\r\nDESCRIPTION:Из описания\\nвторая строка\r\n")))),
              Lines{"1 13.12.2026 no reminder: Из описания вторая строка"});
}

// \\, \; and \, give their character, and \n and \N become a space so the note stays one line. In
// "\\n", the first pair is the escape, so a literal "\n" remains. Other escapes drop the
// backslash, and a lone backslash at the end stays. Blanks are trimmed at both ends, while bare
// semicolons, commas and tabs are kept.
TEST_F(IcalImport, UndoesEscapesAndKeepsTextOnOneLine) {
    const struct {
        const char* summary;
        const char* text;
    } cases[] = {
        {"a\\\\b", "a\\b"},
        {"a\\;b\\,c", "a;b,c"},
        {"line 1\\nline 2\\Nline 3", "line 1 line 2 line 3"},
        {"\\\\n is not a break", "\\n is not a break"},
        {"unknown \\: \\x", "unknown : x"},
        {"a lone backslash at the end \\", "a lone backslash at the end \\"},
        {"  blanks around  ", "blanks around"},
        {"\"Цитата\"", "\"Цитата\""},
        {"semi;colon, comma unescaped", "semi;colon, comma unescaped"},
        {"tab\tinside", "tab\tinside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        const IcalReadResult read = Read(Cal(Event("DTSTART:20261213\r\nSUMMARY:" + std::string(c.summary) + "\r\n")));
        ASSERT_EQ(read.notes.size(), 1u);
        EXPECT_EQ(read.TextOf(read.notes[0]), c.text);
        // Escaped by the export, the same text comes back.
        EXPECT_EQ(NotesOf(Read(ExportIcal({read.NoteOf(read.notes[0])}, D(2026, 1, 1)))), NotesOf(read));
    }
}

// A UTF-8 byte order mark is skipped, and BEGIN and END match in any case. Quoted parameter values
// may hold ; : and , and an empty parameter value is accepted. VTODO and unknown nested components
// are skipped even though they carry DTSTART and SUMMARY. A second VCALENDAR after a blank line is
// read too, and event numbers continue across both calendars.
TEST_F(IcalImport, ReadsTheStructureOfOtherProgramsFiles) {
    const std::string file =
        "\xEF\xBB\xBF"
        "begin:vcalendar\r\nversion:2.0\r\nX-WR-CALNAME;X-PARAM=\"a;b:c,d\",plain:Календарь\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:Europe/Moscow\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
        "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VTODO\r\nDTSTART:20261201\r\nSUMMARY:a task, not an event\r\nEND:VTODO\r\n"
        "Begin:VEvent\r\nDTSTART;TZID=\"Europe/Moscow\";X-Q=\"x:y;z\":20261213T190000\r\nSUMMARY;LANGUAGE=ru:Ужин\r\n"
        "BEGIN:X-NESTED\r\nDTSTART:20200101\r\nSUMMARY:nested, not the event's\r\nEND:X-NESTED\r\n"
        "X-EMPTY-PARAM;X=:value\r\nEnd:VEvent\r\n"
        "END:VCALENDAR\r\n"
        "\r\n"
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20261214\r\nSUMMARY:Second calendar\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    const IcalReadResult read = Read(file);
    EXPECT_EQ(NotesOf(read), (Lines{"1 13.12.2026 no reminder: Ужин", "2 14.12.2026 no reminder: Second calendar"}));
    EXPECT_EQ(read.events, 2u);
    EXPECT_TRUE(read.left_out.empty());
}

TEST_F(IcalImport, RefusesWhatIsNoICalendarFileAndTakesNothingOfIt) {
    const std::string good_event = Event("DTSTART:20261213\r\nSUMMARY:x\r\n");
    const struct {
        const char* what;
        std::string file;
        const char* error;
    } cases[] = {
        {"empty", "", "файл пуст"},
        {"blank lines only", "\r\n\r\n", "файл не начинается со строки BEGIN:VCALENDAR"},
        {"text", "hello, world", "файл не начинается со строки BEGIN:VCALENDAR"},
        {"a vCard", "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n", "файл не начинается со строки BEGIN:VCALENDAR"},
        {"a notes file", "[13.12.2026]\r\nText=x\r\n", "файл не начинается со строки BEGIN:VCALENDAR"},
        {"a property first", "VERSION:2.0\r\nBEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n",
         "файл не начинается со строки BEGIN:VCALENDAR"},
        {"a fold first", " BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", "файл не начинается со строки BEGIN:VCALENDAR"},
        {"cut off", Cal(good_event).substr(0, Cal(good_event).find("DTSTART")), "файл обрывается внутри раздела VEVENT"},
        {"no end", "BEGIN:VCALENDAR\r\n" + good_event, "файл обрывается внутри раздела VCALENDAR"},
        {"ends crossed", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VCALENDAR\r\nEND:VEVENT\r\n",
         "строка 3: END закрывает не тот раздел, что открыт"},
        {"a line that is no content line", Cal("BEGIN:VEVENT\r\nDTSTART 20261213\r\nEND:VEVENT\r\n"),
         "строка 5: это не строка iCalendar"},
        {"an unclosed quote", Cal("X-A;B=\"open:value\r\n"), "строка 4: это не строка iCalendar"},
        {"a quote inside a parameter", Cal("X-A;B=o\"pen:value\r\n"), "строка 4: это не строка iCalendar"},
        {"a parameter without a value", Cal("DTSTART;VALUE:20261213\r\n"), "строка 4: это не строка iCalendar"},
        {"something after the end", Cal(good_event) + "SUMMARY:stray\r\n", "строка 10: строка вне раздела VCALENDAR"},
        {"the line count takes folds", Cal(good_event + "X-A:\r\n folded\r\n \r\n") + "oops\r\n",
         "строка 13: это не строка iCalendar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ReadIcal is called directly, since the fixture's Read would flag a refused file as a
        // failure.
        const IcalReadResult read = ReadIcal(c.file, kMoscow);
        EXPECT_FALSE(read.is_icalendar);
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.notes.empty());
        EXPECT_TRUE(read.left_out.empty());
        // With an empty import result the report is only the refusal sentence followed by the
        // reader's error.
        EXPECT_EQ(ImportReportText(read, {}), std::string("Это не файл iCalendar: ") + c.error + ". Заметки не изменены.");
    }
}

// ------------------------------------------------------------------ zones

// Parts of VTIMEZONEs as Outlook, Google and tzurl.org write them.
std::string Part(const std::string& kind, const std::string& start, const std::string& from, const std::string& to,
                 const std::string& more = "") {
    // One STANDARD or DAYLIGHT part with its onset and both offsets; more adds lines such as RRULE
    // or RDATE before the END.
    return "BEGIN:" + kind + "\r\nDTSTART:" + start + "\r\nTZOFFSETFROM:" + from + "\r\nTZOFFSETTO:" + to + "\r\n" +
           more + "END:" + kind + "\r\n";
}

// Wraps the given parts in a VTIMEZONE with the TZID; an empty parts string gives a zone with no
// parts.
std::string Zone(const std::string& tzid, const std::string& parts) {
    return "BEGIN:VTIMEZONE\r\nTZID:" + tzid + "\r\n" + parts + "END:VTIMEZONE\r\n";
}

// New York since 2007: summer time from the second Sunday of March to the
// first Sunday of November, at 02:00.
const std::string kNewYork = Zone(
    "America/New_York", Part("DAYLIGHT", "20070311T020000", "-0500", "-0400", "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n") +
                            Part("STANDARD", "20071104T020000", "-0400", "-0500", "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"));

// Berlin: the last Sundays of March and October, at 02:00 and 03:00.
const std::string kBerlin = Zone(
    "Europe/Berlin", Part("DAYLIGHT", "19810329T020000", "+0100", "+0200", "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n") +
                         Part("STANDARD", "19961027T030000", "+0200", "+0100", "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"));

// Moscow's history as tzurl.org writes it: rules ended by UNTIL, summer
// time all year from 27 March 2011, standard time again from 26 October 2014.
const std::string kMoscowHistory = Zone(
    "Europe/Moscow",
    Part("DAYLIGHT", "19960331T020000", "+0300", "+0400", "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU;UNTIL=20100327T230000Z\r\n") +
        Part("STANDARD", "19961027T030000", "+0400", "+0300",
             "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU;UNTIL=20101030T230000Z\r\n") +
        Part("STANDARD", "20110327T020000", "+0300", "+0400") + Part("STANDARD", "20141026T020000", "+0400", "+0300"));

// Onsets listed by RDATE, and a rule ended by COUNT.
const std::string kListed = Zone(
    "X-Listed", Part("DAYLIGHT", "19810401T000000", "+0300", "+0400", "RDATE:19820401T000000,19830401T000000\r\n") +
                    Part("STANDARD", "19811001T000000", "+0400", "+0300", "RDATE:19821001T000000\r\nRDATE:19831001T000000\r\n"));
// COUNT=2 allows summer onsets in April 2000 and April 2001 only, while the October rule to
// standard time has no end.
const std::string kCounted = Zone(
    "X-Counted", Part("DAYLIGHT", "20000402T020000", "+0200", "+0300", "RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU;COUNT=2\r\n") +
                     Part("STANDARD", "20001029T030000", "+0300", "+0200", "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"));

// The UTC moment each DTSTART of the file was taken as: the conversion the
// reader is given records what it is asked and answers in UTC.
std::vector<std::string> UtcMomentsOf(const std::string& file, const ZoneTimeToUtc& system_zones = {}) {
    // The reader hands each UTC moment it works out to the conversion given. This one writes the
    // moment down and returns it unchanged, so the list holds the reader's UTC results in call
    // order.
    std::vector<std::string> moments;
    const UtcToLocal recording = [&](const ClockReading& utc) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.year, utc.month, utc.day, utc.hour,
                      utc.minute, utc.second);
        moments.push_back(text);
        return utc;
    };
    // system_zones defaults to an empty function, so only the file's own zones or the time as
    // written can apply.
    const IcalReadResult read = ReadIcal(file, recording, system_zones);
    EXPECT_TRUE(read.is_icalendar) << read.error;
    return moments;
}

// Local times in zones the file defines become UTC. In the skipped hour the offset before the
// change applies: 02:30 in New York at -5 gives 07:30Z. In the repeated hour the first, summer
// offset applies: 01:30 at -4 gives 05:30Z. Before the first onset, TZOFFSETFROM of that onset is
// used. Once UNTIL or COUNT ends a rule, later listed parts take over, and after the last onset
// its offset stays.
TEST_F(IcalImport, TakesTheTimeOfAZoneTheFileDefinesAsItsMomentInUtc) {
    const struct {
        const char* start;  // DTSTART;TZID=...:
        const char* utc;
        const char* what;
    } cases[] = {
        {"America/New_York:20261213T230000", "20261214T040000Z", "winter, five hours west"},
        {"America/New_York:20260710T170000", "20260710T210000Z", "summer, four hours west"},
        {"America/New_York:20260308T015959", "20260308T065959Z", "the second before summer time (8 March 2026)"},
        {"America/New_York:20260308T023000", "20260308T073000Z", "the hour that is skipped: the offset before it"},
        {"America/New_York:20260308T030000", "20260308T070000Z", "summer time begun"},
        {"America/New_York:20261101T013000", "20261101T053000Z", "the hour that comes twice: the first of them"},
        {"America/New_York:20261101T020000", "20261101T070000Z", "winter time again (1 November 2026)"},
        {"America/New_York:19990101T120000", "19990101T170000Z", "before the first onset: its TZOFFSETFROM"},
        {"Europe/Berlin:20260329T015959", "20260329T005959Z", "the last Sunday of March, before"},
        {"Europe/Berlin:20260329T030000", "20260329T010000Z", "the last Sunday of March, after"},
        {"Europe/Berlin:20261025T025959", "20261025T005959Z", "the last Sunday of October, the first 02:59"},
        {"Europe/Berlin:20261025T030000", "20261025T020000Z", "the last Sunday of October, after"},
        {"Europe/Berlin:20240331T120000", "20240331T100000Z", "a March of 31 days ending on a Sunday"},
        {"Europe/Moscow:20090715T120000", "20090715T080000Z", "summer before the rules ended"},
        {"Europe/Moscow:20101215T120000", "20101215T090000Z", "the last winter of the rules"},
        {"Europe/Moscow:20110715T120000", "20110715T080000Z", "no rule onset after UNTIL: summer time all year"},
        {"Europe/Moscow:20120115T120000", "20120115T080000Z", "winter of 2012 on summer time still"},
        {"Europe/Moscow:20150115T120000", "20150115T090000Z", "three hours from October 2014"},
        {"X-Listed:19820615T120000", "19820615T080000Z", "an onset from RDATE"},
        {"X-Listed:19821215T120000", "19821215T090000Z", "the next RDATE onset, of the other part"},
        {"X-Listed:19840615T120000", "19840615T090000Z", "after the last listed onset"},
        {"X-Counted:20010701T120000", "20010701T090000Z", "the second and last onset of COUNT=2"},
        {"X-Counted:20020701T120000", "20020701T100000Z", "no third summer"},
        {"\"America/New_York\";VALUE=DATE-TIME:20261213T230000", "20261214T040000Z", "quoted, with VALUE"},
    };
    // All five zones are defined in one file, so the reader must pick the right TZID among
    // several.
    const std::string zones = kNewYork + kBerlin + kMoscowHistory + kListed + kCounted;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string event = Event("DTSTART;TZID=" + std::string(c.start) + "\r\nSUMMARY:x\r\n");
        // Exactly one moment is expected: one conversion for the single DTSTART of the event.
        EXPECT_EQ(UtcMomentsOf(Cal(zones + event)), Lines{c.utc});
        // A zone defined after the events serves them as well.
        EXPECT_EQ(UtcMomentsOf(Cal(event + zones)), Lines{c.utc});
    }
}

// 23:00 in New York at -5 is 04:00Z, which is 07:00 on the 14th at +3. The RDATEs of 20 and 27
// December move to the 21st and 28th, and the EXDATE in New York time removes the 28th. The
// absolute alarm is 07:00 on the 12th locally, so 2 days. DTEND is 07:50 on the 14th, and a day
// before that is the 13th, so 1 day.
TEST_F(IcalImport, PutsAnEventOfAnotherZoneOnTheUsersDate) {
    // 23:00 in New York on 13 December is 07:00 on the 14th in Moscow; every
    // time of the event goes the same way, each with its own TZID.
    const auto event = [](const std::string& lines) {
        return Event("DTSTART;TZID=America/New_York:20261213T230000\r\nSUMMARY:Звонок\r\n" + lines);
    };
    const auto alarm = [](const std::string& trigger) {
        return "BEGIN:VALARM\r\nACTION:DISPLAY\r\n" + trigger + "\r\nEND:VALARM\r\n";
    };
    const IcalReadResult read = Read(Cal(
        kNewYork + event("") +
        event("RDATE;TZID=America/New_York:20261220T230000,20261227T230000\r\n"
              "EXDATE;TZID=America/New_York:20261227T230000\r\n") +
        // The alarm's day is 12 December in Moscow (07:00), two days before.
        event(alarm("TRIGGER;VALUE=DATE-TIME;TZID=America/New_York:20261211T230000")) +
        // From the end, 14 December 07:50 in Moscow: a day before is the 13th.
        event("DTEND;TZID=America/New_York:20261213T235000\r\n" + alarm("TRIGGER;RELATED=END:-P1D"))));
    EXPECT_EQ(NotesOf(read), (Lines{
                                 "1 14.12.2026 no reminder: Звонок",
                                 "2 14.12.2026 no reminder: Звонок",
                                 "2 21.12.2026 no reminder: Звонок",
                                 "3 14.12.2026 remind=2: Звонок",
                                 "4 14.12.2026 remind=1: Звонок",
                             }));
    EXPECT_TRUE(read.left_out.empty());
}

// A zone is looked up first among the file's sound definitions, then in the system function, and
// otherwise its time is taken as written. The last case is reported once per zone, on the first
// event using it. A part with a bad offset, a yearly rule missing, or no parts makes a definition
// broken.
TEST_F(IcalImport, TakesZonesTheFileDoesNotDefineFromTheSystemOrAsWritten) {
    // The system's zones, in a stand-in: Moscow three hours east of UTC.
    const ZoneTimeToUtc system = [](const std::string& tzid, const ClockReading& local) -> std::optional<ClockReading> {
        if (tzid != "Europe/Moscow") return std::nullopt;
        return FixedUtcOffset(-180)(local);
    };
    const std::string broken = Zone("X-Broken", Part("STANDARD", "20000101T000000", "+0300", "bad"));
    const std::string other_rule = Zone(
        "X-Monthly", Part("STANDARD", "20000101T000000", "+0300", "+0300", "RRULE:FREQ=MONTHLY;BYMONTHDAY=1\r\n"));
    const std::string empty = Zone("X-Empty", "");
    const std::string moscow_broken = Zone("Europe/Moscow", Part("STANDARD", "20000101T000000", "+0300", ""));
    const auto event = [](const std::string& tzid, const std::string& summary) {
        return Event("DTSTART;TZID=" + tzid + ":20261213T230000\r\nSUMMARY:" + summary + "\r\n");
    };
    const std::string file = Cal(broken + other_rule + empty + moscow_broken + event("Europe/Moscow", "system") +
                                 event("Asia/Tokyo", "unknown") + event("Asia/Tokyo", "unknown again") +
                                 event("X-Broken", "broken") + event("X-Monthly", "monthly") +
                                 event("X-Empty", "empty"));
    const char* const kUnknown = "» не описан в файле и неизвестен системе: время в нём взято как записано";
    const char* const kBroken = "» (VTIMEZONE) описан с ошибкой: время в нём взято как записано";

    // With the system's zones: its Moscow stands in for the file's broken
    // one (20:00 UTC is 23:00 in Moscow); the rest as written, each zone
    // said once, with the first event in it.
    const IcalReadResult read = ReadIcal(file, kMoscow, system);
    EXPECT_EQ(NotesOf(read), (Lines{
                                 "1 13.12.2026 no reminder: system",
                                 "2 13.12.2026 no reminder: unknown",
                                 "3 13.12.2026 no reminder: unknown again",
                                 "4 13.12.2026 no reminder: broken",
                                 "5 13.12.2026 no reminder: monthly",
                                 "6 13.12.2026 no reminder: empty",
                             }));
    EXPECT_EQ(LeftOutOf(read.left_out), (Lines{
                                            "2 13.12.2026 «unknown» — часовой пояс «Asia/Tokyo" + std::string(kUnknown),
                                            "4 13.12.2026 «broken» — часовой пояс «X-Broken" + std::string(kBroken),
                                            "5 13.12.2026 «monthly» — часовой пояс «X-Monthly" + std::string(kBroken),
                                            "6 13.12.2026 «empty» — часовой пояс «X-Empty" + std::string(kBroken),
                                        }));
    // The system's conversion of 23:00 to 20:00Z replaced the file's broken Moscow definition, and
    // with no report.
    EXPECT_EQ(UtcMomentsOf(file, system).front(), "20261213T200000Z");

    // Without them Moscow's broken definition is said too.
    const IcalReadResult alone = Read(file);
    // Without system zones, the broken Moscow definition is reported first, giving five items in
    // all.
    EXPECT_EQ(LeftOutOf(alone.left_out).front(), "1 13.12.2026 «system» — часовой пояс «Europe/Moscow" + std::string(kBroken));
    EXPECT_EQ(alone.left_out.size(), 5u);

    // A zone the file defines comes before the system's.
    const ZoneTimeToUtc wrong = [](const std::string&, const ClockReading&) -> std::optional<ClockReading> {
        return ClockReading{2000, 1, 1, 0, 0, 0, 0};
    };
    EXPECT_EQ(UtcMomentsOf(Cal(kNewYork + event("America/New_York", "x")), wrong), Lines{"20261214T040000Z"});
    // An event left out says nothing of its zone; the next one in it does.
    const IcalReadResult skipped = Read(Cal(Event("DTSTART;TZID=Asia/Tokyo:20261213T230000\r\nSTATUS:CANCELLED\r\nSUMMARY:a\r\n") +
                                           event("Asia/Tokyo", "b")));
    EXPECT_EQ(LeftOutOf(skipped.left_out), (Lines{"1 13.12.2026 «a» — событие отменено (STATUS:CANCELLED)",
                                                  "2 13.12.2026 «b» — часовой пояс «Asia/Tokyo" + std::string(kUnknown)}));
}

// The file may hold at most 100 STANDARD and DAYLIGHT parts. X-99 uses 99, so the second part of
// X-Two is the 101st, and X-Two goes unread with its time taken as written (the 13th). X-99 at +1
// puts 23:00 at 22:00Z, which is 01:00 on the 14th at +3.
TEST_F(IcalImport, CountsAZoneAsUnknownPastTheZoneBounds) {
    const auto event = [](const std::string& tzid) {
        return Event("DTSTART;TZID=" + tzid + ":20261213T230000\r\nSUMMARY:" + tzid + "\r\n");
    };
    // Parts: 100 in the file; the zone with the 101st is not read.
    std::string parts;
    for (int i = 0; i < 99; ++i) parts += Part("STANDARD", "20000101T000000", "+0100", "+0100");
    const std::string two = Part("STANDARD", "20000101T000000", "+0200", "+0200") +
                            Part("DAYLIGHT", "20000601T000000", "+0200", "+0300");
    const IcalReadResult read = Read(Cal(Zone("X-99", parts) + Zone("X-Two", two) + event("X-99") + event("X-Two")));
    EXPECT_EQ(NotesOf(read), (Lines{"1 14.12.2026 no reminder: X-99", "2 13.12.2026 no reminder: X-Two"}));
    EXPECT_EQ(LeftOutOf(read.left_out),
              Lines{"2 13.12.2026 «X-Two» — часовой пояс «X-Two» (VTIMEZONE) не прочитан: в файле больше 100 частей "
                    "часовых поясов (STANDARD, DAYLIGHT); время в нём взято как записано"});

    // Onsets: 20 zones with summer time since the year 1 list 399,960 of
    // them through 9999; the 21st zone used would pass 400,000.
    std::string zones, events;
    // Each zone has two onsets a year from year 1 through 9999, which is 19,998. Twenty zones give
    // 399,960, and the twenty-first would pass the bound of 400,000.
    for (int z = 1; z <= 21; ++z) {
        const std::string tzid = "X-" + std::to_string(z);
        zones += Zone(tzid, Part("DAYLIGHT", "00010329T020000", "+0000", "+0100", "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n") +
                                Part("STANDARD", "00011025T030000", "+0100", "+0000",
                                     "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"));
        events += event(tzid);
    }
    const IcalReadResult many = Read(Cal(zones + events));
    ASSERT_EQ(many.notes.size(), 21u);
    // Zone X-20 is still read: in winter its offset is +0, so 23:00 is 23:00Z, which is 02:00 on
    // the 14th at +3.
    EXPECT_EQ(AcknowledgedValue(many.notes[19].date), "14.12.2026");  // 23:00 UTC is 02:00 in Moscow
    EXPECT_EQ(LeftOutOf(many.left_out),
              Lines{"21 13.12.2026 «X-21» — часовой пояс «X-21» (VTIMEZONE) не прочитан: у часовых поясов файла больше "
                    "400000 смен времени до 9999 года; время в нём взято как записано"});
}

// ------------------------------------------------------------------ bounds

// n dates from the day given on, as a DATE list "yyyymmdd,yyyymmdd,...".
std::string DateList(TDateTime first, int n) {
    // n consecutive days from first, written as a comma-separated DATE list.
    std::string list;
    for (int i = 0; i < n; ++i) {
        const DateParts p = SplitDate(first + i);
        char text[16];
        // A comma goes before every date but the first; the buffer fits a comma, eight digits and
        // the terminator.
        std::snprintf(text, sizeof text, "%s%04d%02d%02d", i ? "," : "", p.year, p.month, p.day);
        list += text;
    }
    return list;
}

// RDATE and EXDATE values are counted together: at most 1000 per event and 10,000 per file. 600
// added minus 400 excluded plus the start gives 201. A 1001st value is dropped, so the start plus
// 1000 gives 1001. With 999 RDATEs, the first EXDATE is value 1000 and is applied while the second
// is not, which gives the start plus 998, that is 999.
TEST_F(IcalImport, ReadsDatesUpToTheBoundsAndSaysWhatItLeftUnread) {
    const std::string per_event =
        "у события больше 1000 дополнительных и исключённых дат (RDATE, EXDATE): остальные не прочитаны";
    const std::string per_file =
        "в файле больше 10000 дополнительных и исключённых дат (RDATE, EXDATE): остальные не прочитаны";
    const auto event = [](const std::string& lines) {
        return Event("DTSTART;VALUE=DATE:19000101\r\nSUMMARY:x\r\n" + lines);
    };
    const struct {
        const char* what;
        std::string events;
        std::size_t notes;
        Lines left_out;
    } cases[] = {
        {"an event of 1000 values", event("RDATE;VALUE=DATE:" + DateList(D(2000, 1, 1), 600) + "\r\nEXDATE;VALUE=DATE:" +
                                          DateList(D(2000, 1, 1), 400) + "\r\n"),
         201, {}},
        {"one more, in a line of its own",
         event("RDATE;VALUE=DATE:" + DateList(D(2000, 1, 1), 1000) + "\r\nRDATE;VALUE=DATE:19990101\r\n"), 1001,
         {"1 01.01.1900 «x» — " + per_event}},
        // The exclusions past the bound are not read, and the dates they
        // would take out stay.
        {"exclusions past the bound", event("RDATE;VALUE=DATE:" + DateList(D(2000, 1, 1), 999) +
                                            "\r\nEXDATE;VALUE=DATE:20000101,20000102\r\n"),
         999, {"1 01.01.1900 «x» — " + per_event}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IcalReadResult read = Read(Cal(c.events));
        EXPECT_EQ(read.notes.size(), c.notes);
        EXPECT_EQ(LeftOutOf(read.left_out), c.left_out);
        // All the notes of one event point at a single shared text, so shared holds one entry per
        // event.
        EXPECT_EQ(read.shared.size(), 1u);  // one text for all the notes of the event
    }

    // The file: 10 events of 1000 values fill it; the 11th reads its start only.
    std::string file;
    // Ten events of 1000 values each fill the 10,000 allowed; the eleventh keeps its start alone,
    // so 10 × 1001 + 1 notes.
    for (int i = 0; i < 11; ++i) file += event("RDATE;VALUE=DATE:" + DateList(D(2000, 1, 1) + i * 1000, 1000) + "\r\n");
    const IcalReadResult read = Read(Cal(file));
    EXPECT_EQ(read.notes.size(), 10u * 1001 + 1);
    EXPECT_EQ(LeftOutOf(read.left_out), Lines{"11 01.01.1900 «x» — " + per_file});
    EXPECT_EQ(read.shared.size(), 11u);
}

// Events past kIcalMostEvents are still counted in events but not read. They are reported in one
// line, numbered after the bound and giving how many were skipped, here 2.
TEST_F(IcalImport, ReadsEventsAlarmsAndTextUpToTheBounds) {
    // Events: those past the bound are counted and said in one line.
    std::string events;
    for (std::size_t i = 0; i < kIcalMostEvents + 2; ++i) events += Event("DTSTART:20261213\r\nSUMMARY:x\r\n");
    const IcalReadResult many = Read(Cal(events));
    EXPECT_EQ(many.events, kIcalMostEvents + 2);
    EXPECT_EQ(many.notes.size(), kIcalMostEvents);
    ASSERT_FALSE(many.left_out.empty());
    EXPECT_EQ(LeftOutOf({many.left_out.back()}),
              Lines{"10001 Событие 10001 и следующие (2) — в файле больше 10000 событий: эти не прочитаны"});

    // Alarms: ten are read, the earliest of them counts.
    const auto alarms = [](int n) {
        std::string lines;
        for (int i = 1; i <= n; ++i) {
            lines += "BEGIN:VALARM\r\nTRIGGER:-P" + std::to_string(i == n ? 30 : i) + "D\r\nEND:VALARM\r\n";
        }
        return lines;
    };
    const IcalReadResult ten = Read(Cal(Event("DTSTART:20261213\r\nSUMMARY:x\r\n" + alarms(10))));
    EXPECT_EQ(ten.NoteOf(ten.notes.at(0)).remind_days, 30);
    EXPECT_TRUE(ten.left_out.empty());
    const IcalReadResult eleven = Read(Cal(Event("DTSTART:20261213\r\nSUMMARY:x\r\n" + alarms(11))));
    EXPECT_EQ(eleven.NoteOf(eleven.notes.at(0)).remind_days, 10);
    EXPECT_EQ(LeftOutOf(eleven.left_out),
              Lines{"1 13.12.2026 «x» — у события больше 10 напоминаний (VALARM): остальные не прочитаны"});

    // Text: cut at 255 characters, and at a blank the blank goes too;
    // blanks alone after them cut nothing.
    std::string most;
    for (int i = 0; i < 255; ++i) most += "я";
    const std::string cases[][2] = {
        {most, most},
        {most + " \\n\t ", most},
        {most + "ж", most},
        {std::string(254, 'x') + " y", std::string(254, 'x')},
        {" \\n " + std::string(255, 'x') + " ", std::string(255, 'x')},
    };
    for (const auto& c : cases) {
        const IcalReadResult read = Read(Cal(Event("DTSTART:20261213\r\nSUMMARY:" + c[0] + "\r\n")));
        ASSERT_EQ(read.notes.size(), 1u);
        EXPECT_EQ(read.TextOf(read.notes[0]), c[1]);
        // A case counts as cut exactly when it holds a character past the limit, 'ж' or 'y'.
        const bool cut = c[0].find_first_of("жy") != std::string::npos;
        EXPECT_EQ(read.left_out.size(), cut ? 1u : 0u);
        if (!read.left_out.empty()) {
            EXPECT_EQ(read.left_out[0].why, "описание длиннее 255 символов: сокращено");
        }
    }
}

TEST_F(IcalImport, RefusesALineOfMoreParametersOrValuesThanTheBounds) {
    const auto line = [](int params, int values) {
        std::string text = "X-LINE";
        for (int p = 0; p < params; ++p) {
            text += ";X-P=a";
            for (int v = 1; v < values; ++v) text += ",\"b\"";
        }
        return Cal(Event("DTSTART:20261213\r\nSUMMARY:x\r\n" + text + ":value\r\n"));
    };
    EXPECT_EQ(Read(line(100, 100)).notes.size(), 1u);
    const struct {
        std::string file;
        const char* error;
    } cases[] = {
        {line(101, 1), "строка 8: в строке больше 100 параметров"},
        {line(1, 101), "строка 8: у параметра больше 100 значений"},
    };
    for (const auto& c : cases) {
        const IcalReadResult read = ReadIcal(c.file, kMoscow);
        EXPECT_FALSE(read.is_icalendar);
        EXPECT_EQ(read.error, c.error);
    }
}

// ------------------------------------------------------------- the merge

TEST_F(IcalImport, AddsOnlyNotesOfDatesWithoutOneAndReportsTheRest) {
    // 1.1.2027 is a different spelling of the date of an existing section; the merge matches on
    // dates, so that date counts as taken.
    MemoryNotes notes("[13.12.2026]\r\nText=Already here\r\n[1.1.2027]\r\nText=Another spelling\r\n");
    const std::string file = Cal(
        Event("DTSTART:20261213\r\nSUMMARY:Taken date\r\n") +
        Event("DTSTART:20270101\r\nSUMMARY:Taken by another spelling\r\n") +
        Event("DTSTART:20261220\r\nSUMMARY:Новая\r\nRRULE:FREQ=YEARLY\r\n"
              "BEGIN:VALARM\r\nTRIGGER:-P2D\r\nEND:VALARM\r\n") +
        Event("DTSTART:20261220\r\nSUMMARY:Same date again\r\n") +
        Event("SUMMARY:No date\r\n") +
        Event("DTSTART:20261221\r\nSUMMARY:\"Quoted\"\r\nRDATE;VALUE=DATE:20261213,20261222\r\n"));
    const IcalReadResult read = Read(file);
    // The write counter is reset after loading, so only the import's writes are counted.
    notes.files.replaces = 0;
    const NotesImport import = AddImportedNotes(notes.store, read);
    EXPECT_EQ(import.added, 3u);
    // All three new notes go to the file in a single replace.
    EXPECT_EQ(notes.files.replaces, 1);
    // New notes are appended in the notes file's own encoding, with double quotes doubled. An
    // empty Remind= marks no reminder, and Yearly=1 appears only on yearly notes.
    EXPECT_EQ(notes.Bytes(),
              "[13.12.2026]\r\nText=Already here\r\n[1.1.2027]\r\nText=Another spelling\r\n"
              "[20.12.2026]\r\nText=\xCD\xEE\xE2\xE0\xFF\r\nRemind=2\r\nYearly=1\r\n"
              "[21.12.2026]\r\nText=\"\"Quoted\"\"\r\nRemind=\r\n"
              "[22.12.2026]\r\nText=\"\"Quoted\"\"\r\nRemind=\r\n");
    // GetValue undoes the doubled quotes and returns the text as it was imported.
    EXPECT_EQ(notes.store.GetValue("21.12.2026", "Text", ""), "\"Quoted\"");
    // Reports follow event order. The second event of 20 December loses to the first from the same
    // file, and event 6's RDATE of 13 December meets the existing note, while its other two dates
    // are added.
    EXPECT_EQ(LeftOutOf(import.left_out), (Lines{
                                           "1 13.12.2026 «Taken date» — на эту дату уже есть заметка",
                                           "2 01.01.2027 «Taken by another spelling» — на эту дату уже есть заметка",
                                           "4 20.12.2026 «Same date again» — на эту дату в файле уже есть другое событие",
                                           "5 Событие 5 «No date» — нет даты начала (DTSTART)",
                                           "6 13.12.2026 «\"Quoted\"» — на эту дату уже есть заметка",
                                       }));
    EXPECT_EQ(ImportReportText(read, import),
              "Добавлено заметок: 3.\n\n"
              "Не перенесено (5):\n"
              "13.12.2026 «Taken date» — на эту дату уже есть заметка\n"
              "01.01.2027 «Taken by another spelling» — на эту дату уже есть заметка\n"
              "20.12.2026 «Same date again» — на эту дату в файле уже есть другое событие\n"
              "Событие 5 «No date» — нет даты начала (DTSTART)\n"
              "13.12.2026 «\"Quoted\"» — на эту дату уже есть заметка");
    // A limit of 2 lists two reasons, then one line giving how many more there are.
    EXPECT_EQ(ImportReportText(read, import, 2),
              "Добавлено заметок: 3.\n\n"
              "Не перенесено (5):\n"
              "13.12.2026 «Taken date» — на эту дату уже есть заметка\n"
              "01.01.2027 «Taken by another spelling» — на эту дату уже есть заметка\n"
              "…и ещё 3");

    // Again: every date has its note now, and nothing is written.
    const NotesImport again = AddImportedNotes(notes.store, read);
    EXPECT_EQ(again.added, 0u);
    EXPECT_EQ(notes.files.replaces, 1);
    EXPECT_EQ(ImportReportText(read, again).find("Добавлено заметок: 0.\n\nНе перенесено (8):\n"), 0u);
}

TEST_F(IcalImport, AddsNothingWhenTheNotesFileRefusesTheWrite) {
    // refuse makes the file write fail: AddImportedNotes throws EIniFileException, and the file
    // keeps its bytes.
    MemoryNotes notes("[13.12.2026]\r\nText=x\r\n");
    notes.files.refuse = true;
    const IcalReadResult read = Read(Cal(Event("DTSTART:20261214\r\nSUMMARY:y\r\n")));
    EXPECT_THROW(AddImportedNotes(notes.store, read), EIniFileException);
    EXPECT_EQ(notes.Bytes(), "[13.12.2026]\r\nText=x\r\n");
    // Since the throw left no import result, the report is built with an empty one and shows 0
    // added.
    EXPECT_EQ(ImportReportText(read, {}), "Добавлено заметок: 0.");
}

// Under a two-digit year 05.03.1926 and 05.03.2026 are both the section
// [05.03.26]: the import never puts a note of one into the section of the
// other, and says which dates the pattern cannot hold.
TEST(IcalImportUnderATwoDigitYear, LeavesTheSectionsOfOtherCenturiesAsTheyAre) {
    // Under dd.MM.yy with the clock in 2026, only dates from 1977 to 2076 can be stored. Older
    // dates are left out with the full date named, and the 1926 and 1930 sections are never
    // overwritten. Storable's 2026 start is added as [17.11.26], and its 1926 RDATE is refused.
    test::TableLocaleSource source = test::RussianLocale();
    source.Set(LocaleItem::ShortDate, "dd.MM.yy");
    test::ScopedLocale locale(source);
    test::FixedClock clock(2026, 12, 14);  // two-digit years read as 1977 to 2076
    test::ScopedClock use_clock(clock);

    const std::string before =
        "[05.03.26]\r\nText=Jubilee\r\nRemind=7\r\nYearly=1\r\n[17.11.30]\r\nText=Meeting\r\nRemind=30\r\n";
    MemoryNotes notes(before);
    std::string events;
    for (const char* start : {"19000101", "19260305", "19301117", "19500615", "19751231"}) {
        events += Event(std::string("DTSTART;VALUE=DATE:") + start + "\r\nSUMMARY:Old " + start + "\r\nRRULE:FREQ=YEARLY\r\n" +
                        "BEGIN:VALARM\r\nTRIGGER:-P1D\r\nEND:VALARM\r\n");
    }
    events += Event("DTSTART;VALUE=DATE:20260305\r\nSUMMARY:New\r\n");
    events += Event("DTSTART;VALUE=DATE:20261117\r\nSUMMARY:Storable\r\nRDATE;VALUE=DATE:19261118\r\n");
    const IcalReadResult read = ReadIcal(Cal(events), kMoscow);
    ASSERT_TRUE(read.is_icalendar);
    const NotesImport import = AddImportedNotes(notes.store, read);

    EXPECT_EQ(import.added, 1u);
    EXPECT_EQ(notes.Bytes(), before + "[17.11.26]\r\nText=Storable\r\nRemind=\r\n");
    const std::string why = "формат даты «dd.MM.yy» не различает века: заметку на ";
    EXPECT_EQ(LeftOutOf(import.left_out), (Lines{
                                               "1 01.01.00 «Old 19000101» — " + why + "01.01.1900 в нём не сохранить",
                                               "2 05.03.26 «Old 19260305» — " + why + "05.03.1926 в нём не сохранить",
                                               "3 17.11.30 «Old 19301117» — " + why + "17.11.1930 в нём не сохранить",
                                               "4 15.06.50 «Old 19500615» — " + why + "15.06.1950 в нём не сохранить",
                                               "5 31.12.75 «Old 19751231» — " + why + "31.12.1975 в нём не сохранить",
                                               "6 05.03.26 «New» — на эту дату уже есть заметка",
                                               "7 18.11.26 «Storable» — " + why + "18.11.1926 в нём не сохранить",
                                           }));
}

// A pattern whose date text does not read back at all keeps nothing either,
// and says why in those words.
TEST(IcalImportUnderAPatternThatDoesNotReadBack, LeavesTheNotesOutAndSaysWhy) {
    // "dd MMM yyyy" writes a month name that does not parse back, so no note is written and the
    // notes file is never created.
    test::TableLocaleSource source = test::RussianLocale();
    source.Set(LocaleItem::ShortDate, "dd MMM yyyy");
    test::ScopedLocale locale(source);
    MemoryNotes notes;
    const IcalReadResult read = ReadIcal(Cal(Event("DTSTART;VALUE=DATE:20261213\r\nSUMMARY:x\r\n")), kMoscow);
    const NotesImport import = AddImportedNotes(notes.store, read);
    EXPECT_EQ(import.added, 0u);
    EXPECT_FALSE(notes.Exists());
    EXPECT_EQ(LeftOutOf(import.left_out),
              Lines{"1 13 дек 2026 «x» — формат даты «dd MMM yyyy» пишет дату так, что она не читается обратно: "
                    "заметку на 13.12.2026 в нём не сохранить"});
}

// ------------------------------------------------------------ round trip

TEST_F(IcalImport, OurExportComesBackAsTheSameNotesAndKeys) {
    // Each repeat is 30 characters, so 8 × 30 + 5 gives 245, within the 255-character limit.
    std::string long_text;
    for (int i = 0; i < 8; ++i) long_text += "Длинное описание; с запятыми, ";  // 245 characters, within the bound
    long_text += "конец";
    const auto note = [](TDateTime date, std::string text, bool yearly, std::optional<int> remind) {
        Note n;
        n.date = date;
        n.text = std::move(text);
        n.yearly = yearly;
        n.remind_days = remind;
        return n;
    };
    // The notes cover the first and last calendar days, 29 February, a 365-day reminder, quotes of
    // both kinds, characters the exporter escapes, a tab and non-Latin symbols.
    const std::vector<Note> originals = {
        note(D(1990, 12, 13), "День рождения", true, 3),
        note(D(2026, 12, 16), "Поездка: вещи, билеты; паспорт \\ виза", false, std::nullopt),
        note(D(2000, 2, 29), "Високосный день", true, 0),
        note(D(2026, 1, 1), long_text, false, 365),
        note(D(1, 1, 1), "Первый день", false, 1),
        note(D(9999, 12, 31), "Последний день", true, 7),
        note(D(2026, 3, 8), "\"В кавычках\"", false, 0),
        note(D(2026, 3, 9), "'одинарных'", true, std::nullopt),
        note(D(2026, 3, 10), "Ёлка — €100 №5 «ёлочка»\tтаб", false, 2),
    };
    MemoryNotes source;
    WriteNotes(source.store, originals);
    // A note of an older version: no Remind key, reminded on its day.
    source.store.SetValue("11.03.2026", "Text", "Старая заметка");

    // The notes written are read back, exported and imported again; nothing may be left out along
    // the way.
    const IcalReadResult read = Read(ExportIcal(ReadNotes(source.store), D(2026, 12, 1)));
    EXPECT_TRUE(read.left_out.empty());
    MemoryNotes target;
    const NotesImport import = AddImportedNotes(target.store, read);
    EXPECT_EQ(import.added, originals.size() + 1);
    EXPECT_TRUE(import.left_out.empty());

    std::vector<IniSection> before, after;
    source.store.GetSections(before);
    target.store.GetSections(after);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].name);
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].Value(kNoteTextKey, "<none>"), before[i].Value(kNoteTextKey, "<none>"));
        EXPECT_EQ(after[i].Value(kNoteRemindKey, "<none>"), before[i].Value(kNoteRemindKey, "<none>"));
        EXPECT_EQ(after[i].Value(kNoteYearlyKey, "<none>"), before[i].Value(kNoteYearlyKey, "<none>"));
    }
    // Every note the same, the older one too.
    const std::vector<Note> a = ReadNotes(source.store), b = ReadNotes(target.store);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(Shown(b[i]), Shown(a[i]));
    // Byte for byte, the older note's lone Text included: a note of the day
    // itself and of one day writes no keys for its options.
    EXPECT_EQ(target.Bytes(), source.Bytes());
}

}  // namespace
}  // namespace orv
