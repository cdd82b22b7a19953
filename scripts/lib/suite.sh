# shellcheck shell=bash
# The start and the end that every suite in scripts/suites/ shares; sourced
# by the suite right after `set -euo pipefail`:
#
#   source "$(dirname "$0")/../lib/suite.sh" NAME
#
# Goes to the source folder and sets `jobs` (MORVINTA_JOBS, default every
# core), then offers:
#
#   suite_needs COMMAND...     stops when a command is not on PATH, naming it
#   suite_needs_dev MODULE...  the same for pkg-config modules (-dev packages)
#   suite_build TARGET...      builds TARGETs in build/ci (all: everything)
#   suite_build_preset PRESET  configures and builds a preset of its own
#   suite_ci_lock COMMAND...   runs COMMAND while no suite builds in build/ci
#   fail WORDS                 says a check failed and counts it in `failed`;
#                              the suite goes on
#   suite_end PASSED [FAILED]  exits 1 when a check failed, saying FAILED
#                              (or how many failed), else says PASSED
#   suite_skip WHY             ends the suite as skipped
#
# The suites run on their own (bash scripts/suites/76-gimp.sh) or as tests of
# the ci build (ctest --preset ci -L gimp), which sets MORVINTA_SUITE_CTEST=1:
# then build/ci is configured already, as ctest runs from it, and is not
# configured again; and a skipped suite exits 77, which ctest reports as
# skipped rather than passed.

suite=$1
cd "$(dirname "${BASH_SOURCE[0]}")/../.." || exit 1
jobs=${MORVINTA_JOBS:-$(nproc)}
failed=0

suite_say() { echo "$suite: $*" >&2; }

suite_needs() {
  local command missing=()
  for command in "$@"; do
    command -v "$command" >/dev/null || missing+=("$command")
  done
  [ ${#missing[@]} -eq 0 ] && return
  suite_say "missing ${missing[*]}; bash scripts/setup.sh installs them"
  exit 1
}

suite_needs_dev() {
  local module missing=()
  for module in "$@"; do
    pkg-config --exists "$module" || missing+=("$module")
  done
  [ ${#missing[@]} -eq 0 ] && return
  suite_say "missing the development files of ${missing[*]}; bash scripts/setup.sh installs them"
  exit 1
}

# Suites running side by side under ctest each build what they use in
# build/ci; one ninja at a time there, or two would write the same files.
suite_ci_lock() {
  mkdir -p build/ci
  flock build/ci "$@"
}

# suite_quietly WHAT COMMAND...: runs a build step, printing its output only
# when it fails.
suite_quietly() {
  local what=$1 log
  shift
  if ! log=$("$@" 2>&1); then
    printf '%s\n' "$log" >&2
    suite_say "$what failed (above)"
    exit 1
  fi
}

suite_build() {
  suite_say "building $* in build/ci"
  if [ "${MORVINTA_SUITE_CTEST:-0}" != 1 ]; then
    suite_quietly "cmake --preset ci" suite_ci_lock cmake --preset ci
  fi
  suite_quietly "the build of $* in build/ci" suite_ci_lock cmake --build build/ci -j "$jobs" --target "$@"
}

suite_build_preset() {
  suite_say "building the $1 preset in build/$1"
  suite_quietly "cmake --preset $1" cmake --preset "$1"
  suite_quietly "the build of the $1 preset" cmake --build --preset "$1" -j "$jobs"
}

fail() {
  suite_say "FAILED: $*"
  failed=$((failed + 1))
}

suite_end() {
  if [ "$failed" != 0 ]; then
    suite_say "${2:-$failed of its checks failed (above)}"
    exit 1
  fi
  suite_say "$1"
}

suite_skip() {
  suite_say "skipped ($*)"
  if [ "${MORVINTA_SUITE_CTEST:-0}" = 1 ]; then exit 77; fi
  exit 0
}
