#!/usr/bin/env bash
# Starts Orvanta.exe under Wine on a private display and writes a PNG of the
# screen once the main window is shown. LC_ALL chooses the locale.
# usage: tools/screenshot.sh out.png   (after building build/win64)
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
out=$(realpath -m "${1:-build/screenshots/main.png}")
mkdir -p "$(dirname "$out")"
exec tools/wine-run.sh win64 sh -c '
  set -eu
  bin=build/win64/bin
  "$WINE" "$bin/Orvanta.exe" & program=$!
  "$WINE" "$bin/orvprobe.exe" wait TMainForm - 30000 >/dev/null
  sleep 1
  import -window root "$1"
  "$WINE" "$bin/orvprobe.exe" close TMainForm - >/dev/null || true
  wait $program || true
  echo "screenshot: $1"
' screenshot "$out"
