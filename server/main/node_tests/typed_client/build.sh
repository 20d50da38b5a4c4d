#!/usr/bin/env bash
# Builds the typed client test in a folder of its own: the OpenAPI description
# written by imposer-openapi, the types generated from it by openapi-typescript
# (api.d.ts), and the test type-checked and compiled by tsc beside them.
# Usage: build.sh <imposer-openapi> <folder> <tools folder>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
generator="$1" out="$2" tools="$3"
if [[ -x "$tools/node-runtime/bin/node" ]]; then export PATH="$tools/node-runtime/bin:$PATH"; fi
rm -rf "$out"
mkdir -p "$out"
"$generator" "$out/openapi.json"
# A default fills a key the client leaves out of a request, so such a key stays
# optional in the types (the generator would make it required).
"$tools/node_modules/.bin/openapi-typescript" "$out/openapi.json" -o "$out/api.d.ts" \
  --default-non-nullable=false >/dev/null
cp "$here/client.test.mts" "$here/tsconfig.json" "$here/../service.mjs" "$here/../service.d.mts" "$out/"
ln -s "$tools/node_modules" "$out/node_modules"
"$tools/node_modules/.bin/tsc" -p "$out/tsconfig.json"
