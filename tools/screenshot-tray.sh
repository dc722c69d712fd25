#!/usr/bin/env bash
# Starts Orvanta.exe under Wine on a private display, minimises it into the
# tray, opens the tray menu with a right press on the icon and writes a PNG
# of the screen's lower right corner: the menu above the icon. LC_ALL
# chooses the locale.
# usage: tools/screenshot-tray.sh out.png   (after building build/win64)
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
out=$(realpath -m "${1:-build/screenshots/tray-menu.png}")
mkdir -p "$(dirname "$out")"
exec tools/wine-run.sh win64 bash -c '
  set -eu
  bin=build/win64/bin
  probe() { "$WINE" "$bin/orvprobe.exe" "$@" | tr -d "\r"; }
  "$WINE" "$bin/Orvanta.exe" </dev/null >/dev/null 2>&1 & program=$!
  probe wait TMainForm - 30000 >/dev/null
  sleep 1
  probe minimize TMainForm - >/dev/null
  # The taskbar shows once it holds an icon; the first icon sits at its right end.
  for _ in $(seq 50); do
    read -r _ top right bottom < <(probe rect Shell_TrayWnd - || echo 0 0 0 0)
    [ "$bottom" -gt 0 ] && break
    sleep 0.2
  done
  [ "$bottom" -gt 0 ] || { echo "screenshot-tray: no taskbar" >&2; exit 1; }
  # Pressed near its top edge: the menu that opens above the pointer then
  # hides little of the icon.
  x=$((right - 11)); y=$((top + 1))
  xdotool mousemove $((x - 40)) $y; sleep 0.3; xdotool mousemove $x $y; sleep 1.5
  xdotool click 3
  sleep 1.5
  shot=$(mktemp --suffix=.png)
  import -window root "$shot"
  convert "$shot" -gravity SouthEast -crop 420x120+0+0 +repage -colors 256 "PNG8:$1"
  rm -f "$shot"
  xdotool mousemove 300 300 click 1
  probe close TMainForm - >/dev/null || true
  wait $program || true
  echo "screenshot: $1"
' screenshot "$out"
