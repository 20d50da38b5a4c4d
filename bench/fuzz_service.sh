#!/usr/bin/env bash
# Mutated corpus files through the real service: for the given time, takes a
# random file of ../shared/corpus beside the checkout (or $IMPOSER_CORPUS), mutates it with
# bench/mutate_pdf.py (each case replayable from the seed it prints) and posts /info and a 4-up booklet /impose of it. After
# each request the server must still be alive and answer /info of a sound file,
# and after each 200 of /impose the three files it names (pages, imposed,
# sheets) must pass `qpdf --check` without warnings or errors.
# The mutation family is bytes, structure, or any (each case's seed picks one).
# Prints the cases and answers by family, status and error kind, every case
# that ended its worker or gave an output qpdf finds fault with, the seed and
# the server's peak resident size; exits non-zero if the server died or
# stopped answering, a worker ended, or an output was found at fault.
# Usage: bench/fuzz_service.sh [seconds] [build-dir] [seed] [family]
#   (defaults: 180, build, random, any)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}
build=${2:-build}
seed=${3:-$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')}
family=${4:-any}
corpus=${IMPOSER_CORPUS:-../shared/corpus}
sound="$corpus/latex-pdftex-type3-fonts.pdf"
echo "seed $seed"
RANDOM=$seed

work=$(mktemp -d)
server=""
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

source bench/start_imposer.sh
StartImposer "$build/bin/imposer" "$work/stderr"

mapfile -t files < <(cd "$corpus" && ls -- *.pdf)
declare -A counts=() cases=()
crashes=0

# Posts a JSON body; prints "status kind" (kind "-" when the body has none).
post() {
  local reply status kind
  reply=$(curl -s -m 60 -o "$work/body" -w '%{http_code}' -H 'Content-Type: application/json' \
    --data-binary "$2" "http://127.0.0.1:$port/$1") || true
  status=${reply:-000}
  kind=$(grep -o '"kind": *"[^"]*"' "$work/body" 2>/dev/null | sed 's/.*"\([^"]*\)"$/\1/' || true)
  echo "$status ${kind:--}"
}

# The pages, imposed and sheets files an /impose answer in $work/body names,
# one a line.
outputs_of_answer() {
  python3 -c 'import json, sys
answer = json.load(open(sys.argv[1]))
for name in ("pages", "imposed", "sheets"):
    print(answer[name]["filepath"])' "$work/body"
}

healthy() {
  kill -0 "$server" 2>/dev/null || { echo "server died" >&2; return 1; }
  [[ $(post info "{\"filepath\":\"$sound\"}") == "200 -" ]] ||
    { echo "server stopped answering /info of $sound" >&2; return 1; }
}

failed=0
iterations=0
checked=0
faulty=0
end=$((SECONDS + seconds))
while ((SECONDS < end)); do
  source=${files[RANDOM % ${#files[@]}]}
  case_seed=$((seed * 1000003 + iterations))
  used=$(python3 bench/mutate_pdf.py "$case_seed" "$corpus/$source" "$work/case.pdf" "$family")
  cases[$used]=$((${cases[$used]:-0} + 1))
  impose=$(printf '{"filepath":"%s","outputDirBase":"%s","overwrite":true,"imposition":{%s}}' \
    "$work/case.pdf" "$work/out" \
    '"nup":4,"variantId":"","pageSize":{"width":210,"height":297},"sheetSize":{"width":450,"height":640},"impositionMode":"booklet","binding":"side","duplex":"none","resizeMode":"fitMaxPageSize"')
  for endpoint in info impose; do
    if [[ $endpoint == info ]]; then body="{\"filepath\":\"$work/case.pdf\"}"; else body=$impose; fi
    answer=$(post "$endpoint" "$body")
    key="$used /$endpoint $answer"
    counts[$key]=$((${counts[$key]:-0} + 1))
    if [[ $answer == 500\ pdfWorkerEnded ]]; then
      crashes=$((crashes + 1))
      echo "worker ended on /$endpoint: bench/mutate_pdf.py $case_seed $corpus/$source OUT $used"
    fi
    if [[ $endpoint == impose && $answer == 200\ * ]]; then
      while read -r output; do
        checked=$((checked + 1))
        check=$(qpdf --check "$output" 2>&1) && rc=0 || rc=$?
        if ((rc != 0)) || grep -q WARNING <<<"$check"; then
          faulty=$((faulty + 1))
          echo "qpdf --check exit $rc on ${output##*/}: bench/mutate_pdf.py $case_seed $corpus/$source OUT $used"
          grep -m 3 -E 'WARNING|ERROR|error' <<<"$check" | sed 's/^/    /' || true
        fi
      done < <(outputs_of_answer)
    fi
    : >"$work/body"
    healthy || { failed=1; echo "last case: $source, mutation seed $case_seed" >&2; break 2; }
  done
  iterations=$((iterations + 1))
done

peak=$(awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$server/status" 2>/dev/null || echo "?")
echo "cases: $iterations in ${seconds} s (seed $seed, family $family)"
for used in "${!cases[@]}"; do printf '  %6d  %s\n' "${cases[$used]}" "$used"; done | sort -k2
echo "answers (family, endpoint, status, error kind):"
for key in "${!counts[@]}"; do printf '  %6d  %s\n' "${counts[$key]}" "$key"; done | sort -k2
echo "answers that ended a worker: $crashes"
echo "outputs of 200 answers checked by qpdf --check: $checked, with warnings or errors: $faulty"
echo "server peak resident size (VmHWM): ${peak} MB"
((crashes == 0 && faulty == 0)) || failed=1
exit $failed
