#!/usr/bin/env bash
# Copies the screenshots that the suites write into the build tree to docs/
# for the pages that show them: the tuner page's (the web suite) for
# docs/tuner.md and GIMP's dialog for the plug-in (the GIMP suite) for
# docs/gimp.md. Run the suites first:
#   bash scripts/suites/70-web.sh && bash scripts/update-screenshot.sh
#   bash scripts/suites/76-gimp.sh && bash scripts/update-screenshot.sh
set -euo pipefail
cd "$(dirname "$0")/.."
copied=0
for pair in "build/web/tuner-screenshot.png 70-web.sh" "build/gimp/gimp-dialog.png 76-gimp.sh"; do
  shot=${pair% *} suite=${pair#* }
  if [ -f "$shot" ]; then
    cp "$shot" "docs/$(basename "$shot")"
    echo "update-screenshot: docs/$(basename "$shot") updated; commit it" >&2
    copied=$((copied + 1))
  else
    echo "update-screenshot: no $shot yet; run bash scripts/suites/$suite first" >&2
  fi
done
[ "$copied" -gt 0 ]
