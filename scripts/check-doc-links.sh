#!/usr/bin/env bash
# Checks the relative links of README.md and docs/*.md: each must lead to an
# existing file and, when it names one (#anchor), to a heading of that file.
# Anchors are made from headings as GitHub makes them (lower case, spaces to
# hyphens, other punctuation dropped). Links with a scheme (https:, mailto:)
# are not followed. Prints every broken link and exits 1 if there is one.
# Runs as the doc_links test; takes the checkout's root, default the parent
# of this script's folder.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

anchors() {
  sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" |
    tr 'A-Z' 'a-z' | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
}

broken=0
for file in README.md docs/*.md; do
  dir=$(dirname "$file")
  # Indented code and inline code spans hold no links.
  targets=$(grep -v '^    ' "$file" | sed 's/`[^`]*`//g' |
    grep -o '\](\([^) ]*\))' | sed 's/^](\(.*\))$/\1/' || true)
  while IFS= read -r target; do
    [[ -z "$target" ]] && continue
    [[ "$target" =~ ^[a-z]+: ]] && continue
    path="${target%%#*}"
    anchor=""
    [[ "$target" == *#* ]] && anchor="${target#*#}"
    if [[ -z "$path" ]]; then
      resolved="$file"
    else
      resolved="$dir/$path"
    fi
    if [[ ! -e "$resolved" ]]; then
      echo "$file: link to $target: no file $resolved" >&2
      broken=1
      continue
    fi
    if [[ -n "$anchor" ]] && ! anchors "$resolved" | grep -qxF -- "$anchor"; then
      echo "$file: link to $target: no heading #$anchor in $resolved" >&2
      broken=1
    fi
  done <<<"$targets"
done
exit "$broken"
