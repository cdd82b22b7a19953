#!/usr/bin/env bash
# The user shader in ffmpeg's libplacebo filter on Mesa's software Vulkan
# (lavapipe): for every width from 1 to 40, odd heights, a few large
# pictures, 4:2:0 (centre-sited), 4:2:2 and 4:4:4, both ranges and a table
# of settings of either method, the filter's output must equal the tool's
# y4m output byte for byte. Where libplacebo's own conversions are not exact even without a
# shader (left-sited 4:2:0, 4:2:2 wider than a few hundred pixels, 10-bit
# video), the shader must run without a failed hook, and how far its output
# and libplacebo's own copy of the input are off is printed. One line per
# case, then the count.
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" shader
suite_needs ffmpeg
suite_build morvinta
export tool=$PWD/build/ci/tool/morvinta
export work
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What the suite needs of the machine, said in words that tell what to do.
if ! ffmpeg -hide_banner -h filter=libplacebo >/dev/null 2>&1; then
  echo "shader: this ffmpeg has no libplacebo filter; install Debian's ffmpeg (scripts/setup.sh)" >&2
  exit 1
fi
if ! probe=$(ffmpeg -v error -init_hw_device vulkan=vk -filter_hw_device vk -f lavfi -i nullsrc=s=16x16 \
               -vf format=yuv420p,hwupload,libplacebo,hwdownload,format=yuv420p -frames:v 1 -f null - 2>&1); then
  printf '%s\n' "$probe" >&2
  echo "shader: ffmpeg finds no Vulkan device; install mesa-vulkan-drivers (scripts/setup.sh)" >&2
  exit 1
fi

# fixture LAYOUT RANGE W H FRAMES: writes $work/in-LAYOUT-RANGE-WxH.y4m, two
# frames of diagonal stripes whose step moves from frame to frame, luma noise
# with samples beyond black and white, and chroma that changes from sample to
# sample, so that every setting smooths some pixels and leaves others. A
# LAYOUT ending in "-shapes" (420jpeg-shapes) draws instead what the
# reconstruction is for: point-sampled discs and lines at shallow angles,
# with steps longer than the reach and colour edges of one brightness.
fixture() {
  local layout=$1 range=$2 w=$3 h=$4 frames=$5 out=$work/in-$1-$2-$3x$4.y4m
  local format deeper="" strict=()
  local luma="clip(if(mod(floor((X*3+Y*2+N*7)/5)\,2)\,220\,30)+40*(random(1)-0.5)+if(lt(random(2)\,0.08)\,(random(3)-0.5)*600\,0)\,0\,255)"
  local cb='255*random(4)' cr='128+100*sin(X/2+Y/3+N)'
  case $layout in
    *-shapes)
      layout=${layout%-shapes}
      luma="if(lt(hypot(X-W/2\,Y-H/2)\,H/3)\,220\,if(lt(mod(Y-X*0.17+N\,13)\,5)\,40\,if(lt(mod(Y-X*0.05\,29)\,9)\,170\,if(lt(mod(X+Y*0.3\,17)\,3)\,200\,110))))"
      cb="if(lt(hypot(X-W/3\,Y-H/3)\,H/4)\,200\,if(lt(mod(X*0.2+Y\,11)\,4)\,60\,128))"
      cr="if(lt(mod(X-Y*0.25+N\,19)\,7)\,190\,128)" ;;
  esac
  case $layout in
    420jpeg|420mpeg2) format=yuv420p ;;
    422) format=yuv422p ;;
    444) format=yuv444p ;;
    420p10) format=yuv420p; deeper=",format=yuv420p10le"; strict=(-strict -1) ;;
  esac
  local params="range=$([ "$range" = full ] && echo pc || echo tv)" siting=()
  [ "$layout" = 420mpeg2 ] && siting=(-chroma_sample_location left)
  ffmpeg -v error -f lavfi -i "nullsrc=s=${w}x$h:r=25" \
    -vf "format=$format,geq=lum='$luma':cb='$cb':cr='$cr'$deeper,setparams=$params" \
    -frames:v "$frames" "${siting[@]}" "${strict[@]}" -f yuv4mpegpipe -y "$out"
}
export -f fixture

pixel_format() {
  case ${1%-shapes} in 420jpeg|420mpeg2) echo yuv420p ;; 422) echo yuv422p ;; 444) echo yuv444p ;; 420p10) echo yuv420p10le ;; esac
}
export -f pixel_format

