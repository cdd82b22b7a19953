#!/usr/bin/env bash
# The user shader in mpv, rendering with OpenGL on Mesa's software renderer
# (llvmpipe) under a virtual X server: mpv playing a stream with the shader
# must show, frame for frame, the same pictures as mpv playing the tool's
# output for that stream without it. Both go through mpv's own chroma
# scaling and conversion to RGB; the frames come back as mpv's screenshots
# of the video. mpv keeps its intermediate pictures at 8 bits
# (--fbo-format=rgba8) in both runs, as the decoder's planes are: at its
# default depth its chroma scaling rounds differently wherever any shader
# runs, even one that changes nothing. 4:2:0 and 4:4:4 only: with 4:2:2
# even a shader that changes nothing changes mpv's pictures. One line per
# case, then the count.
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" shader-mpv
suite_needs ffmpeg mpv Xvfb
suite_build morvinta
export tool=$PWD/build/ci/tool/morvinta
export screenshots_script=$PWD/scripts/mpv/screenshots.lua
export work
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One virtual X server for every case, on a display number it picks itself.
# shellcheck source=scripts/lib/xvfb.sh
source scripts/lib/xvfb.sh
start_xvfb shader-mpv 640x480x24 "$work" 10 || exit 1
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# shots DIR STREAM [MPV OPTIONS]: every frame as mpv shows it, as one file of
# RGB bytes, DIR.rgb. Fails, with what mpv said, when mpv fails or reports
# a shader error.
shots() {
  local dir=$1 stream=$2
  shift 2
  mkdir -p "$dir"
  if ! timeout 120 mpv --no-config --msg-level=all=warn --gpu-sw --vo=gpu --fbo-format=rgba8 --pause \
         --keep-open=yes --audio=no --screenshot-format=png --screenshot-high-bit-depth=no \
         --script="$screenshots_script" --script-opts="screenshots-folder=$dir" "$@" "$stream" \
         >"$dir.said" 2>&1 || grep -qiE 'shader|hook|error' "$dir.said"; then
    return 1
  fi
  ffmpeg -v error -i "$dir/%05d.png" -f rawvideo -pix_fmt rgb24 -y "$dir.rgb" && [ -s "$dir.rgb" ]
}
export -f shots

# fixture LAYOUT RANGE W H: three frames of stripes at shifting angles, noise
# and changing chroma, as the ffmpeg suite makes them.
fixture() {
  local layout=$1 range=$2 w=$3 h=$4 format
  case $layout in 420jpeg) format=yuv420p ;; 444) format=yuv444p ;; esac
  local luma="clip(if(mod(floor((X*3+Y*(2+N))/6)\,2)\,220\,30)+40*(random(1)-0.5)\,0\,255)"
  ffmpeg -v error -f lavfi -i "nullsrc=s=${w}x$h:r=25" \
    -vf "format=$format,geq=lum='$luma':cb='128+100*sin(X/3+N)':cr='128+90*cos(Y/4+X/7)',setparams=range=$([ "$range" = full ] && echo pc || echo tv)" \
    -frames:v 3 -f yuv4mpegpipe -y "$work/in-$layout-$range-${w}x$h.y4m"
}
export -f fixture

# run_case "LAYOUT RANGE W H SETTINGS...".
run_case() {
  local layout range w h settings
  read -r layout range w h settings <<<"$1"
  local name="$layout $range ${w}x$h ${settings:-defaults}"
  local id=$layout-$range-${w}x$h-$(printf '%s' "$settings" | tr -c 'a-z0-9' '_')
  local in=$work/in-$layout-$range-${w}x$h.y4m filtered=$work/$id.tool.y4m shader=$work/$id.glsl
  # shellcheck disable=SC2086  # the settings are words
  if ! "$tool" --quiet $settings "$in" "$filtered" 2>"$work/$id.err" ||
     ! "$tool" shader $settings --range "$range" -o "$shader" --quiet 2>>"$work/$id.err"; then
    echo "FAIL $name: the tool failed: $(head -c 300 "$work/$id.err")"
    return
  fi
  local with=$work/$id.with without=$work/$id.tool plain=$work/$id.plain
  if ! shots "$with" "$in" --glsl-shaders="$shader"; then
    echo "FAIL $name: mpv with the shader: $(head -c 300 "$with.said" | tr '\n' ' ')"
    return
  fi
  if ! shots "$without" "$filtered" || ! shots "$plain" "$in"; then
    echo "FAIL $name: mpv without the shader: $(head -c 300 "$without.said" "$plain.said" | tr '\n' ' ')"
    return
  fi
  local frames=$(($(stat -c %s "$with.rgb") / (w * h * 3)))
  if ! cmp -s "$with.rgb" "$without.rgb"; then
    echo "FAIL $name: $(cmp -l "$with.rgb" "$without.rgb" | wc -l) bytes of $frames frames differ from mpv's pictures of the tool's output"
  elif [ "$frames" != 3 ]; then
    echo "FAIL $name: mpv showed $frames frames of 3"
  elif cmp -s "$with.rgb" "$plain.rgb" && ! cmp -s <(tail -n +2 "$in") <(tail -n +2 "$filtered"); then
    echo "FAIL $name: the pictures are those of the input, as if the shader had not run"
  else
    echo "PASS $name: $frames frames"
  fi
}
export -f run_case

cases=$work/cases
{
  for layout in 420jpeg 444; do
    echo "$layout limited 64 48"
    echo "$layout limited 37 23 --passes 3"
    echo "$layout full 37 23 --threshold-a 40 --angle-mask 0 --strength 200 --passes 2"
    echo "$layout limited 37 23 --show-edges"
  done
} >"$cases"

echo "shader-mpv: fixtures" >&2
awk '{ print $1, $2, $3, $4 }' "$cases" | sort -u | xargs -P "$jobs" -L 1 bash -c 'fixture "$@"' _
echo "shader-mpv: $(wc -l <"$cases") cases in mpv ($DISPLAY), $jobs at a time" >&2
# shellcheck source=scripts/lib/case_table.sh
source scripts/lib/case_table.sh
run_case_table shader-mpv "$cases" "$jobs" "$work/results"
