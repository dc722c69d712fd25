#!/usr/bin/env bash
# Drives Orvanta.exe as a user would, with mouse clicks and typing that arrive
# through the X server (xdotool), and reads its windows back with WM_GETTEXT
# (orvprobe). Runs inside tools/wine-run.sh; the Wine desktop sits at the X
# root's origin, so window rectangles are X coordinates.
# usage: x_input_test.sh <folder with Orvanta.exe and orvprobe.exe>
set -euo pipefail
bin=$1
main=(TMainForm "Orvanta v1.9")

probe() { wine "$bin/orvprobe.exe" "$@" | tr -d '\r'; }
fail() { echo "FAIL: $*" >&2; exit 1; }

wine "$bin/Orvanta.exe" </dev/null >/dev/null 2>&1 &
program=$!
trap 'probe close "${main[@]}" >/dev/null 2>&1 || true; wait $program 2>/dev/null || true' EXIT
probe wait "${main[@]}" 30000 >/dev/null || fail "no main window"
sleep 1

# The left calendar: frame 4, title 20, strip 3, then the day grid of
# 7 columns and 7 rows (a header and six weeks) above the 18-pixel today button.
read -r cl ct cr cb < <(probe child "${main[@]}" TsMonthCalendar 1 rect)
read -r ol ot _ _ < <(probe child "${main[@]}" TsMonthCalendar 0 rect)
if [ "$ol" -lt "$cl" ]; then read -r cl ct cr cb < <(probe child "${main[@]}" TsMonthCalendar 0 rect); fi
cell_w=$(( (cr - cl - 8) / 7 ))
cell_h=$(( (cb - ct - 4 - 4 - 20 - 3 - 18) / 7 ))

# Second week row, first column (Monday under the Russian locale).
month=$(date +%Y-%m)
first_weekday=$(date -d "$month-01" +%u)   # 1 Monday .. 7 Sunday
day=$(( 7 - (first_weekday - 1) + 1 ))
x=$(( cl + 4 + cell_w / 2 ))
y=$(( ct + 4 + 20 + 3 + 2 * cell_h + cell_h / 2 ))
xdotool mousemove "$x" "$y" click 1
sleep 1

# The date fields, told apart by their position.
field_rect() { probe child "${main[@]}" TsDateEdit "$1" rect; }
read -r f0l f0t f0r f0b < <(field_rect 0)
read -r f1l f1t f1r f1b < <(field_rect 1)
if [ "$f0l" -lt "$f1l" ]; then left=0 right=1; rl=$f1l rt=$f1t rr=$f1r rb=$f1b
else left=1 right=0; rl=$f0l rt=$f0t rr=$f0r rb=$f0b; fi

clicked=$(date -d "$month-$(printf %02d "$day")" +%d.%m.%Y)
left_text=$(probe child "${main[@]}" TsDateEdit "$left" text)
[ "$left_text" = "$clicked" ] || fail "left field shows '$left_text' after a click on day $day, expected '$clicked'"

# Type a date into the right field and press Enter.
xdotool mousemove $(( (rl + rr) / 2 )) $(( (rt + rb) / 2 )) click 1
sleep 0.3
xdotool key Home
xdotool type --delay 50 05032024
xdotool key Return
sleep 1
right_text=$(probe child "${main[@]}" TsDateEdit "$right" text)
[ "$right_text" = "05.03.2024" ] || fail "right field shows '$right_text', expected '05.03.2024'"

# The result pane: the span from the clicked day to 5 March 2024.
report=$(probe child "${main[@]}" TsMemo 0 text)
days=$(( ( $(date -d "$month-$(printf %02d "$day")" +%s) - $(date -d 2024-03-05 +%s) ) / 86400 ))
days=${days#-}
line5=$(printf '%s\n' "$report" | sed -n 5p)
[ "$line5" = "Дней: $days" ] || fail "result pane line 5 is '$line5', expected 'Дней: $days'"
lines=$(printf '%s\n' "$report" | wc -l)
[ "$lines" -eq 11 ] || fail "result pane holds $lines lines"
echo "x input: day click, typing and Enter reached the program; report says $line5"
