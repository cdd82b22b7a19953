#!/usr/bin/env bash
# The GStreamer element in real pipelines. gst-launch-1.0 sends videotestsrc
# frames through morvinta into a file, and through a tee into a second file
# unfiltered; both become y4m streams, the unfiltered one goes through the
# tool, and the tool's output must equal the element's byte for byte. The
# same pipeline without the tee (so that the element filters in place) must
# give the tool's samples too. Then: caps it cannot take fail cleanly,
# gst-inspect-1.0 describes the element, and cmake --install puts the plug-in
# into GStreamer's own folder under GStreamer's own prefix, and under any
# other prefix below it, saying what GST_PLUGIN_PATH to set. Uses the ci
# build.
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" gst
build=build/ci
suite_needs_dev gstreamer-1.0 gstreamer-video-1.0 gstreamer-check-1.0
suite_needs gst-launch-1.0 gst-inspect-1.0
suite_build gstmorvinta morvinta morvinta_gst_frames_to_y4m
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GST_PLUGIN_PATH_1_0=$PWD/$build/gst GST_REGISTRY_1_0=$work/registry.bin
to_y4m=$build/gst/tests/morvinta_gst_frames_to_y4m

# check NAME FORMAT WIDTH HEIGHT RANGE COLORIMETRY PATTERN [TOOL OPTIONS...]: one pipeline and
# its comparison; the element gets the same settings as properties.
check() {
  local name=$1 format=$2 width=$3 height=$4 range=$5 colorimetry=$6 pattern=$7
  shift 7
  local tool_options=("$@") props=() option
  while [ $# -gt 0 ]; do
    option=${1#--}
    case "$option" in
      show-edges) props+=(show-edges=true); shift ;;
      # The method goes by its word, as the tool takes it: the element's is an enum.
      *) props+=("$option=$2"); shift 2 ;;
    esac
  done
  local caps="video/x-raw,format=$format,width=$width,height=$height,framerate=25/1"
  [ "$colorimetry" = none ] || caps+=",colorimetry=$colorimetry"
  local dir=$work/$name
  mkdir -p "$dir"
  gst-launch-1.0 -q videotestsrc num-buffers=3 pattern="$pattern" ! "$caps" ! tee name=t \
    t. ! queue ! filesink location="$dir/in.raw" \
    t. ! queue ! morvinta "${props[@]}" ! filesink location="$dir/copied.raw" >"$dir/log" 2>&1 ||
    { cat "$dir/log"; echo "gst: $name: the pipeline failed" >&2; exit 1; }
  gst-launch-1.0 -q videotestsrc num-buffers=3 pattern="$pattern" ! "$caps" ! morvinta "${props[@]}" \
    ! filesink location="$dir/in-place.raw" >"$dir/log" 2>&1 ||
    { cat "$dir/log"; echo "gst: $name: the pipeline without a tee failed" >&2; exit 1; }
  "$to_y4m" "$format" "$width" "$height" "$range" "$dir/in.raw" "$dir/in.y4m"
  "$to_y4m" "$format" "$width" "$height" "$range" "$dir/copied.raw" "$dir/element.y4m"
  "$build/tool/morvinta" --quiet "${tool_options[@]}" "$dir/in.y4m" "$dir/tool.y4m"
  if ! cmp -s "$dir/element.y4m" "$dir/tool.y4m"; then
    echo "gst: $name: the element's output differs from the tool's ($(cmp "$dir/element.y4m" "$dir/tool.y4m" | head -n 1))" >&2
    exit 1
  fi
  # Row padding is left as the source's buffers had it, which may be anything,
  # so the frames are compared without it.
  "$to_y4m" "$format" "$width" "$height" "$range" "$dir/in-place.raw" "$dir/in-place.y4m"
  if ! cmp -s "$dir/in-place.y4m" "$dir/tool.y4m"; then
    echo "gst: $name: filtering in place gives other samples than the tool" >&2
    exit 1
  fi
  if cmp -s "$dir/in.y4m" "$dir/tool.y4m"; then
    echo "gst: $name: nothing was filtered, so the check proves nothing; pick a pattern with edges" >&2
    exit 1
  fi
  echo "gst: $name ($format ${width}x$height, $range range${props[*]:+, ${props[*]}}): same as the tool" >&2
}

check i420 I420 333 187 limited bt601 smpte
check i420-10-full I420_10LE 320 180 full 1:4:0:0 pinwheel --passes 3 --strength 200
check nv12-preview NV12 333 187 limited bt709 ball --show-edges
check p010 P010_10LE 64 48 limited bt2020 smpte --threshold-a 40
check gray16 GRAY16_LE 101 37 full none spokes --angle-mask 0
check y444-16 Y444_16LE 96 54 limited bt601 checkers-8 --threshold-a 30 --threshold-b 70
check i420-reconstruct I420 333 187 limited bt601 pinwheel --method reconstruct
check nv12-reconstruct-reach NV12 333 187 limited bt709 ball --method reconstruct --edge-threshold 40 --reach 5
check p010-reconstruct-no-detail P010_10LE 64 48 limited bt2020 spokes --method reconstruct --detail 0
check y444-16-reconstruct-detail Y444_16LE 96 54 full 1:4:0:0 pinwheel --method reconstruct --detail 40
check gray16-reconstruct-edges GRAY16_LE 101 37 full none spokes --method reconstruct --show-edges