# libplacebo IN OUT PIXEL-FORMAT [SHADER]: ffmpeg's libplacebo filter with the
# options under which it is exact at 8 bits, with the shader or without.
# At -v warning libplacebo says when it drops a hook: any message fails.
libplacebo() {
  local shader=""
  [ -n "${4:-}" ] && shader="custom_shader_path=$4:"
  ffmpeg -v warning -init_hw_device vulkan=vk -filter_hw_device vk -i "$1" -strict -1 \
    -vf "format=$3,hwupload,libplacebo=${shader}dithering=none:upscaler=nearest:downscaler=nearest,hwdownload,format=$3" \
    -f yuv4mpegpipe -y "$2" 2>"$2.said" || return 1
  # The muxer's note on streams deeper than 8 bits is no fault.
  sed -i '/generating non standard YUV stream/d' "$2.said"
  ! [ -s "$2.said" ]
}
export -f libplacebo

# The frames of two streams, without the stream headers (ffmpeg writes
# fields of its own): how many bytes differ.
bytes_differing() { cmp -l <(tail -n +2 "$1") <(tail -n +2 "$2") 2>&1 | wc -l || true; }
export -f bytes_differing
# The same, and by how much at most: "N bytes, by up to D".
difference() {
  cmp -l <(tail -n +2 "$1") <(tail -n +2 "$2") 2>/dev/null |
    awk 'function octal(t,  v, i) { v = 0; for (i = 1; i <= length(t); ++i) v = v * 8 + substr(t, i, 1); return v }
         { d = octal($2) - octal($3); if (d < 0) d = -d; if (d > most) most = d; ++n }
         END { printf "%d bytes, by up to %d", n, most }'
}
export -f difference

# run_case "KIND LAYOUT RANGE W H SETTINGS...": the tool and the shader on the
# same fixture. KIND is exact (must equal the tool) or runs (must run).
run_case() {
  local kind layout range w h
  read -r kind layout range w h settings <<<"$1"
  local name="$layout $range ${w}x$h ${settings:-defaults}"
  local id=$layout-$range-${w}x$h-$(printf '%s' "$settings" | tr -c 'a-z0-9' '_')
  local in=$work/in-$layout-$range-${w}x$h.y4m expected=$work/$id.tool.y4m got=$work/$id.gpu.y4m
  local shader=$work/$id.glsl pf
  pf=$(pixel_format "$layout")
  # shellcheck disable=SC2086  # the settings are words
  if ! "$tool" --quiet $settings "$in" "$expected" 2>"$work/$id.err" ||
     ! "$tool" shader $settings --range "$range" -o "$shader" --quiet 2>>"$work/$id.err"; then
    echo "FAIL $name: the tool failed: $(head -c 300 "$work/$id.err")"
    return
  fi
  if ! libplacebo "$in" "$got" "$pf" "$shader"; then
    echo "FAIL $name: ffmpeg said: $(head -c 300 "$got.said" | tr '\n' ' ')"
    return
  fi
  local differ
  differ=$(bytes_differing "$expected" "$got")
  case $kind in
    exact)
      if [ "$differ" = 0 ] && [ -s "$expected" ]; then
        echo "PASS $name"
      else
        echo "FAIL $name: $differ bytes differ from the tool's output"
      fi ;;
    runs)
      local own=$work/$id.own.y4m
      if ! libplacebo "$in" "$own" "$pf"; then
        echo "FAIL $name: ffmpeg without the shader said: $(head -c 300 "$own.said" | tr '\n' ' ')"
        return
      fi
      echo "PASS $name: runs; off the tool's output $(difference "$expected" "$got"); without the shader, off the input $(difference "$in" "$own")"
      rm -f "$own" ;;
  esac
  rm -f "$expected" "$got"
}
export -f run_case

# --- the table -----------------------------------------------------------------
cases=$work/cases
: >"$cases"
layouts=(420jpeg 422 444)
ranges=(limited full)
# Every width from 1 to 40, with heights from 1 to 13 among them, default settings.
for w in $(seq 1 40); do
  h=$((1 + (w * 5) % 13))
  for layout in "${layouts[@]}"; do
    for range in "${ranges[@]}"; do echo "exact $layout $range $w $h" >>"$cases"; done
  done
