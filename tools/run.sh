#!/usr/bin/env bash
# Builds Orvanta.exe and starts it under Wine on this X display. Without a
# display it starts the program on a private one and saves a screenshot.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
bash tools/bootstrap.sh
cmake -S . -B build/win32 --toolchain cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win32 -j "$(nproc)" --target Orvanta orvprobe
if [ -z "${DISPLAY:-}" ]; then
  echo "No X display: starting Orvanta on a private one instead." >&2
  exec tools/screenshot.sh build/screenshots/main.png
fi
tools/wine-prefix.sh build/win32/wineprefix
export WINEPREFIX="$PWD/build/win32/wineprefix" WINEDEBUG=-all
exec wine build/win32/bin/Orvanta.exe
