#!/usr/bin/env bash
# Short libFuzzer runs (clang) of the y4m reader, the PNG path, the vector
# kernels and the conversion kernels, each from its seed corpus (or none); a
# failure keeps the crashing input.
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" fuzz
suite_needs clang++
suite_build_preset fuzz
fuzz_work=$(mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT

# run_fuzzer NAME BINARY ARGS...: runs one target for 20 s and says how it went.
run_fuzzer() {
  local name=$1 binary=$2
  shift 2
  mkdir -p "$fuzz_work/$name"
  echo "fuzz: $name, 20 s" >&2
  if ! "$binary" -max_total_time=20 -artifact_prefix="$fuzz_work/$name/" "$@" >"$fuzz_work/$name.log" 2>&1; then
    tail -n 40 "$fuzz_work/$name.log"
    mkdir -p build/fuzz/artifacts && cp "$fuzz_work/$name"/crash-* build/fuzz/artifacts/ 2>/dev/null || true
    echo "fuzz: $name FAILED; the input is in build/fuzz/artifacts" >&2
    exit 1
  fi
  echo "fuzz: $name passed ($(grep -o 'Done [0-9]* runs' "$fuzz_work/$name.log" | tail -n 1))" >&2
}

run_fuzzer y4m-reader ./build/fuzz/tool/fuzz/morvinta_y4m_fuzz -max_len=4096 -dict=tool/fuzz/y4m.dict \
  "$fuzz_work/y4m-reader" tool/fuzz/corpus
run_fuzzer png-path ./build/fuzz/tool/fuzz/morvinta_png_fuzz -max_len=4096 -dict=tool/fuzz/png.dict \
  "$fuzz_work/png-path" tool/fuzz/png_corpus
run_fuzzer kernels ./build/fuzz/fuzz/morvinta_kernel_fuzzer -max_len=12000 "$fuzz_work/kernels"
run_fuzzer conversions ./build/fuzz/fuzz/morvinta_convert_fuzzer -max_len=8 "$fuzz_work/conversions"
