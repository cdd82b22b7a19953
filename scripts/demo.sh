#!/usr/bin/env bash
# Sets up what is missing, builds everything and filters the built-in sample.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
./build/default/testhost/morvinta_sample
