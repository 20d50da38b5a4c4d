#!/usr/bin/env bash
# Whether two builds of the service answer alike and write the same bytes:
# both are started on free loopback ports, the same table of requests goes to
# each (every mode, several counts, binding and duplex, prepress with bleed,
# creep, every mark and the slug, the three sheet works, a given grid; Impose
# and the InfoImposition, PageOrdering and Info answers), each build writing
# into a folder of its own. Every answer (the folder's path replaced by OUT)
# and every file written (its sha256) are compared; a line per request, and
# the exit status is 1 on any difference.
# Usage: bench/same_outputs.sh <imposer-before> <imposer-after>
set -euo pipefail
cd "$(dirname "$0")/.."
before=${1:?usage: bench/same_outputs.sh <imposer-before> <imposer-after>}
after=${2:?usage: bench/same_outputs.sh <imposer-before> <imposer-after>}
work=$(mktemp -d)
servers=()
trap 'for s in "${servers[@]}"; do kill "$s" 2>/dev/null; done; rm -rf "$work"' EXIT
source bench/start_imposer.sh
StartImposer "$before" "$work/log-before"
servers+=("$server"); port_before=$port
StartImposer "$after" "$work/log-after"
servers+=("$server"); port_after=$port

post() {  # port path body
  curl -s -H 'Content-Type: application/json' -d "$3" "http://127.0.0.1:$1/$2"
}

# The sources, made once by the first build and read by both.
src=$work/src
post "$port_before" generate-numbered \
  "{\"outputDirBase\":\"$src\",\"numberedPages\":{\"pages\":12,\"size\":{\"width\":148,\"height\":210}}}" >/dev/null
post "$port_before" generate-numbered \
  "{\"outputDirBase\":\"$src\",\"numberedPages\":{\"pages\":6,\"size\":{\"width\":85,\"height\":55}}}" >/dev/null
book=$src/numbered-p12-148.0x210.0.pdf
cards=$src/numbered-p6-85.0x55.0.pdf

