#!/usr/bin/env bash
# The recorded outputs of every host: brings the builds the hosts run from
# up to date (cheap when they are), then recomputes the digest of every case
# of testing/golden/golden.py and compares them with testing/golden/digests.txt,
# naming each host and case that changed. Exits non-zero on any difference.
#
#   bash testing/golden/check.sh                 compare
#   bash testing/golden/check.sh --record        write digests.txt anew
#   bash testing/golden/check.sh --keep DIR      keep the corpus and outputs in DIR
#   bash testing/golden/check.sh --hosts tool,gst
#   bash testing/golden/check.sh --require-all   a host that cannot run fails
#
# The ci build is built here; the web and Windows builds only where they
# were configured before (scripts/test.sh and scripts/suites/70-web.sh make
# them), else their hosts are skipped with a message. The Python package is
# installed into build/golden-venv, again whenever its sources change.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${MORVINTA_JOBS:-$(nproc)}
python=/usr/bin/python3  # Debian's, with numpy
export PYTHONDONTWRITEBYTECODE=1  # no __pycache__ beside the scripts

say() { echo "golden: $*" >&2; }
quietly() {
  local log
  if ! log=$("$@" 2>&1); then
    printf '%s\n' "$log" >&2
    return 1
  fi
}

say "bringing the ci build up to date"
[ -f build/ci/build.ninja ] || quietly cmake --preset ci
quietly cmake --build --preset ci -j "$jobs" --target morvinta morvinta_shared morvinta_frei0r gstmorvinta \
  morvinta_gst_frames_to_y4m
# The GEGL operation exists only where its development files were found.
if grep -q '^build gegl/morvinta.so' build/ci/build.ninja 2>/dev/null; then
  quietly cmake --build --preset ci -j "$jobs" --target morvinta_gegl
fi
for preset in web windows; do
  if [ -f "build/$preset/build.ninja" ]; then
    say "bringing the $preset build up to date"
    quietly cmake --build --preset "$preset" -j "$jobs"
  fi
done

# The package, built from this tree's sources; installed again whenever a
# source it might be built from changes (a few seconds: its own build of the
# library, build/python-lib, is kept between installs).
venv=build/golden-venv
sources=$({ git ls-files -co --exclude-standard -z |
  grep -zv -e '^docs/' -e '^scripts/' -e '^testing/golden/' -e '^web/' | xargs -0 sha256sum 2>/dev/null || true; } |
  sha256sum | cut -c1-64)
if [ -x "$venv/bin/python" ] && [ "$(cat "$venv/.golden-sources" 2>/dev/null)" = "$sources" ]; then
  :
elif "$python" -c 'import venv, numpy' 2>/dev/null; then
  say "installing the Python package into $venv"
  rm -rf "$venv"
  "$python" -m venv --system-site-packages "$venv"
  if MORVINTA_JOBS=$jobs quietly "$venv/bin/pip" install --no-build-isolation --no-index --no-deps ./python; then
    echo "$sources" >"$venv/.golden-sources"
  else
    say "the Python package did not install (above)"
    rm -rf "$venv"
  fi
fi
if [ -x "$venv/bin/python" ]; then export MORVINTA_GOLDEN_PYTHON=$PWD/$venv/bin/python; fi

MORVINTA_JOBS=$jobs exec "$python" testing/golden/golden.py "$@" testing/golden/digests.txt
