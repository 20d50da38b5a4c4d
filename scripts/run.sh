#!/usr/bin/env bash
# Installs what building and running needs, builds the service and runs it in
# the foreground on port 9091; extra arguments (such as -port 8080) are passed
# through. The build goes to build-run, without tests or benchmarks, so it
# needs no test tools.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build-run.sh
exec build-run/bin/imposer "$@"