marks='"marks":{"crop":true,"fold":true,"registration":true,"slug":true}'
overlay='"overlays":[{"kind":"centerMarks","svg":"<path d=\"M0 0 v10\" stroke=\"black\"/>"}]'
# name | path | body, OUT standing for the build's output folder.
requests=(
  "booklet 4-up side long|impose|{\"filepath\":\"$book\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":4,\"variantId\":\"\",\"pageSize\":{\"width\":148,\"height\":210},\"sheetSize\":{\"width\":450,\"height\":320},\"impositionMode\":\"booklet\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"usePdfSize\",$overlay}}"
  "booklet 8-up top short|impose|{\"filepath\":\"$book\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":8,\"variantId\":\"\",\"pageSize\":{\"width\":105,\"height\":148},\"sheetSize\":{\"width\":450,\"height\":640},\"impositionMode\":\"booklet\",\"binding\":\"top\",\"duplex\":\"short\",\"resizeMode\":\"fitMaxPageSize\"}}"
  "perfect 2-up|impose|{\"filepath\":\"$book\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":2,\"variantId\":\"\",\"pageSize\":{\"width\":148,\"height\":210},\"sheetSize\":{\"width\":320,\"height\":450},\"impositionMode\":\"perfect\",\"binding\":\"side\",\"duplex\":\"none\",\"resizeMode\":\"usePdfSize\"}}"
  "perfect 6-up|impose|{\"filepath\":\"$book\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":6,\"variantId\":\"\",\"pageSize\":{\"width\":148,\"height\":210},\"sheetSize\":{\"width\":700,\"height\":1000},\"impositionMode\":\"perfect\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"usePdfSize\"}}"
  "perfect 10-up|impose|{\"filepath\":\"$book\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":10,\"variantId\":\"\",\"pageSize\":{\"width\":105,\"height\":148},\"sheetSize\":{\"width\":700,\"height\":1000},\"impositionMode\":\"perfect\",\"binding\":\"top\",\"duplex\":\"short\",\"resizeMode\":\"fitMaxPageSize\"}}"
  "booklet prepress, creep, every mark|impose|{\"filepath\":\"$book\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":4,\"variantId\":\"\",\"pageSize\":{\"width\":148,\"height\":210},\"sheetSize\":{\"width\":450,\"height\":640},\"impositionMode\":\"booklet\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"usePdfSize\",\"prepress\":{\"bleed\":3,\"creep\":0.5,$marks}}}"
  "perfect workAndTurn|impose|{\"filepath\":\"$book\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":4,\"variantId\":\"\",\"pageSize\":{\"width\":105,\"height\":148},\"sheetSize\":{\"width\":450,\"height\":320},\"impositionMode\":\"perfect\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"fitMaxPageSize\",\"sheetWork\":\"workAndTurn\"}}"
  "booklet workAndTumble, marks|impose|{\"filepath\":\"$book\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":4,\"variantId\":\"\",\"pageSize\":{\"width\":105,\"height\":148},\"sheetSize\":{\"width\":320,\"height\":700},\"impositionMode\":\"booklet\",\"binding\":\"side\",\"duplex\":\"short\",\"resizeMode\":\"fitMaxPageSize\",\"sheetWork\":\"workAndTumble\",\"prepress\":{\"bleed\":2,$marks}}}"
  "perfect sheetwise given|impose|{\"filepath\":\"$book\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":2,\"variantId\":\"\",\"pageSize\":{\"width\":148,\"height\":210},\"sheetSize\":{\"width\":320,\"height\":450},\"impositionMode\":\"perfect\",\"binding\":\"side\",\"duplex\":\"none\",\"resizeMode\":\"usePdfSize\",\"sheetWork\":\"sheetwise\"}}"
  "stepAndRepeat 3x7 grid, every mark|impose|{\"filepath\":\"$cards\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":21,\"variantId\":\"\",\"pageSize\":{\"width\":85,\"height\":55},\"sheetSize\":{\"width\":320,\"height\":450},\"impositionMode\":\"stepAndRepeat\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"usePdfSize\",\"grid\":{\"cols\":3,\"rows\":7},\"prepress\":{\"bleed\":3,\"marks\":{\"crop\":true,\"registration\":true,\"slug\":true}}}}"
  "stepAndRepeat 10-up chosen|impose|{\"filepath\":\"$cards\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":10,\"variantId\":\"\",\"pageSize\":{\"width\":85,\"height\":55},\"sheetSize\":{\"width\":320,\"height\":450},\"impositionMode\":\"stepAndRepeat\",\"binding\":\"side\",\"duplex\":\"none\",\"resizeMode\":\"usePdfSize\"}}"
  "stepAndRepeat workAndTurn|impose|{\"filepath\":\"$cards\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":8,\"variantId\":\"\",\"pageSize\":{\"width\":85,\"height\":55},\"sheetSize\":{\"width\":450,\"height\":320},\"impositionMode\":\"stepAndRepeat\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"usePdfSize\",\"sheetWork\":\"workAndTurn\",\"prepress\":{\"bleed\":3,\"marks\":{\"crop\":true}}}}"
  "cutAndStack 8-up|impose|{\"filepath\":\"$cards\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":8,\"variantId\":\"\",\"pageSize\":{\"width\":85,\"height\":55},\"sheetSize\":{\"width\":320,\"height\":450},\"impositionMode\":\"cutAndStack\",\"binding\":\"side\",\"duplex\":\"short\",\"resizeMode\":\"usePdfSize\"}}"
  "cutAndStack prepress workAndTumble|impose|{\"filepath\":\"$cards\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":6,\"variantId\":\"\",\"pageSize\":{\"width\":85,\"height\":55},\"sheetSize\":{\"width\":320,\"height\":450},\"impositionMode\":\"cutAndStack\",\"binding\":\"side\",\"duplex\":\"short\",\"resizeMode\":\"usePdfSize\",\"sheetWork\":\"workAndTumble\",\"prepress\":{\"bleed\":2,$marks}}}"
  "cutAndStack refused on the half sheet|impose|{\"filepath\":\"$cards\",\"outputDirBase\":\"OUT\",\"imposition\":{\"nup\":8,\"variantId\":\"\",\"pageSize\":{\"width\":99,\"height\":105},\"sheetSize\":{\"width\":450,\"height\":320},\"impositionMode\":\"cutAndStack\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"usePdfSize\",\"sheetWork\":\"workAndTurn\"}}"
  "info-imposition catalogue|info-imposition|{\"nup\":8,\"variantId\":\"\"}"
  "info-imposition stepAndRepeat|info-imposition|{\"nup\":10,\"variantId\":\"\",\"impositionMode\":\"stepAndRepeat\",\"pageSize\":{\"width\":85,\"height\":55},\"sheetSize\":{\"width\":320,\"height\":450}}"
  "info-imposition cutAndStack bleed and crop|info-imposition|{\"nup\":4,\"variantId\":\"\",\"impositionMode\":\"cutAndStack\",\"pageSize\":{\"width\":85,\"height\":55},\"sheetSize\":{\"width\":320,\"height\":435},\"prepress\":{\"bleed\":3,\"marks\":{\"crop\":true}}}"
  "info-imposition with slug (fixed: 18 before, 21 after)|info-imposition|{\"nup\":2,\"variantId\":\"\",\"impositionMode\":\"stepAndRepeat\",\"pageSize\":{\"width\":85,\"height\":55},\"sheetSize\":{\"width\":320,\"height\":450},\"prepress\":{\"bleed\":3,\"marks\":{\"crop\":true,\"registration\":true,\"slug\":true}}}"
  "page-ordering cutAndStack|page-ordering|{\"nPages\":20,\"imposition\":{\"nup\":8,\"variantId\":\"\",\"pageSize\":{\"width\":85,\"height\":55},\"sheetSize\":{\"width\":320,\"height\":450},\"impositionMode\":\"cutAndStack\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"usePdfSize\"}}"
  "page-ordering booklet|page-ordering|{\"nPages\":12,\"imposition\":{\"nup\":4,\"variantId\":\"\",\"pageSize\":{\"width\":148,\"height\":210},\"sheetSize\":{\"width\":450,\"height\":320},\"impositionMode\":\"booklet\",\"binding\":\"side\",\"duplex\":\"long\",\"resizeMode\":\"usePdfSize\"}}"
  "info|info|{\"filepath\":\"$book\"}"
)
# Answers that differ by design: the disagreements this build fixed, and the
# refusal that names the half sheet.
expected_differences=("info-imposition with slug (fixed: 18 before, 21 after)"
                      "cutAndStack refused on the half sheet")

