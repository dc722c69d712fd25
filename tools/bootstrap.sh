#!/usr/bin/env bash
# Installs what building and testing Orvanta needs on a Debian 12 machine.
# Idempotent: when everything is present it only checks and returns.
#
# Always: the native tool chain, clang with libFuzzer and the sanitizers'
# run-time (tools/fuzz.sh), both mingw-w64 cross compilers (64-bit and
# 32-bit Windows builds), 64-bit Wine and the X tools. The 32-bit Wine
# (wine32:i386) only where this kernel starts 32-bit programs; elsewhere it
# could not run and, once installed, would only get in the way. Python 3
# writes the packages (tools/package.sh) and unzip checks them; Python's
# icalendar (python3-icalendar, tests only) reads every iCalendar export.
# The glibc locale ru_RU.UTF-8, which Debian's locales package has but does
# not generate: without it Wine under LC_ALL=ru_RU.UTF-8 converts file names
# as ASCII and cannot make a file with a Cyrillic name.
set -euo pipefail
here=$(dirname "$(realpath "$0")")

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }

pkgs=(cmake g++ make googletest libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev
      g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
      g++-mingw-w64-i686-posix mingw-w64-i686-dev
      wine wine64 fonts-wine fonts-dejavu-core xvfb xauth x11-utils xdotool imagemagick python3 python3-icalendar unzip
      locales)
i386=no
if bash "$here/can-run-i386.sh" 2>/dev/null; then
  i386=yes
  pkgs+=(wine32:i386)
fi
for p in "${pkgs[@]}"; do
  have_pkg "$p" || need+=("$p")
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The Russian UTF-8 locale, made once (after the packages, which bring its
# source).
make_locale() {
  if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    echo "bootstrap: generating the locale ru_RU.UTF-8" >&2
    $SUDO localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
  fi
}

if [ ${#need[@]} -eq 0 ]; then
  make_locale
  exit 0
fi

echo "bootstrap: installing ${need[*]}" >&2
if [ "$i386" = yes ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
make_locale
