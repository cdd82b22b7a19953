#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test: the optimised
# build with warnings as errors, whose tests include every suite in
# scripts/suites/ (fuzzers, other hosts, cross builds, the packages), the
# sanitizer builds, and the 32-bit Windows module with its package, tested
# under Wine (built first: the golden suite reads it). Ends with the time
# each suite took.
# MORVINTA_JOBS caps the parallel jobs (default: every core);
# MORVINTA_NATIVE_ONLY=1 leaves out the Windows build, as it does in setup.sh;
# MORVINTA_NO_EDITORS=1 leaves out Kdenlive, Shotcut and their suite.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== set-up" >&2
bash scripts/setup.sh

export MORVINTA_JOBS=${MORVINTA_JOBS:-$(nproc)}
jobs=$MORVINTA_JOBS
started=$(date +%s)

# suite_times LOG: the suites' lines of a ctest log as a table, longest first.
suite_times() {
  echo "== the suites' times (ctest -j $jobs; $(sed -n 's/^Total Test time (real) = *//p' "$1") for every test of ci)"
  sed -nE 's/.*Test +#[0-9]+: suite_([a-z0-9_]+) \.+(\*\*\*)? *(.*[^ ]) +([0-9.]+) sec$/\4 \1 \3/p' "$1" | sort -rn |
    awk '{ t = $1; n = $2; $1 = $2 = ""; printf "  %-9s %7.1f s  %s\n", n, t, substr($0, 3) }'
}

# The suites' times and the whole run's end it, whether it passed or not.
suite_table=""
finish() {
  local status=$? took=$(($(date +%s) - started))
  [ -z "$suite_table" ] || printf '%s\n' "$suite_table" >&2
  echo "== $([ "$status" = 0 ] && echo "every test passed" || echo FAILED) in $((took / 60)) min $((took % 60)) s" >&2
}
trap finish EXIT

build() {
  echo "== $1: build" >&2
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

presets=(ci asan tsan)
if [ "${MORVINTA_NATIVE_ONLY:-0}" != 1 ]; then
  presets+=(windows)
  # First, as the golden suite among the ci tests reads the module.
  build windows
fi
for preset in "${presets[@]}"; do
  [ "$preset" = windows ] || build "$preset"
  echo "== $preset: tests$([ "$preset" != ci ] || echo ", and the suites")" >&2
  status=0
  ctest --preset "$preset" -j "$jobs" | tee "build/$preset/ctest.log" || status=$?
  if [ "$preset" = ci ]; then suite_table=$(suite_times build/ci/ctest.log); fi
  [ "$status" = 0 ] || exit "$status"
done
