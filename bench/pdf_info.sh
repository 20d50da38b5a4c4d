#!/usr/bin/env bash
# GetPdfInfo and the MD5 digest of the file's bytes on the largest corpus
# file against `qpdf --show-npages` and `md5sum` on the same file, in one run.
# Usage: bench/pdf_info.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target imposer_pdf_files_bench
"$build/bench/imposer_pdf_files_bench" --benchmark_min_time=1
