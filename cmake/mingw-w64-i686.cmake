# Cross-build for 32-bit Windows, tested under 32-bit Wine where the machine
# can start 32-bit programs.
set(ORV_MINGW_TRIPLE i686-w64-mingw32)
set(ORV_MINGW_PROCESSOR i686)
set(ORV_WINE_LOADER_NAMES wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
