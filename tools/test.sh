#!/usr/bin/env bash
# Builds Orvanta and runs every test: the core natively, the core again with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows build
# (core and program) under Wine on a private display.
set -uo pipefail
cd "$(dirname "$(realpath "$0")")/.."
bash tools/bootstrap.sh || exit 1

jobs=$(nproc)
failed=()

build() {  # name, cmake arguments...
  local name=$1; shift
  cmake -S . -B "build/$name" "$@" >/dev/null && cmake --build "build/$name" -j "$jobs"
}

echo "== native"
if build native -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
  ctest --test-dir build/native --output-on-failure --no-tests=error || failed+=(native)
else
  failed+=("native build")
fi

echo "== native, sanitized"
if build sanitize -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/sanitize --output-on-failure --no-tests=error || failed+=(sanitized)
else
  failed+=("sanitized build")
fi

echo "== win32 under Wine"
if build win32 --toolchain cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON; then
  tools/wine-run.sh build/win32/wineprefix \
    ctest --test-dir build/win32 --output-on-failure --no-tests=error --timeout 300 || failed+=(win32)
else
  failed+=("win32 build")
fi

if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All tests passed."
