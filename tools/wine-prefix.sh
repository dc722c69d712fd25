#!/usr/bin/env bash
# Makes (once) the Wine prefix of one Windows build, build/<arch>/wineprefix:
# one 1024x768 virtual desktop for every window, Wine's fonts, no crash
# dialogs. A failure says which step failed and shows Wine's own words.
# With ORV_WINE_DPI set, the prefix's screen has that DPI (LogPixels); it
# takes effect for the Wine sessions started afterwards.
# usage: tools/wine-prefix.sh <win64|win32>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/wine-env.sh" "$1"
prefix=$WINEPREFIX
if [ -f "$prefix/.orvanta-ready" ]; then
  exit 0
fi
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
step() {  # description, command...
  local what=$1; shift
  if ! "$@" >"$log" 2>&1 </dev/null; then
    echo "wine-prefix: $what failed for $prefix ($WINE):" >&2
    tail -n 20 "$log" >&2
    "$WINESERVER" -k >/dev/null 2>&1 || true
    exit 1
  fi
}
step "creating the prefix (wineboot -i)" "$WINE" wineboot -i
"$WINESERVER" -w   # the registry reaches the disk when the server ends
[ -f "$prefix/system.reg" ] || { echo "wine-prefix: wineboot made no registry in $prefix" >&2; exit 1; }
# Wine's own fonts (Marlett for the caption buttons, Tahoma, MS Sans Serif):
# this Wine build looks for them only in the prefix's Fonts folder.
if [ -d /usr/share/wine/fonts ]; then
  cp -n /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
fi
step "setting the virtual desktop" "$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
step "setting the desktop size" "$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f
step "turning off crash dialogs" "$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
if [ -n "${ORV_WINE_DPI:-}" ]; then
  # Wine 8 follows either value; both are set, as Windows keeps both.
  step "setting the DPI" "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ORV_WINE_DPI" /f
  step "setting the DPI" "$WINE" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$ORV_WINE_DPI" /f
fi
"$WINESERVER" -w
touch "$prefix/.orvanta-ready"
