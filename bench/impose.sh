#!/usr/bin/env bash
# Whole impositions against qpdf, one document per process so that each
# peak_rss_MB counter is that imposition's own (the sources are made first);
# then what 0, 1 and 4 overlays cost, and prepress against the same
# imposition without it.
# Usage: bench/impose.sh [build-dir]   (default: build, configured with benchmarks)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bench/imposer_core_bench"
"$bench" --benchmark_filter=BM_MakeSources >/dev/null
for job in book_a5_256 jpeg_a4_64 text_a4_2000; do
  "$bench" --benchmark_filter="BM_Impose/$job/" --benchmark_min_time=2
done
# The largest document the service makes: one pass is enough.
"$bench" --benchmark_filter="BM_Impose/text_a4_20000" --benchmark_min_time=0.1
"$bench" --benchmark_filter=BM_OverlayCost --benchmark_min_time=2
"$bench" --benchmark_filter=BM_ImposePrepress --benchmark_min_time=2
