#!/usr/bin/env bash
# Sets up what is missing, builds everything (the native tool and the Windows
# module with its package) and runs the tool's demo: the built-in line-art
# picture, filtered, with a comparison sheet. Each step says when it starts.
# MORVINTA_JOBS caps the parallel jobs (default: every core);
# MORVINTA_NATIVE_ONLY=1 leaves out MinGW, Wine and the Windows module.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== set-up" >&2
bash scripts/setup.sh
jobs=${MORVINTA_JOBS:-$(nproc)}
presets=(default)
if [ "${MORVINTA_NATIVE_ONLY:-0}" != 1 ]; then presets+=(windows); fi
for preset in "${presets[@]}"; do
  echo "== $preset: build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" >/dev/null
done
if [ "${MORVINTA_NATIVE_ONLY:-0}" != 1 ]; then
  echo "Windows module: build/windows/module/morvinta.auf; package: $(ls build/windows/morvinta-*.zip)"
fi
echo "== demo" >&2
./build/default/tool/morvinta demo build/demo
echo "The tool: build/default/tool/morvinta (cmake --install build/default installs it)"
