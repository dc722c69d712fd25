#!/usr/bin/env bash
# Start-up benchmark under Wine: Orvanta.exe against a bare Win32 program,
# alternating, from process start to the main window shown.
# usage: tools/bench-startup.sh [runs-per-program]
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
bash tools/bootstrap.sh
cmake -S . -B build/win32 --toolchain cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win32 -j "$(nproc)" --target startup_bench
exec tools/wine-run.sh build/win32/wineprefix wine build/win32/bin/startup_bench.exe "${1:-15}"
