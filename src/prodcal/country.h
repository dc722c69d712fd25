// The countries whose production calendars the program knows: Russia,
// Belarus and Kazakhstan. Each has its built-in table, its standing rules for
// the years the table lacks, and its own user's file of the same form.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orv::prodcal {

enum class Country : std::uint8_t { kRussia, kBelarus, kKazakhstan };
inline constexpr Country kCountries[] = {Country::kRussia, Country::kBelarus, Country::kKazakhstan};

// "ru", "by", "kz": the code kept in the settings file.
std::string_view CountryCode(Country country);
// The country of a code, its letters in either case ("KZ", "Kz"); nothing
// for anything else, blanks around a code too.
std::optional<Country> CountryFromCode(std::string_view code);
// "Россия", "Беларусь", "Казахстан".
std::string_view CountryName(Country country);
// The user's table in the data folder or beside Orvanta.exe:
// "production-calendar.txt" (Russia's, kUserFileName), "production-calendar-by.txt",
// "production-calendar-kz.txt".
std::string_view UserFileName(Country country);

}  // namespace orv::prodcal
