// Reading the production calendar's table: what it takes, and the line and
// reason of what it refuses.
#include "prodcal/calendar_table.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::prodcal {
namespace {

// The text lists 2024 before 2020 and its days out of date order, to show the reader sorts both.
TEST(CalendarTable, TakesEveryKindWithItsNoteAndSource) {
    const TableText t = ReadCalendarTable(
        "# Комментарий\n"
        "год 2024\n"
        "01.01 праздник Новогодние каникулы\n"
        "27.04 рабочий\n"
        "29.04 перенос с 27.04.2024\n"
        "10.05 перенос\n"
        "02.11 короткий\n"
        "07.03 короткий\n"
        "\n"
        "год 2020\n"
        "30.03 указ Нерабочая неделя\n"
        "04.04 указ\n"
        "30.04 указ-короткий Нерабочие дни\n");
    ASSERT_TRUE(t.Taken()) << t.ErrorText();
    ASSERT_EQ(t.years.size(), 2u);
    // Years in order of the years, days in date order, whatever the text's order.
    const TableYear y2020{2020,
                          10,
                          {{3, 30, DayKind::kDecree, "Нерабочая неделя", std::nullopt, 11},
                           {4, 4, DayKind::kDecree, "", std::nullopt, 12},
                           {4, 30, DayKind::kDecreeShort, "Нерабочие дни", std::nullopt, 13}}};
    const TableYear y2024{2024,
                          2,
                          {{1, 1, DayKind::kHoliday, "Новогодние каникулы", std::nullopt, 3},
                           {3, 7, DayKind::kShort, "", std::nullopt, 8},
                           {4, 27, DayKind::kWorkingWeekend, "", std::nullopt, 4},
                           {4, 29, DayKind::kMovedDayOff, "", MakeDate(2024, 4, 27), 5},
                           {5, 10, DayKind::kMovedDayOff, "", std::nullopt, 6},
                           {11, 2, DayKind::kShort, "", std::nullopt, 7}}};
    EXPECT_EQ(t.years[0], y2020);
    EXPECT_EQ(t.years[1], y2024);
}

// Each case writes the same single day differently. Every one must read as year 2026 with that one
// day, its note trimmed only at its ends.
TEST(CalendarTable, TakesTheWaysPeopleAndEditorsWriteText) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"byte order mark, CR LF", "\xEF\xBB\xBFгод 2026\r\n23.02 праздник День защитника Отечества\r\n"},
        {"tabs and runs of blanks", "\tгод\t2026  \n  23.02\t праздник   День защитника Отечества \t\n"},
        {"no line end at the end", "год 2026\n23.02 праздник День защитника Отечества"},
        {"comments and blank lines between", "год 2026\n\n   # праздник\n \t\n23.02 праздник День защитника Отечества\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TableText t = ReadCalendarTable(c.text);
        ASSERT_TRUE(t.Taken()) << t.ErrorText();
        ASSERT_EQ(t.years.size(), 1u);
        EXPECT_EQ(t.years[0].year, 2026);
        ASSERT_EQ(t.years[0].days.size(), 1u);
        EXPECT_EQ(t.years[0].days[0].note, "День защитника Отечества");  // blanks inside kept, around trimmed
    }
}

// Empty text, a lone line end, a comment alone and a bare byte order mark are all taken without
// error and give no years.
TEST(CalendarTable, TextWithoutYearsListsNone) {
    for (const char* text : {"", "\n", "# только комментарий\r\n", "\xEF\xBB\xBF"}) {
        const TableText t = ReadCalendarTable(text);
        EXPECT_TRUE(t.Taken()) << t.ErrorText();
        EXPECT_TRUE(t.years.empty());
    }
}

