#!/usr/bin/env bash
# Checks the layout table of docs/developing.md (the table under "## Layout"
# whose first column is `folder`) against the checkout, both ways:
# - every folder the table names exists;
# - every source folder is named in the table.
# A source folder is a folder that directly holds a file git knows of
# (tracked, or new and not ignored), except: the checkout's root; `.ci/`;
# `docs/` and the folders below it (the pages and their images); folders
# named `corpus` (fuzzing and test data, read by the folder above them);
# and what is never checked in: `tools/node_modules/`, `tools/node-runtime/`
# and build folders (`build*/`). Each folder is named on its own: a
# folder's row does not cover the folders below it.
# Prints every mismatch and exits 1 if there is one. Runs as the
# layout_table test; takes the checkout's root, default the parent of this
# script's folder.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"
page=docs/developing.md

# The first column of the table's rows, without backticks and trailing slash.
named=$(awk '
  /^## / { in_layout = ($0 == "## Layout"); next }
  in_layout && /^\| folder \|/ { in_table = 1; next }
  in_table && !/^\|/ { exit }
  in_table && /^\| `/ { split($0, cells, "|"); print cells[2] }
' "$page" | sed -e 's/^ *`//' -e 's/` *$//' -e 's:/$::' | sort)
if [[ -z "$named" ]]; then
  echo "$page: no layout table (a table under \"## Layout\" headed | folder |)" >&2
  exit 1
fi

sources=$(git ls-files --cached --others --exclude-standard |
  while IFS= read -r file; do [[ -e "$file" ]] && dirname "$file"; done |
  grep -v -E '^(\.|\.ci|docs|docs/.*|tools/node_modules(/.*)?|tools/node-runtime(/.*)?|build[^/]*(/.*)?|(.*/)?corpus(/.*)?)$' |
  sort -u)

wrong=0
while IFS= read -r folder; do
  if [[ ! -d "$folder" ]]; then
    echo "$page: the layout table names $folder/, which does not exist" >&2
    wrong=1
  fi
done <<<"$named"
while IFS= read -r folder; do
  [[ -z "$folder" ]] && continue
  if ! grep -qxF -- "$folder" <<<"$named"; then
    echo "$page: the layout table does not name $folder/" >&2
    wrong=1
  fi
done <<<"$sources"
exit "$wrong"
