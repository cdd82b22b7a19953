#!/usr/bin/env bash
# The Python package as a user installs it: a wheel built offline with
# Debian's pip from ./python (which builds the static libmorvinta with CMake),
# installed into a fresh virtual environment, then its pytest suite against
# the ci build's tool, shared library and settings table.
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" python
export MORVINTA_JOBS=$jobs
python=/usr/bin/python3  # Debian's, with numpy; another python3 on PATH may lack it
suite_build morvinta morvinta_shared morvinta_schema_json

venv=build/python-venv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$venv"
start=$(date +%s%N)
"$python" -m venv --system-site-packages "$venv"
# Warnings are errors here, as in the ci preset.
MORVINTA_WERROR=1 "$venv/bin/pip" wheel --quiet --no-build-isolation --no-index --no-deps -w "$work" ./python
wheel=$(ls "$work"/morvinta-*.whl)
"$venv/bin/pip" install --quiet --no-index --no-deps "$wheel"
echo "python: $(basename "$wheel") built and installed in $(( ($(date +%s%N) - start) / 1000000 )) ms" >&2

# The wheel holds the library: its extension needs no libmorvinta beside it.
core=$(ls "$venv"/lib/python3*/site-packages/morvinta/_core*.so)
if ldd "$core" | grep -q morvinta; then
  echo "python: the extension links a shared libmorvinta: $(ldd "$core" | grep morvinta)" >&2
  exit 1
fi

cd python
MORVINTA_TOOL=$PWD/../build/ci/tool/morvinta MORVINTA_LIBRARY=$PWD/../build/ci/capi/libmorvinta.so \
  MORVINTA_SETTINGS_TABLE=$PWD/../build/ci/schema/settings.json \
  "../$venv/bin/python" -m pytest -q -p no:cacheprovider tests
