#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test suite: the
# optimised build with warnings as errors, the sanitizer builds, the 32-bit
# Windows module with its package, tested under Wine, and short runs of the
# fuzzers.
# MORVINTA_JOBS caps the parallel jobs (default: every core);
# MORVINTA_NATIVE_ONLY=1 leaves out the Windows build, as it does in setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=${MORVINTA_JOBS:-$(nproc)}
presets=(ci asan tsan)
if [ "${MORVINTA_NATIVE_ONLY:-0}" != 1 ]; then presets+=(windows); fi
for preset in "${presets[@]}"; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

# The y4m reader under libFuzzer (clang), briefly, from the seed corpus.
echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
fuzz_work=$(mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
if ! ./build/fuzz/tool/fuzz/morvinta_y4m_fuzz -max_total_time=20 -max_len=4096 -dict=tool/fuzz/y4m.dict \
     "$fuzz_work" tool/fuzz/corpus >"$fuzz_work/log" 2>&1; then
  tail -n 60 "$fuzz_work/log"
  exit 1
fi
tail -n 1 "$fuzz_work/log"

# The vector kernels against the scalar workers on fuzzer-chosen frames.
mkdir -p "$fuzz_work/kernels"
if ! ./build/fuzz/fuzz/morvinta_kernel_fuzzer -max_total_time=20 -max_len=12000 \
     -artifact_prefix="$fuzz_work/" "$fuzz_work/kernels" >"$fuzz_work/kernels.log" 2>&1; then
  tail -n 40 "$fuzz_work/kernels.log"
  mkdir -p build/fuzz/artifacts && cp "$fuzz_work"/crash-* build/fuzz/artifacts/ 2>/dev/null || true
  echo "fuzz: the kernels parted from the scalar workers; the input is in build/fuzz/artifacts" >&2
  exit 1
fi
tail -n 1 "$fuzz_work/kernels.log"
