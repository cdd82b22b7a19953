#!/usr/bin/env bash
# Prints how well the filter and its presets repair aliased pictures, from
# one command: the quality benchmark (bench/quality/) draws seven kinds of
# scene with the seed the presets were chosen on and with a second one,
# searches each scene's best settings, runs the presets and ffmpeg's and
# ImageMagick's blurs on them, and prints the tables, every goal beside its
# figure and the checks of the README's advice. It writes the tables as
# Markdown and the contact sheet to build/quality/; with --update-docs it
# writes them into docs/ instead, for docs/quality-guide.md. About a minute on 2 cores.
# Other arguments go to the benchmark (--threads N, --seed N, --check-seed N,
# --no-peers, --suggest, --thorough to search from a dense grid, which takes
# about 50 processor-minutes, and --try "A B ANGLE STRENGTH PASSES" to add a
# row for settings of your own). MORVINTA_JOBS caps the build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/quality
args=()
for arg in "$@"; do
  if [ "$arg" = --update-docs ]; then out=docs; else args+=("$arg"); fi
done
bash scripts/setup.sh
jobs=${MORVINTA_JOBS:-$(nproc)}
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target morvinta_quality >/dev/null
mkdir -p "$out"
./build/default/bench/quality/morvinta_quality --docs "$out" "${args[@]}"
