#!/usr/bin/env bash
# What the PDF workers keep once a burst of large jobs is over. Starts the
# built service with two workers and gives each a small job (its idle size),
# then a burst from two clients at once, each: 20000 numbered A4 pages
# generated and imposed 4-up, and the four largest files of ../shared/corpus
# beside the checkout (or $IMPOSER_CORPUS) imposed 4-up with an overlay, with
# and without prepress marks. Prints each worker's resident size idle before
# the burst, at its peak, and idle at the given seconds after it (default 1
# 10 30 60), with the part of it in transparent huge pages.
# Usage: bench/worker_memory.sh [build-dir] [seconds after ...]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
afters=("$@")
((${#afters[@]})) || afters=(1 10 30 60)
corpus=$(realpath "${IMPOSER_CORPUS:-../shared/corpus}")

work=$(mktemp -d)
server=""
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

source bench/start_imposer.sh
StartImposer "$build/bin/imposer" "$work/stderr" -pdf-workers 2

post() {
  curl -s -o /dev/null -w '%{http_code}\n' -H 'Content-Type: application/json' \
    --data-binary "$2" "http://127.0.0.1:$port/$1" >>"$work/statuses"
}
workers() { pgrep -P "$server" | sort -n; }
kib() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/$3"; }
mb() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
report() {
  local pid line="$1"
  for pid in $(workers); do
    line+=$(printf '  %s: %s MB (%s MB huge)' "$pid" "$(mb "$(kib "$pid" VmRSS status)")" \
      "$(mb "$(kib "$pid" AnonHugePages smaps_rollup)")")
  done
  echo "$line"
}

imposition='"nup":4,"variantId":"","pageSize":{"width":210,"height":297},"sheetSize":{"width":450,"height":640},"impositionMode":"booklet","binding":"side","duplex":"long","resizeMode":"fitMaxPageSize"'
overlay='"overlays":[{"kind":"centerMarks","svg":"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"450\" height=\"640\"><rect x=\"10\" y=\"10\" width=\"430\" height=\"620\" fill=\"none\" stroke=\"black\"/></svg>"}]'
impose() {  # source, output folder, extra imposition members
  post impose "{\"filepath\":\"$1\",\"outputDirBase\":\"$2\",\"overwrite\":true,\"imposition\":{$imposition$3}}"
}

# Each worker's idle size: two small jobs at once start both.
small="$corpus/latex-pdftex-type3-fonts.pdf"
post info "{\"filepath\":\"$small\"}" &
first=$!
post info "{\"filepath\":\"$small\"}"
wait "$first"
sleep 1
report "idle before:"

generated=$(curl -s -H 'Content-Type: application/json' --data-binary \
  "{\"outputDirBase\":\"$work/numbered\",\"numberedPages\":{\"pages\":20000,\"size\":{\"width\":210,\"height\":297}}}" \
  "http://127.0.0.1:$port/generate-numbered" | sed -n 's/.*"filepath": *"\([^"]*\)".*/\1/p')
[[ -n "$generated" ]] || { echo "generate-numbered failed" >&2; exit 1; }
mapfile -t large < <(cd "$corpus" && ls -S -- *.pdf | head -4)
client() {  # the jobs of one client, one after another
  local round=$1 name
  impose "$generated" "$work/out$round" ""
  for name in "${large[@]}"; do
    impose "$corpus/$name" "$work/out$round" ",\"prepress\":{},$overlay"
    impose "$corpus/$name" "$work/out$round" ",$overlay"
  done
}
client 1 &
first=$!
client 2
wait "$first"
line="peak:"
for pid in $(workers); do line+=$(printf '  %s: %s MB' "$pid" "$(mb "$(kib "$pid" VmHWM status)")"); done
echo "$line"
waited=0
for after in "${afters[@]}"; do
  sleep $((after - waited))
  waited=$after
  report "idle ${after} s after:"
done
echo "answers: $(sort "$work/statuses" | uniq -c | tr -s ' ' | paste -sd,)"
