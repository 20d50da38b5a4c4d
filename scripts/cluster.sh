#!/usr/bin/env bash
# Starts N imposer instances (3 by default) on loopback ports and HAProxy in
# front of them (deploy/haproxy.cfg) on port 9091, all serving the same
# output folder (the paths in the requests); Ctrl-C stops them all. Builds the
# service as scripts/run.sh does. The environment may set:
#   IMPOSER_BIN         the executable (default: build-run/bin/imposer, built)
#   IMPOSER_FRONT_PORT  HAProxy's port (default 9091)
#   IMPOSER_FIRST_PORT  the first instance's port, the others follow (9101)
# Arguments after N go to every instance: scripts/cluster.sh 3 -pdf-workers 1
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-3}"
shift || true
[[ "$count" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [N] [imposer flags...]" >&2; exit 2; }
command -v haproxy >/dev/null || { echo "haproxy is not installed (apt-get install haproxy)" >&2; exit 1; }
if [[ -z "${IMPOSER_BIN:-}" ]]; then
  scripts/install-deps.sh
  scripts/build-run.sh
  IMPOSER_BIN=build-run/bin/imposer
fi
export IMPOSER_FRONT_PORT="${IMPOSER_FRONT_PORT:-9091}"
first_port="${IMPOSER_FIRST_PORT:-9101}"

run="$(mktemp -d)"
pids=()
stop() {
  trap - INT TERM EXIT
  # SIGTERM: each instance finishes what it has begun.
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$run"
}
trap stop INT TERM EXIT

config="$run/haproxy.cfg"
cp deploy/haproxy.cfg "$config"
for ((i = 1; i <= count; i++)); do
  port=$((first_port + i - 1))
  "$IMPOSER_BIN" -port "$port" -listen 127.0.0.1 "$@" &
  pids+=($!)
  echo "    server imposer$i 127.0.0.1:$port check" >>"$config"
done
haproxy -W -db -f "$config" &
pids+=($!)
echo "$count instances behind http://127.0.0.1:$IMPOSER_FRONT_PORT (Ctrl-C stops them)" >&2
wait -n "${pids[@]}" || true
