#!/usr/bin/env bash
# Drives Orvanta.exe as a user would, with mouse clicks and typing that arrive
# through the X server (xdotool), and reads its windows back with WM_GETTEXT
# (orvprobe). Runs inside tools/wine-run.sh; the Wine desktop sits at the X
# root's origin, so window rectangles are X coordinates.
# usage: x_input_test.sh <folder with Orvanta.exe and orvprobe.exe>
# WINE names the loader of that build (tools/wine-run.sh sets it).
set -euo pipefail
bin=$1
main=(TMainForm -)   # the one main window, whatever its version

probe() { "$WINE" "$bin/orvprobe.exe" "$@" | tr -d '\r'; }
fail() { echo "FAIL: $*" >&2; exit 1; }

"$WINE" "$bin/Orvanta.exe" </dev/null >/dev/null 2>&1 &
program=$!
trap 'probe close "${main[@]}" >/dev/null 2>&1 || true; wait $program 2>/dev/null || true' EXIT
probe wait "${main[@]}" 30000 >/dev/null || fail "no main window"
sleep 1

# The left calendar (told apart by its position) and the centre of its
# day 15 on the screen, as the calendar itself reports it.
read -r ol _ _ _ < <(probe child "${main[@]}" TsMonthCalendar 0 rect)
read -r cl _ _ _ < <(probe child "${main[@]}" TsMonthCalendar 1 rect)
if [ "$ol" -lt "$cl" ]; then calendar=0; else calendar=1; fi
month=$(date +%Y-%m)
day=15
read -r x y < <(probe child "${main[@]}" TsMonthCalendar "$calendar" day "$day") || fail "no day $day in the left calendar"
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
# Eleven lines of the span, then the production calendar's five (a sixth
# only for years without data).
[ "$lines" -eq 16 ] || fail "result pane holds $lines lines"
line13=$(printf '%s\n' "$report" | sed -n 13p)
[ "$line13" = "Производственный календарь (обе даты включительно):" ] || fail "result pane line 13 is '$line13'"

# The Add/Subtract window: Ctrl+P, "Дни", an amount, "Подсчитать"; the
# result box's text read back.
xdotool key ctrl+p
probe wait TPrOt - 10000 >/dev/null || fail "Ctrl+P opened no Add/Subtract window"
sleep 0.5
click_centre() { read -r l t r b; xdotool mousemove $(( (l + r) / 2 )) $(( (t + b) / 2 )) click 1; sleep 0.3; }
probe child TPrOt - TsRadioGroup 1 rect >/dev/null || fail "no radio groups"
# "Величины:" is the taller of the two radio groups; its first item is "Дни".
read -r a1 a2 a3 a4 < <(probe child TPrOt - TsRadioGroup 0 rect)
read -r b1 b2 b3 b4 < <(probe child TPrOt - TsRadioGroup 1 rect)
if [ $(( a4 - a2 )) -gt $(( b4 - b2 )) ]; then units=0; else units=1; fi
probe child TPrOt - TsRadioGroup "$units" TsRadioButton 0 rect | click_centre
probe child TPrOt - TsEdit 0 rect | click_centre
xdotool type --delay 50 10
probe child TPrOt - TsButton 0 rect | click_centre
# (Titles are matched here, not passed to Wine: its command line is not UTF-8.)
probe wait "#32770" - 10000 >/dev/null || fail "no result box"
title=$(probe text "#32770" -)
[ "$title" = "Результат" ] || fail "the box is titled '$title'"
result=$(probe child "#32770" - Static 1 text 2>/dev/null || true)
[ -n "$result" ] || result=$(probe child "#32770" - Static 0 text)
expected_result="Искомая дата: $(date -d "$month-$(printf %02d "$day") + 10 days" +%d.%m.%Y);"
xdotool key Return
sleep 0.5
[ "$result" = "$expected_result" ] || fail "result box says '$result', expected '$expected_result'"
probe close TPrOt - >/dev/null

echo "x input: day click, typing and Enter reached the program; report says $line5; $result"
