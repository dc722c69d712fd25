#!/usr/bin/env bash
# Builds Orvanta.exe (64-bit) and starts it under 64-bit Wine on this X
# display. Without a display it starts the program on a private one and saves
# a screenshot.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
bash tools/bootstrap.sh
cmake -S . -B build/win64 --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win64 -j "$(nproc)" --target Orvanta orvprobe
if [ -z "${DISPLAY:-}" ]; then
  echo "No X display: starting Orvanta on a private one instead." >&2
  exec tools/screenshot.sh build/screenshots/main.png
fi
tools/wine-prefix.sh win64
. tools/wine-env.sh win64
exec "$WINE" build/win64/bin/Orvanta.exe
