#!/usr/bin/env bash
# Copies the screenshots the suites write into the build tree to docs/: the
# tuner page's for docs/tuner.md (the web suite), the Kdenlive and Shotcut
# panels' for docs/kdenlive-shotcut.md (the editors' suite), GIMP's dialog
# for docs/gimp.md (the GIMP suite) and OBS Studio's filters' window for
# docs/obs.md (the OBS suite). Run the suites
# first, for example:
#   ctest --preset ci -L 'web|editors|gimp' && bash scripts/update-screenshot.sh
set -euo pipefail
cd "$(dirname "$0")/.."
copied=0
for pair in build/web/tuner-screenshot.png:docs/tuner-screenshot.png \
  build/editors/kdenlive-effect.png:docs/kdenlive-effect.png \
  build/editors/shotcut-filter.png:docs/shotcut-filter.png \
  build/gimp/gimp-dialog.png:docs/gimp-dialog.png \
  build/obs/obs-filters.png:docs/obs-filters.png; do
  shot=${pair%%:*} doc=${pair#*:}
  if [ -f "$shot" ]; then
    cp "$shot" "$doc"
    echo "update-screenshot: $doc updated" >&2
    copied=$((copied + 1))
  fi
done
if [ "$copied" = 0 ]; then
  echo "update-screenshot: no screenshots yet; run ctest --preset ci -L 'web|editors|gimp' first" >&2
  exit 1
fi
echo "update-screenshot: commit the updated files in docs/" >&2
