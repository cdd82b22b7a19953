#!/usr/bin/env bash
# The browser tuner: the filter built for WebAssembly (clang, wasm32-wasi),
# its kernel levels checked in node, the JavaScript module against the tool,
# the page in headless chromium, and the speed of its worker. Writes the
# page's screenshot to build/web/tuner-screenshot.png
# (scripts/update-screenshot.sh copies it into docs/).
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" web
suite_needs node npm clang++

echo "web: node packages, as pinned in web/package-lock.json" >&2
(cd web && npm ci --no-audit --no-fund --loglevel=error)

echo "web: WebAssembly build and its tests in node" >&2
suite_build_preset web
ctest --preset web -j "$jobs"

# The module is compared with the tool, from the ci build.
suite_build morvinta
export MORVINTA_TOOL=$PWD/build/ci/tool/morvinta

echo "web: the module against the tool, and the page in chromium" >&2
node --test --test-reporter=spec web/tests/

echo "web: benchmark" >&2
node web/bench/tuner-bench.mjs
echo "web: the page is build/web/morvinta-tuner.html; its screenshot build/web/tuner-screenshot.png" >&2
