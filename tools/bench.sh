#!/usr/bin/env bash
# Builds the benchmarks natively (Release) and runs them: the date engine,
# the notes store, the production calendar and the iCalendar import. Extra arguments go
# to Google Benchmark, e.g. --benchmark_repetitions=5.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
bash tools/bootstrap.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DORVANTA_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target dateengine_bench notes_bench prodcal_bench ical_bench
build/bench/bin/dateengine_bench "$@"
build/bench/bin/notes_bench "$@"
build/bench/bin/prodcal_bench "$@"
build/bench/bin/ical_bench "$@"
