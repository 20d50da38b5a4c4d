#!/usr/bin/env bash
# The imposition mode and the sheet work are branched on as C++ enumerations
# (server/api/modes.hpp): fails, naming the lines, when the project's code
# compares one of their texts. Tests and benchmarks, which build requests
# from literals, and the tables and conversions themselves are left out.
# Usage: scripts/check-enum-compares.sh <checkout>
set -euo pipefail
cd "${1:?usage: scripts/check-enum-compares.sh <checkout>}"
values='stepAndRepeat|cutAndStack|booklet|perfect|sheetwise|workAndTurn|workAndTumble'
found=$(git grep -nE "(==|!=) *\"($values)\"|\"($values)\" *(==|!=)" -- '*.cpp' '*.hpp' \
  ':!*_test.cpp' ':!*_bench.cpp' ':!*_fuzz.cpp' ':!*test_support*' ':!*/compile_checks/*' \
  ':!server/api/enums.hpp' ':!server/api/modes.*' |
  grep -v 'seqKind' || true)
if [[ -n "$found" ]]; then
  echo "mode or sheet work compared as text; switch on api::Mode or api::Work instead:" >&2
  echo "$found" >&2
  exit 1
fi
