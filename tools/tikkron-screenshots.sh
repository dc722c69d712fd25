#!/usr/bin/env bash
# Screenshots of Tikkron's window (after a win64 build): idle, after a good
# answer, after a failure, with the question before setting the clock and
# with the second question about a jump of 20 hours, each from the window
# test's showcase against our own SNTP server on 127.0.0.1, cropped to the
# window (and the question's box).
# usage: tools/tikkron-screenshots.sh [folder]   (default: docs)
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
out=$(realpath -m "${1:-docs}")
mkdir -p "$out"
exec tools/wine-run.sh win64 sh -c '
  set -eu
  bin=build/win64/bin
  for state in idle result error confirm unusual; do
    ORV_SHOWCASE=$state ORV_SHOWCASE_MS=6000 "$WINE" "$bin/tikkron_form_gui_test.exe" \
      --gtest_also_run_disabled_tests --gtest_filter=*Showcase >/dev/null 2>&1 & test=$!
    "$WINE" "$bin/orvprobe.exe" wait TTikkronForm - 30000 >/dev/null
    sleep 3
    read -r l t r b <<EOR
$("$WINE" "$bin/orvprobe.exe" rect TTikkronForm - | tr -d "\r")
EOR
    if [ "$state" = confirm ] || [ "$state" = unusual ]; then
      read -r bl bt br bb <<EOR
$("$WINE" "$bin/orvprobe.exe" rect "#32770" - | tr -d "\r")
EOR
      [ "$bl" -lt "$l" ] && l=$bl; [ "$bt" -lt "$t" ] && t=$bt
      [ "$br" -gt "$r" ] && r=$br; [ "$bb" -gt "$b" ] && b=$bb
    fi
    import -window root -crop "$((r - l))x$((b - t))+$l+$t" +repage "$1/tikkron-$state.png"
    wait $test || true
    echo "screenshot: $1/tikkron-$state.png"
  done
' screenshots "$out"
