#!/usr/bin/env bash
# Installs what is missing, builds under AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test, then runs each fuzz target briefly on its seed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
jobs=$(nproc)

# Three builds, warnings failing each:
# - build-asan (clang) under the sanitizers: the tests, the fuzz targets and the sanitized runs of
#   vtsim below. The engine is compiled once for all three; the tests' own code unoptimised.
# - build-gcc (gcc, no sanitizer): the engine, vtsim and the demo data, the second compiler of the
#   determinism comparison; link-time optimised, and the link check links every engine object once
#   so that a class defined twice (-Wodr) or a declaration read with two types fails the build.
# Debug information is line tables only: enough for the sanitizers' and the fuzzer's stack traces.
CC=clang CXX=clang++ bash scripts/build.sh build-asan -DVNTA_FUZZ=ON -DVNTA_BENCH=OFF -DVNTA_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs")
CC=gcc CXX=g++ bash scripts/build.sh build-gcc -DVNTA_TESTS=OFF -DVNTA_BENCH=OFF -DVNTA_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -- vtsim demo_data vnta_link_check
# - build-tsan (clang) under ThreadSanitizer: the engine and the game program only, for the race
#   check of the game's threads below (the demo data comes from build-asan).
CC=clang CXX=clang++ bash scripts/build.sh build-tsan -DVNTA_TSAN=ON -DVNTA_TESTS=OFF -DVNTA_BENCH=OFF \
  -DVNTA_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only" \
  -- VntaFull

artifacts="$root/build-asan/artifacts"
mkdir -p "$artifacts"
# In memory where possible: the settings reader's target syncs a file for each write it tries.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
export root work artifacts
scenarios=$(build-asan/bin/vtsim --list)

# Each check below is a function of one scenario, mission or target, run "$jobs" at a time; a
# failing one prints why, and the script stops once the others of its kind have ended.
parallel() { xargs -P "$jobs" -n 1 bash -c "set -euo pipefail; $1"' "$0"'; }

