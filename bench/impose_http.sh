#!/usr/bin/env bash
# Impose through the running service, as a client sees it (all three files,
# `overwrite` set; curl's time from connecting to the whole answer), each
# against `qpdf --stream-data=preserve` rewriting the same source (its wall
# time, its start included), alternating, best of five:
# - booklet: the benchmark's documents 4-up with two overlays; before them
#   the book with 0, 1 and 4 overlays;
# - repeat: 1000 numbered tickets cut and stacked 10-up, and a double-sided
#   card with an image stepped and repeated on SRA3 (10-up, and 21-up with
#   bleed and crop marks). For the card, the sheets file against one copy of
#   its content plus the page structure: the sheets file of the same
#   imposition of the card drawing nothing.
# - memory: for each of the booklet's documents, what its imposition adds to
#   the memory of the worker that makes it (the worker's peak resident
#   memory, VmHWM reset through clear_refs before the request, less its
#   resident memory then), against qpdf's peak rewriting the source (GNU
#   time's maximum resident set); the least of three.
# Usage: bench/impose_http.sh [build-dir] [booklet|repeat|memory|all]   (defaults: build, all;
# the build configured with benchmarks)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
parts=${2:-all}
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
# A command's wall time in seconds, by the shell's own clock: no process is
# started to read it.
seconds() { local TIMEFORMAT=%3R; { time "$@" >/dev/null; } 2>&1; }
post() { curl -sf -H 'Content-Type: application/json' -d "$1" "$url/impose"; }
# An imposition's time as the client sees it, from connecting to the whole
# answer (curl's own count): the client's process starting is not the service's.
post_seconds() {
  curl -sf -o /dev/null -w '%{time_total}' -H 'Content-Type: application/json' -d "$1" "$url/impose"
}
impose() { post_seconds "$(body "$@")"; }
min() { printf '%s\n' "$@" | sort -g | head -1; }
bytes() { stat -c %s "$1"; }

# One row: the best of `rounds` of a request against qpdf rewriting its
# source, alternating. The request is made once first, and must work.
compare() {  # name source rounds request
  local name=$1 src=$2 rounds=$3 request=$4 times=() qpdfs=() best best_qpdf
  post "$request" >/dev/null || { echo "$name: the imposition failed" >&2; exit 1; }
  for ((r = 0; r < rounds; r++)); do
    times+=("$(post_seconds "$request")")
    qpdfs+=("$(seconds qpdf --stream-data=preserve "$src" "$work/qpdf.pdf")")
  done
  best=$(min "${times[@]}"); best_qpdf=$(min "${qpdfs[@]}")
  printf '%-24s %10.3f %10.3f %7.2fx\n' "$name" "$best" "$best_qpdf" "$(echo "$best / $best_qpdf" | bc -l)"
}

booklet() {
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

  printf '\n%-24s %10s %10s %8s\n' document impose_s qpdf_s ratio
  for doc in book-a5-256:148:210 jpeg-a4-64:210:297 text-a4-2000:210:297 text-a4-20000:210:297; do
    IFS=: read -r name width height <<<"$doc"
    rounds=5; [[ $name == text-a4-20000 ]] && rounds=3
    compare "$name" "$sources/$name.pdf" "$rounds" "$(body "$sources/$name.pdf" "$width" "$height" 2)"
  done
}

# A repeat-mode request: source mode nup page-width page-height bleed (0: no prepress).
repeat_body() {
  local prepress=""
  [[ $6 != 0 ]] && prepress=",\"prepress\":{\"bleed\":$6,\"marks\":{\"crop\":true}}"
  echo "{\"filepath\":\"$1\",\"outputDirBase\":\"$work/out\",\"overwrite\":true,\"imposition\":{\"nup\":$3,\"variantId\":\"\",\"pageSize\":{\"width\":$4,\"height\":$5},\"sheetSize\":{\"width\":320,\"height\":450},\"impositionMode\":\"$2\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"usePdfSize\"$prepress}}"
}
# The size of the sheets file of a request.
sheets_bytes() { bytes "$(post "$1" | jq -r .sheets.filepath)"; }

