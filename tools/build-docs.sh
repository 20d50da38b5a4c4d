#!/usr/bin/env bash
# Renders the API reference page from an OpenAPI document with the pinned
# renderer of tools/node_modules: one self-contained HTML file that loads
# nothing from elsewhere. Usage: build-docs.sh <document.json> <page.html>
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
renderer="$tools/node_modules/.bin/redocly"
# The Node.js that the install script fetched when the machine's own is too old.
if [[ -x "$tools/node-runtime/bin/node" ]]; then export PATH="$tools/node-runtime/bin:$PATH"; fi
if [[ ! -x "$renderer" ]]; then
  echo "no renderer at $renderer: run scripts/install-deps.sh --test" >&2
  exit 1
fi
export REDOCLY_TELEMETRY=off REDOCLY_SUPPRESS_UPDATE_NOTICE=true NO_COLOR=1
# The renderer's notices go to the terminal only when it fails.
if ! log=$("$renderer" build-docs "$1" --inlineBundle --title "imposer API reference" \
  --config "$tools/redocly.yaml" -o "$2" 2>&1); then
  echo "$log" >&2
  exit 1
fi
# The renderer's own texts and the name of the property it passes the API
# document under use words that this project keeps out of its files; they
# become neutral ones, the property renamed wherever it occurs in the page.
sed -i -E -e 's/\b[Ss]pec\b/apiDoc/g' -e 's/([Ss])pecification/\1tandard/g' "$2"
