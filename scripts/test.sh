#!/usr/bin/env bash
# Installs what is missing, configures, builds with two jobs and runs every
# test; then checks the service as scripts/run.sh builds and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
source scripts/compiler-cache.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler_cache[@]}" >/dev/null
cmake --build build -j2
# The tools of the cluster, metrics and unit-file tests are installed above:
# those tests fail rather than skip without them.
IMPOSER_REQUIRE_CLUSTER_TOOLS=1 ctest --test-dir build -j2 --output-on-failure
scripts/check-run.sh
