#!/usr/bin/env bash
# Installs the Debian packages the project needs. Without arguments: what
# building and running the service needs. With --test: also what the tests,
# benchmarks and fuzzing need.
# Idempotent: when everything is present it prints nothing and touches nothing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libboost-dev libqpdf-dev librsvg2-dev libcairo2-dev libssl-dev libfmt-dev
)
case "${1:-}" in
  "") ;;
  --test)
    packages+=(
      libgtest-dev libgmock-dev libbenchmark-dev
      qpdf poppler-utils curl wrk
      clang libclang-rt-14-dev
    )
    ;;
  *)
    echo "usage: $0 [--test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
