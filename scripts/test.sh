#!/usr/bin/env bash
# Installs what is missing, builds under AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test, then runs each fuzz target briefly on its seed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
jobs=$(nproc)

# Warnings fail the builds. Debug information is line tables only: enough for the sanitizers'
# and the fuzzer's stack traces, and a good part of the build time less.
bash scripts/build.sh build-asan -DVNTA_SANITIZE=ON -DVNTA_BENCH=OFF -DVNTA_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs")

# Fuzz targets: a few seconds each on the checked-in seeds. A failing target prints its whole
# report (the sanitizer's stack trace included) and leaves the input that failed in
# build-fuzz/artifacts/; the targets' temporary files live in a folder removed on any exit.
CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DVNTA_FUZZ=ON -DVNTA_TESTS=OFF -DVNTA_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -- fuzz_all vtsim demo_data
artifacts="$root/build-fuzz/artifacts"
mkdir -p "$artifacts"
# In memory where possible: the settings reader's target syncs a file for each write it tries.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT

# Determinism across compilers: every built-in scenario runs in the gcc sanitizer build and in the
# clang fuzz build; the per-tick checksums must be byte-identical. A difference names the first
# differing tick and shows both builds' state lines of that tick.
# The demo missions run up to 3000 ticks (vtsim stops at a mission's end, Demo1's and Battle's
# among them); the Skirmish mission 20000, the time its computer player needs to build up its
# base and its vehicles.
for scenario in $(build-asan/bin/vtsim --list); do
  ticks=${SIM_TICKS:-2000}
  case "$scenario" in
    demo1 | battle) ticks=${SIM_TICKS:-3000} ;;
    skirmish_demo) ticks=${SIM_TICKS:-20000} ;;
  esac
  for build in build-asan build-fuzz; do
    "$build/bin/vtsim" --program-dir "$build/gamedata" --scenario "$scenario" --ticks "$ticks" \
      --seed 0 --state-log "$work/$build.state" >"$work/$build.out"
  done
  if ! cmp -s "$work/build-asan.out" "$work/build-fuzz.out"; then
    tick=$(diff "$work/build-asan.out" "$work/build-fuzz.out" | sed -n 's/^< \([0-9]*\) .*/\1/p' | head -n 1)
    tick=$((10#${tick:-0}))
    echo "scenario $scenario differs between the gcc and clang builds, first at tick $tick" >&2
    echo "state lines of that tick (< gcc, > clang):" >&2
    diff <(grep "^$tick: " "$work/build-asan.state") <(grep "^$tick: " "$work/build-fuzz.state") >&2 || true
    exit 1
  fi
  echo "scenario $scenario: $(wc -l <"$work/build-asan.out") ticks identical in both builds"
done

# Saved games: a demo mission saved at a tick and loaded again continues as the game that saved
# (the same checksum every later tick), from the command line as a user would run it; Skirmish
# with its computer player at work.
saves="build-asan/gamedata/UserProfiles/normal/vtsim/GameSaves"
for mission in Demo1 Battle Skirmish; do
  for at in 300 1000; do
    after=400
    name="ci_${mission}_$at"
    build-asan/bin/vtsim --program-dir build-asan/gamedata --mission "$mission" --ticks $((at + after)) \
      --save-at "$at" "$name" >"$work/saving.out"
    build-asan/bin/vtsim --program-dir build-asan/gamedata --load "$name" --ticks "$after" >"$work/loaded.out"
    rm -f "$saves/$name.vtp"
    if ! cmp -s <(tail -n +$((at + 1)) "$work/saving.out") "$work/loaded.out"; then
      echo "mission $mission saved at tick $at and loaded differs from the game that saved:" >&2
      diff <(tail -n +$((at + 1)) "$work/saving.out") "$work/loaded.out" | head -n 5 >&2
      exit 1
    fi
    echo "mission $mission saved at tick $at: $(wc -l <"$work/loaded.out") ticks after the load identical"
  done
done
# Two games in one process: each scenario run after each other one (vtsim --after) must print
# what it prints alone, so that nothing of one game carries into the next.
pair_ticks=${PAIR_TICKS:-300}
scenarios=$(build-fuzz/bin/vtsim --list)
for second in $scenarios; do
  build-fuzz/bin/vtsim --program-dir build-fuzz/gamedata --scenario "$second" --ticks "$pair_ticks" --seed 0 \
    >"$work/alone.out"
  for first in $scenarios; do
    build-fuzz/bin/vtsim --program-dir build-fuzz/gamedata --scenario "$second" --after "$first" \
      --ticks "$pair_ticks" --seed 0 >"$work/after.out"
    if ! cmp -s "$work/alone.out" "$work/after.out"; then
      tick=$(diff "$work/alone.out" "$work/after.out" | sed -n 's/^< \([0-9]*\) .*/\1/p' | head -n 1)
      echo "scenario $second run after $first differs from $second alone, first at tick $((10#${tick:-0}))" >&2
      exit 1
    fi
  done
  echo "scenario $second: the same after every other scenario ($pair_ticks ticks)"
done
for target in build-fuzz/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  corpus="fuzz/corpus/$name"
  rm -rf "$work/corpus" "$work/tmp"
  mkdir -p "$work/corpus" "$work/tmp"
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/corpus/"
  echo "fuzzing $name"
  status=0
  TMPDIR="$work/tmp" "$target" -max_total_time="${FUZZ_SECONDS:-5}" -print_final_stats=0 \
    -artifact_prefix="$artifacts/$name-" "$work/corpus" >"$work/log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$work/log"
    echo "fuzz target $name failed (exit $status); the input is in $artifacts/" >&2
    exit 1
  fi
  tail -n 2 "$work/log"
done
echo "all tests and fuzz targets passed"
