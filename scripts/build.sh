#!/usr/bin/env bash
# Configures and builds one build folder.
# Usage: build.sh DIR [cmake options...] [-- targets...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
options=()
while (($#)) && [ "$1" != "--" ]; do options+=("$1"); shift; done
(($#)) && shift
# The tests' precompiled headers stay cacheable.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null
if (($#)); then
  cmake --build "$dir" --target "$@"
else
  cmake --build "$dir"
fi
