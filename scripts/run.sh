#!/usr/bin/env bash
# Installs what is missing, builds the service and runs it in the foreground
# on port 9091; extra arguments (such as -port 8080) are passed through.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target imposer
exec build/bin/imposer "$@"
