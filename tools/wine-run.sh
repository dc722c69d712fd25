#!/usr/bin/env bash
# Runs a command against a private Xvfb display and the private Wine prefix of
# one Windows build, then stops the Xvfb and the wineserver it started.
# usage: tools/wine-run.sh <win64|win32> command [args...]
# The command sees DISPLAY, WINEARCH, WINEPREFIX, WINE (the loader to start
# that build's programs with), WINESERVER, WINEDEBUG=-all and, unless the
# caller set one, LC_ALL=ru_RU.UTF-8.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
arch=$1; shift
. "$here/wine-env.sh" "$arch"

work=$(mktemp -d)
xvfb_pid=""
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    "$WINESERVER" -k 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$server_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
  3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "wine-run: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

"$here/wine-prefix.sh" "$arch"
# The locale of the whole session: Wine's services and desktop take the
# user's settings from the environment they start in.
lc="${LC_ALL:-ru_RU.UTF-8}"

# Our own wineserver, so that it is this run's and can be stopped by its id.
env LC_ALL="$lc" "$WINESERVER" -f -p >/dev/null 2>&1 &
server_pid=$!
# Start Wine's services and the desktop now, with no terminal or pipe of ours:
# started later they would inherit the command's output and hold it open.
env LC_ALL="$lc" "$WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
env LC_ALL="$lc" "$WINE" explorer /desktop=Default,1024x768 </dev/null >/dev/null 2>&1 &

set +e
env LC_ALL="$lc" "$@"
status=$?
set -e
exit $status