different=0
for request in "${requests[@]}"; do
  IFS='|' read -r name path body <<<"$request"
  answer_before=$(post "$port_before" "$path" "${body//OUT/$work/before}" | sed "s|$work/before|OUT|g")
  answer_after=$(post "$port_after" "$path" "${body//OUT/$work/after}" | sed "s|$work/after|OUT|g")
  files_before=$(cd "$work" && { find before -type f -name '*.pdf' -exec sha256sum {} + 2>/dev/null || true; } | sed 's| before/| |' | sort)
  files_after=$(cd "$work" && { find after -type f -name '*.pdf' -exec sha256sum {} + 2>/dev/null || true; } | sed 's| after/| |' | sort)
  verdict=same
  [[ "$answer_before" == "$answer_after" ]] || verdict="answers differ"
  [[ "$files_before" == "$files_after" ]] || verdict="${verdict/same/}${verdict:+; }files differ"
  verdict=${verdict#; }
  if [[ "$verdict" != same ]]; then
    expected=false
    for e in "${expected_differences[@]}"; do [[ "$name" == "$e" ]] && expected=true; done
    if $expected; then
      verdict="differs as expected"
    else
      different=1
      printf '  before: %s\n  after:  %s\n' "${answer_before:0:400}" "${answer_after:0:400}" >&2
    fi
  fi
  [[ "$answer_after" == *'"error_message"'* ]] && verdict="$verdict (refused)"
  printf '%-55s %s\n' "$name" "$verdict"
done
printf '%s PDF files written by each build\n' "$(cd "$work" && find after -name '*.pdf' | wc -l)"
exit "$different"
