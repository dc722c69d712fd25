// The built-in tables' bytes, one function per country, each made at build
// time from src/prodcal/<code>-production-calendar.txt by embed_table.cmake.
// The library's own; the rest of the program asks BuiltInTableText(country).
#pragma once

#include <string_view>

namespace orv::prodcal {

std::string_view BuiltInTableRu();
std::string_view BuiltInTableBy();
std::string_view BuiltInTableKz();

}  // namespace orv::prodcal
