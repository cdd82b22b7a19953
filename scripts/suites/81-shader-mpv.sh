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
    echo "$layout limited 64 48 --method reconstruct"
    echo "$layout full 37 23 --method reconstruct --edge-threshold 40 --reach 4"
    echo "$layout limited 37 23 --method reconstruct --show-edges"
    echo "$layout full 64 48 --method reconstruct --detail 40"
    echo "$layout limited 37 23 --method reconstruct --detail 0"
    echo "$layout full 37 23 --method reconstruct --show-edges --detail 40"
  done
} >"$cases"

echo "shader-mpv: fixtures" >&2
awk '{ print $1, $2, $3, $4 }' "$cases" | sort -u | xargs -P "$jobs" -L 1 bash -c 'fixture "$@"' _
echo "shader-mpv: $(wc -l <"$cases") cases in mpv ($DISPLAY), $jobs at a time" >&2
# The page's commands (docs/mpv.md) as pasted, in a home of the test's own
# with the page's input.conf and a script that says which output mpv took
# and the passes of a frame before and after the page's toggle key: without
# a GPU, mpv's own choice runs no shader, as the page says, and the software
# route runs the shader's passes until the key takes it off.
echo "shader-mpv: the commands of docs/mpv.md, as pasted" >&2
page_failed=0
page_fail() { echo "shader-mpv: FAILED: $*" >&2; page_failed=1; }
page_lines() {
  awk -v mark="<!-- commands: $1 -->" '$0 == mark { at = 1; next } at == 1 && /^```/ { at = 2; next }
    at == 2 && /^```$/ { exit } at == 2' docs/mpv.md
}
page_home=$work/page-home
mkdir -p "$page_home/.config/mpv/scripts" "$work/page"
cp scripts/mpv/passes.lua "$page_home/.config/mpv/scripts/"
page_lines "mpv input.conf" >"$page_home/.config/mpv/input.conf"
ffmpeg -v error -f lavfi -i testsrc=size=160x90:rate=25 -frames:v 25 -pix_fmt yuv420p -y "$work/page/episode.mkv"
as_page_user() {
  (cd "$work/page" && env -u XDG_CONFIG_HOME HOME="$page_home" PATH="$(dirname "$tool"):$PATH" \
    timeout 120 bash -euc "$1")
}
first=$(page_lines mpv)
as_page_user "$first" >"$work/page/default.log" 2>&1 || page_fail "the page's first commands fail: $(tail -3 "$work/page/default.log")"
# On a GPU output the shader runs; on the others the page names, without a word, it does not.
said=$(grep '^\[passes\] passes: before the key' "$work/page/default.log" || true)
case $said in
  *": vo gpu,"* | *": vo gpu-next,"*) grep -qF "morvinta: luma plane" <<<"$said" ;;
  *": vo sdl,"* | *": vo xv,"* | *": vo x11,"*) ! grep -q "morvinta:" <<<"$said" ;;
  *) false ;;
esac || page_fail "mpv's own output is not as the page says: $(grep -e '^VO:' -e '^\[passes\]' "$work/page/default.log")"
n=0
while IFS= read -r line; do
  n=$((n + 1))
  as_page_user "$line" >"$work/page/sw-$n.log" 2>&1 || page_fail "'$line' fails: $(tail -3 "$work/page/sw-$n.log")"
  vo=$(sed -n 's/.*--vo=\([a-z-]*\).*/\1/p' <<<"$line")
  grep -q "^VO: \[$vo\]" "$work/page/sw-$n.log" || page_fail "'$line' does not say VO: [$vo]"
  before=$(grep '^\[passes\] passes: before the key' "$work/page/sw-$n.log" || true)
  after=$(grep '^\[passes\] passes: after the key' "$work/page/sw-$n.log" || true)
  for pass in "morvinta: luma, pass 1 of 1" "morvinta: luma plane" "morvinta: chroma plane, pass 1 of 1"; do
    grep -qF "$pass" <<<"$before" || page_fail "'$line': no pass '$pass' in the frame: $before"
  done
  [ -n "$after" ] && ! grep -q 'morvinta:' <<<"$after" && grep -qF 'shaders []' <<<"$after" ||
    page_fail "'$line': the page's key does not take the shader off: $after"
done < <(page_lines "mpv without a GPU")
[ "$n" = 2 ] || page_fail "docs/mpv.md gives $n software commands, not the two of --vo=gpu and --vo=gpu-next"

# shellcheck source=scripts/lib/case_table.sh
source scripts/lib/case_table.sh
run_case_table shader-mpv "$cases" "$jobs" "$work/results" && [ "$page_failed" = 0 ]
