#!/usr/bin/env bash
# Memory given back after a burst: 24 clients send chunked 40 MiB bodies at
# once (InfoImposition records padded with white space, each answered 200);
# prints the server's resident memory before, at the peak and a second after.
# Usage: bench/http_memory.sh [build-dir] [clients] [MiB per body]   (defaults: build, 24, 40)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
clients=${2:-24}
mib=${3:-40}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target imposer >/dev/null

work=$(mktemp -d)
server=""
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

source bench/start_imposer.sh
StartImposer "$build/bin/imposer" "$work/stderr"

rss_mb() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$server/status"; }

{ printf '{"nup":4,"variantId":""}'; head -c $((mib << 20)) /dev/zero | tr '\0' ' '; } >"$work/body.json"
before=$(rss_mb)
peak=$before
clients_pids=()
for i in $(seq "$clients"); do
  curl -s -o /dev/null -w '%{http_code}\n' -H 'Content-Type: application/json' \
    -H 'Transfer-Encoding: chunked' --data-binary @"$work/body.json" \
    "http://127.0.0.1:$port/info-imposition" >>"$work/statuses" &
  clients_pids+=($!)
done
running() {
  for pid in "${clients_pids[@]}"; do kill -0 "$pid" 2>/dev/null && return 0; done
  return 1
}
while running; do
  now=$(rss_mb)
  peak=$(awk -v a="$now" -v b="$peak" 'BEGIN { print (a > b) ? a : b }')
  sleep 0.05
done
wait "${clients_pids[@]}" || true
sleep 1
after=$(rss_mb)
echo "answers: $(sort "$work/statuses" | uniq -c | tr -s ' ' | paste -sd,)"
echo "resident memory: before ${before} MB, peak ${peak} MB, one second after ${after} MB"
