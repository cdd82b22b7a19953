#!/usr/bin/env bash
# Prints how well the filter and its presets repair aliased pictures, from
# one command, in two parts.
#
# The drawn scenes (bench/quality/quality_main.cpp): seven kinds of scene
# drawn with the seed the presets were chosen on and with a second one; it
# searches each scene's best settings, runs the presets and ffmpeg's and
# ImageMagick's blurs on them, and prints the tables, every goal beside its
# figure and the checks of the README's advice. About a minute on 2 cores.
#
# Real material (bench/quality/real_main.cpp): 300 drawings of Debian's
# openclipart-svg rendered at 8x, scikit-image's photographs aliased and
# clean, and panned drawings for flicker, each split into a half to choose
# on and a half to report on; the tool's defaults, every preset, the
# reconstruction method (not measured until the tool has it), the blurs, an
# FXAA 3.11 and SMAA through vkBasalt. The first run renders the drawings
# into build/quality/real (some 15 seconds); later runs read them back.
# About two minutes on 15 cores.
#
# Both write their tables as Markdown and their contact sheets to
# build/quality/; with --update-docs, into docs/ instead. --no-real or
# --real-only leaves one part out. Other arguments go to the drawn scenes
# (--threads N, --seed N, --check-seed N, --no-peers, --suggest, --thorough,
# --try "A B ANGLE STRENGTH PASSES"); those after -- go to the real material
# (--drawings N, --threads N, --no-peers, --no-smaa, and --row "NAME: TOOL
# ARGUMENTS" to add a row of the tool with any arguments). MORVINTA_JOBS caps
# the build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/quality
scenes=1 real=1
args=() real_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --update-docs) out=docs ;;
    --no-real) real=0 ;;
    --real-only) scenes=0 ;;
    --) shift; real_args=("$@"); break ;;
    *) args+=("$1") ;;
  esac
  shift
done
if [ "$real" = 1 ]; then bash scripts/setup.sh --quality; else bash scripts/setup.sh; fi
jobs=${MORVINTA_JOBS:-$(nproc)}
cmake --preset default >/dev/null
echo "quality: building the benchmarks and the tool" >&2
cmake --build --preset default -j "$jobs" --target morvinta_quality morvinta_quality_real morvinta >/dev/null
mkdir -p "$out" build/quality/real
if [ "$scenes" = 1 ]; then
  echo "quality: the drawn scenes" >&2
  ./build/default/bench/quality/morvinta_quality --docs "$out" "${args[@]}"
fi
if [ "$real" = 1 ]; then
  echo "quality: real material" >&2
  ./build/default/bench/quality/morvinta_quality_real --docs "$out" --cache build/quality/real \
    --tool build/default/tool/morvinta --smaa-script bench/quality/smaa.sh "${real_args[@]}"
fi