# Determinism across compilers: every built-in scenario runs in the gcc build and in the clang
# sanitizer build; the per-tick checksums must be byte-identical. A difference names the first
# differing tick and shows both builds' state lines of that tick.
# The demo missions run up to 3000 ticks (vtsim stops at a mission's end, Demo1's and Battle's
# among them); the Skirmish mission 20000, the time its computer player needs to build up its
# base and its vehicles.
compare_compilers() {
  local scenario=$1 ticks=${SIM_TICKS:-2000} out="$work/compare-$1" build
  case "$scenario" in
    demo1 | battle) ticks=${SIM_TICKS:-3000} ;;
    skirmish_demo) ticks=${SIM_TICKS:-20000} ;;
  esac
  for build in build-gcc build-asan; do
    "$build/bin/vtsim" --program-dir "$build/gamedata" --scenario "$scenario" --ticks "$ticks" \
      --seed 0 --state-log "$out.$build.state" >"$out.$build.out"
  done
  if ! cmp -s "$out.build-gcc.out" "$out.build-asan.out"; then
    local tick
    tick=$(diff "$out.build-gcc.out" "$out.build-asan.out" | sed -n 's/^< \([0-9]*\) .*/\1/p' | head -n 1 || true)
    tick=$((10#${tick:-0}))
    {
      echo "scenario $scenario differs between the gcc and clang builds, first at tick $tick"
      echo "state lines of that tick (< gcc, > clang):"
      diff <(grep "^$tick: " "$out.build-gcc.state") <(grep "^$tick: " "$out.build-asan.state") || true
    } >&2
    return 1
  fi
  echo "scenario $scenario: $(wc -l <"$out.build-asan.out") ticks identical in both builds"
}

# Saved games: a demo mission saved at a tick and loaded again continues as the game that saved
# (the same checksum every later tick), from the command line as a user would run it; Skirmish
# with its computer player at work.
save_and_load() {
  local mission=${1%:*} at=${1#*:} after=400
  local name="ci_${mission}_$at" out="$work/save-${mission}_$at"
  build-asan/bin/vtsim --program-dir build-asan/gamedata --mission "$mission" --ticks $((at + after)) \
    --save-at "$at" "$name" >"$out.saving"
  build-asan/bin/vtsim --program-dir build-asan/gamedata --load "$name" --ticks "$after" >"$out.loaded"
  rm -f "build-asan/gamedata/UserProfiles/normal/vtsim/GameSaves/$name.vtp"
  if ! cmp -s <(tail -n +$((at + 1)) "$out.saving") "$out.loaded"; then
    {
      echo "mission $mission saved at tick $at and loaded differs from the game that saved:"
      diff <(tail -n +$((at + 1)) "$out.saving") "$out.loaded" | head -n 5 || true
    } >&2
    return 1
  fi
  echo "mission $mission saved at tick $at: $(wc -l <"$out.loaded") ticks after the load identical"
}

# Two games in one process: each scenario run after each other one (vtsim --after) must print
# what it prints alone, so that nothing of one game carries into the next.
after_every_other() {
  local second=$1 ticks=${PAIR_TICKS:-300} out="$work/pair-$1" first
  build-asan/bin/vtsim --program-dir build-asan/gamedata --scenario "$second" --ticks "$ticks" --seed 0 \
    >"$out.alone"
  for first in $scenarios; do
    build-asan/bin/vtsim --program-dir build-asan/gamedata --scenario "$second" --after "$first" \
      --ticks "$ticks" --seed 0 >"$out.after"
    if ! cmp -s "$out.alone" "$out.after"; then
      local tick
      tick=$(diff "$out.alone" "$out.after" | sed -n 's/^< \([0-9]*\) .*/\1/p' | head -n 1 || true)
      echo "scenario $second run after $first differs from $second alone, first at tick $((10#${tick:-0}))" >&2
      return 1
    fi
  done
  echo "scenario $second: the same after every other scenario ($ticks ticks)"
}

# Fuzz targets: three seconds each on the checked-in seeds. A failing target prints its whole
# report (the sanitizer's stack trace included) and leaves the input that failed in
# build-asan/artifacts/; the targets' temporary files live in the work folder.
fuzz_target() {
  local target=$1 name=${1##*/fuzz_}
  local dir="$work/fuzz-$name" status=0
  mkdir -p "$dir/corpus" "$dir/tmp"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$dir/corpus/"
  TMPDIR="$dir/tmp" "$target" -max_total_time="${FUZZ_SECONDS:-3}" -print_final_stats=0 \
    -artifact_prefix="$artifacts/$name-" "$dir/corpus" >"$dir/log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    { cat "$dir/log"; echo "fuzz target $name failed (exit $status); the input is in $artifacts/"; } >&2
    return 1
  fi
  echo "fuzzing $name: $(tail -n 1 "$dir/log")"
  rm -rf "$dir"
}

# The game's threads under ThreadSanitizer: the headless game plays Demo1 in its in-game screen
# (the main thread, the mouse thread, the sound mixing, the signal thread) for a few hundred ticks
# and ends on a termination signal; no report, exit code 0.
tsan_game() {
  local dir="$work/tsan" status=0 ticks
  mkdir -p "$dir"
  cp -r build-asan/gamedata "$dir/game"
  VNTA_CONFIG_HOME="$dir/config" TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1" \
    build-tsan/bin/VntaFull --program-dir "$dir/game" --headless --start-mission Demo1 >"$dir/out" 2>"$dir/err" &
  local pid=$!
  for _ in $(seq 1 240); do
    grep -q "started in the in-game screen" "$dir/out" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  sleep 12  # some hundred ticks of 29 ms, the frames between them
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || status=$?
  ticks=$(sed -n 's/^In-game screen: \([0-9]*\) ticks.*/\1/p' "$dir/out")
  if [ "$status" -ne 0 ] || grep -q "ThreadSanitizer" "$dir/err" || [ "${ticks:-0}" -lt 200 ]; then
    { cat "$dir/out" "$dir/err"; echo "the game under ThreadSanitizer: exit $status, ${ticks:-no} ticks"; } >&2
    return 1
  fi
  echo "the game under ThreadSanitizer: $ticks ticks, ended by its termination signal, no report"
}
tsan_game

export scenarios
export -f compare_compilers save_and_load after_every_other fuzz_target
# The longest runs first, so that they do not finish last alone.
printf '%s\n' $scenarios | awk '$0 == "skirmish_demo" {print; next} {rest = rest $0 "\n"} END {printf "%s", rest}' |
  parallel compare_compilers
# The saves of one profile share a pack: one at a time.
printf '%s\n' Demo1:300 Demo1:1000 Battle:300 Battle:1000 Skirmish:300 Skirmish:1000 | jobs=1 parallel save_and_load
printf '%s\n' $scenarios | parallel after_every_other
printf '%s\n' build-asan/fuzz/fuzz_* | parallel fuzz_target
echo "all tests and fuzz targets passed"
