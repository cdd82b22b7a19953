#!/usr/bin/env bash
# Sets up what is missing, builds the command-line tool and runs its demo:
# the built-in line-art picture, filtered, with a comparison sheet.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target morvinta >/dev/null
./build/default/tool/morvinta demo build/demo
echo "Look at build/demo/demo-compare.png: top, input | output | edge map; below, the marked part 4x enlarged."
