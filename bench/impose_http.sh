#!/usr/bin/env bash
# Impose through the running service, as a client sees it: the benchmark's
# documents imposed 4-up booklet with two overlays (all three files,
# `overwrite` set) against `qpdf --stream-data=preserve` of the same source,
# alternating, best of five; before them the book with 0, 1 and 4 overlays.
# Usage: bench/impose_http.sh [build-dir]   (default: build, configured with benchmarks)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j2 --target imposer imposer_core_bench >/dev/null
"$build/bench/imposer_core_bench" --benchmark_filter=BM_MakeSources >/dev/null
sources=${TMPDIR:-/tmp}/imposer-impose-bench
work=$(mktemp -d)
server=""
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
source bench/start_imposer.sh
StartImposer "$build/bin/imposer" "$work/log"
url=http://127.0.0.1:$port

marks='<path d=\"M0 0 v10\" stroke=\"black\" stroke-width=\"0.3\"/>'
text='<text x=\"10\" y=\"20\" font-family=\"Helvetica\" font-size=\"6\">Sheet</text>'
overlays() {  # count: the two overlays of the in-process benchmark, repeated
  local list=() kinds=(centerMarks sheetNumbers) svgs=("$marks" "$text")
  for ((i = 0; i < $1; i++)); do
    list+=("{\"kind\":\"${kinds[i % 2]}\",\"svg\":\"${svgs[i % 2]}\"}")
  done
  local IFS=,; echo "[${list[*]}]"
}
body() {  # source width height overlay-count
  echo "{\"filepath\":\"$1\",\"outputDirBase\":\"$work/out\",\"overwrite\":true,\"imposition\":{\"nup\":4,\"variantId\":\"\",\"pageSize\":{\"width\":$2,\"height\":$3},\"sheetSize\":{\"width\":$(($2 * 2 + 40)),\"height\":$(($3 * 2 + 40))},\"impositionMode\":\"booklet\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"usePdfSize\",\"overlays\":$(overlays "$4")}}"
}
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N); echo "$end - $start" | bc; }
impose() { seconds curl -sf -H 'Content-Type: application/json' -d "$(body "$@")" "$url/impose"; }
min() { printf '%s\n' "$@" | sort -g | head -1; }

# Overlays first, on warm workers: one imposition each before measuring.
for count in 0 0; do impose "$sources/book-a5-256.pdf" 148 210 "$count" >/dev/null; done
printf '%-10s %10s\n' overlays impose_s
declare -A best_by
for count in 0 1 4; do best_by[$count]=999; done
for ((r = 0; r < 5; r++)); do
  for count in 0 1 4; do
    t=$(impose "$sources/book-a5-256.pdf" 148 210 "$count")
    best_by[$count]=$(min "${best_by[$count]}" "$t")
  done
done
for count in 0 1 4; do printf '%-10s %10.3f\n' "$count" "${best_by[$count]}"; done

printf '\n%-16s %10s %10s %8s\n' document impose_s qpdf_s ratio
for doc in book-a5-256:148:210 jpeg-a4-64:210:297 text-a4-2000:210:297 text-a4-20000:210:297; do
  IFS=: read -r name width height <<<"$doc"
  rounds=5; [[ $name == text-a4-20000 ]] && rounds=3
  times=(); qpdfs=()
  for ((r = 0; r < rounds; r++)); do
    times+=("$(impose "$sources/$name.pdf" "$width" "$height" 2)")
    qpdfs+=("$(seconds qpdf --stream-data=preserve "$sources/$name.pdf" "$work/qpdf.pdf")")
  done
  best=$(min "${times[@]}"); best_qpdf=$(min "${qpdfs[@]}")
  printf '%-16s %10.3f %10.3f %7.2fx\n' "$name" "$best" "$best_qpdf" "$(echo "$best / $best_qpdf" | bc -l)"
done

