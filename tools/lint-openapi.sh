#!/usr/bin/env bash
# Lints an OpenAPI document with the pinned linter of tools/node_modules and
# the rules of tools/redocly.yaml. Usage: lint-openapi.sh <document.json>
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
linter="$tools/node_modules/.bin/redocly"
# The Node.js that the install script fetched when the machine's own is too old.
if [[ -x "$tools/node-runtime/bin/node" ]]; then export PATH="$tools/node-runtime/bin:$PATH"; fi
if [[ ! -x "$linter" ]]; then
  echo "no linter at $linter: run scripts/install-deps.sh" >&2
  exit 1
fi
export REDOCLY_TELEMETRY=off REDOCLY_SUPPRESS_UPDATE_NOTICE=true NO_COLOR=1
exec "$linter" lint --config "$tools/redocly.yaml" "$1"
