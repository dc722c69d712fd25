# Writes the production calendar's table (INPUT) into a C++ source (OUTPUT)
# as bytes, so that the programs carry it without a file beside them:
#   cmake -DINPUT=ru-production-calendar.txt -DOUTPUT=table.cpp -P embed_table.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
if(length EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line.
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Made from ${INPUT} by embed_table.cmake at build time.
#include \"prodcal/calendar_table.h\"

namespace orv::prodcal {
namespace {
const unsigned char kTable[] = {
${bytes}
};
}  // namespace

std::string_view BuiltInTableText() { return {reinterpret_cast<const char*>(kTable), sizeof kTable}; }

}  // namespace orv::prodcal
")
