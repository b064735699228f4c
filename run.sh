#!/usr/bin/env bash
# Builds Torvik and runs it. Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
torvik_ensure_packages

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec build/app/torvik-lookup "$@"
