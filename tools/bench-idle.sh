#!/usr/bin/env bash
# What Orvanta.exe costs while idle under 64-bit Wine: CPU time over a stretch
# of idling with the main window shown, in the tray and with the Notes window
# showing a note (against a bare window), and its memory with each window open.
# usage: tools/bench-idle.sh [seconds-per-state]
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
bash tools/bootstrap.sh
cmake -S . -B build/win64 --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win64 -j "$(nproc)" --target idle_bench
exec tools/wine-run.sh win64 sh -c '"$WINE" build/win64/bin/idle_bench.exe "$1"' bench "${1:-60}"
