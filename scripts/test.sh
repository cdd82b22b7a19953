#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test suite: the
# optimised build with warnings as errors, the sanitizer builds, and a short
# run of the kernel fuzzer (clang, with AddressSanitizer and UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
for preset in ci asan tsan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
artifacts=build/fuzz/artifacts
corpus=build/fuzz/corpus
mkdir -p "$artifacts" "$corpus"
if ! ./build/fuzz/fuzz/morvinta_kernel_fuzzer -max_total_time=20 -max_len=12000 \
      -artifact_prefix="$artifacts/" "$corpus" >build/fuzz/fuzz.log 2>&1; then
  tail -n 40 build/fuzz/fuzz.log
  echo "fuzz: the kernels parted from the scalar workers; the input is in $artifacts" >&2
  exit 1
fi
grep -E '^Done [0-9]+ runs' build/fuzz/fuzz.log
