#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test suite: the
# optimised build with warnings as errors, the sanitizer builds, the 32-bit
# Windows module with its package, tested under Wine, then every further
# suite in scripts/suites/ in name order (fuzzers, other hosts, cross builds).
# MORVINTA_JOBS caps the parallel jobs (default: every core);
# MORVINTA_NATIVE_ONLY=1 leaves out the Windows build, as it does in setup.sh;
# MORVINTA_NO_EDITORS=1 leaves out Kdenlive, Shotcut and their suite.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== set-up" >&2
bash scripts/setup.sh

export MORVINTA_JOBS=${MORVINTA_JOBS:-$(nproc)}
jobs=$MORVINTA_JOBS
presets=(ci asan tsan)
if [ "${MORVINTA_NATIVE_ONLY:-0}" != 1 ]; then presets+=(windows); fi
for preset in "${presets[@]}"; do
  echo "== $preset: build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests" >&2
  ctest --preset "$preset" -j "$jobs"
done

# Each suite script runs on its own, from the source folder, and may use the
# builds above; a failing suite stops the run.
for suite in scripts/suites/*.sh; do
  echo "== $(basename "$suite" .sh)" >&2
  bash "$suite"
done
echo "== all suites passed" >&2
