#!/usr/bin/env bash
# Prints Torvik's lookup figures: ranking beside the literal procedure, lookup
# plus page on a 200k-row dictionary, and whole-process torvik-lookup beside
# grep over the same text, paired run by run. Medians; same run, same machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
rounds=${ROUNDS:-21}
dict=${DICT:-/tmp/torvik-bench-200k}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target lookup_bench make_dictionary torvik-lookup >/dev/null
[ -f "$dict/data/dict.mdb" ] || "$build/bench/make_dictionary" "$dict" 200000

echo "== ranking and in-process lookup (Google Benchmark, medians of 5)"
"$build/bench/lookup_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E 'median|^Benchmark'

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

echo
echo "== whole process: torvik-lookup vs grep -F -i -c over the same text ($rounds paired runs, ms)"
printf '%-22s %8s %10s %10s %8s\n' keyword hits torvik grep ratio
for keyword in "in" "bearing" "transformer winding"; do
  t_times=() g_times=() ratios=()
  for ((r = 0; r < rounds; r++)); do
    t0=$(now); "$build/app/torvik-lookup" --app-dir "$dict" "$keyword" >/dev/null; t1=$(now)
    grep -F -i -c "$keyword" "$dict/dictionary.txt" >/dev/null; t2=$(now)
    t_times+=($(( (t1 - t0) / 1000 ))); g_times+=($(( (t2 - t1) / 1000 )))
    ratios+=("$(awk -v a=$((t1 - t0)) -v b=$((t2 - t1)) 'BEGIN {printf "%.3f", a / b}')")
  done
  hits=$(grep -F -i -c "$keyword" "$dict/dictionary.txt")
  t_med=$(printf '%s\n' "${t_times[@]}" | median)
  g_med=$(printf '%s\n' "${g_times[@]}" | median)
  r_med=$(printf '%s\n' "${ratios[@]}" | median)
  printf '%-22s %8s %10.2f %10.2f %8.2f\n' "$keyword" "$hits" "$(awk -v v="$t_med" 'BEGIN{print v/1000}')" \
    "$(awk -v v="$g_med" 'BEGIN{print v/1000}')" "$r_med"
done

if [ -d "$build/src/main_window" ]; then
  echo
  echo "== main window with the real web view, offscreen (medians, ms)"
  cmake --build "$build" -j"$(nproc)" --target main_window_bench >/dev/null
  "$build/bench/main_window/main_window_bench" 7 2>/dev/null | grep -v '^median'
fi
