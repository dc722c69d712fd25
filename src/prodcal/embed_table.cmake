# Writes a production calendar's table (INPUT) into a C++ source (OUTPUT) as
# bytes, so that the programs carry it without a file beside them; FUNCTION
# names the function that returns them (declared in builtin_tables.h):
#   cmake -DINPUT=ru-production-calendar.txt -DOUTPUT=table_ru.cpp -DFUNCTION=BuiltInTableRu -P embed_table.cmake
foreach(argument INPUT OUTPUT FUNCTION)
  if(NOT ${argument})
    message(FATAL_ERROR "embed_table.cmake: -D${argument}=... is missing")
  endif()
endforeach()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
if(length EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line.
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Made from ${INPUT} by embed_table.cmake at build time.
#include \"prodcal/builtin_tables.h\"

namespace orv::prodcal {
namespace {
const unsigned char kTable[] = {
${bytes}
};
}  // namespace

std::string_view ${FUNCTION}() { return {reinterpret_cast<const char*>(kTable), sizeof kTable}; }

}  // namespace orv::prodcal
")
