#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# torvik-lookup --page as an ordinary user of an installation whose tmp/ is
# read-only: the page lands in the user's own folder (runtime, else cache,
# else ~/.cache), private, with the page's resources reachable beside it, and
# byte for byte the page the installation's owner gets.
#   page_folder_user_test.sh BIN_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" != --as-user ]; then
  bin=$1
  work=$(mktemp -d)
  trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
  chmod 0755 "$work"
  app="$work/app"
  mkdir -p "$app/data"
  cp -r "$bin/tmp" "$app/tmp"
  rm -f "$app"/tmp/temp.html*
  printf 'gear&&齿轮\ngear pump&&齿轮泵\nBearing&&轴承\n' | iconv -f UTF-8 -t CP936 > "$work/list.txt"
  "$bin/torvik-build" create "$app/data/dict.mdb" >/dev/null &&
    "$bin/torvik-build" import "$work/list.txt" "$app/data/dict.mdb" >/dev/null || exit 1
  # The owner's page, written into the installation itself.
  "$bin/torvik-lookup" --app-dir "$app" --page gear >/dev/null || exit 1
  mv "$app/tmp/temp.html" "$work/owner.html"
  cp "$bin/torvik-lookup" "$work/torvik-lookup"
  # As root the user is someone else, for whom the root-owned tmp/ is closed
  # already; as an ordinary user the test closes it.
  [ "$(id -u)" -eq 0 ] || chmod 0555 "$app/tmp"
  bash "$here/as_ordinary_user.sh" bash "$0" --as-user "$work/torvik-lookup" "$app" "$work/owner.html"
  exit $?
fi

lookup=$2 app=$3 owner_page=$4
source "$(dirname "${BASH_SOURCE[0]}")/check.sh"
mine=$(mktemp -d)
trap 'rm -rf "$mine"' EXIT
mkdir -m 0700 "$mine/run"
check "the user cannot write the installation's tmp/" no "$([ -w "$app/tmp" ] && echo yes || echo no)"

# name | environment | folder the page goes to
rows=(
  "runtime folder|XDG_RUNTIME_DIR=$mine/run XDG_CACHE_HOME=$mine/cache HOME=$mine/home|$mine/run/torvik"
  "cache folder|XDG_CACHE_HOME=$mine/cache HOME=$mine/home|$mine/cache/torvik"
  "home's .cache|HOME=$mine/home|$mine/home/.cache/torvik"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name environment folder <<<"$row"
  # shellcheck disable=SC2086
  out=$(env -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME -u HOME $environment \
    "$lookup" --app-dir "$app" --page gear 2>"$mine/err")
  check "$name: exit" 0 $?
  check "$name: path" "$folder/tmp/temp.html" "$out"
  check "$name: no complaint" "" "$(cat "$mine/err")"
  check "$name: same page" same "$(cmp -s "$owner_page" "$folder/tmp/temp.html" && echo same)"
  check "$name: private folders" "700 700 $(id -u) $(id -u)" \
    "$(stat -c %a "$folder" "$folder/tmp" | tr '\n' ' ')$(stat -c %u "$folder") $(stat -c %u "$folder/tmp")"
  for resource in js/jquery.js images/result.png images/6.png; do
    check "$name: $resource beside the page" yes "$([ -r "$folder/tmp/$resource" ] && echo yes)"
  done
done
check "nothing written into the installation" no "$([ -e "$app/tmp/temp.html" ] && echo yes || echo no)"

env -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME -u HOME "$lookup" --app-dir "$app" --page gear \
  >/dev/null 2>"$mine/err"
check "no user folder at all: exit" 1 $?
check "no user folder at all: said" 1 "$(grep -c '没有可存放结果页的用户目录' "$mine/err")"

mkdir -p "$mine/trap" "$mine/run2"
ln -s "$mine/trap" "$mine/run2/torvik"
env -u XDG_CACHE_HOME -u HOME XDG_RUNTIME_DIR="$mine/run2" "$lookup" --app-dir "$app" --page gear \
  >/dev/null 2>"$mine/err"
check "linked folder refused: exit" 1 $?
check "linked folder refused: named" 1 "$(grep -c "$mine/run2/torvik" "$mine/err")"
check "linked folder refused: nothing written through it" "" "$(ls "$mine/trap")"

report "page folder as user $(id -u)"
