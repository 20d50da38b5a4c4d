#!/usr/bin/env bash
# What a cache hit costs, as a client sees it (curl's time from connecting to
# the whole answer), in two builds of the service run side by side: the
# benchmark's documents imposed 4-up with two overlays, made once by each
# service into a folder of its own, then asked again without `overwrite`,
# alternating between the two services, best of seven. A fresh imposition
# (`overwrite` set) of the second build is printed for scale.
# Usage: bench/cache_hit.sh <build-before> [build-after]   (default after: build;
# the builds configured with benchmarks, the after build also making the sources)
set -euo pipefail
cd "$(dirname "$0")/.."
before=${1:?usage: bench/cache_hit.sh <build-before> [build-after]}
after=${2:-build}
cmake --build "$after" -j2 --target imposer imposer_core_bench >/dev/null
"$after/bench/imposer_core_bench" --benchmark_filter=BM_MakeSources >/dev/null
sources=${TMPDIR:-/tmp}/imposer-impose-bench
work=$(mktemp -d)
servers=()
trap 'for s in "${servers[@]}"; do kill "$s" 2>/dev/null; done; rm -rf "$work"' EXIT
source bench/start_imposer.sh
StartImposer "$before/bin/imposer" "$work/log-before"
servers+=("$server"); port_before=$port
StartImposer "$after/bin/imposer" "$work/log-after"
servers+=("$server"); port_after=$port

marks='<path d=\"M0 0 v10\" stroke=\"black\" stroke-width=\"0.3\"/>'
text='<text x=\"10\" y=\"20\" font-family=\"Helvetica\" font-size=\"6\">Sheet</text>'
body() {  # source width height out-folder overwrite
  echo "{\"filepath\":\"$1\",\"outputDirBase\":\"$4\",\"overwrite\":$5,\"imposition\":{\"nup\":4,\"variantId\":\"\",\"pageSize\":{\"width\":$2,\"height\":$3},\"sheetSize\":{\"width\":$(($2 * 2 + 40)),\"height\":$(($3 * 2 + 40))},\"impositionMode\":\"booklet\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"usePdfSize\",\"overlays\":[{\"kind\":\"centerMarks\",\"svg\":\"$marks\"},{\"kind\":\"sheetNumbers\",\"svg\":\"$text\"}]}}"
}
post_seconds() {  # port body
  curl -sf -o /dev/null -w '%{time_total}' -H 'Content-Type: application/json' -d "$2" \
    "http://127.0.0.1:$1/impose"
}
min() { printf '%s\n' "$@" | sort -g | head -1; }

printf '%-16s %10s %10s %8s %12s %10s\n' document files_MB before_s after_s "after-before" fresh_s
for doc in book-a5-256:148:210 jpeg-a4-64:210:297 text-a4-2000:210:297 text-a4-20000:210:297; do
  IFS=: read -r name width height <<<"$doc"
  src=$sources/$name.pdf
  hit_before=$(body "$src" "$width" "$height" "$work/before" false)
  hit_after=$(body "$src" "$width" "$height" "$work/after" false)
  post_seconds "$port_before" "$hit_before" >/dev/null
  post_seconds "$port_after" "$hit_after" >/dev/null
  olds=() news=()
  for ((r = 0; r < 7; r++)); do
    olds+=("$(post_seconds "$port_before" "$hit_before")")
    news+=("$(post_seconds "$port_after" "$hit_after")")
  done
  fresh=$(post_seconds "$port_after" "$(body "$src" "$width" "$height" "$work/fresh" true)")
  mb=$(du -cb "$work"/after/*/*.pdf | tail -1 | awk '{printf "%.1f", $1 / 1e6}')
  rm -rf "$work"/after/* "$work"/before/* "$work"/fresh
  old=$(min "${olds[@]}"); new=$(min "${news[@]}")
  printf '%-16s %10s %10.3f %8.3f %12.3f %10.3f\n' "$name" "$mb" "$old" "$new" \
    "$(echo "$new - $old" | bc -l)" "$fresh"
done