done
# The settings at their limits, every pass count and the edge map, on two odd sizes.
settings_table=(
  ""
  "--threshold-a 0" "--threshold-a 256" "--threshold-a 40 --threshold-b 140"
  "--angle-mask 0" "--angle-mask 45"
  "--strength 0" "--strength 256"
  "--passes 2" "--passes 3" "--passes 4" "--passes 5" "--passes 6" "--passes 7" "--passes 8"
  "--show-edges" "--show-edges --threshold-a 0 --angle-mask 0"
  "--threshold-a 30 --angle-mask 0 --strength 200 --passes 3"
)
# The reconstruction: its defaults (the detail at 100), the edge threshold
# and the reach at their limits and between, the detail off, at its lowest
# and between, and its edge map with the detail at each.
reconstruct_table=(
  "" "--edge-threshold 1" "--edge-threshold 40" "--edge-threshold 255"
  "--reach 1" "--reach 3" "--reach 64" "--edge-threshold 30 --reach 2"
  "--detail 0" "--detail 1" "--detail 40" "--detail 40 --edge-threshold 30 --reach 2"
  "--show-edges" "--show-edges --edge-threshold 30 --reach 2" "--show-edges --detail 0" "--show-edges --detail 40"
)
for size in "37 23" "10 7"; do
  for layout in "${layouts[@]}"; do
    for range in "${ranges[@]}"; do
      for s in "${settings_table[@]}"; do echo "exact $layout $range $size $s" >>"$cases"; done
      for s in "${reconstruct_table[@]}"; do echo "exact $layout $range $size --method reconstruct $s" >>"$cases"; done
    done
  done
done
# The reconstruction at every width from 1 to 40, one range for each at
# the defaults and the other with the detail at 40, and on the shapes it is
# for.
for w in $(seq 1 40); do
  h=$((1 + (w * 7) % 13))
  for layout in "${layouts[@]}"; do
    echo "exact $layout ${ranges[$((w % 2))]} $w $h --method reconstruct" >>"$cases"
    echo "exact $layout ${ranges[$(((w + 1) % 2))]} $w $h --method reconstruct --detail 40" >>"$cases"
  done
done
for layout in "${layouts[@]}"; do
  for s in "${reconstruct_table[@]}"; do
    echo "exact $layout-shapes $([ "$layout" = 444 ] && echo full || echo limited) 97 61 --method reconstruct $s" >>"$cases"
  done
done
# A few large pictures.
{
  echo "exact 420jpeg limited 1920 1080"
  echo "exact 420jpeg full 1920 1080 --passes 8"
  echo "exact 420jpeg limited 1281 721 --passes 3 --angle-mask 0"
  echo "exact 444 full 1279 719 --show-edges"
  echo "exact 420jpeg-shapes limited 1920 1080 --method reconstruct"
  echo "exact 420jpeg limited 1281 721 --method reconstruct --reach 64"
  echo "exact 444-shapes full 1279 719 --method reconstruct --show-edges"
  echo "exact 420jpeg full 1920 1080 --method reconstruct --detail 40"
  echo "exact 444 limited 1279 719 --method reconstruct --detail 0"
  echo "exact 422 limited 301 173 --method reconstruct --detail 40"
  # Where libplacebo is not exact even without a shader.
  echo "runs 422 limited 1281 721 --passes 3 --angle-mask 0"
  echo "runs 422 full 1920 1080"
  echo "runs 420mpeg2 limited 37 23"
  echo "runs 420mpeg2 full 1280 720 --passes 2"
  # ffmpeg writes odd widths above 8 bits one byte short a chroma row.
  echo "runs 420p10 limited 38 23 --passes 2"
  echo "runs 420mpeg2 limited 37 23 --method reconstruct"
  echo "runs 422 full 1920 1080 --method reconstruct"
  echo "runs 420p10 limited 38 23 --method reconstruct"
} >>"$cases"

echo "shader: fixtures" >&2
# shellcheck disable=SC2016
awk '{ print $2, $3, $4, $5, 2 }' "$cases" | sort -u |
  xargs -P "$jobs" -L 1 bash -c 'fixture "$@"' _
echo "shader: $(wc -l <"$cases") cases through ffmpeg's libplacebo filter, $jobs at a time" >&2
# shellcheck source=scripts/lib/case_table.sh
source scripts/lib/case_table.sh
run_case_table shader "$cases" "$jobs" "$work/results"
