#!/usr/bin/env bash
# ffmpeg decodes a generated clip to a y4m pipe, morvinta filters it from
# standard input to standard output, and ffmpeg encodes the result.
set -euo pipefail
tool=$1
if ! command -v ffmpeg >/dev/null || ! command -v ffprobe >/dev/null; then
  echo "ffmpeg not installed: skipping the pipe test (scripts/setup.sh installs it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -f lavfi -i testsrc=size=176x144:rate=25:duration=1 -c:v mpeg4 -q:v 2 "$work/clip.mp4"
ffmpeg -v error -i "$work/clip.mp4" -f yuv4mpegpipe - | "$tool" --quiet - - | ffmpeg -v error -f yuv4mpegpipe -i - "$work/out.mp4"

frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames,width,height \
         -of csv=p=0 "$work/out.mp4")
echo "out.mp4: width,height,frames = $frames"
[ "$frames" = "176,144,25" ] || { echo "expected 176x144 with 25 frames"; exit 1; }

# The filter must have done something to the test pattern's edges.
ffmpeg -v error -i "$work/clip.mp4" -f yuv4mpegpipe "$work/in.y4m"
"$tool" --quiet "$work/in.y4m" "$work/smoothed.y4m"
if cmp -s "$work/in.y4m" "$work/smoothed.y4m"; then echo "the filter changed nothing"; exit 1; fi
echo "ok"
