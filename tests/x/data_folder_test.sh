#!/usr/bin/env bash
# Where the user's files live, tried as a user meets it: Orvanta.exe and
# Tikkron unpacked into "C:\Программы\Orvanta", a folder that takes no file
# (a tmpfs this test mounts and remounts read-only, hence root), for a Wine
# user with a Cyrillic name, so that the profile's folder is
# "C:\users\Пользователь\AppData\Roaming\Orvanta". The real programs are
# started and driven through the X server (xdotool) and read back through
# their windows (orvprobe):
#   - the first start moves the program folder's notes into the profile,
#     once, with a box that names both paths; the reminder acknowledged, a
#     quick note typed in Cyrillic, an import and an export ("заметки.ics")
#     all land in the profile; the program's folder stays as it was;
#   - a second start says nothing more;
#   - "Справка → Папка данных..." from the keyboard opens the folder in the
#     shell's file window;
#   - a damaged Orvanta.ini is named in a box and left byte for byte;
#   - a copy in a writable Cyrillic folder keeps its notes beside itself
#     and leaves the profile alone;
#   - Tikkron starts from the read-only Cyrillic folder. (Wine gives every
#     process the clock's privilege, so Tikkron, as an instance that may set
#     the clock, touches no file there: nothing appears in the profile.)
#
# usage: data_folder_test.sh <source folder> <win64|win32> <bin folder>
#        data_folder_test.sh --inside <bin folder>   (under tools/wine-run.sh)
set -euo pipefail

if [ "${1:-}" != --inside ]; then
  source=$1 arch=$2 bin=$3
  if [ "$(id -u)" -ne 0 ]; then
    echo "data_folder: mounting a read-only folder takes root; skipped" >&2
    exit 77
  fi
  work=$(mktemp -d)
  cleanup() {
    # Whatever the inside left mounted goes first, then the prefix.
    findmnt -rn -o TARGET | grep -F "$work/" | sort -r | while read -r target; do
      umount "$(printf '%b' "$target")" 2>/dev/null || umount -l "$(printf '%b' "$target")" || true
    done
    rm -rf "$work"
  }
  trap cleanup EXIT
  # A prefix of its own, made for a user with a Cyrillic name (Wine names
  # the profile's folder after $USER), in the Russian locale, which Wine
  # takes for its file names only where glibc has it (tools/bootstrap.sh).
  locale -a 2>/dev/null | grep -qix 'ru_RU.utf8' || { echo "data_folder: no ru_RU.UTF-8 locale (run tools/bootstrap.sh)" >&2; exit 1; }
  export ORV_WINEPREFIX=$work/prefix USER=Пользователь LOGNAME=Пользователь LC_ALL=ru_RU.UTF-8
  bash "$source/tools/wine-run.sh" "$arch" bash "$(realpath "$0")" --inside "$bin"
  exit
fi

bin=$2
drive_c=$WINEPREFIX/drive_c
prog=$drive_c/Программы/Orvanta
portable=$drive_c/Программы/Переносная
exchange=$drive_c/Обмен
profile=$drive_c/users/Пользователь/AppData/Roaming/Orvanta
win_prog='C:\Программы\Orvanta'
win_profile='C:\users\Пользователь\AppData\Roaming\Orvanta'
main=(TMainForm -)

probe() { "$WINE" "$bin/orvprobe.exe" "$@" | tr -d '\r'; }
# A failure shows the screen as it was, where ORV_FAIL_SCREENSHOT names a file.
fail() {
  [ -z "${ORV_FAIL_SCREENSHOT:-}" ] || import -window root "$ORV_FAIL_SCREENSHOT" 2>/dev/null || true
  echo "FAIL: $*" >&2
  exit 1
}
# Cyrillic through xdotool needs a UTF-8 locale glibc has.
type_text() { LC_ALL=C.UTF-8 xdotool type --delay 60 "$1"; }
cp1251() { printf '%s' "$1" | iconv -f UTF-8 -t CP1251; }
# The fingerprint of a folder: every file's path and bytes.
fingerprint() { (cd "$1" && find . -type f -exec sha256sum {} + | sort); }

program=""
start() {  # the program's file: started, its main window awaited
  "$WINE" "$1" </dev/null >/dev/null 2>&1 &
  program=$!
}
stop() {
  probe close "${main[@]}" >/dev/null 2>&1 || true
  wait "$program" 2>/dev/null || true
  program=""
}
trap '[ -z "$program" ] || stop' EXIT

# The box's text (its first static holds the icon).
box_text() {
  local text
  text=$(probe child "#32770" - Static 1 text 2>/dev/null || true)
  [ -n "$text" ] || text=$(probe child "#32770" - Static 0 text)
  printf '%s\n' "$text"
}
# A box comes, is read into $box and its title into $box_title, and is
# closed with Enter, as a user would.
take_box() {
  probe wait "#32770" - 20000 >/dev/null || fail "no box: $1"
  sleep 0.5
  box_title=$(probe text "#32770" -)
  box=$(box_text)
  xdotool key Return
  for _ in $(seq 50); do probe wait "#32770" - 100 >/dev/null 2>&1 || return 0; sleep 0.1; done
  fail "the box did not close: $1"
}
no_box() {
  if probe wait "#32770" - 3000 >/dev/null 2>&1; then
    fail "an unexpected box: $(probe text '#32770' -): $(box_text)"
  fi
}
contains() { case "$1" in *"$2"*) return 0 ;; *) return 1 ;; esac; }

