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
test_tools=0
case "${1:-}" in
  "") ;;
  --test)
    packages+=(
      libgtest-dev libgmock-dev libbenchmark-dev
      qpdf poppler-utils curl wrk
      clang libclang-rt-14-dev
      chromium
    )
    test_tools=1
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
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq >/dev/null
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# With --test, the tests' Node packages too (tools/package.json: the OpenAPI
# linter, the browser driver), pinned by tools/package-lock.json, into
# tools/node_modules. Node.js and npm come with the machine.
tools="$(cd "$(dirname "$0")/../tools" && pwd)"
if [[ $test_tools -eq 1 && ! "$tools/node_modules/.package-lock.json" -nt "$tools/package-lock.json" ]]; then
  echo "installing: $tools/node_modules" >&2
  npm ci --prefix "$tools" --no-audit --no-fund --loglevel=error >/dev/null
  # npm may rewrite the lock file after the install; mark the install as the newer.
  touch "$tools/node_modules/.package-lock.json"
fi
