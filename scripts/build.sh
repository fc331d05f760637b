#!/usr/bin/env bash
# Configures and builds one build folder.
# Usage: build.sh DIR [cmake options...] [-- targets...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
# The compiler cache keys on paths relative to the source root and not on the build folder, so
# that every clone and worktree of the project (and CI's fresh clone) shares one cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
options=()
while (($#)) && [ "$1" != "--" ]; do options+=("$1"); shift; done
(($#)) && shift
cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null
if (($#)); then
  cmake --build "$dir" --target "$@"
else
  cmake --build "$dir"
fi
