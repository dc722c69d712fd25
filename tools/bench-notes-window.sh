#!/usr/bin/env bash
# The Notes window on a file of 10,000 notes under 64-bit Wine, against the
# bare list controls filled with the same strings.
# usage: tools/bench-notes-window.sh [runs]
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
bash tools/bootstrap.sh
cmake -S . -B build/win64 --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win64 -j "$(nproc)" --target notes_window_bench
exec tools/wine-run.sh win64 sh -c '"$WINE" build/win64/bin/notes_window_bench.exe "$1"' bench "${1:-15}"
