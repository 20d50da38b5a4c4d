#!/usr/bin/env bash
# Checks deploy/imposer.service: systemd-analyze verify finds nothing to say
# about it (it warns about unknown keys and bad values but exits with 0, so
# any output fails), and its memory and stop bounds match the flags it starts
# the service with. Usage: check-unit.sh <imposer executable>. Exits with 77
# (skipped) when systemd-analyze is missing or cannot run here, unless
# IMPOSER_REQUIRE_CLUSTER_TOOLS is set.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
unit="$root/deploy/imposer.service"
executable="$(realpath "$1")"

skip() {
  if [[ -n "${IMPOSER_REQUIRE_CLUSTER_TOOLS:-}" ]]; then
    echo "FAIL: $1" >&2
    exit 1
  fi
  echo "SKIPPED: $1" >&2
  exit 77
}
command -v systemd-analyze >/dev/null || skip "systemd-analyze not installed (apt-get install systemd)"

# The flags' values as the unit passes them.
flag() { sed -n "s/.*-$1 \([0-9]*\).*/\1/p" "$unit" | head -1; }
value() { sed -n "s/^$1=\([0-9]*\).*/\1/p" "$unit"; }
workers=$(flag pdf-workers)
memory_mib=$(flag pdf-memory-mib)
wall_seconds=$(flag pdf-wall-seconds)
status=0
# Each worker's bound, 2 GiB of request bodies, 512 MiB for the server.
expected_memory=$((workers * memory_mib + 2048 + 512))
if [[ "$(value MemoryMax)" != "$expected_memory" ]]; then
  echo "MemoryMax=$(value MemoryMax)M, expected ${expected_memory}M for $workers workers of $memory_mib MiB" >&2
  status=1
fi
# One job's wall time, 60 s to write its answer, 30 s to spare.
expected_stop=$((wall_seconds + 60 + 30))
if [[ "$(value TimeoutStopSec)" != "$expected_stop" ]]; then
  echo "TimeoutStopSec=$(value TimeoutStopSec)s, expected ${expected_stop}s for a wall time of $wall_seconds s" >&2
  status=1
fi

# verify wants the executable where ExecStart names it.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
sed "s|/usr/local/bin/imposer|$executable|" "$unit" >"$scratch/imposer.service"
if ! said=$(cd "$scratch" && systemd-analyze verify imposer.service 2>&1); then
  # Containers without a systemd to talk to fail before reading the unit.
  [[ "$said" == *"imposer.service"* ]] || skip "systemd-analyze cannot run here: $said"
fi
if [[ -n "$said" ]]; then
  echo "systemd-analyze verify:" >&2
  echo "$said" >&2
  status=1
fi
exit $status
