#!/usr/bin/env bash
# Installs what is missing, builds the programs and the demo data, and starts the game on it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build -DVNTA_TESTS=OFF -DVNTA_BENCH=OFF
exec build/bin/VntaFull "$@"
