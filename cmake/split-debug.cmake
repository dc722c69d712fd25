# Takes a linked program's debug information and symbols out into a file of
# their own, and leaves the program stripped with a link to that file (a
# .gnu_debuglink section: the file's name and CRC-32), as gdb and Wine's
# dbghelp look for it: <program's folder>/.debug/<program's name>.debug.
# Run after the link by orvanta_split_debug() (CMakeLists.txt):
#
#   cmake -DOBJCOPY=<objcopy> -DPROGRAM=<program.exe> -DDEBUG_FILE=<file>
#         -DCONFIG=<build type> -P split-debug.cmake
#
# A Debug build keeps everything in the program (and a debug file left from
# another build type is removed, so that nothing stale lies beside it).
foreach(name OBJCOPY PROGRAM DEBUG_FILE)
  if(NOT ${name})
    message(FATAL_ERROR "split-debug: ${name} is not set")
  endif()
endforeach()

if(CONFIG STREQUAL "Debug")
  file(REMOVE "${DEBUG_FILE}")
  return()
endif()

get_filename_component(folder "${DEBUG_FILE}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
# objcopy stamps the PE header with the current time unless SOURCE_DATE_EPOCH
# names one; the linker wrote none (--no-insert-timestamp), and 0 keeps it so:
# the same tree gives the same bytes.
set(ENV{SOURCE_DATE_EPOCH} 0)
execute_process(COMMAND "${OBJCOPY}" --only-keep-debug "${PROGRAM}" "${DEBUG_FILE}"
                COMMAND_ERROR_IS_FATAL ANY)
# Written beside the program and then put in its place: a failed step leaves
# the linked program as it was.
execute_process(COMMAND "${OBJCOPY}" --strip-all "--add-gnu-debuglink=${DEBUG_FILE}"
                        "${PROGRAM}" "${PROGRAM}.stripped"
                COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${PROGRAM}.stripped" "${PROGRAM}")
