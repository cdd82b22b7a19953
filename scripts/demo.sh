#!/usr/bin/env bash
# Sets up what is missing, builds everything (the native tool and the Windows
# module with its package) and runs the tool's demo: the built-in line-art
# picture, filtered, with a comparison sheet; then builds the tuner page and
# says where it is. Each step says when it starts.
# MORVINTA_JOBS caps the parallel jobs (default: every core);
# MORVINTA_NATIVE_ONLY=1 leaves out MinGW, Wine and the Windows module.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== set-up" >&2
bash scripts/setup.sh --demo
jobs=${MORVINTA_JOBS:-$(nproc)}
presets=(default)
if [ "${MORVINTA_NATIVE_ONLY:-0}" != 1 ]; then presets+=(windows); fi
for preset in "${presets[@]}"; do
  echo "== $preset: build" >&2
  cmake --preset "$preset" >/dev/null
  # Quiet while it goes well; on a failure, the compiler's messages.
  log=build/$preset-build.log
  mkdir -p build
  if ! cmake --build --preset "$preset" -j "$jobs" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "demo: the $preset build failed; the whole log is in $log" >&2
    exit 1
  fi
done
if [ "${MORVINTA_NATIVE_ONLY:-0}" != 1 ]; then
  echo "Windows module: build/windows/module/morvinta.auf; package: $(ls build/windows/morvinta-*.zip)"
fi
echo "== demo" >&2
./build/default/tool/morvinta demo build/demo
# The tuner page: the same filter in the browser, one file that works offline.
echo "== tuner page: build" >&2
cmake --preset web >/dev/null
if ! cmake --build --preset web -j "$jobs" --target morvinta_web >build/web-build.log 2>&1; then
  tail -n 60 build/web-build.log >&2
  echo "demo: the tuner page's build failed; the whole log is in build/web-build.log" >&2
  exit 1
fi
echo "Tuner page: $PWD/build/web/morvinta-tuner.html (open it in a browser, straight from disk)"
echo "The tool: build/default/tool/morvinta (cmake --install build/default installs it)"
