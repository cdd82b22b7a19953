#!/usr/bin/env bash
# Encoders, decoders and stream tools of other projects against the tool's
# y4m, in one table. An encoded case: the tool filters a small clip, a
# lossless encoder reads the tool's stream, a decoder turns it back into y4m,
# and its frames must equal the tool's byte for byte. Every y4m a decoder or
# a stream tool writes is then read by the tool: with the angle mask at 45 no
# pixel qualifies, so the output must equal that stream byte for byte, and
# filtered it must give the frames the tool's own stream gives.
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" codecs
suite_needs ffmpeg x264 aomenc aomdec dav1d y4mcolorbars y4mscaler
suite_build morvinta
tool=$PWD/build/ci/tool/morvinta
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Settings under which the clip changes in many places, so that an encoder
# that mangled the tool's output could not pass by chance.
settings=(--quiet --angle-mask 0 --threshold-a 12)

# Makers of the stream a case starts from, written to the file $1.
clip() { ffmpeg -v error -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 3 -pix_fmt "$2" -strict -1 -f yuv4mpegpipe "$1"; }
colour_bars() { local out=$1; shift; y4mcolorbars -v 0 -n 2 -W 64 -H 48 "$@" >"$out"; }
rescaled_bars() { y4mcolorbars -v 0 -n 2 -W 64 -H 48 -S 444 | y4mscaler -v 0 -O "chromass=$2" >"$1"; }

# Lossless encoders: encode IN.y4m OUT writes OUT.<their container>.
# x264 does not take the chroma siting from the stream: --chromaloc 1 is the
# centred siting of C420jpeg, the tool's default.
x264_lossless() { x264 --quiet --no-progress --qp 0 --output-depth "$3" --chromaloc 1 -o "$2.264" "$1" 2>/dev/null; }
aom_lossless() {
  local profile=0
  [ "$4" = 444 ] && profile=1
  aomenc --quiet --lossless=1 --passes=1 --cpu-used=6 --bit-depth="$3" --profile="$profile" -o "$2.ivf" "$1" 2>/dev/null
}

# Decoders back to y4m: decode IN OUT.y4m.
decode_ffmpeg() { ffmpeg -v error -i "$1" -strict -1 -f yuv4mpegpipe "$2"; }
decode_dav1d() { dav1d --quiet -i "$1" -o "$2"; }
decode_aomdec() { aomdec -o "$2" "$1"; }

# The frames of a y4m stream without its headers, and the geometry and
# colour space its header gives.
frames() { ffmpeg -v error -i "$1" -c copy -f rawvideo -y "$2"; }
geometry() { head -n 1 "$1" | tr ' ' '\n' | grep -E '^[WHC]' | tr '\n' ' '; }

fail() { echo "codecs: $case_name: $*" >&2; failed=1; case_failed=1; }
# passed: the line that ends a case.
passed() { [ "$case_failed" = 1 ] || echo "codecs: $case_name: ok" >&2; }

# read_by_tool STREAM REFERENCE: the tool reads a y4m another program wrote.
read_by_tool() {
  local stream=$1 reference=$2
  "$tool" --quiet --angle-mask 45 "$stream" "$work/identity.y4m" || { fail "cannot read $(basename "$stream")"; return; }
  cmp -s "$stream" "$work/identity.y4m" || fail "$(basename "$stream") does not pass through unchanged"
  if [ -n "$reference" ]; then
    "$tool" "${settings[@]}" "$stream" "$work/again.y4m" || { fail "cannot filter $(basename "$stream")"; return; }
    frames "$work/again.y4m" "$work/again.raw"
    cmp -s "$work/again.raw" "$reference" || fail "filtering $(basename "$stream") gives other frames than the tool's own stream"
  fi
}

# encoded NAME PIXFMT "ENCODER ARGS" DECODER...: the round trip of one case.
encoded() {
  case_name=$1 case_failed=0
  local pixfmt=$2 encoder=$3 decoder
  shift 3
  local dir=$work/${case_name// /-}
  mkdir -p "$dir"
  clip "$dir/clip.y4m" "$pixfmt"
  "$tool" "${settings[@]}" "$dir/clip.y4m" "$dir/tool.y4m" || { fail "the tool failed"; return; }
  cmp -s "$dir/clip.y4m" "$dir/tool.y4m" && fail "the tool changed nothing, so the case proves nothing"
  read -r -a encode <<<"$encoder"
  "${encode[0]}" "$dir/tool.y4m" "$dir/encoded" "${encode[@]:1}" || { fail "${encode[0]} failed"; return; }
  frames "$dir/tool.y4m" "$dir/tool.raw"
  "$tool" "${settings[@]}" "$dir/tool.y4m" "$dir/tool-again.y4m"
  frames "$dir/tool-again.y4m" "$dir/tool-again.raw"
  local encoded_file
  encoded_file=$(ls "$dir"/encoded.*)
  for decoder in "$@"; do
    "decode_$decoder" "$encoded_file" "$dir/$decoder.y4m" || { fail "$decoder failed"; continue; }
    [ "$(geometry "$dir/$decoder.y4m")" = "$(geometry "$dir/tool.y4m")" ] ||
      fail "$decoder wrote '$(geometry "$dir/$decoder.y4m")', the tool '$(geometry "$dir/tool.y4m")'"
    frames "$dir/$decoder.y4m" "$dir/$decoder.raw"
    if cmp -s "$dir/$decoder.raw" "$dir/tool.raw"; then
      read_by_tool "$dir/$decoder.y4m" "$dir/tool-again.raw"
    else
      fail "decoded by $decoder, the frames differ from the tool's"
      read_by_tool "$dir/$decoder.y4m" ""
    fi
  done
  passed
}

# written NAME MAKER ARGS...: a stream another program wrote, read by the tool.
written() {
  case_name=$1 case_failed=0
  local maker=$2
  shift 2
  local stream=$work/${case_name// /-}.y4m
  "$maker" "$stream" "$@" || { fail "$maker failed"; return; }
  read_by_tool "$stream" ""
  "$tool" "${settings[@]}" "$stream" "$work/filtered.y4m" || { fail "the tool failed"; return; }
  cmp -s "$stream" "$work/filtered.y4m" && fail "filtering changed nothing"
  [ "$(stat -c %s "$stream")" = "$(stat -c %s "$work/filtered.y4m")" ] || fail "filtering changed the stream's size"
  passed
}

#       case                           stream                  encoder           decoders
encoded "x264 8-bit 4:2:0"             yuv420p                 "x264_lossless 8"   ffmpeg
encoded "x264 10-bit 4:2:0"            yuv420p10le             "x264_lossless 10"  ffmpeg
encoded "aomenc 8-bit 4:2:0"           yuv420p                 "aom_lossless 8 420"  dav1d aomdec
encoded "aomenc 10-bit 4:2:0"          yuv420p10le             "aom_lossless 10 420" dav1d aomdec
encoded "aomenc 8-bit 4:4:4"           yuv444p                 "aom_lossless 8 444"  dav1d aomdec
encoded "aomenc 10-bit 4:4:4"          yuv444p10le             "aom_lossless 10 444" dav1d aomdec
written "y4mcolorbars 4:2:0 mpeg2 interlaced"  colour_bars -S 420mpeg2 -I t
written "y4mcolorbars 4:4:4"                   colour_bars -S 444
written "y4mscaler 4:2:2"                      rescaled_bars 422
written "y4mscaler 4:2:0 paldv"                rescaled_bars 420paldv
written "y4mscaler mono"                       rescaled_bars mono

suite_end "every case passed"