# Caps it cannot take end the pipeline with an error, not a crash.
status=0
gst-launch-1.0 -q videotestsrc num-buffers=1 ! video/x-raw,format=RGB ! morvinta ! fakesink >"$work/refused.log" 2>&1 ||
  status=$?
if [ "$status" -ne 1 ]; then
  cat "$work/refused.log"
  echo "gst: RGB caps gave status $status, where an error (status 1) was expected" >&2
  exit 1
fi
echo "gst: RGB caps are refused with an error" >&2

gst-inspect-1.0 morvinta >"$work/inspect.log"
for expected in "MIT/X11" "threshold-a" "link-thresholds" "P010_10LE" "GstPreset" "\"balanced\": "; do
  grep -q -- "$expected" "$work/inspect.log" || { echo "gst: gst-inspect-1.0 morvinta does not show $expected" >&2; exit 1; }
done
echo "gst: gst-inspect-1.0 describes the element and lists its presets" >&2

# Under GStreamer's own prefix the element goes into GStreamer's own folder;
# under another, below that prefix, with the line that lets GStreamer find it.
plugins_dir=$(pkg-config --variable=pluginsdir gstreamer-1.0)
gst_prefix=$(pkg-config --variable=prefix gstreamer-1.0)
DESTDIR=$work/stage cmake --install "$build" --prefix "$gst_prefix" --component gstreamer >"$work/install.log" 2>&1
if [ ! -f "$work/stage$plugins_dir/libgstmorvinta.so" ] || grep -q GST_PLUGIN_PATH "$work/install.log"; then
  cat "$work/install.log"
  echo "gst: cmake --install --prefix $gst_prefix did not put libgstmorvinta.so into $plugins_dir alone" >&2
  exit 1
fi
other=/opt/morvinta-check${plugins_dir#"$gst_prefix"}
DESTDIR=$work/other cmake --install "$build" --prefix /opt/morvinta-check --component gstreamer >"$work/install.log" 2>&1
if [ ! -f "$work/other$other/libgstmorvinta.so" ] || ! grep -q "export GST_PLUGIN_PATH=$other\$" "$work/install.log"; then
  cat "$work/install.log"
  echo "gst: cmake --install --prefix /opt/morvinta-check did not put libgstmorvinta.so into $other, or say so" >&2
  exit 1
fi
found=$(env -u GST_PLUGIN_PATH_1_0 -u GST_REGISTRY_1_0 GST_PLUGIN_PATH="$work/other$other" \
        GST_REGISTRY="$work/other-registry.bin" gst-inspect-1.0 morvinta | sed -n 's/^ *Filename *//p')
[ "$found" = "$work/other$other/libgstmorvinta.so" ] ||
  { echo "gst: GST_PLUGIN_PATH as the install says does not find the element there (found '$found')" >&2; exit 1; }
echo "gst: cmake --install puts the plug-in into $plugins_dir under $gst_prefix, and into $other with its GST_PLUGIN_PATH" >&2

# The page's display example (docs/gstreamer.md) as pasted, under a virtual
# X server: shown through autovideosink, it runs until stopped, without a
# crash, with the sink the page names installed.
echo "gst: the page's 10-bit display example under Xvfb" >&2
gst_example=$(sed -n '/^# A 10-bit test source/,/^```$/p' docs/gstreamer.md | sed '1d;$d' | sed "s|build/default|$build|g")
[ -n "$gst_example" ] || { echo "gst: docs/gstreamer.md has no 10-bit display example" >&2; exit 1; }
gst-inspect-1.0 ximagesink >/dev/null 2>&1 ||
  echo "gst: ximagesink is missing: the package gstreamer1.0-x holds it; bash scripts/setup.sh installs it" >&2
# shellcheck source=scripts/lib/xvfb.sh
source scripts/lib/xvfb.sh
xvfb_pid=""
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
start_xvfb gst 1280x800x24 "$work" 10 || exit 1
# The registry is made first, so that the seconds the example is given go to the pipeline.
page_env=(env -u GST_PLUGIN_PATH_1_0 -u GST_REGISTRY_1_0 GST_REGISTRY="$work/page-registry.bin"
          GST_PLUGIN_PATH="$PWD/$build/gst")
"${page_env[@]}" gst-inspect-1.0 morvinta >/dev/null
shown=0
"${page_env[@]}" timeout 4 bash -euc "export GST_PLUGIN_PATH=$PWD/$build/gst; $gst_example" >"$work/page.log" 2>&1 ||
  shown=$?
if [ "$shown" != 124 ] || grep -q '^ERROR' "$work/page.log"; then
  echo "gst: the page's display example ended (status $shown) before it was stopped, on DISPLAY $DISPLAY: $(tail -5 "$work/page.log")" >&2
  exit 1
fi
echo "gst: the page's display example shows the video until stopped" >&2
