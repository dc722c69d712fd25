#!/usr/bin/env bash
# Start-up benchmark under 64-bit Wine: Orvanta.exe against a bare Win32
# program, alternating, from process start to the main window shown.
# usage: tools/bench-startup.sh [runs-per-program]
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
bash tools/bootstrap.sh
cmake -S . -B build/win64 --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win64 -j "$(nproc)" --target startup_bench
exec tools/wine-run.sh win64 sh -c '"$WINE" build/win64/bin/startup_bench.exe "$1"' bench "${1:-15}"
