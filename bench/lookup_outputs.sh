#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Records what torvik-lookup prints for every keyword of a list: the plain
# lines, --json, the --page file's bytes, standard error and the exit codes,
# one file each under OUTDIR. Two recordings (say, before and after a change,
# or with and without the search index) compare with `diff -r`.
# Usage: bench/lookup_outputs.sh TORVIK_LOOKUP APP_DIR OUTDIR [KEYWORDS]
set -euo pipefail
lookup="$1" app="$2" out="$3"
keywords="${4:-$(dirname "$0")/keywords.txt}"
rm -rf "$out"
mkdir -p "$out"
n=0
while IFS= read -r keyword || [ -n "$keyword" ]; do
  n=$((n + 1))
  k="$out/$(printf '%03d' "$n")"
  printf '%s' "$keyword" >"$k.keyword"
  for mode in plain json page; do
    flag=()
    [ "$mode" = plain ] || flag=(--"$mode")
    rm -f "$app/tmp/temp.html"
    code=0
    timeout 60 "$lookup" --app-dir "$app" "${flag[@]}" -- "$keyword" >"$k.$mode" 2>"$k.$mode.err" || code=$?
    echo "$code" >"$k.$mode.exit"
    if [ "$mode" = page ]; then
      sed -i "s|^$app|APP|" "$k.$mode"
      if [ -f "$app/tmp/temp.html" ]; then cp "$app/tmp/temp.html" "$k.page.html"; fi
    fi
  done
done <"$keywords"
echo "$n keywords recorded in $out"
