#!/usr/bin/env bash
# The frei0r plug-in inside the real hosts: ffmpeg, gst-launch-1.0 and melt
# filter RGBA pictures through morvinta.so, installed from build/ci, and
# every output must equal, byte for byte, the tool's output for the same
# picture and the same settings. Small pictures, one frame each.
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" frei0r
suite_needs ffmpeg gst-launch-1.0 melt
suite_build morvinta morvinta_frei0r

tool=$PWD/build/ci/tool/morvinta
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The hosts load the plug-in from where `cmake --install` puts it.
cmake --install build/ci --prefix "$work/prefix" --component frei0r >/dev/null
export FREI0R_PATH=$work/prefix/lib/frei0r-1
[ -f "$FREI0R_PATH/morvinta.so" ] || { echo "frei0r: cmake --install put no morvinta.so in lib/frei0r-1" >&2; exit 1; }
# A registry of our own, so that GStreamer scans this build and no other.
export GST_REGISTRY=$work/gst-registry.bin

checks=0

# --- pictures and expected outputs -------------------------------------------

# make_picture W H: writes $work/in-WxH.rgba (and .png) once: diagonal stripes
# whose contrast grows from left to right, and a disc whose contrast grows
# from top to bottom, give edges at every angle and of every strength, so
# that different thresholds select different pixels; a smooth ramp lies
# beneath, and alpha varies from pixel to pixel.
make_picture() {
  local w=$1 h=$2 raw=$work/in-$1x$2.rgba
  [ -f "$raw" ] && return 0
  ffmpeg -v error -f lavfi -i "nullsrc=s=${w}x${h},format=rgba,geq=r='mod(floor((X*7+Y*4)/11),2)*(40+215*X/W)':g='if(gt(hypot(X-W/2,Y-H/2),W/4),30+200*Y/H,30)':b='128+100*sin(X/3)*cos(Y/5)':a='mod(X*37+Y*91,256)'" \
    -frames:v 1 -f rawvideo -y "$raw"
  ffmpeg -v error -f rawvideo -pix_fmt rgba -s "${w}x$h" -i "$raw" -y "$work/in-$1x$2.png"
}

raw_to_png() { ffmpeg -v error -f rawvideo -pix_fmt rgba -s "$1x$2" -i "$3" -y "$4"; }
png_to_raw() { ffmpeg -v error -i "$1" -f rawvideo -pix_fmt rgba -y "$2"; }

# expect W H SLICES TOOL_ARGS: prints the path of the tool's output for the
# picture of that size, filtered as SLICES frames of H/SLICES rows each (as MLT
# hands the slices over), made once per size, slicing and arguments.
expect() {
  local w=$1 h=$2 slices=$3 args=$4
  local key
  key=$(printf '%s' "$w $h $slices $args" | md5sum | cut -c1-16)
  local out=$work/expected-$key.rgba
  if [ ! -f "$out" ]; then
    local rows=$((h / slices)) part
    : >"$out.part"
    for ((part = 0; part < slices; part++)); do
      dd if="$work/in-${w}x$h.rgba" of="$work/slice.rgba" bs=$((w * 4 * rows)) skip=$part count=1 status=none
      raw_to_png "$w" "$rows" "$work/slice.rgba" "$work/slice.png"
      # shellcheck disable=SC2086  # the arguments are words of their own
      "$tool" --quiet $args "$work/slice.png" "$work/slice-out.png"
      png_to_raw "$work/slice-out.png" "$work/slice-out.rgba"
      cat "$work/slice-out.rgba" >>"$out.part"
    done
    mv "$out.part" "$out"
  fi
  printf '%s\n' "$out"
}

# --- the hosts -----------------------------------------------------------------

# The parameters in the plug-in's order, and their defaults: ffmpeg takes the
# parameters by position, so a case that leaves one out before one it sets
# gives ffmpeg the default there.
names=(threshold-a threshold-b angle-mask strength passes show-edges link-thresholds method edge-threshold reach detail)
defaults=(0.375 0.375 0.177777777778 0.5 0 0 1 0 0.311023622047 0.238095238095 1)

# value_of NAME SETTINGS: the value SETTINGS ("name=value ...") give NAME, or
# nothing.
value_of() {
  local pair
  for pair in $2; do
    [ "${pair%%=*}" = "$1" ] && { printf '%s' "${pair#*=}"; return 0; }
  done
  return 0
}

