#!/usr/bin/env bash
# Starts Orvanta.exe under Wine on a private display and writes a PNG of the
# screen once the main window is shown. LC_ALL chooses the locale.
# usage: tools/screenshot.sh out.png   (after building build/win32)
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
out=$(realpath -m "${1:-build/screenshots/main.png}")
mkdir -p "$(dirname "$out")"
exec tools/wine-run.sh build/win32/wineprefix sh -c '
  set -eu
  bin=build/win32/bin
  wine "$bin/Orvanta.exe" & program=$!
  wine "$bin/orvprobe.exe" wait TMainForm "Orvanta v1.9" 30000 >/dev/null
  sleep 1
  import -window root "$1"
  wine "$bin/orvprobe.exe" close TMainForm "Orvanta v1.9" >/dev/null || true
  wait $program || true
  echo "screenshot: $1"
' screenshot "$out"
