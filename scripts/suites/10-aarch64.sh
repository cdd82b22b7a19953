#!/usr/bin/env bash
# The engine off x86: the engine, the host records, the host kit, the test
# host and their tests cross-built for aarch64 (scalar kernels only, no
# cpuid) and run under qemu-user. The tool is left out, as its libraries are not there for aarch64.
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" aarch64
suite_needs aarch64-linux-gnu-g++ qemu-aarch64
suite_build_preset aarch64
# The test program must be built for the other processor, not for this one.
readelf -h build/aarch64/engine/tests/morvinta_engine_tests | grep -q 'Machine: *AArch64' ||
  { echo "aarch64: the test program is not an aarch64 binary" >&2; exit 1; }
ctest --preset aarch64 -j "$jobs"
