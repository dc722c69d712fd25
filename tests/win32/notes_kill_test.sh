#!/usr/bin/env bash
# A writer of the notes file killed from outside Windows: the Wine process of
# a program that replaces the file in a loop gets SIGKILL at a random moment,
# as when the system or the user ends it without warning. After every kill
# the file holds one of the two contents whole; the next replacement leaves
# no temporary file behind. Runs inside tools/wine-run.sh.
# usage: notes_kill_test.sh <notes_files_tests.exe> [rounds]
set -euo pipefail
exe=$1
rounds=${2:-30}
fail() { echo "FAIL: $*" >&2; exit 1; }

folder=$(mktemp -d)
writer=""
cleanup() {
  if [ -n "$writer" ]; then kill -9 "$writer" 2>/dev/null || true; wait "$writer" 2>/dev/null || true; fi
  rm -rf "$folder"
}
trap cleanup EXIT
mkdir "$folder/notes"
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

"$WINE" "$exe" --write-contents "$(win "$folder")" </dev/null >/dev/null 2>&1 || fail "could not write the two contents"
[ -s "$folder/first.bin" ] && [ -s "$folder/second.bin" ] || fail "the two contents are missing"

target="$folder/notes/notes.txt"
first=0 second=0 midway=0
for round in $(seq "$rounds"); do
  # No events: the loop runs until it is killed.
  "$WINE" "$exe" --replace-loop "$(win "$target")" none </dev/null >/dev/null 2>&1 &
  writer=$!
  # Bounded wait for the first whole write.
  for _ in $(seq 300); do [ -e "$target" ] && break; sleep 0.02; done
  [ -e "$target" ] || fail "round $round: the writer wrote nothing"
  sleep "$(printf '0.%03d' $((RANDOM % 400)))"
  kill -0 "$writer" 2>/dev/null || fail "round $round: the writer ended before it was killed"
  kill -9 "$writer"
  wait "$writer" 2>/dev/null || true
  writer=""
  if cmp -s "$target" "$folder/first.bin"; then first=$((first + 1))
  elif cmp -s "$target" "$folder/second.bin"; then second=$((second + 1))
  else fail "round $round: the file holds $(stat -c %s "$target") bytes, neither content"; fi
  [ "$(ls -A "$folder/notes" | wc -l)" -gt 1 ] && midway=$((midway + 1))
done
echo "after $rounds kills: $first times the first content, $second times the second; $midway kills left a temporary file"

"$WINE" "$exe" --replace-once "$(win "$target")" after </dev/null >/dev/null 2>&1 || fail "the replacement after the kills failed"
[ "$(cat "$target")" = after ] || fail "the replacement after the kills did not land"
left=$(ls -A "$folder/notes")
[ "$left" = notes.txt ] || fail "files left beside the notes file: $left"
echo "PASS"
