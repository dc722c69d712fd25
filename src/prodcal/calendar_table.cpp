/*
 * Reads a production calendar table from UTF-8 text into years of marked days, stopping at the
 * first error with its line number and a message in Russian. Reader walks the lines in order: a
 * year line opens a year, and the day lines after it fill that year. Each day is checked against
 * the real calendar and against the weekday its kind requires. After the last line the open year
 * must have a day; then days are sorted by month and day, and years by year. On any error the
 * years are cleared, so the result holds either every year or none.
 */
#include "prodcal/calendar_table.h"

#include <algorithm>
#include <bitset>
#include <cstdio>

#include "dateengine/utf8.h"

namespace orv::prodcal {
namespace {

constexpr std::string_view kYearWord = "год";
constexpr std::string_view kFromWord = "с";
// Index 0 is Sunday and 6 is Saturday, matching the weekend test weekday == 0 || weekday == 6
// below. 24 bytes hold each name's UTF-8 and its terminator.
constexpr char kWeekdayNames[7][24] = {"воскресенье", "понедельник", "вторник", "среда",
                                       "четверг",     "пятница",     "суббота"};

struct KindName {
    std::string_view word;
    DayKind kind;
};
// Whole words are compared, so "указ" and "указ-короткий" do not clash. KindWord reads this table
// in reverse. kOrdinary and kWeekend have no word here, so a file cannot name them.
constexpr KindName kKinds[] = {
    {"праздник", DayKind::kHoliday},      {"перенос", DayKind::kMovedDayOff},
    {"рабочий", DayKind::kWorkingWeekend}, {"короткий", DayKind::kShort},
    {"указ", DayKind::kDecree},           {"указ-короткий", DayKind::kDecreeShort},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only spaces and tabs count as blanks. A trailing CR is removed earlier, and other control bytes
// are refused before trimming.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The first word of s (trimmed) and the rest after the blanks behind it.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view s) {
    std::size_t end = 0;
    while (end < s.size() && !IsBlank(s[end])) ++end;
    return {s.substr(0, end), Trimmed(s.substr(end))};
}

// Text of the line for a message: «text», cut after 40 characters.
std::string Quoted(std::string_view text) {
    // The limit applies to utf8::Length's count. cut is decided before truncating, so a text of
    // exactly 40 gets no ellipsis.
    constexpr std::size_t kMaxChars = 40;
    std::string s(text);
    const bool cut = utf8::Length(s) > kMaxChars;
    utf8::Truncate(s, kMaxChars);
    return "«" + s + (cut ? "…»" : "»");
}

std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string DateText(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
    return text;
}

// "ДД.ММ" with two digits each; nothing for anything else.
std::optional<std::pair<int, int>> DayAndMonth(std::string_view s) {
    // Only the shape is checked here: "31.02" and "00.13" pass and are refused later by
    // TryMakeDate.
    if (s.size() != 5 || !IsDigit(s[0]) || !IsDigit(s[1]) || s[2] != '.' || !IsDigit(s[3]) || !IsDigit(s[4])) {
        return std::nullopt;
    }
    return std::pair{(s[0] - '0') * 10 + (s[1] - '0'), (s[3] - '0') * 10 + (s[4] - '0')};
}

// "ДД.ММ.ГГГГ" with a four-digit year.
struct FullDate {
    int day, month, year;
};
std::optional<FullDate> FullDateOf(std::string_view s) {
    // Positions 0–4 go through DayAndMonth, so "01.05.2024" gives day 1, month 5, year 2024. Any
    // four digits pass as the year, 0000 included, and TryMakeDate judges it.
    if (s.size() != 10 || s[5] != '.' || !std::all_of(s.begin() + 6, s.end(), IsDigit)) return std::nullopt;
    const auto dm = DayAndMonth(s.substr(0, 5));
    if (!dm) return std::nullopt;
    int year = 0;
    for (char c : s.substr(6)) year = year * 10 + (c - '0');
    return FullDate{dm->first, dm->second, year};
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    TableText Read() {
        // A leading UTF-8 byte-order mark is skipped so that the first line's first word still
        // compares equal.
        if (bytes_.starts_with("\xEF\xBB\xBF")) bytes_.remove_prefix(3);
        std::size_t at = 0;
        int number = 0;
        while (true) {
            // Lines are split on LF only, and a CR before it is dropped below, so LF and CRLF
            // files read alike. A last line without LF is still read; a final LF yields one empty
            // line, which counts as blank.
            const std::size_t end = bytes_.find('\n', at);
            std::string_view line = bytes_.substr(at, end == std::string_view::npos ? end : end - at);
            ++number;
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (!Line(number, line)) return Failed();
            if (end == std::string_view::npos) break;
            at = end + 1;
        }
        // The last year gets the same no-days check that a following year line would have given
        // it.
        if (!YearHasDays()) return Failed();
        // Sorting comes after every line is read, since a file may list days and years in any
        // order. Messages already name source lines, so sorting does not change them.
        for (TableYear& y : result_.years) {
            std::sort(y.days.begin(), y.days.end(), [](const TableDay& a, const TableDay& b) {
                return a.month != b.month ? a.month < b.month : a.day < b.day;
            });
        }
        std::sort(result_.years.begin(), result_.years.end(),
                  [](const TableYear& a, const TableYear& b) { return a.year < b.year; });
        return std::move(result_);
    }

private:
    bool Fail(int line, std::string reason) {
        result_.error_line = line;
        result_.error = std::move(reason);
        return false;
    }

    // Error and error_line are kept; only the years are cleared, so a partly read table is never
    // returned.
    TableText Failed() {
        result_.years.clear();
        return std::move(result_);
    }

    bool Line(int number, std::string_view line) {
        // Encoding and control bytes are checked on the whole line before comments are skipped, so
        // a bad byte in a comment also fails. Tab is the only control byte allowed.
        if (!utf8::IsWellFormed(line)) return Fail(number, "текст не в кодировке UTF-8");
        for (char c : line) {
            const auto b = static_cast<unsigned char>(c);
            if ((b < 0x20 && c != '\t') || b == 0x7F) {
                return Fail(number, "недопустимый управляющий символ (код " + std::to_string(b) + ")");
            }
        }
        line = Trimmed(line);
        // A line whose first non-blank is '#' is a comment; a '#' later in a line is part of its
        // text.
        if (line.empty() || line.front() == '#') return true;
        const auto [first, rest] = FirstWord(line);
        if (first == kYearWord) return YearLine(number, rest);
        if (const auto dm = DayAndMonth(first)) return DayLine(number, dm->first, dm->second, rest);
        // Tried after DayAndMonth so that a date with a year gets its own message rather than the
        // general one for digits.
        if (FullDateOf(first)) {
            return Fail(number, "дата дня пишется без года: ДД.ММ, а не " + Quoted(first) +
                                    " (год задаёт строка «год ГГГГ»)");
        }
        // first is never empty here, because the line is trimmed and non-empty.
        if (IsDigit(first.front())) return Fail(number, "дата должна быть вида ДД.ММ, а не " + Quoted(first));
        return Fail(number, "непонятная строка " + Quoted(line) +
                                ": ожидается «год ГГГГ», «ДД.ММ вид» или комментарий «# …»");
    }

    // Checks the year opened last. Before any year line year_ is null, and there is nothing to
    // check.
    bool YearHasDays() {
        if (year_ != nullptr && year_->days.empty()) {
            return Fail(year_->line, "в году " + std::to_string(year_->year) + " нет ни одного дня");
        }
        return true;
    }

    bool YearLine(int number, std::string_view rest) {
        if (!YearHasDays()) return false;
        const auto [digits, extra] = FirstWord(rest);
        int year = 0;
        // At most four digits keeps year below 10000, the size of year_lines_. 0 or 0000 passes
        // the digit test and is refused by year < 1.
        const bool number_ok = !digits.empty() && digits.size() <= 4 && std::all_of(digits.begin(), digits.end(), IsDigit);
        if (number_ok) {
            for (char c : digits) year = year * 10 + (c - '0');
        }
        if (!number_ok || year < 1) {
            return Fail(number, digits.empty() ? std::string("после «год» нужен год: число от 1 до 9999")
                                               : "год должен быть числом от 1 до 9999, а не " + Quoted(digits));
        }
        if (!extra.empty()) return Fail(number, "лишний текст " + Quoted(extra) + " после года");
        // year_lines_ holds 0 for years not yet seen. Line numbers start at 1, so 0 is never a
        // real line.
        if (year_lines_[year] != 0) {
            return Fail(number, "год " + std::to_string(year) + " уже был в строке " +
                                    std::to_string(year_lines_[year]));
        }
        year_lines_[year] = number;
        result_.years.push_back(TableYear{year, number, {}});
        // year_ points into result_.years. A later push_back may move the vector, but year_ is
        // reset to the new back right after, and only the newest year is ever written to.
        year_ = &result_.years.back();
        // seen_ covers only the current year's days, so it starts empty for each year.
        seen_.reset();
        return true;
    }

    bool DayLine(int number, int day, int month, std::string_view rest) {
        if (year_ == nullptr) {
            return Fail(number, "день " + TwoDigits(day) + "." + TwoDigits(month) +
                                    " стоит раньше первой строки «год ГГГГ»");
        }
        const int year = year_->year;
        const auto date_text = [&] { return DateText(year, month, day); };
        TDateTime date = 0;
        if (!TryMakeDate(year, month, day, date)) return Fail(number, "даты " + date_text() + " нет в календаре");
        // For example, 31.12 gives 12 * 31 + 31 = 403, inside the 435 bits of seen_. Since day is
        // 1 to 31, different dates never share an index.
        const int index = month * 31 + day;
        // The bit already says the date repeats; the loop only finds the earlier entry to name its
        // line.
        if (seen_[index]) {
            for (const TableDay& d : year_->days) {
                if (d.month == month && d.day == day) {
                    return Fail(number, "день " + date_text() + " уже описан в строке " + std::to_string(d.line));
                }
            }
        }
        const auto [word, after] = FirstWord(rest);
        if (word.empty()) {
            return Fail(number, "после даты нужен вид дня: праздник, перенос, рабочий, короткий, указ или "
                                "указ-короткий");
        }
        const KindName* kind = nullptr;
        for (const KindName& k : kKinds) {
            // The whole word is compared exactly, so at most one entry matches.
            if (k.word == word) kind = &k;
        }
        if (kind == nullptr) return Fail(number, "неизвестный вид дня " + Quoted(word));

        TableDay entry;
        entry.month = month;
        entry.day = day;
        entry.kind = kind->kind;
        entry.line = number;
        const int weekday = WeekdayOf(date);
        const bool weekend = weekday == 0 || weekday == 6;
        const auto weekday_text = [&] { return date_text() + " — " + kWeekdayNames[weekday]; };
        switch (kind->kind) {
        case DayKind::kHoliday:
            if (after.empty()) return Fail(number, "у праздника " + date_text() + " нет названия");
            entry.note = after;
            break;
        case DayKind::kDecree:
            entry.note = after;
            break;
        case DayKind::kDecreeShort:
            if (weekend) return Fail(number, "«указ-короткий» — только для буднего дня, а " + weekday_text());
            entry.note = after;
            break;
        // A working weekend must fall on Saturday or Sunday, and then shares kShort's rule that
        // nothing may follow the word.
        case DayKind::kWorkingWeekend:
            if (!weekend) return Fail(number, "«рабочий» — только для субботы или воскресенья, а " + weekday_text());
            [[fallthrough]];
        case DayKind::kShort:
            if (!after.empty()) {
                return Fail(number, "лишний текст " + Quoted(after) + " после «" + std::string(word) + "»");
            }
            break;
        case DayKind::kMovedDayOff:
            if (weekend) return Fail(number, "«перенос» — только на будний день, а " + weekday_text());
            // The source date is optional. When it is given, MovedFrom either fills moved_from or
            // records the error.
            if (!after.empty() && !MovedFrom(number, after, entry)) return false;
            break;
        // These kinds have no word in kKinds, so they never reach here.
        case DayKind::kOrdinary:
        case DayKind::kWeekend:
            break;
        }
        seen_[index] = true;
        year_->days.push_back(std::move(entry));
        return true;
    }

    // Expects exactly "с ДД.ММ.ГГГГ": the word, then a full date whose year may differ from the
    // table's, then nothing more. The source date must exist and be a Saturday or Sunday.
    bool MovedFrom(int number, std::string_view text, TableDay& entry) {
        const auto [word, rest] = FirstWord(text);
        const auto [date_word, extra] = FirstWord(rest);
        const auto from = FullDateOf(date_word);
        if (word != kFromWord || !from || !extra.empty()) {
            return Fail(number, "после «перенос» ожидается «с ДД.ММ.ГГГГ» или ничего, а не " + Quoted(text));
        }
        TDateTime date = 0;
        if (!TryMakeDate(from->year, from->month, from->day, date)) {
            return Fail(number, "даты " + std::string(date_word) + " нет в календаре");
        }
        const int weekday = WeekdayOf(date);
        if (weekday != 0 && weekday != 6) {
            return Fail(number, "выходной переносят с субботы или воскресенья, а " + std::string(date_word) + " — " +
                                    kWeekdayNames[weekday]);
        }
        entry.moved_from = date;
        return true;
    }

    std::string_view bytes_;
    TableText result_;
    TableYear* year_ = nullptr;  // the year being read
    std::bitset<13 * 31 + 32> seen_;  // its days so far, by month * 31 + day
    // Indexed by year, 0 to 9999, the range YearLine accepts; 0 means the year has not been read.
    std::vector<int> year_lines_ = std::vector<int>(10000);  // the line of each year read
};

}  // namespace

std::string_view KindWord(DayKind kind) {
    for (const KindName& k : kKinds) {
        if (k.kind == kind) return k.word;
    }
    return {};
}

// Empty when Taken() holds; otherwise the line number followed by the reason.
std::string TableText::ErrorText() const {
    return Taken() ? std::string() : "строка " + std::to_string(error_line) + ": " + error;
}

// Each call reads with a fresh Reader, so year_lines_ and seen_ start empty.
TableText ReadCalendarTable(std::string_view bytes) { return Reader(bytes).Read(); }

}  // namespace orv::prodcal
