#!/usr/bin/env bash
# Whole impositions against qpdf, one document per process so that each
# peak_rss_MB counter is that imposition's own (the sources are made first).
# Usage: bench/impose.sh [build-dir]   (default: build, configured with benchmarks)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bench/imposer_core_bench"
"$bench" --benchmark_filter=BM_MakeSources >/dev/null
for job in book_a5_256 jpeg_a4_64 text_a4_2000; do
  "$bench" --benchmark_filter="BM_Impose/$job" --benchmark_min_time=2
done
