# Shared part of the mingw-w64 toolchain files: the posix-thread compilers
# (the win32-thread variant lacks std::mutex and cannot build GoogleTest)
# and the Wine loader that runs the tests of that build.
# The including file sets ORV_MINGW_TRIPLE, ORV_MINGW_PROCESSOR and
# ORV_WINE_LOADER_NAMES (the loaders to try, in order).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${ORV_MINGW_PROCESSOR})

set(CMAKE_C_COMPILER ${ORV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORV_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under Wine; tools/wine-run.sh provides the display and prefix.
# The loader is named exactly: where both Wines are installed, the generic
# `wine` starts the 32-bit loader first, which cannot run a 64-bit program.
find_program(ORV_WINE_LOADER NAMES ${ORV_WINE_LOADER_NAMES}
             PATHS /usr/lib/wine /usr/lib64/wine /usr/lib/i386-linux-gnu/wine NO_DEFAULT_PATH)
if(NOT ORV_WINE_LOADER)
  find_program(ORV_WINE_LOADER NAMES ${ORV_WINE_LOADER_NAMES})
endif()
if(ORV_WINE_LOADER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORV_WINE_LOADER})
endif()
