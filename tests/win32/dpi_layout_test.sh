#!/usr/bin/env bash
# Runs the layout test program at one DPI: in a Wine prefix of its own
# (build/<arch>/wineprefix-dpi<N>, made once, with LogPixels set before any
# session of it starts), on a display and a wineserver of its own, which
# tools/wine-run.sh starts and stops.
# usage: dpi_layout_test.sh <dpi> <dpi_layout_tests.exe> [gtest arguments...]
set -euo pipefail
dpi=$1; program=$2; shift 2
root=$(cd "$(dirname "$(realpath "$0")")/../.." && pwd)
arch=${WINEARCH:-win64}
prefix=$root/build/$arch/wineprefix-dpi$dpi
export ORV_WINEPREFIX=$prefix ORV_WINE_DPI=$dpi ORV_EXPECT_DPI=$dpi
# Bounded: wine-run.sh stops its display and server on the way out.
exec timeout --signal=TERM 540 "$root/tools/wine-run.sh" "$arch" sh -c 'exec "$WINE" "$@"' dpi-layout "$program" "$@"
