#!/usr/bin/env bash
# Impositions per second through HAProxy with 1 and with 3 instances over one
# folder (scripts/cluster.sh), 16 connections for 10 s each: a small booklet
# made anew every time (`overwrite`), and the same found made before (a
# cache hit: the source is still read and planned). Each instance runs one
# PDF worker per core. Usage: bench/cluster_throughput.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j2 --target imposer >/dev/null
work=$(mktemp -d)
cluster=""
trap '[[ -n "$cluster" ]] && kill -TERM "$cluster" 2>/dev/null; wait; rm -rf "$work"' EXIT
source bench/start_imposer.sh

# The source, made by a service of its own.
StartImposer "$build/bin/imposer" "$work/log"
curl -sf -H 'Content-Type: application/json' \
  -d "{\"outputDirBase\":\"$work\",\"numberedPages\":{\"pages\":16,\"size\":{\"width\":148,\"height\":210}}}" \
  "http://127.0.0.1:$port/generate-numbered" >/dev/null
kill "$server"
wait "$server" || true
source_pdf="$work/numbered-p16-148.0x210.0.pdf"
body() {
  echo "{\"filepath\":\"$source_pdf\",\"outputDirBase\":\"$work/out\",\"overwrite\":$1,\"imposition\":{\"nup\":4,\"variantId\":\"\",\"pageSize\":{\"width\":148,\"height\":210},\"sheetSize\":{\"width\":320,\"height\":450},\"impositionMode\":\"booklet\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"usePdfSize\"}}"
}

printf '%-10s %14s %14s\n' instances made_per_s cached_per_s
for count in 1 3; do
  front=$((20000 + RANDOM % 20000))
  IMPOSER_BIN="$build/bin/imposer" IMPOSER_FRONT_PORT=$front IMPOSER_FIRST_PORT=$((front + 1)) \
    scripts/cluster.sh "$count" 2>"$work/cluster.log" &
  cluster=$!
  for _ in $(seq 100); do
    curl -sf "http://127.0.0.1:$front/healthz" >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1.5  # every instance up in HAProxy's checks
  rates=()
  for overwrite in true false; do
    IMPOSE_BODY="$(body $overwrite)" wrk -t2 -c16 -d10s -s bench/cluster_impose.lua \
      "http://127.0.0.1:$front" >"$work/wrk.txt"
    grep -q "Non-2xx" "$work/wrk.txt" && { cat "$work/wrk.txt" >&2; exit 1; }
    rates+=("$(sed -n 's/^Requests\/sec: *\([0-9.]*\)/\1/p' "$work/wrk.txt")")
  done
  printf '%-10s %14s %14s\n' "$count" "${rates[@]}"
  kill -TERM "$cluster"
  wait "$cluster" || true
  cluster=""
done
