#!/usr/bin/env bash
# Makes the packages a user downloads: dist/Orvanta-<version>-win64.zip and
# dist/Orvanta-<version>-win32.zip, each the folder Orvanta\ with
# Orvanta.exe, history.txt, Tikkron\Tikkron.exe and a README.txt in Russian.
# The version is the project's (CMakeLists.txt). The programs come from
# build/win64 and build/win32 as they are, stripped by the Release build
# (their debug files stay in the build's .debug folders; a program still
# holding debug sections is refused); a build that has none yet is
# configured and built first, as tools/test.sh builds it.
#
#   tools/package.sh [output folder] [win64|win32...]   default: dist, both
#
# The same tree gives the same bytes: every entry is dated with the last
# commit's time (SOURCE_DATE_EPOCH when set), in a fixed order, with fixed
# attributes; the programs themselves are linked without a time stamp.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."

out=${1:-dist}
shift $(( $# > 0 ? 1 : 0 ))
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(win64 win32)

version=$(sed -n 's/^project(Orvanta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package: no version in CMakeLists.txt" >&2; exit 1; }
date=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
date=${date:-1735689600}  # outside a git checkout: 2025-01-01

for arch in "${arches[@]}"; do
  case $arch in
    win64) toolchain=cmake/mingw-w64-x86_64.cmake ;;
    win32) toolchain=cmake/mingw-w64-i686.cmake ;;
    *) echo "package: the builds are win64 and win32, not '$arch'" >&2; exit 2 ;;
  esac
  bin=build/$arch/bin
  if [ ! -f "$bin/Orvanta.exe" ] || [ ! -f "$bin/history.txt" ] || [ ! -f "$bin/Tikkron/Tikkron.exe" ]; then
    echo "== package: building $arch"
    cmake -S . -B "build/$arch" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
    cmake --build "build/$arch" -j 2 --target Orvanta
  fi
  zip=$out/Orvanta-$version-$arch.zip
  python3 tools/package/make_package.py --bin "$bin" --version "$version" --arch "$arch" --date "$date" \
    --out "$zip"
  echo "package: $zip ($(stat -c %s "$zip") bytes)"
done
