#!/usr/bin/env bash
# Builds Orvanta and runs every test this machine can run: the core natively,
# the core again with AddressSanitizer and UndefinedBehaviorSanitizer, a short
# libFuzzer run of each of the core's fuzz targets (tools/fuzz.sh 2), the
# 64-bit Windows build (core and program) under 64-bit Wine on a private
# display, and the 32-bit Windows build likewise under 32-bit Wine. The 32-bit
# build is always compiled; its tests run only where this machine starts
# 32-bit programs, and the summary says when they did not. Last, the two
# packages (tools/package.sh), made twice and compared byte for byte.
set -uo pipefail
cd "$(dirname "$(realpath "$0")")/.."
bash tools/bootstrap.sh || exit 1

jobs=$(nproc)
failed=()
ran=()
skipped=()

build() {  # name, cmake arguments...
  local name=$1; shift
  cmake -S . -B "build/$name" "$@" >/dev/null && cmake --build "build/$name" -j "$jobs"
}

echo "== native"
if build native -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
  ran+=(native)
  ctest --test-dir build/native --output-on-failure --no-tests=error || failed+=(native)
else
  failed+=("native build")
fi

echo "== native, sanitized"
if build sanitize -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON; then
  ran+=(sanitized)
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/sanitize --output-on-failure --no-tests=error || failed+=(sanitized)
else
  failed+=("sanitized build")
fi

echo "== fuzzing, 2 seconds per target"
if ! command -v clang++-14 >/dev/null; then
  skipped+=("fuzz: clang++-14 is not installed")
  echo "SKIPPED: fuzzing: clang++-14 is not installed."
else
  ran+=(fuzz)
  tools/fuzz.sh 2 || failed+=(fuzz)
fi

windows() {  # win64|win32, toolchain: build, then run its tests under Wine
  local arch=$1 toolchain=$2
  echo "== $arch under Wine"
  if ! build "$arch" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON; then
    failed+=("$arch build")
    return
  fi
  if [ "$arch" = win32 ]; then
    local why
    if ! why=$(bash tools/can-run-i386.sh 2>&1); then
      skipped+=("win32 tests: this machine cannot start 32-bit programs (${why:-unknown reason})")
      echo "SKIPPED: the 32-bit Windows tests (build/win32 was built, not run): this machine cannot start 32-bit programs (${why:-unknown reason})."
      return
    fi
    if ! why=$( (. tools/wine-env.sh win32 && "$WINE" --version) 2>&1); then
      failed+=("win32: 32-bit Wine does not start: ${why##*$'\n'}")
      return
    fi
  fi
  ran+=("$arch")
  tools/wine-run.sh "$arch" \
    ctest --test-dir "build/$arch" --output-on-failure --no-tests=error --timeout 300 || failed+=("$arch")
}
windows win64 cmake/mingw-w64-x86_64.cmake
windows win32 cmake/mingw-w64-i686.cmake

# The packages from the builds above, made twice: the second time into a
# folder of its own, and both must be the same to the byte.
echo "== packages"
if [ ! -f build/win64/bin/Orvanta.exe ] || [ ! -f build/win32/bin/Orvanta.exe ]; then
  failed+=("packages: a Windows build is missing")
elif bash tools/package.sh dist; then
  ran+=(packages)
  again=$(mktemp -d)
  if bash tools/package.sh "$again" >/dev/null; then
    for zip in "$again"/*.zip; do
      cmp "dist/$(basename "$zip")" "$zip" || failed+=("packages: $(basename "$zip") differs between two runs")
    done
  else
    failed+=("packages (second run)")
  fi
  rm -rf "$again"
else
  failed+=(packages)
fi

echo "== summary"
echo "ran: ${ran[*]:-nothing}"
for s in "${skipped[@]}"; do echo "skipped: $s"; done
if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All tests that ran passed."
