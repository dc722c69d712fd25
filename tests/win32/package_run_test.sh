#!/usr/bin/env bash
# A build's package from unpacking to running: packs the build's programs
# as tools/package.sh does, checks what the zip holds (and that a program
# still holding its debug information is refused), then unpacks it into
# a new folder of a fresh Wine prefix (made for this run, with its own
# display and wineserver, both stopped and the prefix removed at the end)
# and runs package_run_tests.exe there, which starts the unpacked program
# from another current folder and drives it.
#
# usage: package_run_test.sh <source folder> <win64|win32> <bin folder> <version> <package_run_tests.exe>
#        package_run_test.sh --inside <zip> <package_run_tests.exe>   (under tools/wine-run.sh)
set -euo pipefail

if [ "${1:-}" = --inside ]; then
  zip=$2 driver=$3
  drive_c=$WINEPREFIX/drive_c
  mkdir -p "$drive_c/Unpacked here" "$drive_c/elsewhere"
  unzip -q "$zip" -d "$drive_c/Unpacked here"
  cd "$drive_c/elsewhere"
  # Bounded: a program that hangs ends the run, and tools/wine-run.sh then
  # ends every process of this prefix.
  ORV_PACKAGE_FOLDER='C:\Unpacked here\Orvanta' ORV_ELSEWHERE='C:\elsewhere' \
    timeout -k 10 300 "$WINE" "$driver"
  exit
fi

source=$1 arch=$2 bin=$3 version=$4 driver=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_run: $*" >&2; exit 1; }

zip=$work/Orvanta-$version-$arch.zip
python3 "$source/tools/package/make_package.py" --bin "$bin" --version "$version" --arch "$arch" \
  --date 1735689600 --out "$zip"

# Exactly these four files, and a README that Notepad reads: UTF-16LE with a
# BOM, CR LF line ends, the version and where the notes live.
listing=$(unzip -Z1 "$zip")
expected=$'Orvanta/Orvanta.exe\nOrvanta/README.txt\nOrvanta/Tikkron/Tikkron.exe\nOrvanta/history.txt'
[ "$listing" = "$expected" ] || fail "the zip holds"$'\n'"$listing"
unzip -tq "$zip" >/dev/null || fail "the zip does not test sound"
cmp -s <(unzip -p "$zip" Orvanta/Orvanta.exe) "$bin/Orvanta.exe" || fail "Orvanta.exe differs from the build's"
unzip -p "$zip" Orvanta/README.txt | python3 -c '
import sys
data = sys.stdin.buffer.read()
assert data[:2] == b"\xff\xfe", "no UTF-16LE BOM"
text = data[2:].decode("utf-16-le")
assert "\n" not in text.replace("\r\n", ""), "a line end other than CR LF"
assert "Orvanta '"$version"'" in text and "main.ini" in text and "Tikkron" in text, "version, notes or Tikkron missing"
assert "Orvanta.ini" in text and "AppData" in text, "settings or the profile folder missing"
' || fail "README.txt is not as it should be"

# An upgrade never touches the user's data: the zip holds no notes or
# settings file, so a new version unpacked over a folder where the program
# kept them (replacing every file, as "replace all" does) leaves them byte
# for byte as they were.
upgrade=$work/upgrade
unzip -q "$zip" -d "$upgrade"
printf '[05.03.2026]\r\nText=\xc4\xe5\xed\xfc \xf0\xee\xe6\xe4\xe5\xed\xe8\xff\r\nRemind=7\r\n' >"$upgrade/Orvanta/main.ini"
printf '\xef\xbb\xbf[Orvanta]\r\nCountry=by\r\n; kept\r\nFuture=1\r\n' >"$upgrade/Orvanta/Orvanta.ini"
printf '[Tikkron]\r\nServer=ntp.example.test\r\n' >"$upgrade/Orvanta/Tikkron/Tikkron.ini"
printf 'год 2030\n31.12 перенос с 05.01.2030\n' >"$upgrade/Orvanta/production-calendar.txt"
(cd "$upgrade" && find Orvanta -type f \( -name '*.ini' -o -name 'production-calendar.txt' \) -exec sha256sum {} + | sort) \
  >"$work/user-files.before"
unzip -q -o "$zip" -d "$upgrade"
(cd "$upgrade" && find Orvanta -type f \( -name '*.ini' -o -name 'production-calendar.txt' \) -exec sha256sum {} + | sort) \
  >"$work/user-files.after"
[ "$(wc -l <"$work/user-files.before")" -eq 4 ] || fail "the user's files were not all made"
cmp -s "$work/user-files.before" "$work/user-files.after" || fail "unpacking over the folder changed the user's files"
cmp -s <(unzip -p "$zip" Orvanta/Orvanta.exe) "$upgrade/Orvanta/Orvanta.exe" || fail "the new program was not unpacked"

# The programs ship stripped, their debug files left in the build: a
# program that still holds its debug information is refused (the debug file
# kept for Orvanta.exe stands in for one).
mkdir -p "$work/unstripped/Tikkron"
cp "$bin/history.txt" "$work/unstripped/"
cp "$bin/Tikkron/Tikkron.exe" "$work/unstripped/Tikkron/"
cp "$bin/.debug/Orvanta.exe.debug" "$work/unstripped/Orvanta.exe"
if python3 "$source/tools/package/make_package.py" --bin "$work/unstripped" --version "$version" --arch "$arch" \
     --date 1735689600 --out "$work/unstripped.zip" 2>"$work/refusal"; then
  fail "a program with its debug information was packed"
fi
grep -q "Orvanta.exe is not stripped" "$work/refusal" || fail "the refusal says: $(cat "$work/refusal")"
[ ! -e "$work/unstripped.zip" ] || fail "a refused package was left behind"

export ORV_WINEPREFIX=$work/prefix
bash "$source/tools/wine-run.sh" "$arch" bash "$(realpath "$0")" --inside "$zip" "$driver"
