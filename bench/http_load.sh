#!/usr/bin/env bash
# Load on the HTTP stack: wrk drives POST /info-imposition on the built
# imposer at 64 connections and prints requests per second, latency
# percentiles and the server's CPU time per request (which, unlike the rate,
# does not depend on how many other processes share the cores).
# Usage: bench/http_load.sh [build-dir] [seconds]   (defaults: build, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-5}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target imposer >/dev/null

server=""
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null || true' EXIT

# A random high port; another try when it turns out to be taken.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  port=$((20000 + RANDOM % 40000))
  "$build/bin/imposer" -port "$port" 2>/dev/null &
  server=$!
  for wait in $(seq 100); do
    if curl -s -o /dev/null "http://127.0.0.1:$port/"; then break 2; fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  kill "$server" 2>/dev/null || true
  server=""
done
[[ -n "$server" ]] || { echo "imposer did not start" >&2; exit 1; }

echo "one request:"
curl -s -o /dev/null -w '  status %{http_code}, %{size_download} bytes\n' \
  -H 'Content-Type: application/json' -d '{"nup":4,"variantId":""}' "http://127.0.0.1:$port/info-imposition"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$server/stat"; }
ticks_before=$(cpu_ticks)
report=$(wrk -t2 -c64 -d"${seconds}s" --latency -s bench/http_load.lua "http://127.0.0.1:$port/info-imposition")
ticks_after=$(cpu_ticks)
echo "$report"
requests=$(awk '/requests in/ { print $1 }' <<<"$report")
awk -v ticks=$((ticks_after - ticks_before)) -v hz="$(getconf CLK_TCK)" -v n="$requests" \
  'BEGIN { printf "server CPU per request: %.1f us\n", ticks / hz * 1e6 / n }'
