#!/usr/bin/env bash
# Starts Orvanta.exe under Wine on a private display, opens its menus one
# after the other (the menu bar's three popups from the keyboard, a
# calendar's popup menu, the year/month menu with a year's months, the notes
# list's popup menu) and writes a PNG of each, cropped to the window and the
# open menu. LC_ALL chooses the locale. The tray menu: tools/screenshot-tray.sh.
# usage: tools/screenshot-menus.sh [folder]   (default: docs; after building build/win64)
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
out=$(realpath -m "${1:-docs}")
mkdir -p "$out"
exec tools/wine-run.sh win64 bash -c '
  set -eu
  bin=build/win64/bin
  out=$1
  probe() { "$WINE" "$bin/orvprobe.exe" "$@" | tr -d "\r"; }
  # shot <file> <window class> <extra pixels to the right> [<extra above>]:
  # the window and the open popup menu (a submenu needs the extras),
  # clipped to the screen.
  shot() {
    read -r l t r b < <(probe rect "$2" -)
    read -r ml mt mr mb < <(probe rect "#32768" - || echo "$l $t $r $b")
    x0=$(( l < ml ? l : ml )); y0=$(( (t < mt ? t : mt) - ${4:-0} ))
    x1=$(( (r > mr ? r : mr) + $3 )); y1=$(( b > mb ? b : mb ))
    x0=$(( x0 < 0 ? 0 : x0 )); y0=$(( y0 < 0 ? 0 : y0 ))
    x1=$(( x1 > 1024 ? 1024 : x1 )); y1=$(( y1 > 768 ? 768 : y1 ))
    import -window root -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$out/$1"
    echo "screenshot: $out/$1"
  }
  "$WINE" "$bin/Orvanta.exe" </dev/null >/dev/null 2>&1 & program=$!
  probe wait TMainForm - 30000 >/dev/null
  sleep 1.5

  # The menu bar from the keyboard: F10, then down into each popup.
  xdotool key F10 Down; sleep 1
  shot menu-program.png TMainForm 0
  xdotool key Right; sleep 1
  shot menu-calculations.png TMainForm 0
  xdotool key Right; sleep 1
  shot menu-help.png TMainForm 0
  xdotool key Escape Escape; sleep 0.5

  # A right click on a day of the left calendar.
  read -r x y < <(probe child TMainForm - TsMonthCalendar 0 day 15)
  xdotool mousemove "$x" "$y" click 3; sleep 1
  xdotool key Down; sleep 0.5
  shot menu-calendar.png TMainForm 0
  xdotool key Escape; sleep 0.5

  # A click on the calendar title opens the year/month menu; the marked
  # year is the sixth: its months open to the right.
  read -r cl ct cr cb < <(probe child TMainForm - TsMonthCalendar 0 rect)
  xdotool mousemove $(( (cl + cr) / 2 )) $(( ct + 10 )) click 1; sleep 1
  xdotool key Down Down Down Down Down Down Right; sleep 1
  shot menu-year-month.png TMainForm 160 140
  xdotool key Escape Escape; sleep 0.5

  # The notes window (Ctrl+D) and its list'"'"'s popup menu.
  xdotool key ctrl+d
  probe wait TPrazDay - 10000 >/dev/null; sleep 1
  read -r ll lt lr lb < <(probe child TPrazDay - TsListBox 0 rect)
  xdotool mousemove $(( (ll + lr) / 2 )) $(( (lt + lb) / 2 )) click 3; sleep 1
  xdotool key Down; sleep 0.5
  shot menu-notes-list.png TPrazDay 0
  xdotool key Escape; sleep 0.3
  probe close TPrazDay - >/dev/null || true
  sleep 0.5
  probe close TMainForm - >/dev/null || true
  wait $program || true
' screenshots "$out"
