# Cross-build for 64-bit Windows: the main build, tested under 64-bit Wine.
set(ORV_MINGW_TRIPLE x86_64-w64-mingw32)
set(ORV_MINGW_PROCESSOR x86_64)
set(ORV_WINE_LOADER_NAMES wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
