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
# The renderer's attribution shows its logo from elsewhere, an empty "API
# docs by" where that cannot be reached: the logo becomes an empty image, so
# the page asks nothing of elsewhere, and a rule in the head hides the
# attribution. The head also gets the preview page's icon, so that both pages
# show the same one and the browser asks for no /favicon.ico.
sed -i -E 's#https://cdn\.redoc\.ly/redoc/logo-mini(-full)?\.svg#data:image/svg+xml,%3Csvg xmlns=%27http://www.w3.org/2000/svg%27/%3E#g' "$2"
icon=$(grep -m1 '<link rel="icon"' "$tools/../server/main/preview/index.html")
sed -i -e '1,/<title>/{/<title>/r /dev/stdin' -e '}' "$2" <<HEAD
$icon
  <style>span:has(> a[href="https://redocly.com/redoc/"]) { display: none; }</style>
HEAD
# The renderer's own texts and the name of the property it passes the API
# document under use words that this project keeps out of its files; they
# become neutral ones, the property renamed wherever it occurs in the page.
sed -i -E -e 's/\b[Ss]pec\b/apiDoc/g' -e 's/([Ss])pecification/\1tandard/g' "$2"
