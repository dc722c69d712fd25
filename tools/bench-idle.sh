#!/usr/bin/env bash
# What Orvanta.exe costs while idle under 64-bit Wine: CPU time over a stretch
# of idling just after start with the pointer never moved (away from the
# window, at rest over it, then in the tray), with the main window shown, in
# the tray and with the Notes window showing a note (against a bare window),
# its wake-ups, what this session's wineserver and Xvfb spend meanwhile, and
# its memory with each window open.
# usage: tools/bench-idle.sh [seconds-per-state]
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
bash tools/bootstrap.sh
cmake -S . -B build/win64 --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win64 -j "$(nproc)" --target idle_bench
# The session's wineserver and Xvfb are children of tools/wine-run.sh, the
# parent of the shell below: found by parent and name, read through /proc.
exec tools/wine-run.sh win64 sh -c '
  ORV_WINESERVER_PID=$(pgrep -P "$PPID" "^wineserver" | head -n 1) \
  ORV_XVFB_PID=$(pgrep -P "$PPID" -x Xvfb | head -n 1) \
  "$WINE" build/win64/bin/idle_bench.exe "$1"' bench "${1:-60}"