repeat() {
  printf '\n%-24s %10s %10s %8s\n' repeat impose_s qpdf_s ratio
  local tickets=$sources/tickets-1000.pdf card=$sources/card-85x55.pdf
  local blank=$sources/card-85x55-blank.pdf
  compare "tickets-1000 cut 10-up" "$tickets" 5 "$(repeat_body "$tickets" cutAndStack 10 150 85 0)"
  compare "card step 10-up" "$card" 5 "$(repeat_body "$card" stepAndRepeat 10 85 55 0)"
  compare "card step 21-up bleed" "$card" 5 "$(repeat_body "$card" stepAndRepeat 21 85 55 3)"

  # The card's content is the source less the same file drawing nothing; the
  # page structure is the sheets file of that blank card (sheet pages, their
  # cell placements and marks, the sides' forms, the file's catalogue and
  # cross-references).
  local content=$(($(bytes "$card") - $(bytes "$blank")))
  printf '\n%-24s %10s %10s %10s %8s\n' "card sheets" content structure sheets ratio
  for args in "10 0" "21 3"; do
    read -r nup bleed <<<"$args"
    local sheets structure
    sheets=$(sheets_bytes "$(repeat_body "$card" stepAndRepeat "$nup" 85 55 "$bleed")")
    structure=$(sheets_bytes "$(repeat_body "$blank" stepAndRepeat "$nup" 85 55 "$bleed")")
    printf '%-24s %10d %10d %10d %7.3fx\n' "${nup}-up bleed $bleed" "$content" "$structure" \
      "$sheets" "$(echo "$sheets / ($content + $structure)" | bc -l)"
  done
}

kb() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }

# What one request adds to the worker that answers it, in KiB: the service
# started afresh, its workers warmed by a small imposition (the book's), then
# their peaks reset and the request made; the worker's peak less its memory
# before. Sets `grew` and `idle` (KiB).
added_by() {  # request
  kill "$server"; wait "$server" 2>/dev/null || true
  StartImposer "$build/bin/imposer" "$work/log"
  url=http://127.0.0.1:$port
  post "$(body "$sources/book-a5-256.pdf" 148 210 2)" >/dev/null
  local worker most=-1 more
  declare -A before=()
  for worker in $(pgrep -P "$server"); do
    echo 5 >"/proc/$worker/clear_refs"
    before[$worker]=$(kb "$worker" VmRSS)
  done
  post "$1" >/dev/null
  for worker in "${!before[@]}"; do
    more=$(($(kb "$worker" VmHWM) - ${before[$worker]}))
    if ((more > most)); then most=$more; idle=${before[$worker]}; fi
  done
  grew=$((most < 0 ? 0 : most))  # a job that fits in the memory the worker kept adds none
}

memory() {
  printf '\n%-24s %10s %10s %10s %8s\n' memory idle_MB added_MB qpdf_MB ratio
  for doc in book-a5-256:148:210 jpeg-a4-64:210:297 text-a4-2000:210:297 text-a4-20000:210:297; do
    IFS=: read -r name width height <<<"$doc"
    local src=$sources/$name.pdf added=999999999 qpdf=999999999 least_idle=0 peak
    for ((r = 0; r < 3; r++)); do
      added_by "$(body "$src" "$width" "$height" 2)"
      if ((grew < added)); then added=$grew; least_idle=$idle; fi
      peak=$(/usr/bin/time -f %M qpdf --stream-data=preserve "$src" "$work/qpdf.pdf" 2>&1 >/dev/null | tail -1)
      ((peak < qpdf)) && qpdf=$peak
    done
    printf '%-24s %10.1f %10.1f %10.1f %7.2fx\n' "$name" "$(echo "$least_idle / 1024" | bc -l)" \
      "$(echo "$added / 1024" | bc -l)" "$(echo "$qpdf / 1024" | bc -l)" "$(echo "$added / $qpdf" | bc -l)"
  done
}

case $parts in
  booklet) booklet ;;
  repeat) repeat ;;
  memory) memory ;;
  all) booklet; repeat; memory ;;
  *) echo "unknown part: $parts" >&2; exit 2 ;;
esac