# ffmpeg_params SETTINGS: frei0r's "v0|v1|..." list up to the last given one.
ffmpeg_params() {
  local i last=-1 list="" v
  for i in "${!names[@]}"; do [ -n "$(value_of "${names[$i]}" "$1")" ] && last=$i; done
  for ((i = 0; i <= last; i++)); do
    v=$(value_of "${names[$i]}" "$1")
    [ -n "$v" ] || v=${defaults[$i]}
    if [ "${names[$i]}" = show-edges ] || [ "${names[$i]}" = link-thresholds ]; then
      if [ "$v" = 1 ]; then v=y; else v=n; fi
    fi
    list+="${list:+|}$v"
  done
  printf '%s' "$list"
}

# gst_props SETTINGS: element properties, bools as true/false.
gst_props() {
  local pair name v out=""
  for pair in $1; do
    name=${pair%%=*} v=${pair#*=}
    case "$name" in show-edges | link-thresholds) if [ "$v" = 1 ]; then v=true; else v=false; fi ;; esac
    out+=" $name=$v"
  done
  printf '%s' "$out"
}

# run_HOST W H SETTINGS OUT [THREADS]: filters the picture of that size into OUT.
run_ffmpeg() {
  local params filter=format=rgba,frei0r=filter_name=morvinta
  params=$(ffmpeg_params "$3")
  [ -z "$params" ] || filter+=":filter_params=$params"
  ffmpeg -v error -f rawvideo -pix_fmt rgba -s "$1x$2" -i "$work/in-$1x$2.rgba" -vf "$filter" \
    -f rawvideo -pix_fmt rgba -y "$4"
}

run_gst() {
  # shellcheck disable=SC2046  # one word per property
  gst-launch-1.0 -q filesrc location="$work/in-$1x$2.rgba" \
    ! rawvideoparse width="$1" height="$2" format=rgba framerate=25/1 \
    ! frei0r-filter-morvinta $(gst_props "$3") ! filesink location="$4" >"$work/gst.log" 2>&1 ||
    { cat "$work/gst.log" >&2; return 1; }
}

# melt's default profile would rescale the picture: each size gets a profile
# of its own.
melt_profile() {
  local profile=$work/profile-$1x$2
  [ -f "$profile" ] || cat >"$profile" <<EOF
description=$1x$2
frame_rate_num=25
frame_rate_den=1
width=$1
height=$2
progressive=1
sample_aspect_num=1
sample_aspect_den=1
display_aspect_num=$1
display_aspect_den=$2
colorspace=601
EOF
  printf '%s' "$profile"
}

# The consumer renders every frame, in its own thread (real_time=0): by
# default it drops a frame that comes late, and on a loaded machine melt
# then wrote no frame, or hung.
# Even so, melt now and then ends with success and an empty file on a
# machine with fewer cores than slices; it is run once more then, and a
# second empty file is a failure like any other difference.
run_melt() {
  local threads=${5:-} attempt
  for attempt in 1 2; do
    # shellcheck disable=SC2086  # one word per property
    MLT_SLICES_COUNT=4 melt -quiet -profile "$(melt_profile "$1" "$2")" "$work/in-$1x$2.png" out=0 \
      -filter frei0r.morvinta ${threads:+threads=$threads} $3 \
      -consumer "avformat:$4" f=rawvideo pix_fmt=rgba real_time=0 >"$work/melt.log" 2>&1 ||
      { cat "$work/melt.log" >&2; return 1; }
    [ -s "$4" ] && return 0
    [ "$attempt" = 1 ] && echo "frei0r: melt $1x$2 wrote no frame; running it again" >&2
  done
  return 0
}

# mlt_slices H THREADS: the slices MLT 7.12 cuts a frame into: the thread
# count, lowered until it divides the height.
mlt_slices() {
  local n=$2
  while [ $((($1) % n)) -ne 0 ]; do n=$((n - 1)); done
  printf '%s' "$n"
}

# check HOST W H LABEL SETTINGS TOOL_ARGS [THREADS]
check() {
  local host=$1 w=$2 h=$3 label=$4 settings=$5 args=$6 threads=${7:-} slices=1 expected
  make_picture "$w" "$h"
  [ -z "$threads" ] || slices=$(mlt_slices "$h" "$threads")
  expected=$(expect "$w" "$h" "$slices" "$args")
  checks=$((checks + 1))
  local out=$work/out.rgba
  rm -f "$out"
  if ! "run_$host" "$w" "$h" "$settings" "$out" "$threads"; then
    fail "$host ${w}x$h $label: the host failed"
  elif ! cmp -s "$out" "$expected"; then
    fail "$host ${w}x$h $label${threads:+ threads=$threads}: differs from the tool ($(cmp "$out" "$expected" 2>&1 | head -n 1))"
  elif { [ "$label" = defaults ] || [ "$label" = reconstruct ]; } && [ "$w" -ge 100 ] &&
    cmp -s "$out" "$work/in-${w}x$h.rgba"; then
    fail "$host ${w}x$h: the $label settings left the picture unchanged"
  fi
}

