#!/usr/bin/env bash
# Builds Torvik and runs every test: once normally, once under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
torvik_ensure_packages

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTORVIK_SANITIZE=ON -DTORVIK_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

# Each fuzz target briefly, from its committed corpus: a smoke test, not a hunt.
fuzz/run.sh 5
