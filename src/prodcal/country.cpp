/*
 * Maps each country to its settings code, Russian name, user file name and compiled-in table text
 * by indexing one fact table with the enum's value, and matches a code back to its country
 * ignoring ASCII case.
 */
#include "prodcal/country.h"

#include "prodcal/builtin_tables.h"
#include "prodcal/calendar_table.h"

namespace orv::prodcal {
namespace {

struct CountryFacts {
    std::string_view code, name, user_file;
};
// Indexed by the enum's underlying value, so the rows must stay in the order of Country's
// enumerators; the static_assert checks only the count.
constexpr CountryFacts kFacts[] = {
    {"ru", "Россия", "production-calendar.txt"},
    {"by", "Беларусь", "production-calendar-by.txt"},
    {"kz", "Казахстан", "production-calendar-kz.txt"},
};
static_assert(std::size(kFacts) == std::size(kCountries));

const CountryFacts& FactsOf(Country country) { return kFacts[static_cast<std::size_t>(country)]; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view CountryCode(Country country) { return FactsOf(country).code; }

std::optional<Country> CountryFromCode(std::string_view code) {
    for (const Country country : kCountries) {
        const std::string_view known = CountryCode(country);
        // A length mismatch skips the country, so a code with blanks around it, as " kz", never
        // matches.
        if (code.size() != known.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < code.size(); ++i) same = same && AsciiLower(code[i]) == known[i];
        if (same) return country;
    }
    return std::nullopt;
}

std::string_view CountryName(Country country) { return FactsOf(country).name; }

std::string_view UserFileName(Country country) { return FactsOf(country).user_file; }

std::string_view BuiltInTableText(Country country) {
    switch (country) {
    case Country::kRussia:
        return BuiltInTableRu();
    case Country::kBelarus:
        return BuiltInTableBy();
    case Country::kKazakhstan:
        return BuiltInTableKz();
    }
    // Reached only for a value outside the enumerators; it falls back to Russia's table.
    return BuiltInTableRu();
}

std::string_view BuiltInTableText() { return BuiltInTableRu(); }

}  // namespace orv::prodcal
