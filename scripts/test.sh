#!/usr/bin/env bash
# Installs what is missing, builds under AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test, then runs each fuzz target briefly on its seed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
jobs=$(nproc)

bash scripts/build.sh build-asan -DVNTA_SANITIZE=ON -DVNTA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-O1"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs")

# Fuzz targets: a few seconds each on the checked-in seeds.
CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DVNTA_FUZZ=ON -DVNTA_TESTS=OFF -DVNTA_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -- fuzz_all
for target in build-fuzz/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  corpus="fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  echo "fuzzing $name"
  "$target" -max_total_time="${FUZZ_SECONDS:-5}" -print_final_stats=0 "$work" 2>&1 | tail -n 2
  rm -rf "$work"
done
echo "all tests and fuzz targets passed"
