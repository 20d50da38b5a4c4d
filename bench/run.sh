#!/usr/bin/env bash
# Builds and runs every benchmark: the Google Benchmark executables of the
# folders (each compares against a baseline measured in the same run), then
# the HTTP load with wrk.
# Usage: bench/run.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/install-deps.sh --test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIMPOSER_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j2
for bench in "$build"/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench" --benchmark_min_time=0.5
done
echo "== HTTP load"
bench/http_load.sh "$build" 5
