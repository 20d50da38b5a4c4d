#!/usr/bin/env bash
# Checks the README's run command as a fresh machine meets it: builds the
# service as scripts/run.sh does (scripts/build-run.sh), starts it on a free
# loopback port and asks it one question. scripts/test.sh calls it after the
# tests; it needs curl.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-run.sh

log=$(mktemp)
build-run/bin/imposer -port 0 2>"$log" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -f "$log"' EXIT

fail() {
  echo "check-run: $1" >&2
  echo "check-run: imposer's log: $(cat "$log")" >&2
  exit 1
}

# Port 0 takes a free port; the startup line names it.
port=""
for _ in $(seq 600); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log")
  [[ -n "$port" ]] && break
  kill -0 "$pid" 2>/dev/null || fail "build-run/bin/imposer ended before listening"
  sleep 0.1
done
[[ -n "$port" ]] || fail "build-run/bin/imposer did not report listening within a minute"

answer=$(curl -sS --max-time 30 -w '\n%{http_code}' -H 'Content-Type: application/json' \
  -d '{"nup":4,"variantId":""}' "http://127.0.0.1:$port/info-imposition") ||
  fail "POST /info-imposition got no answer"
status=${answer##*$'\n'}
body=${answer%$'\n'*}
[[ "$status" == 200 && "$body" == '{"nup":4,'* ]] ||
  fail "POST /info-imposition answered $status: $body"
echo "check-run: build-run/bin/imposer answered POST /info-imposition on 127.0.0.1:$port"
