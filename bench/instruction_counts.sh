#!/usr/bin/env bash
# Machine instructions of the script interpreter against Lua 5.4 on the benchmark programs of
# bench_script_interpreter, counted by callgrind (a count that does not depend on the machine's
# load). Each program runs in its own callgrind process; the script's count is everything under
# run_thread, Lua's everything under lua_pcallk, over the same rounds.
# Usage: bench/instruction_counts.sh [BUILD_DIR] (a Release build with -DVNTA_BENCH=ON)
set -euo pipefail
build=${1:-build-rel}
bench=$build/bench/bench_script_interpreter
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 1; }
[ -x "$bench" ] || { echo "no $bench: build it first"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-14s %16s %16s %8s\n' program script lua ratio
for program in loop mission nested_calls strings; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$program" "$bench" \
    --benchmark_filter="BM_AgainstLua/$program\$" --benchmark_min_time=0.01 >/dev/null 2>&1
  callgrind_annotate --inclusive=yes "$out/$program" >"$out/$program.txt" 2>/dev/null
  count() { grep -m1 "$1" "$out/$program.txt" | awk '{gsub(",", "", $1); print $1}'; }
  script=$(count 'vnta::run_thread(')
  lua=$(count 'lua_pcallk')
  awk -v p="$program" -v s="$script" -v l="$lua" 'BEGIN { printf "%-14s %16d %16d %8.2f\n", p, s, l, s / l }'
done
