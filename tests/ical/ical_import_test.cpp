// Notes from iCalendar files: hand-made files in the conventions of other
// programs, what is taken from each event and what is left out and why, the
// merge into the notes file, the report, and our own export read back.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ical/ical_export.h"
#include "ical/ical_import.h"
#include "notes/note_record.h"
#include "support/memory_notes_files.h"
#include "support/test_locales.h"

namespace orv {
namespace {

using test::MemoryNotes;

TDateTime D(int year, int month, int day) { return MakeDate(year, month, day); }

const UtcToLocal kMoscow = FixedUtcOffset(180);

// A calendar around the lines given, CR LF after each.
std::string Cal(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string Event(const std::string& lines) { return "BEGIN:VEVENT\r\nUID:x@test\r\n" + lines + "END:VEVENT\r\n"; }

// A note as one line: "13.12.2026 yearly remind=3: text".
std::string Shown(const Note& note) {
    std::string s = AcknowledgedValue(note.date);
    if (note.yearly) s += " yearly";
    s += note.remind_days ? " remind=" + std::to_string(*note.remind_days) : std::string(" no reminder");
    return s + ": " + note.text;
}

std::vector<std::string> NotesOf(const IcalReadResult& read) {
    std::vector<std::string> out;
    for (const IcalNote& n : read.notes) out.push_back(std::to_string(n.event) + " " + Shown(read.NoteOf(n)));
    return out;
}

std::vector<std::string> LeftOutOf(const std::vector<IcalLeftOut>& left_out) {
    std::vector<std::string> out;
    for (const IcalLeftOut& i : left_out) out.push_back(std::to_string(i.event) + " " + i.what + " — " + i.why);
    return out;
}

using Lines = std::vector<std::string>;

class IcalImport : public ::testing::Test {
protected:
    IcalReadResult Read(const std::string& bytes, const UtcToLocal& zone = kMoscow) {
        IcalReadResult read = ReadIcal(bytes, zone);
        EXPECT_TRUE(read.is_icalendar) << read.error;
        return read;
    }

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
    const IcalReadResult read = Read(file);
    EXPECT_EQ(NotesOf(read), Lines{"1 13.12.2026 yearly remind=1: День рождения"});
    EXPECT_TRUE(read.left_out.empty());
    EXPECT_EQ(read.events, 1u);
}

TEST_F(IcalImport, ReadsLineFeedsAloneAndTabFolds) {
    const std::string file =
        "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20261216\nSUMMARY:Поездка:\n\t в "
        "Казань\nEND:VEVENT\nEND:VCALENDAR";  // and no line break at the end
    EXPECT_EQ(NotesOf(Read(file)), Lines{"1 16.12.2026 no reminder: Поездка: в Казань"});
    // CR alone ends lines too, and blank lines are passed over.
    EXPECT_EQ(NotesOf(Read("BEGIN:VCALENDAR\r\rBEGIN:VEVENT\rDTSTART:20261216\rSUMMARY:x\rEND:VEVENT\rEND:VCALENDAR\r")),
              Lines{"1 16.12.2026 no reminder: x"});
}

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
        EXPECT_EQ(LeftOutOf(read.left_out), std::string(c.left_out).empty() ? Lines{} : Lines{std::string("1 ") +
                                                                                  AcknowledgedValue(read.notes[0].date) +
                                                                                  " «x» — " + c.left_out});
    }
}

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IcalReadResult read = Read(Cal(Event("SUMMARY:x\r\n" + c.event + "\r\n")));
        ASSERT_EQ(read.notes.size(), 1u);
        EXPECT_EQ(read.NoteOf(read.notes[0]).remind_days, c.days);
        EXPECT_EQ(LeftOutOf(read.left_out),
                  std::string(c.left_out).empty() ? Lines{} : Lines{std::string("1 13.12.2026 «x» — ") + c.left_out});
    }
}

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
        const IcalReadResult read = ReadIcal(c.file, kMoscow);
        EXPECT_FALSE(read.is_icalendar);
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.notes.empty());
        EXPECT_TRUE(read.left_out.empty());
        EXPECT_EQ(ImportReportText(read, {}), std::string("Это не файл iCalendar: ") + c.error + ". Заметки не изменены.");
    }
}

// ------------------------------------------------------------- the merge

TEST_F(IcalImport, AddsOnlyNotesOfDatesWithoutOneAndReportsTheRest) {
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
    notes.files.replaces = 0;
    const NotesImport import = AddImportedNotes(notes.store, read);
    EXPECT_EQ(import.added, 3u);
    EXPECT_EQ(notes.files.replaces, 1);
    EXPECT_EQ(notes.Bytes(),
              "[13.12.2026]\r\nText=Already here\r\n[1.1.2027]\r\nText=Another spelling\r\n"
              "[20.12.2026]\r\nText=\xCD\xEE\xE2\xE0\xFF\r\nRemind=2\r\nYearly=1\r\n"
              "[21.12.2026]\r\nText=\"\"Quoted\"\"\r\nRemind=\r\n"
              "[22.12.2026]\r\nText=\"\"Quoted\"\"\r\nRemind=\r\n");
    EXPECT_EQ(notes.store.GetValue("21.12.2026", "Text", ""), "\"Quoted\"");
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
    MemoryNotes notes("[13.12.2026]\r\nText=x\r\n");
    notes.files.refuse = true;
    const IcalReadResult read = Read(Cal(Event("DTSTART:20261214\r\nSUMMARY:y\r\n")));
    EXPECT_THROW(AddImportedNotes(notes.store, read), EIniFileException);
    EXPECT_EQ(notes.Bytes(), "[13.12.2026]\r\nText=x\r\n");
    EXPECT_EQ(ImportReportText(read, {}), "Добавлено заметок: 0.");
}

// ------------------------------------------------------------ round trip

TEST_F(IcalImport, OurExportComesBackAsTheSameNotesAndKeys) {
    std::string long_text;
    for (int i = 0; i < 12; ++i) long_text += "Длинное описание; с запятыми, ";
    long_text += "конец";
    const auto note = [](TDateTime date, std::string text, bool yearly, std::optional<int> remind) {
        Note n;
        n.date = date;
        n.text = std::move(text);
        n.yearly = yearly;
        n.remind_days = remind;
        return n;
    };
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