today=$(date +%d.%m.%Y)
month=$(date +%m.%Y)

# The program's folder: the programs and the notes of an older version
# there, then read-only.
mkdir -p "$prog" "$portable" "$exchange"
mount -t tmpfs -o size=64m tmpfs "$prog"
cp "$bin/Orvanta.exe" "$bin/history.txt" "$prog/"
mkdir "$prog/Tikkron"
cp "$bin/Tikkron/Tikkron.exe" "$prog/Tikkron/"
{
  printf '[%s]\r\nText=' "$today"; cp1251 'Сдать отчёт'; printf '\r\nRemind=0\r\n'
  printf '[05.03.1990]\r\nText='; cp1251 'День рождения'; printf '\r\nYearly=1\r\nRemind=7\r\n'
} >"$prog/main.ini"
printf '[Tikkron]\r\nServer=ntp.example.test\r\n' >"$prog/Tikkron/Tikkron.ini"
mount -o remount,ro "$prog"
if touch "$prog/probe" 2>/dev/null; then fail "the program's folder takes files"; fi
before_prog=$(fingerprint "$prog")
notes_before=$(cat "$prog/main.ini" | sha256sum)

# 1. The first start: the notes move in, once, and the box says from where
#    to where.
start "$prog/Orvanta.exe"
take_box "moving in"
[ "$box_title" = Orvanta ] || fail "the moving-in box is titled '$box_title'"
contains "$box" "$win_prog\\main.ini" || fail "the box does not name the program folder's file: $box"
contains "$box" "$win_profile\\main.ini" || fail "the box does not name the profile's file: $box"
probe wait "${main[@]}" 20000 >/dev/null || fail "no main window"
[ "$(sha256sum <"$profile/main.ini")" = "$notes_before" ] || fail "the moved notes differ from the original"

# Today's note is reminded; closing the reminder acknowledges it, in the
# profile's file.
probe wait TReminderForm - 20000 >/dev/null || fail "no reminder for today's note"
probe close TReminderForm - >/dev/null
for _ in $(seq 50); do grep -qa "Acknowledged=$today" "$profile/main.ini" && break; sleep 0.1; done
grep -qa "Acknowledged=$today" "$profile/main.ini" || fail "the acknowledgement did not land in the profile"

# A quick note, typed in Cyrillic: day 20 of the left calendar, a right
# click, the menu's item, the text after the date.
read -r ol _ _ _ < <(probe child "${main[@]}" TsMonthCalendar 0 rect)
read -r cl _ _ _ < <(probe child "${main[@]}" TsMonthCalendar 1 rect)
if [ "$ol" -lt "$cl" ]; then calendar=0; else calendar=1; fi
read -r x y < <(probe child "${main[@]}" TsMonthCalendar "$calendar" day 20) || fail "no day 20"
xdotool mousemove "$x" "$y" click 1
sleep 0.5
xdotool click 3
sleep 0.8
xdotool key Down Return
probe wait "#32770" "Ввод описания" 10000 >/dev/null 2>&1 || probe wait "#32770" - 10000 >/dev/null || fail "no quick note prompt"
sleep 0.5
xdotool key End
type_text ' Встреча'
xdotool key Return
quick="20.$month"
for _ in $(seq 50); do grep -qa "^\[$quick\]" "$profile/main.ini" && break; sleep 0.1; done
grep -qa "$(cp1251 "$quick Встреча")" "$profile/main.ini" || fail "the quick note did not land in the profile"

# An import from a file with a Cyrillic name.
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:1@test\r\nDTSTAMP:20261201T000000Z\r\nDTSTART;VALUE=DATE:20270601\r\nSUMMARY:Отпуск\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
  >"$exchange/календарь.ics"
xdotool key ctrl+i
probe wait "#32770" - 10000 >/dev/null || fail "no Open dialog"
sleep 1
type_text 'C:\Обмен\календарь.ics'
xdotool key Return
take_box "import report"
contains "$box" "Добавлено заметок: 1" || fail "the import says: $box"
grep -qa "^\[01.06.2027\]" "$profile/main.ini" || fail "the imported note did not land in the profile"
grep -qa "$(cp1251 'Отпуск')" "$profile/main.ini" || fail "the imported text is not in the profile's notes"

