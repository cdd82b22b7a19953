#!/usr/bin/env bash
# Copies the tuner page's screenshot, which the browser test writes into the
# build tree, to docs/ for docs/tuner.md. Run the web suite first:
#   bash scripts/suites/70-web.sh && bash scripts/update-screenshot.sh
set -euo pipefail
cd "$(dirname "$0")/.."
shot=build/web/tuner-screenshot.png
if [ ! -f "$shot" ]; then
  echo "update-screenshot: no $shot yet; run bash scripts/suites/70-web.sh first" >&2
  exit 1
fi
cp "$shot" docs/tuner-screenshot.png
echo "update-screenshot: docs/tuner-screenshot.png updated; commit it" >&2