TEST(CalendarTable, RefusesWithTheLineAndTheReason) {
    // Rules shown by these cases: year headings are lowercase and a plain number from 1 to 9999
    // with no leading zero. A line that cannot be read is quoted up to 40 characters, then cut
    // with an ellipsis. A year with no days is reported at its own heading, even when only the
    // next heading reveals it. A repeated year or day names the line where it first appeared.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        // Lines of no kind.
        {"год 2026\nxyz\n", "строка 2: непонятная строка «xyz»: ожидается «год ГГГГ», «ДД.ММ вид» или комментарий «# …»"},
        {"[2026]\n", "строка 1: непонятная строка «[2026]»: ожидается «год ГГГГ», «ДД.ММ вид» или комментарий «# …»"},
        {"Год 2026\n", "строка 1: непонятная строка «Год 2026»: ожидается «год ГГГГ», «ДД.ММ вид» или комментарий «# …»"},
        {"год 2026\n" + std::string(60, 'x') + "\n",
         "строка 2: непонятная строка «" + std::string(40, 'x') +
             "…»: ожидается «год ГГГГ», «ДД.ММ вид» или комментарий «# …»"},
        {"год 2026\n\xD0\n", "строка 2: текст не в кодировке UTF-8"},
        {"год 2026\n# \xC0\xAF\n", "строка 2: текст не в кодировке UTF-8"},             // overlong, even in a comment
        {"год 2026\n01.01 праздник \xED\xA0\x80\n", "строка 2: текст не в кодировке UTF-8"},  // a surrogate
        {"год 2026\n01.01 праздник Новый\x01год\n", "строка 2: недопустимый управляющий символ (код 1)"},
        {"год 2026\n01.01 праздник Новый\rгод\n", "строка 2: недопустимый управляющий символ (код 13)"},
        {std::string("год 2026\n") + '\0' + "\n", "строка 2: недопустимый управляющий символ (код 0)"},
        // Years.
        {"год\n", "строка 1: после «год» нужен год: число от 1 до 9999"},
        {"год 0\n", "строка 1: год должен быть числом от 1 до 9999, а не «0»"},
        {"год 02026\n", "строка 1: год должен быть числом от 1 до 9999, а не «02026»"},
        {"год 10000\n", "строка 1: год должен быть числом от 1 до 9999, а не «10000»"},
        {"год -5\n", "строка 1: год должен быть числом от 1 до 9999, а не «-5»"},
        {"год 2026 г.\n", "строка 1: лишний текст «г.» после года"},
        {"год 2026\n01.01 праздник А\nгод 2027\n01.01 праздник А\nгод 2026\n",
         "строка 5: год 2026 уже был в строке 1"},
        {"год 2026\n# ни одного дня\nгод 2027\n01.01 праздник А\n", "строка 1: в году 2026 нет ни одного дня"},
        {"год 2026\n01.01 праздник А\nгод 2027\n", "строка 3: в году 2027 нет ни одного дня"},
        // Dates.
        {"01.01 праздник А\nгод 2026\n", "строка 1: день 01.01 стоит раньше первой строки «год ГГГГ»"},
        {"год 2026\n1.01 праздник А\n", "строка 2: дата должна быть вида ДД.ММ, а не «1.01»"},
        {"год 2026\n01.01.2026 праздник А\n",
         "строка 2: дата дня пишется без года: ДД.ММ, а не «01.01.2026» (год задаёт строка «год ГГГГ»)"},
        {"год 2027\n29.02 короткий\n", "строка 2: даты 29.02.2027 нет в календаре"},
        {"год 2026\n00.01 короткий\n", "строка 2: даты 00.01.2026 нет в календаре"},
        {"год 2026\n01.13 короткий\n", "строка 2: даты 01.13.2026 нет в календаре"},
        {"год 2026\n01.01 праздник А\n# \n01.01 праздник Б\n", "строка 4: день 01.01.2026 уже описан в строке 2"},
        // Kinds.
        {"год 2026\n01.01\n",
         "строка 2: после даты нужен вид дня: праздник, перенос, рабочий, короткий, указ или указ-короткий"},
        {"год 2026\n01.01 xyz\n", "строка 2: неизвестный вид дня «xyz»"},
        {"год 2026\n01.01 off Новый год\n", "строка 2: неизвестный вид дня «off»"},
        {"год 2026\n01.01 Праздник Новый год\n", "строка 2: неизвестный вид дня «Праздник»"},
        {"год 2026\n01.01 праздник\n", "строка 2: у праздника 01.01.2026 нет названия"},
        {"год 2026\n30.04 короткий перед маем\n", "строка 2: лишний текст «перед маем» после «короткий»"},
        {"год 2024\n27.04 рабочий суббота\n", "строка 2: лишний текст «суббота» после «рабочий»"},
        // Kinds against the weekday.
        {"год 2026\n15.04 рабочий\n", "строка 2: «рабочий» — только для субботы или воскресенья, а 15.04.2026 — среда"},
        {"год 2026\n14.03 перенос\n", "строка 2: «перенос» — только на будний день, а 14.03.2026 — суббота"},
        {"год 2021\n31.10 указ-короткий\n",
         "строка 2: «указ-короткий» — только для буднего дня, а 31.10.2021 — воскресенье"},
        // The day a day off was moved from.
        {"год 2026\n09.01 перенос 03.01.2026\n",
         "строка 2: после «перенос» ожидается «с ДД.ММ.ГГГГ» или ничего, а не «03.01.2026»"},
        {"год 2026\n09.01 перенос с 03.01\n",
         "строка 2: после «перенос» ожидается «с ДД.ММ.ГГГГ» или ничего, а не «с 03.01»"},
        {"год 2026\n09.01 перенос с 03.01.2026 да\n",
         "строка 2: после «перенос» ожидается «с ДД.ММ.ГГГГ» или ничего, а не «с 03.01.2026 да»"},
        {"год 2026\n09.01 перенос с 31.02.2026\n", "строка 2: даты 31.02.2026 нет в календаре"},
        {"год 2026\n09.01 перенос с 03.01.0000\n", "строка 2: даты 03.01.0000 нет в календаре"},
        {"год 2026\n09.01 перенос с 05.01.2026\n",
         "строка 2: выходной переносят с субботы или воскресенья, а 05.01.2026 — понедельник"},
    };
    // Bytes are checked as UTF-8 even inside comments, overlong forms and surrogates included.
    // Control characters, CR and NUL among them, are refused with their code. Kinds are checked
    // against the weekday. The day moved from must be a Saturday or Sunday written in full with
    // its year.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TableText t = ReadCalendarTable(c.text);
        // ErrorText carries only the line and the reason; the load error's Text adds the file name
        // and the note about the built-in calendar.
        EXPECT_EQ(t.ErrorText(), c.error);
        EXPECT_TRUE(t.years.empty());  // all or nothing
    }
}