# An export to "заметки.ics".
xdotool key ctrl+e
probe wait "#32770" - 10000 >/dev/null || fail "no Save dialog"
sleep 1
xdotool key ctrl+a BackSpace 2>/dev/null || true
type_text 'C:\Обмен\заметки.ics'
xdotool key Return
take_box "export report"
contains "$box" "Заметок записано: 4." || fail "the export says: $box"
[ -f "$exchange/заметки.ics" ] || fail "no заметки.ics"
grep -q "SUMMARY:Отпуск" "$exchange/заметки.ics" || fail "the export lacks the imported note"
grep -q "Встреча" "$exchange/заметки.ics" || fail "the export lacks the quick note"
stop
[ "$(fingerprint "$prog")" = "$before_prog" ] || fail "the program's folder changed"

# 2. The next start says nothing: the profile's notes are the notes.
profile_notes=$(sha256sum <"$profile/main.ini")
start "$prog/Orvanta.exe"
probe wait "${main[@]}" 20000 >/dev/null || fail "no main window at the second start"
no_box
[ "$(sha256sum <"$profile/main.ini")" = "$profile_notes" ] || fail "the second start changed the notes"

# 3. "Справка → Папка данных..." from the keyboard: the menu bar (F10), its
#    third menu, the third item.
xdotool key F10 Right Right Down Down Down Return
# The shell's file window, shown and titled with the folder's name:
# Windows' Explorer (CabinetWClass) or Wine's (ExplorerWClass; Wine's
# desktop keeps a hidden one of its own, so only a shown one counts).
window=""
for _ in $(seq 75); do
  for cls in CabinetWClass ExplorerWClass; do
    if probe wait "$cls" Orvanta 100 >/dev/null 2>&1; then window=$cls; break 2; fi
  done
done
[ -n "$window" ] || fail "no file window opened on the data folder"
# Out of the way, not closed: under Wine the file window may belong to the
# desktop's own process, which would end the desktop with it.
probe minimize "$window" Orvanta >/dev/null 2>&1 || true
stop

# 4. A damaged settings file: named in a box, defaults used, left as it was.
printf '\xef\xbb\xbf[Orvanta]\r\nCountry\r\n' >"$profile/Orvanta.ini"
settings_before=$(sha256sum <"$profile/Orvanta.ini")
start "$prog/Orvanta.exe"
take_box "damaged settings"
contains "$box" "Файл настроек повреждён:" || fail "the settings box says: $box"
contains "$box" "$win_profile\\Orvanta.ini" || fail "the settings box does not name the file: $box"
contains "$box" "строка 2" || fail "the settings box does not name the line: $box"
probe wait "${main[@]}" 20000 >/dev/null || fail "no main window after the settings box"
stop
[ "$(sha256sum <"$profile/Orvanta.ini")" = "$settings_before" ] || fail "the damaged settings file was written"
rm "$profile/Orvanta.ini"

# 5. A copy in a writable folder is portable: its notes stay beside it and
#    the profile is left alone.
cp "$bin/Orvanta.exe" "$portable/"
{ printf '[01.01.2027]\r\nText='; cp1251 'Переносная'; printf '\r\nRemind=\r\n'; } >"$portable/main.ini"
profile_before=$(fingerprint "$profile")
start "$portable/Orvanta.exe"
probe wait "${main[@]}" 20000 >/dev/null || fail "no main window of the portable copy"
no_box
read -r x y < <(probe child "${main[@]}" TsMonthCalendar "$calendar" day 21) || fail "no day 21"
xdotool mousemove "$x" "$y" click 1
sleep 0.5
xdotool click 3
sleep 0.8
xdotool key Down Return
probe wait "#32770" - 10000 >/dev/null || fail "no quick note prompt in the portable copy"
sleep 0.5
xdotool key End
type_text ' Рядом'
xdotool key Return
for _ in $(seq 50); do grep -qa "^\[21.$month\]" "$portable/main.ini" && break; sleep 0.1; done
grep -qa "$(cp1251 "21.$month Рядом")" "$portable/main.ini" || fail "the portable copy's note is not beside it"
grep -qa "$(cp1251 'Переносная')" "$portable/main.ini" || fail "the portable copy's old note is gone"
stop
[ "$(fingerprint "$profile")" = "$profile_before" ] || fail "the portable copy touched the profile"
ls "$portable" | grep -q '\.tmp$' && fail "a temporary file was left beside the portable copy"

# 6. Tikkron from the read-only Cyrillic folder.
"$WINE" "$prog/Tikkron/Tikkron.exe" </dev/null >/dev/null 2>&1 &
tikkron=$!
probe wait TTikkronForm - 20000 >/dev/null || fail "Tikkron showed no window"
no_box
server=$(probe child TTikkronForm - TsEdit 0 text 2>/dev/null || true)
probe close TTikkronForm - >/dev/null
wait "$tikkron" 2>/dev/null || true
[ ! -e "$profile/Tikkron.ini" ] || fail "Tikkron, holding the clock's privilege, wrote into the profile"
[ "$(fingerprint "$prog")" = "$before_prog" ] || fail "the program's folder changed"

echo "data folder: notes moved into $win_profile once; acknowledgement, quick note, import and export there;" \
     "Папка данных opened in $window; damaged Orvanta.ini named and kept; portable copy kept its notes;" \
     "Tikkron ran from $win_prog (server field '$server')"
