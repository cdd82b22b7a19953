#!/usr/bin/env bash
# Every host's output on a fixed corpus, against the digests recorded in
# testing/golden/digests.txt before the layers were rearranged: the tool,
# the C library, Python, the GStreamer element, frei0r, GEGL, the
# WebAssembly module, the shader in libplacebo and the Windows module's
# descriptor. Every host must run here, as the runs before this suite built
# them all (the Windows module only without MORVINTA_NATIVE_ONLY=1); a
# changed digest names its host and case (testing/golden/README.md says
# how to look at one).
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" golden
may_skip=""
[ "${MORVINTA_NATIVE_ONLY:-0}" != 1 ] || may_skip=windows
# It brings build/ci up to date itself, while no other suite builds there.
suite_ci_lock bash testing/golden/check.sh --require-all --may-skip "$may_skip"
