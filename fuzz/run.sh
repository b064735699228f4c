#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 60) from its committed corpus in fuzz/corpus/TARGET; new inputs go to
# build-fuzz/corpus/TARGET, findings to build-fuzz/findings/. Exits non-zero
# when a target finds a fault. Without clang or libFuzzer it says so and exits 0.
# Usage: fuzz/run.sh [SECONDS] [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(word_list_fuzz masking_fuzz matching_fuzz result_page_fuzz dictionary_fuzz)
build="${TORVIK_FUZZ_BUILD:-build-fuzz}"

compiler=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$compiler" ]; then
  echo "fuzz: clang++ is not installed (Debian package clang); fuzzing skipped"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
if ! "$compiler" -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  echo "fuzz: $compiler cannot link libFuzzer (Debian package libfuzzer-14-dev); fuzzing skipped"
  exit 0
fi

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
  cmake --build "$build" -j2 >/dev/null || { echo "fuzz: build failed"; exit 1; }

export ASAN_OPTIONS="${ASAN_OPTIONS:-}:abort_on_error=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:print_stacktrace=1:halt_on_error=1"
failed=0
# -timeout is wall time: generous, so that a busy machine is not taken for a hang.
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/findings"
  log="$build/findings/$target.log"
  if "$build/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=60 \
    -artifact_prefix="$build/findings/$target-" "$build/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
    echo "fuzz: $target: ${runs:-?} runs in ${seconds} s, no finding"
  else
    failed=1
    echo "fuzz: $target FOUND A FAULT; input and log in $build/findings/ ($target-*, $target.log):"
    grep -E "fuzz:|ERROR|runtime error|SUMMARY" "$log" | head -5
  fi
done
exit "$failed"
