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
' || fail "README.txt is not as it should be"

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