// Ordinary and weekend days have empty words, since the table has no word for them. The other six
// match the words the reader accepts.
TEST(CalendarTable, KindsAndTheirWords) {
    const struct {
        DayKind kind;
        const char* word;
    } cases[] = {
        {DayKind::kOrdinary, ""},         {DayKind::kWeekend, ""},        {DayKind::kHoliday, "праздник"},
        {DayKind::kMovedDayOff, "перенос"}, {DayKind::kWorkingWeekend, "рабочий"}, {DayKind::kShort, "короткий"},
        {DayKind::kDecree, "указ"},       {DayKind::kDecreeShort, "указ-короткий"},
    };
    for (const auto& c : cases) EXPECT_EQ(KindWord(c.kind), c.word);
}

// The built-in text must pass the same reader as a user's file and give exactly 15 years.
TEST(CalendarTable, TheBuiltInTableIsTakenWholeFor2013To2027) {
    const TableText t = ReadCalendarTable(BuiltInTableText());
    ASSERT_TRUE(t.Taken()) << t.ErrorText();
    ASSERT_EQ(t.years.size(), 15u);
    for (std::size_t i = 0; i < t.years.size(); ++i) {
        // Since the years come sorted, index i must hold 2013 + i, so a missing or repeated year
        // fails here.
        EXPECT_EQ(t.years[i].year, 2013 + static_cast<int>(i));
        // Every year lists the eight January holidays, Christmas by its name.
        int january = 0;
        for (const TableDay& d : t.years[i].days) {
            if (d.month == 1 && d.day <= 8) {
                ++january;
                EXPECT_EQ(d.kind, DayKind::kHoliday);
                EXPECT_EQ(d.note, d.day == 7 ? "Рождество Христово" : "Новогодние каникулы");
            }
        }
        // Exactly eight days from 1 to 8 January, all holidays, with the 7th named apart from the
        // rest.
        EXPECT_EQ(january, 8) << t.years[i].year;
    }
}

}  // namespace
}  // namespace orv::prodcal
