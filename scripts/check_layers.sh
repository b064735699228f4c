#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Holds the lookup engine's includes to its layers: a file of src/lookup/LAYER
# may include only its own layer's headers and those of the layers below it.
# Usage: scripts/check_layers.sh [SRC_LOOKUP_DIR]
set -euo pipefail
root="${1:-$(dirname "$0")/../src/lookup}"
layers=(base codepage store search query forgiving page wordlist userdata batch)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

faults=0
for dir in "$root"/*/; do
  layer=$(basename "$dir")
  if [ -z "${rank[$layer]+x}" ]; then
    echo "check_layers: $dir is no known layer (${layers[*]})" >&2
    faults=$((faults + 1))
    continue
  fi
  while IFS=: read -r file line include; do
    target=${include%%/*}
    if [ "$target" = "$include" ]; then
      echo "$file:$line: \"$include\" names no layer; write \"layer/$include\"" >&2
      faults=$((faults + 1))
    elif [ -z "${rank[$target]+x}" ]; then
      echo "$file:$line: \"$include\" is outside the engine's layers" >&2
      faults=$((faults + 1))
    elif [ "${rank[$target]}" -gt "${rank[$layer]}" ] ||
      { [ "$target" = page ] && [ "$layer" = wordlist ]; }; then
      echo "$file:$line: $layer includes \"$include\" from a layer above it" >&2
      faults=$((faults + 1))
    fi
  done < <(grep -Hn -o '^#include "[^"]*"' "$dir"*.h "$dir"*.cpp 2>/dev/null |
    sed -E 's/#include "([^"]*)"/\1/')
done
if [ "$faults" -ne 0 ]; then
  echo "check_layers: $faults include(s) against the layer order ${layers[*]}" >&2
  exit 1
fi
echo "check_layers: every include of src/lookup runs downward (${layers[*]})"
