#!/usr/bin/env bash
# Screenshots of the program's windows at another DPI (after a win64 build):
# the main window, Add/Subtract, Notes and Tikkron's window, each cropped to
# the window. The run has a Wine prefix of its own with that DPI
# (build/win64/wineprefix-shot<dpi>, made once).
# usage: tools/screenshot-dpi.sh [dpi] [folder]   (defaults: 144, docs)
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
dpi=${1:-144}
out=$(realpath -m "${2:-docs}")
mkdir -p "$out"
export ORV_WINEPREFIX=$PWD/build/win64/wineprefix-shot$dpi ORV_WINE_DPI=$dpi
exec tools/wine-run.sh win64 bash -c '
  set -eu
  bin=build/win64/bin
  out=$1 dpi=$2
  probe() { "$WINE" "$bin/orvprobe.exe" "$@" | tr -d "\r"; }
  shoot() {  # class, file
    probe wait "$1" - 30000 >/dev/null
    sleep 1.5
    read -r l t r b < <(probe rect "$1" -)
    import -window root -crop "$((r - l))x$((b - t))+$l+$t" +repage "$out/$2"
    echo "screenshot: $out/$2"
  }
  "$WINE" "$bin/Orvanta.exe" </dev/null >/dev/null 2>&1 & program=$!
  shoot TMainForm "main-window-${dpi}dpi.png"
  xdotool key ctrl+p
  shoot TPrOt "add-subtract-${dpi}dpi.png"
  probe close TPrOt - >/dev/null
  sleep 0.5
  xdotool key ctrl+d
  shoot TPrazDay "notes-window-${dpi}dpi.png"
  probe close TPrazDay - >/dev/null
  probe close TMainForm - >/dev/null || true
  wait $program || true
  "$WINE" "$bin/Tikkron/Tikkron.exe" </dev/null >/dev/null 2>&1 & tikkron=$!
  shoot TTikkronForm "tikkron-${dpi}dpi.png"
  probe close TTikkronForm - >/dev/null || true
  wait $tikkron || true
' screenshots "$out" "$dpi"
