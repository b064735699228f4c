# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the shell tests: `check NAME EXPECTED ACTUAL` tallies one
# comparison and prints a failing one; `report LABEL` prints the tally and
# fails when any comparison did.
passed=0 failed=0

check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
  fi
}

report() {  # report LABEL
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
