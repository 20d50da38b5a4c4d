#!/usr/bin/env bash
# Builds the service as scripts/run.sh runs it: target imposer in build-run,
# without tests or benchmarks, so it needs no test tools.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler-cache.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIMPOSER_TESTS=OFF \
  -DIMPOSER_BENCHMARKS=OFF "${compiler_cache[@]}" >/dev/null
cmake --build build-run -j2 --target imposer
