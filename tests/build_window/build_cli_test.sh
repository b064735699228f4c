#!/usr/bin/env bash
# torvik-build's command line: each command once, then every refusal, each
# leaving the database and the output exactly as they were.
set -euo pipefail
tool="$1"
fixtures="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
sum() { if [ -e "$1" ]; then sha256sum <"$1"; else echo absent; fi; }

run_ok() {
  "$tool" "$@" >"$work/out" 2>"$work/err" || fail "'$*' failed: $(cat "$work/err")"
  [ "$(wc -l <"$work/out")" -eq 1 ] || fail "'$*' printed not one line: $(cat "$work/out")"
}

# refuse FILE-THAT-MUST-NOT-CHANGE WORD-THE-MESSAGE-NAMES... -- ARGS...
refuse() {
  local guarded="$1"; shift
  local names=()
  while [ "$1" != "--" ]; do names+=("$1"); shift; done
  shift
  local before; before="$(sum "$guarded")"
  if "$tool" "$@" >"$work/out" 2>"$work/err"; then fail "'$*' was accepted"; fi
  grep -q "错误" "$work/err" || fail "'$*': no Chinese error: $(cat "$work/err")"
  local n
  for n in "${names[@]}"; do
    grep -qF -- "$n" "$work/err" || fail "'$*': message does not name '$n': $(cat "$work/err")"
  done
  [ "$(sum "$guarded")" = "$before" ] || fail "'$*' changed $guarded"
  local stray
  for stray in "$guarded".partial-* "$guarded".import-*; do
    [ ! -e "$stray" ] || fail "'$*' left $stray"
  done
}

db="$work/dict.mdb"
web="$work/webdb.mdb"
run_ok create "$db"
run_ok create-plain "$web"
run_ok import "$fixtures/good.txt" "$db"
[ "$(cat "$work/out")" = "已导入 3 条词条，跳过 1 个空行：$db" ] || fail "import summary: $(cat "$work/out")"
run_ok import-plain "$fixtures/good.txt" "$web"
run_ok convert "$fixtures/good.txt" "$work/a.csv"
[ "$(wc -l <"$work/a.csv")" -eq 18 ] || fail "conversion of 3 entries is not 18 lines"
[ "$(head -c 4 "$work/a.csv")" = "$(printf '20\t\r')" ] || fail "conversion does not start with 20"
[ "$(cat "$work/out")" = "已转换 3 条词条（编号 20–22），跳过 1 个空行：$work/a.csv" ] || fail "convert summary: $(cat "$work/out")"

refuse "$db" "$db" -- create "$db"
refuse "$db" bad_line.txt 3 -- import "$fixtures/bad_line.txt" "$db"
refuse "$db" empty.txt -- import "$fixtures/empty.txt" "$db"
refuse "$db" missing.txt -- import "$work/missing.txt" "$db"
refuse "$work/none.mdb" none.mdb -- import "$fixtures/good.txt" "$work/none.mdb"
refuse "$work/none.mdb" none.mdb -- import-plain "$fixtures/good.txt" "$work/none.mdb"
refuse "$db" "$db" -- import-plain "$fixtures/good.txt" "$db"
refuse "$web" "$web" -- import "$fixtures/good.txt" "$web"
refuse "$work/a.csv" bad_line.txt 3 -- convert "$fixtures/bad_line.txt" "$work/a.csv"
refuse "$work/a.csv" empty.txt -- convert "$fixtures/empty.txt" "$work/a.csv"
refuse "$work/a.csv" missing.txt -- convert "$work/missing.txt" "$work/a.csv"
refuse "$work/b.csv" missing.txt -- convert "$work/missing.txt" "$work/b.csv"
refuse "$work/no/b.csv" no/b.csv -- convert "$fixtures/good.txt" "$work/no/b.csv"

# Several lists in one import: one line per list, then the total; a pair of
# an earlier list is not stored again.
printf 'gear&&齿轮\nnut&&螺母\n' | iconv -f UTF-8 -t CP936 >"$work/second.txt"
run_ok create "$work/two.mdb"
"$tool" import "$fixtures/good.txt" "$work/second.txt" "$work/two.mdb" >"$work/out" 2>"$work/err" ||
  fail "import of two lists: $(cat "$work/err")"
expected="$fixtures/good.txt：3 条词条，跳过 1 个空行、0 条与前面词表重复的词条
$work/second.txt：1 条词条，跳过 0 个空行、1 条与前面词表重复的词条
已导入 4 条词条，跳过 1 个空行：$work/two.mdb"
[ "$(cat "$work/out")" = "$expected" ] || fail "two-list summary: $(cat "$work/out")"

# A UTF-8 list is refused by name unless --encoding utf-8 says so.
printf 'gear&&齿轮\n' >"$work/utf8.txt"
refuse "$db" utf8.txt "--encoding utf-8" -- import "$work/utf8.txt" "$db"
refuse "$work/u.csv" utf8.txt -- convert "$work/utf8.txt" "$work/u.csv"
run_ok import --encoding utf-8 "$work/utf8.txt" "$db"
run_ok convert --encoding utf-8 "$work/utf8.txt" "$work/u.csv"
refuse "$db" latin1 -- import --encoding latin1 "$work/utf8.txt" "$db"

# A list that is no regular file is refused by name, and never waited on.
mkfifo "$work/pipe.txt"
refuse "$db" pipe.txt 命名管道 -- import "$work/pipe.txt" "$db"
refuse "$db" /dev/zero 设备 -- import /dev/zero "$db"
refuse "$db" "$work" 文件夹 -- import "$work" "$db"

# The summary is the only output; failing to write it is said.
if "$tool" import "$fixtures/good.txt" "$db" >/dev/full 2>"$work/err"; then fail "summary into /dev/full accepted"; fi
grep -q "标准输出" "$work/err" || fail "no word about standard output: $(cat "$work/err")"

# A usage error is refused too, without a database being touched.
if "$tool" import "$fixtures/good.txt" >/dev/null 2>&1; then fail "missing argument accepted"; fi
echo "torvik-build command line: ok"
