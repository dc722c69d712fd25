// The notes as an iCalendar file: the exact bytes, the folding of long lines
// and the escapes of text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "dateengine/errors.h"
#include "dateengine/utf8.h"
#include "ical/ical_export.h"
#include "support/test_locales.h"

namespace orv {
namespace {

// Shorthand for a date-only TDateTime built by MakeDate, with no time of day.
TDateTime D(int year, int month, int day) { return MakeDate(year, month, day); }

// Fills the four Note fields the export reads. A remind of nullopt means the export writes no
// VALARM at all, while 0 means an alarm at the start of the day.
Note MakeNote(TDateTime date, std::string text, bool yearly, std::optional<int> remind) {
    Note note;
    note.date = date;
    note.text = std::move(text);
    note.yearly = yearly;
    note.remind_days = remind;
    return note;
}

// 1 December 2026, 09:30:15 UTC.
const TDateTime kStamp = D(2026, 12, 1) + (9 * 3600 + 30 * 60 + 15) / 86400.0;

// Each note becomes one all-day VEVENT. The UID is the date as yyyymmdd, and later notes on a date
// already used get "-2", "-3" in list order. DTEND is the next day, except for 31 December 9999,
// whose next day lies outside the calendar, so DURATION:P1D is written instead. A yearly note on
// 29 February gets BYMONTH=2;BYMONTHDAY=-1, the last day of February. Remind 0 gives TRIGGER:PT0S,
// and N days gives -PND. Semicolons and commas in the summary are escaped, and an empty text still
// yields an event.
TEST(IcalExport, WritesOneAllDayEventPerNote) {
    const std::vector<Note> notes = {
        MakeNote(D(1990, 12, 13), "День рождения", true, 3),
        MakeNote(D(2026, 12, 16), "Поездка; вещи, билеты", false, std::nullopt),
        MakeNote(D(2028, 2, 29), "Високосный", true, 0),
        MakeNote(D(9999, 12, 31), "Last", false, 365),
        MakeNote(D(2026, 12, 16), "Second spelling of the 16th", false, 1),
        MakeNote(D(2026, 12, 16), "", false, std::nullopt),
    };
    EXPECT_EQ(ExportIcal(notes, kStamp),
              "BEGIN:VCALENDAR\r\n"
              "VERSION:2.0\r\n"
              "PRODID:-//Orvanta//Orvanta notes//RU\r\n"
              "CALSCALE:GREGORIAN\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:19901213@orvanta.notes\r\n"
              "DTSTAMP:20261201T093015Z\r\n"
              "DTSTART;VALUE=DATE:19901213\r\n"
              "DTEND;VALUE=DATE:19901214\r\n"
              "SUMMARY:День рождения\r\n"
              "TRANSP:TRANSPARENT\r\n"
              "RRULE:FREQ=YEARLY\r\n"
              "BEGIN:VALARM\r\n"
              "ACTION:DISPLAY\r\n"
              "DESCRIPTION:День рождения\r\n"
              "TRIGGER:-P3D\r\n"
              "END:VALARM\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:20261216@orvanta.notes\r\n"
              "DTSTAMP:20261201T093015Z\r\n"
              "DTSTART;VALUE=DATE:20261216\r\n"
              "DTEND;VALUE=DATE:20261217\r\n"
              "SUMMARY:Поездка\\; вещи\\, билеты\r\n"
              "TRANSP:TRANSPARENT\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:20280229@orvanta.notes\r\n"
              "DTSTAMP:20261201T093015Z\r\n"
              "DTSTART;VALUE=DATE:20280229\r\n"
              "DTEND;VALUE=DATE:20280301\r\n"
              "SUMMARY:Високосный\r\n"
              "TRANSP:TRANSPARENT\r\n"
              "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n"
              "BEGIN:VALARM\r\n"
              "ACTION:DISPLAY\r\n"
              "DESCRIPTION:Високосный\r\n"
              "TRIGGER:PT0S\r\n"
              "END:VALARM\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:99991231@orvanta.notes\r\n"
              "DTSTAMP:20261201T093015Z\r\n"
              "DTSTART;VALUE=DATE:99991231\r\n"
              "DURATION:P1D\r\n"
              "SUMMARY:Last\r\n"
              "TRANSP:TRANSPARENT\r\n"
              "BEGIN:VALARM\r\n"
              "ACTION:DISPLAY\r\n"
              "DESCRIPTION:Last\r\n"
              "TRIGGER:-P365D\r\n"
              "END:VALARM\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:20261216-2@orvanta.notes\r\n"
              "DTSTAMP:20261201T093015Z\r\n"
              "DTSTART;VALUE=DATE:20261216\r\n"
              "DTEND;VALUE=DATE:20261217\r\n"
              "SUMMARY:Second spelling of the 16th\r\n"
              "TRANSP:TRANSPARENT\r\n"
              "BEGIN:VALARM\r\n"
              "ACTION:DISPLAY\r\n"
              "DESCRIPTION:Second spelling of the 16th\r\n"
              "TRIGGER:-P1D\r\n"
              "END:VALARM\r\n"
              "END:VEVENT\r\n"
              "BEGIN:VEVENT\r\n"
              "UID:20261216-3@orvanta.notes\r\n"
              "DTSTAMP:20261201T093015Z\r\n"
              "DTSTART;VALUE=DATE:20261216\r\n"
              "DTEND;VALUE=DATE:20261217\r\n"
              "SUMMARY:\r\n"
              "TRANSP:TRANSPARENT\r\n"
              "END:VEVENT\r\n"
              "END:VCALENDAR\r\n");
}

// Without notes, only the calendar header and its END line are written.
TEST(IcalExport, WritesNoEventForNoNotesAndRefusesAStampOutsideTheCalendar) {
    EXPECT_EQ(ExportIcal({}, kStamp),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orvanta//Orvanta notes//RU\r\nCALSCALE:GREGORIAN\r\n"
              "END:VCALENDAR\r\n");
    // A note dated a day before 1 January of year 1 is dropped without an error, so the output
    // equals that of an empty list.
    EXPECT_EQ(ExportIcal({MakeNote(D(1, 1, 1) - 1, "before the calendar", false, 0)}, kStamp),
              ExportIcal({}, kStamp));
    // A DTSTAMP outside years 1 to 9999 cannot be written, so the whole export throws
    // EConvertError instead of writing part of a file.
    EXPECT_THROW(ExportIcal({}, D(9999, 12, 31) + 1), EConvertError);
    EXPECT_THROW(ExportIcal({}, D(1, 1, 1) - 1), EConvertError);
    // DTSTAMP holds no milliseconds.
    const std::string end_of_day = ExportIcal({MakeNote(D(2026, 1, 1), "x", false, 0)},
                                              D(2026, 12, 31) + 86399.4 / 86400.0);
    // The stamp is 86399.4 seconds after midnight; the part of a second is dropped rather than
    // rounded, so it stays 23:59:59 on the same day instead of becoming the next midnight.
    EXPECT_NE(end_of_day.find("DTSTAMP:20261231T235959Z\r\n"), std::string::npos);
}

// --------------------------------------------------------------- folding

// Checks a folded line against RFC 5545 3.1 and our own rule, and gives
// back the line unfolded.
std::string CheckFoldedAndUnfold(const std::string& folded) {
    // Walks the folded text one piece at a time, each ending at CR LF. A piece may hold at most 75
    // octets and no bare CR or LF. Every piece after the first must start with one space, must not
    // be that space alone, and must not begin with a UTF-8 continuation byte, which would mean a
    // character was split across the fold.
    std::string unfolded;
    std::size_t at = 0;
    bool first = true;
    while (at < folded.size()) {
        const std::size_t end = folded.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a piece without CR LF";
        // Without a further CR LF, at would never advance, so the walk stops here rather than loop
        // forever.
        if (end == std::string::npos) break;
        std::string_view piece(folded.data() + at, end - at);
        EXPECT_LE(piece.size(), 75u) << "a piece longer than 75 octets";
        EXPECT_EQ(piece.find_first_of("\r\n"), std::string_view::npos);
        if (!first) {
            EXPECT_EQ(piece.substr(0, 1), " ");
            piece.remove_prefix(1);
            EXPECT_FALSE(piece.empty());
            EXPECT_FALSE(!piece.empty() && utf8::IsContinuation(piece[0])) << "a character split";
        }
        // The fold is checked for being needed. next + 1 skips the space that opens the following
        // piece, so next_char is the length of the first real character after the fold. For
        // example, a 74-octet piece followed by a two-octet letter totals 76, which is over 75, so
        // the fold was due.
        const std::size_t next = end + 2;
        if (next < folded.size()) {
            // Full: the next character would not have fitted.
            const std::size_t next_char = utf8::SequenceLength(folded, next + 1);
            EXPECT_GT(end - at + next_char, 75u) << "folded before the line was full";
        }
        // piece had its leading space removed above, so joining the pieces gives the original
        // line.
        unfolded.append(piece);
        at = next;
        first = false;
    }
    return unfolded;
}

// Piece sizes count the continuation space. 76 'a's give 75, then a space plus one 'a', which is
// 2. "SUMMARY:" (8 octets) plus 34 two-octet letters is 76; octet 75 would cut a letter, so the
// first piece stops at 74 and the rest is a space and one letter, 3. With 17 four-octet
// characters, 8 + 16 × 4 = 72, and a seventeenth would reach 76, so the pieces are 72 and 5.
TEST(IcalFolding, FoldsAt75OctetsBetweenCharacters) {
    const std::string smile = "\xF0\x9F\x98\x80";
    const struct {
        const char* what;
        std::string line;
        std::vector<std::size_t> pieces;  // octets of each piece, the space of a continuation included
    } cases[] = {
        {"empty", "", {0}},
        {"74 octets", std::string(74, 'a'), {74}},
        {"exactly 75 octets", std::string(75, 'a'), {75}},
        {"76 octets", std::string(76, 'a'), {75, 2}},
        {"75 and then 74 more", std::string(75 + 74, 'a'), {75, 75}},
        {"75 and then 75 more", std::string(75 + 75, 'a'), {75, 75, 2}},
        // "SUMMARY:" and Cyrillic letters of two octets: the 75th octet
        // would be the first half of a letter.
        {"Cyrillic, 76 octets", "SUMMARY:" + [] {
             std::string s;
             for (int i = 0; i < 34; ++i) s += "ж";
             return s;
         }(), {74, 3}},
        {"Cyrillic, exactly 75 octets", "SUMMARY:x" + [] {
             std::string s;
             for (int i = 0; i < 33; ++i) s += "ж";
             return s;
         }(), {75}},
        {"Cyrillic after one more octet", "SUMMARY:x" + [] {
             std::string s;
             for (int i = 0; i < 34; ++i) s += "ж";
             return s;
         }(), {75, 3}},
        // Characters of four octets: a fold only before one of them.
        {"four octets each", "SUMMARY:" + [&] {
             std::string s;
             for (int i = 0; i < 17; ++i) s += smile;
             return s;
         }(), {72, 5}},
        {"four octets, 75 exactly", "SUMMARY:abc" + [&] {
             std::string s;
             for (int i = 0; i < 16; ++i) s += smile;
             return s;
         }(), {75}},
        {"four octets on a continuation line", std::string(75, 'a') + std::string(72, 'b') + smile,
         {75, 73, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folded = FoldIcalLine(c.line);
        EXPECT_EQ(CheckFoldedAndUnfold(folded), c.line);
        std::vector<std::size_t> pieces;
        // Splits on CR LF to measure each piece; CheckFoldedAndUnfold has already checked that
        // every piece ends with CR LF.
        for (std::size_t at = 0; at < folded.size();) {
            const std::size_t end = folded.find("\r\n", at);
            pieces.push_back(end - at);
            at = end + 2;
        }
        EXPECT_EQ(pieces, c.pieces);
    }
}

// A full sweep: each character width from one to four octets, shifted by 0 to 3 leading 'x' so
// every alignment against the 75-octet limit occurs, at every count up to 240 octets, which is up
// to three folds.
TEST(IcalFolding, KeepsEveryCharacterWholeWhateverItsLength) {
    // Each width of character, after each offset, at every length up to
    // three folds.
    for (const std::string& character : {std::string("a"), std::string("ж"), std::string("\xE2\x82\xAC"),
                                        std::string("\xF0\x9F\x98\x80")}) {
        for (std::size_t offset = 0; offset < 4; ++offset) {
            for (std::size_t count = 0; count * character.size() < 240; ++count) {
                std::string line(offset, 'x');
                for (std::size_t i = 0; i < count; ++i) line += character;
                SCOPED_TRACE(testing::Message() << character.size() << "-octet characters, offset " << offset
                                                << ", " << count << " of them");
                EXPECT_EQ(CheckFoldedAndUnfold(FoldIcalLine(line)), line);
            }
        }
    }
}

// ---------------------------------------------------------------- escapes

TEST(IcalEscapes, WriteTextAsRfc5545Does) {
    // Backslash, semicolon and comma each get a backslash before them. CR LF, a lone LF and a lone
    // CR each become one "\n", with CR LF counted once. Tab, colon and double quotes pass
    // unchanged. NUL, BEL and DEL each become a single space. Cyrillic is escaped like any other
    // text.
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"plain", "plain"},
        {"a\\b", "a\\\\b"},
        {"a;b,c", "a\\;b\\,c"},
        {"\\;,", "\\\\\\;\\,"},
        {"line 1\r\nline 2", "line 1\\nline 2"},
        {"line 1\nline 2\rline 3", "line 1\\nline 2\\nline 3"},
        {"\r\n\r\n", "\\n\\n"},
        {"tab\there", "tab\there"},
        {"colon: and \"quotes\"", "colon: and \"quotes\""},
        {std::string("nul\0bell\x07" "del\x7F", 13), "nul bell del "},
        {"Поездка, билеты", "Поездка\\, билеты"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeIcalText(c.text), c.escaped) << c.text;
    }
}

}  // namespace
}  // namespace orv
