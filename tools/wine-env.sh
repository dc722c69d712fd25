# Sourced by the Wine scripts: the environment for running one Windows build.
# usage: . tools/wine-env.sh <win64|win32>
# Sets WINEARCH, WINEPREFIX (build/<arch>/wineprefix, private to this tree;
# ORV_WINEPREFIX names another one: a run at another DPI, a fresh prefix),
# WINE (the loader of that build's bitness), WINESERVER, WINEDEBUG and
# WINEDLLOVERRIDES.
# The loaders are named exactly: where the 32-bit Wine is installed,
# /usr/bin/wine starts its 32-bit loader first, even for a 64-bit program.

orv_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

orv_find_first() {  # candidates...: the first executable one
  local c
  for c in "$@"; do
    if [ -x "$c" ]; then echo "$c"; return 0; fi
  done
  return 1
}

case "${1:-}" in
  win64)
    WINE=$(orv_find_first /usr/lib/wine/wine64 /usr/lib64/wine/wine64 "$(command -v wine64 2>/dev/null)") || WINE=""
    WINESERVER=$(orv_find_first /usr/lib/wine/wineserver64 /usr/lib64/wine/wineserver64 \
                 "$(command -v wineserver 2>/dev/null)") || WINESERVER=""
    ;;
  win32)
    WINE=$(orv_find_first /usr/lib/wine/wine /usr/lib/i386-linux-gnu/wine/wine) || WINE=""
    WINESERVER=$(orv_find_first /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver32 \
                 "$(command -v wineserver 2>/dev/null)") || WINESERVER=""
    ;;
  *)
    echo "wine-env: the build is win64 or win32, not '${1:-}'" >&2
    return 2
    ;;
esac
if [ -z "$WINE" ] || [ -z "$WINESERVER" ]; then
  echo "wine-env: no Wine for $1 on this machine (run tools/bootstrap.sh)" >&2
  return 1
fi
export WINEARCH=$1 WINE WINESERVER
export WINEPREFIX=${ORV_WINEPREFIX:-$orv_root/build/$1/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
