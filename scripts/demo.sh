#!/usr/bin/env bash
# Sets up what is missing, builds everything (the native tool and the Windows
# module with its package) and runs the tool's demo: the built-in line-art
# picture, filtered, with a comparison sheet.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${MORVINTA_JOBS:-$(nproc)}
for preset in default windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" >/dev/null
done
echo "Windows module: build/windows/module/morvinta.auf; package: $(ls build/windows/morvinta-*.zip)"
./build/default/tool/morvinta demo build/demo
# The tuner page: the same filter in the browser, one file that works offline.
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" --target morvinta_web >/dev/null
echo "Tuner page: $PWD/build/web/morvinta-tuner.html (open it in a browser, straight from disk)"