# --- the table ----------------------------------------------------------------

# label | plug-in settings | the tool's arguments for the same result
settings_table=(
  "defaults||"
  "threshold-a 0|threshold-a=0|--threshold-a 0"
  "threshold-a 1|threshold-a=1|--threshold-a 256"
  "threshold-b 0|threshold-b=0|--threshold-b 0"
  "threshold-b 1|threshold-b=1|--threshold-b 256"
  "angle-mask 0|angle-mask=0|--angle-mask 0"
  "angle-mask 1|angle-mask=1|--angle-mask 45"
  "strength 0|strength=0|--strength 0"
  "strength 1|strength=1|--strength 256"
  "passes 0|passes=0|--passes 1"
  "passes 1|passes=1|--passes 8"
  "show-edges|show-edges=1|--show-edges"
  "link on, one threshold|threshold-a=0.25|--threshold-a 64"
  "link on, both thresholds|threshold-a=0.25 threshold-b=0.625|--threshold-a 64 --threshold-b 160"
  "link off, one threshold|threshold-a=0.25 link-thresholds=0|--threshold-a 64 --threshold-b 96"
  "mixed|threshold-a=0.125 angle-mask=0 strength=0.75 passes=0.5|--threshold-a 32 --angle-mask 0 --strength 192 --passes 5"
  "reconstruct|method=1|--method reconstruct"
  "reconstruct, edge threshold and reach|method=1 edge-threshold=0.125 reach=0.1|--method reconstruct --edge-threshold 33 --reach 7"
  "reconstruct, detail 0|method=1 detail=0|--method reconstruct --detail 0"
  "reconstruct, detail 40|method=1 detail=0.4 reach=0.5|--method reconstruct --detail 40 --reach 33"
  "reconstruct, edges|method=1 show-edges=1 edge-threshold=0.5|--method reconstruct --show-edges --edge-threshold 128"
)
# Values outside 0 to 1 are clamped and NaN gives the default (GStreamer
# refuses such values itself).
unchecked_table=(
  "out of range|threshold-b=-0.5 strength=1.5 passes=1.5|--threshold-b 0 --strength 256 --passes 8"
  "NaN|threshold-a=nan angle-mask=nan strength=0.25|--strength 64"
)

# run_table HOST W H ROWS...
run_table() {
  local host=$1 w=$2 h=$3 row label settings args
  shift 3
  for row in "$@"; do
    IFS='|' read -r label settings args <<<"$row"
    check "$host" "$w" "$h" "$label" "$settings" "$args"
  done
}

every_size=("${settings_table[0]}" "${settings_table[11]}" "${settings_table[15]}" "${settings_table[16]}")

