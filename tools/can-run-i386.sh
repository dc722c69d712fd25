#!/usr/bin/env bash
# Tells whether this machine's kernel starts 32-bit x86 (i386) programs:
# exit 0 if it does, 1 if it does not (then the reason goes to stderr).
# It starts one: a 96-byte static i386 program that only exits with status 7.
# Some x86-64 kernels are built without 32-bit support ("Exec format error");
# neither uname nor the package list tells.
set -uo pipefail
here=$(dirname "$(realpath "$0")")
dir=$(mktemp -d "$here/../build/.i386-probe.XXXXXX" 2>/dev/null) ||
  dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
# ELF header, one loadable segment at 0x08048000, then:
#   mov eax, 1 ; mov ebx, 7 ; int 0x80   (the exit system call, status 7)
printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00'\
'\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00'\
'\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00'\
'\x00\x00\x00\x00'\
'\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08'\
'\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00'\
'\xb8\x01\x00\x00\x00\xbb\x07\x00\x00\x00\xcd\x80' >"$dir/exit7"
chmod +x "$dir/exit7"
out=$("$dir/exit7" 2>&1)
status=$?
if [ "$status" -eq 7 ]; then
  exit 0
fi
if [ -n "$out" ]; then
  echo "${out##*: }" >&2            # e.g. "Exec format error"
else
  echo "a 32-bit program ended with status $status" >&2
fi
exit 1
