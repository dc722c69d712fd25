#!/usr/bin/env bash
# Fuzzes the readers of the portable core and the time client's check of a
# reply with libFuzzer, natively with clang and AddressSanitizer and
# UndefinedBehaviorSanitizer: configures and builds
# build/fuzz, then runs each target of fuzz/ for the given number of seconds
# (default 60), one after another on one core, starting from a fresh copy of
# its seed corpus in build/fuzz/corpus/<target>. The tree's corpus is never
# written; an input that crashes a target or breaks one of its checks is
# saved in build/fuzz/findings/<target>/, and the run's output in
# build/fuzz/logs/<target>.log. Prints per target the executions done and
# the exit status; fails when a build fails or any target finds a fault.
#
#   tools/fuzz.sh [seconds] [target...]      targets: fuzz/<target>_fuzzer.cpp
#   FUZZ_RUNS=10000000 tools/fuzz.sh 600     each target stops at 10 million
#                                            executions or after ten minutes
#
# Reproduce a finding: build/fuzz/bin/fuzz_<target> <file>; the native test
# builds replay every file of fuzz/corpus/<target> (ctest -R fuzz_).
set -uo pipefail
cd "$(dirname "$(realpath "$0")")/.."

seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: tools/fuzz.sh [seconds] [target...]" >&2
  exit 2
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzzer.cpp; do
    name=${source#fuzz/}
    targets+=("${name%_fuzzer.cpp}")
  done
fi

cc=${FUZZ_CC:-clang-14}
cxx=${FUZZ_CXX:-clang++-14}
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found (tools/bootstrap.sh installs clang-14 and libclang-rt-14-dev)" >&2
  exit 1
fi

echo "== fuzz: building build/fuzz with $cxx"
CC=$cc CXX=$cxx cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_FUZZ=ON \
  -DBUILD_TESTING=OFF >/dev/null || exit 1
cmake --build build/fuzz -j 2 >/dev/null || { cmake --build build/fuzz -j 1; exit 1; }

# The longest input worth trying: a date text is short, a notes file is not.
# The date field, date pattern and notes file targets take one byte more in
# front, the byte that picks their checks.
max_len() {
  case $1 in
    whole_number) echo 64 ;;
    sntp_reply) echo 256 ;;
    date_text) echo 128 ;;
    date_field) echo 129 ;;
    date_pattern) echo 513 ;;
    notes_file) echo 4097 ;;
    *) echo 4096 ;;
  esac
}

failed=()
for target in "${targets[@]}"; do
  program=build/fuzz/bin/fuzz_$target
  if [ ! -x "$program" ] || [ ! -d "fuzz/corpus/$target" ]; then
    echo "fuzz: no target $target" >&2
    failed+=("$target")
    continue
  fi
  work=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  log=build/fuzz/logs/$target.log
  rm -rf "$work"
  mkdir -p "$work" "$findings" build/fuzz/logs
  cp -R "fuzz/corpus/$target/." "$work/"
  options=(-max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$findings/")
  [ -f "fuzz/dict/$target.dict" ] && options+=(-dict="fuzz/dict/$target.dict")
  [ -n "${FUZZ_RUNS:-}" ] && options+=(-runs="$FUZZ_RUNS")

  # A smaller quarantine and shorter allocation stacks than ASan's defaults:
  # the targets allocate and free much, and half the time went to that.
  ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32:malloc_context_size=5} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$program" "${options[@]}" "$work" >"$log" 2>&1
  status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ -z "$executions" ]; then  # no final figures after a crash: the last status line
    executions=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  fi
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  printf '%-14s %12s executions in %ss (%s/s), exit %s\n' \
    "$target" "${executions:-?}" "${took:-?}" "${rate:-?}" "$status"
  if [ "$status" -ne 0 ]; then
    failed+=("$target")
    grep -E 'check failed|^  [^ #]|ERROR: |runtime error|SUMMARY|Test unit written' "$log" | head -20 | sed 's/^/    /'
    echo "    log: $log"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: FAILED: ${failed[*]}"
  exit 1
fi
echo "fuzz: no target found a fault"