# The link cases prove something only where the picture tells their outcomes
# apart: the link followed, not followed, or followed where it must not be.
make_picture 333 187
for pair in "--threshold-a 64|--threshold-a 64 --threshold-b 96" \
  "--threshold-a 64 --threshold-b 160|--threshold-b 160" "--threshold-a 64 --threshold-b 160|--threshold-a 64" \
  "--threshold-a 128|--threshold-a 128 --threshold-b 64" "--threshold-b 32|--threshold-a 128 --threshold-b 32"; do
  checks=$((checks + 1))
  if cmp -s "$(expect 333 187 1 "${pair%|*}")" "$(expect 333 187 1 "${pair#*|}")"; then
    fail "the test picture gives the same output for '${pair%|*}' and '${pair#*|}'"
  fi
done
# So do the reconstruction's rows: each must filter the picture otherwise
# than the method's defaults, or a value lost on its way would pass.
for row in "${settings_table[@]:17}"; do
  checks=$((checks + 1))
  args=${row##*|}
  if cmp -s "$(expect 333 187 1 "--method reconstruct")" "$(expect 333 187 1 "$args")"; then
    fail "the test picture gives the same output for '--method reconstruct' and '$args'"
  fi
done

echo "frei0r: ffmpeg" >&2
# Debian's ffmpeg pads rows to 64 bytes, which frei0r cannot describe: only
# widths that are multiples of 16 reach a plug-in intact.
for size in 16x1 16x3 2064x9; do run_table ffmpeg "${size%x*}" "${size#*x}" "${every_size[@]}"; done
run_table ffmpeg 336 187 "${settings_table[@]}" "${unchecked_table[@]}"

echo "frei0r: ffmpeg, two instances in one graph" >&2
make_picture 336 187
ffmpeg -v error -f rawvideo -pix_fmt rgba -s 336x187 -i "$work/in-336x187.rgba" -filter_complex \
  "[0]format=rgba,split[a][b];[a]frei0r=filter_name=morvinta:filter_params=0.25|0.625[x];[b]frei0r=filter_name=morvinta:filter_params=0.375|0.375|0|0.5|0|y[y]" \
  -map '[x]' -f rawvideo -pix_fmt rgba -y "$work/split-a.rgba" -map '[y]' -f rawvideo -pix_fmt rgba -y "$work/split-b.rgba"
checks=$((checks + 1))
cmp -s "$work/split-a.rgba" "$(expect 336 187 1 "--threshold-a 64 --threshold-b 160")" ||
  fail "ffmpeg split: the first instance differs from the tool"
cmp -s "$work/split-b.rgba" "$(expect 336 187 1 "--angle-mask 0 --show-edges")" ||
  fail "ffmpeg split: the second instance differs from the tool"

echo "frei0r: gst-launch-1.0" >&2
for size in 1x1 2x2 3x3 7x5 2050x9; do run_table gst "${size%x*}" "${size#*x}" "${every_size[@]}"; done
run_table gst 333 187 "${settings_table[@]}"

echo "frei0r: gst-inspect-1.0" >&2
# Each property's default, as GStreamer reads it from a new instance.
gst-inspect-1.0 frei0r-filter-morvinta >"$work/inspect.txt"
inspected=$(awk '/^  [a-z-]+ +:/ { name = $1 } /Default:/ { sub(/.*Default: */, ""); sub(/ *$/, ""); print name "=" $0 }' \
  "$work/inspect.txt" | grep -E '^(threshold|angle|strength|passes|show|link)' | tr '\n' ' ')
want="threshold-a=0.375 threshold-b=0.375 angle-mask=0.1777778 strength=0.5 passes=0 show-edges=false link-thresholds=true "
checks=$((checks + 1))
# gst-inspect lists properties by name.
sorted() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort | tr '\n' ' '; }
[ "$(sorted "$inspected")" = "$(sorted "$want")" ] ||
  fail "gst-inspect-1.0 lists '$inspected', expected '$want'"

echo "frei0r: melt" >&2
for size in 8x8 336x188; do run_table melt "${size%x*}" "${size#*x}" "${every_size[@]}"; done
run_table melt 333 187 "${settings_table[@]}" "${unchecked_table[@]}"

echo "frei0r: melt, with MLT's slicing" >&2
# threads=4 cuts 188 rows into 4 slices, 186 into 3, and leaves 187 whole.
for size in 336x188 333x186 333x187; do
  w=${size%x*} h=${size#*x}
  check melt "$w" "$h" defaults "" "" 4
  check melt "$w" "$h" "passes 1" "passes=1" "--passes 8" 4
  check melt "$w" "$h" reconstruct "method=1" "--method reconstruct" 4
done

echo "frei0r: melt, thresholds that change from frame to frame" >&2
# MLT sets every parameter before every frame; the link follows whichever
# threshold changed: A at frames 0 and 1, B at frame 2.
make_picture 333 187
checks=$((checks + 1))
if MLT_SLICES_COUNT=4 melt -quiet -profile "$(melt_profile 333 187)" "$work/in-333x187.png" out=2 \
  -filter frei0r.morvinta "threshold-a=0=0.25;1=0.5;2=0.5" "threshold-b=0=0.375;1=0.375;2=0.125" \
  -consumer "avformat:$work/frames.rgba" f=rawvideo pix_fmt=rgba real_time=0 >"$work/melt.log" 2>&1; then
  cat "$(expect 333 187 1 "--threshold-a 64")" "$(expect 333 187 1 "--threshold-a 128")" \
    "$(expect 333 187 1 "--threshold-b 32")" >"$work/frames-expected.rgba"
  cmp -s "$work/frames.rgba" "$work/frames-expected.rgba" ||
    fail "melt 333x187, changing thresholds: differs from the tool ($(cmp "$work/frames.rgba" "$work/frames-expected.rgba" 2>&1 | head -n 1))"
else
  cat "$work/melt.log" >&2
  fail "melt 333x187, changing thresholds: melt failed"
fi

suite_end "all $checks checks passed" "$failed of $checks checks failed"
