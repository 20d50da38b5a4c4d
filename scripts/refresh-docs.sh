#!/usr/bin/env bash
# Refreshes the checked-in API reference after the API or the service changed,
# in this order: docs/api-examples.json (exchanges with the real service,
# recorded by the API examples test; it fills a small disk, so it needs root),
# docs/openapi.json (built from the records and those examples) and
# docs/api-reference.html (rendered from it). Takes the build folder, `build`
# by default, configured with tests; needs the test tools
# (scripts/install-deps.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" -j2 --target imposer server_http_tests_test
IMPOSER_BIN_DIR="$(cd "$build/bin" && pwd)" IMPOSER_WRITE_EXAMPLES=1 \
  "$build/bin/server_http_tests_test" --gtest_filter='ApiExamples.*' --gtest_brief=1
cmake --build "$build" -j2 --target imposer-openapi
"$build/bin/imposer-openapi" docs/openapi.json
tools/build-docs.sh docs/openapi.json docs/api-reference.html
cmake --build "$build" -j2 --target imposer
