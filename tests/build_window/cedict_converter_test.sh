#!/usr/bin/env bash
# The CC-CEDICT converter on a small fixture: every rule, the report, and no
# output left behind when the input cannot be read.
set -euo pipefail
converter="$1"
fixtures="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

python3 "$converter" "$fixtures/cedict_sample.u8" "$work/out.txt" 2>"$work/report" ||
  fail "converter failed: $(cat "$work/report")"
cmp "$work/out.txt" "$fixtures/cedict_sample.expected" || {
  iconv -f CP936 -t UTF-8 "$work/out.txt" >&2
  fail "output differs from cedict_sample.expected"
}
[ "$(ls "$work")" = "$(printf 'out.txt\nreport')" ] || fail "temporary file left behind: $(ls "$work")"

expect_report() {
  grep -qE "removed +$1  $2\$" "$work/report" || { cat "$work/report" >&2; fail "report lacks '$1 $2'"; }
}
grep -q ": 14 lines written" "$work/report" || fail "line count not reported"
expect_report 2 'see \.\.\.'
expect_report 2 'variant of \.\.\.'
expect_report 1 'CL:\.\.\.'
expect_report 1 'also pr\. / Taiwan pr\. \.\.\.'
expect_report 1 'used in \.\.\.'
expect_report 1 'abbr\. for / same as \.\.\.'
expect_report 1 'contains "&&"'
expect_report 1 'not in code page 936'
expect_report 1 'duplicate line'
expect_report 1 'malformed entry line'

# A missing input: an error naming it, and neither output nor temporary file.
if python3 "$converter" "$work/missing.u8" "$work/none.txt" 2>"$work/err"; then
  fail "missing input accepted"
fi
grep -q "missing.u8" "$work/err" || fail "error does not name the input"
[ "$(ls "$work")" = "$(printf 'err\nout.txt\nreport')" ] || fail "output written for a missing input: $(ls "$work")"
echo "cedict converter: ok"
