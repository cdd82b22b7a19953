#!/usr/bin/env bash
# Prints every speed figure from one command, each beside its goal:
#  - the pass benchmark: each kernel level against memcpy of the same frame,
#    thread scaling and the goals;
#  - the conversion kernels of each level, one thread, in cache-sized strips;
#  - the command-line tool on y4m files read from disk and written to
#    standard output (thrown away), against ffmpeg's own copy of the same file
#    and its 3x3 convolution: 1080p 4:2:0 8-bit at 8 threads, 1 thread and all
#    cores, --passes 8 beside --passes 1, --method reconstruct beside the
#    smoothing, 4K, 10-bit 4:2:0 and 16-bit 4:4:4;
#  - the tool's peak memory for a short and a long stream, and what it is
#    made of;
#  - morvinta.filter of the Python package on a 1080p RGBA array beside the
#    tool on the same PNG file, with and without its PNG decode and encode;
#  - the user shader in mpv and ffmpeg's libplacebo filter on Mesa's software
#    renderers (scripts/bench-shader.sh);
#  - the OBS Studio filter in libobs under Xvfb: the time it adds to a 1080p
#    and a 4K frame on the asynchronous route (I420, NV12) and on the
#    synchronous one, beside the bare GPU round trip without the filter;
#  - the GEGL operation on one GEGL thread on one picture past 2^28 pixels,
#    which it filters in parts (each pixel checked against the whole
#    picture's; about 4 GiB of memory);
#  - the 32-bit module's time under Wine against memcpy in the same process;
#  - transcodes of 1080p H.264 through each host: ffmpeg alone, two ffmpeg
#    commands joined by a pipe, the tool's pipe recipe, the GStreamer element
#    and the frei0r plug-in (medians of interleaved runs), and what the
#    frei0r route's conversions to RGBA and back do to the samples;
#  - the tool on many files against a shell loop and GNU parallel, and the
#    Dask recipe for a video on this machine (scripts/bench-batch.sh).
# Each timing is the best of a few runs, as the machine may be shared.
# `bash scripts/bench.sh transcode` prints the transcodes alone, `bash
# scripts/bench.sh batch` the figures of many files.
# Other arguments go to the pass benchmark (e.g. --benchmark_min_time=1).
# MORVINTA_JOBS caps the build jobs; MORVINTA_NATIVE_ONLY=1 leaves out Wine;
# MORVINTA_BENCH_RUNS sets the runs per timing (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

if [ "${1:-}" = batch ]; then
  exec bash scripts/bench-batch.sh
fi
only_transcodes=0
only_obs=0
if [ "${1:-}" = obs ]; then
  only_obs=1
  shift
fi
if [ "${1:-}" = transcode ]; then
  only_transcodes=1
  shift
fi
jobs=${MORVINTA_JOBS:-$(nproc)}
runs=${MORVINTA_BENCH_RUNS:-5}
cores=$(nproc)
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $cores CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target morvinta_pass_bench morvinta_convert_bench morvinta \
  morvinta_frei0r gstmorvinta >/dev/null
tool=./build/default/tool/morvinta
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The OBS filter: the module as built, timed in libobs
# (obs/tests/obs_bench.cpp) on Mesa's llvmpipe under a virtual X server.
obs_bench() {
  echo
  echo "== the OBS Studio filter (goals at 1080p: asynchronous under 4.2 ms, a quarter of a 60 fps frame;"
  echo "   synchronous, the filter's share beyond the bare GPU round trip under 1.5 ms); load average $(cut -d' ' -f1-3 /proc/loadavg)"
  if ! pkg-config --exists libobs; then echo "  libobs-dev is missing: scripts/setup.sh installs it"; return; fi
  cmake --build --preset default -j "$jobs" --target morvinta_obs morvinta_obs_bench >/dev/null
  local home=$work/obs-home xvfb_pid=""
  mkdir -p "$home" "$work/obs-x"
  # shellcheck source=scripts/lib/xvfb.sh
  source scripts/lib/xvfb.sh
  start_xvfb obs-bench 640x480x24 "$work/obs-x" 10 || return
  local size line
  for size in "1920 1080" "3840 2160"; do
    # shellcheck disable=SC2086  # width and height
    HOME=$home LIBGL_ALWAYS_SOFTWARE=1 build/default/obs/tests/morvinta_obs_bench build/default/obs/morvinta.so \
      build/default/obs/data "$work" $size 60 2>/dev/null | grep -E '^(a?sync) ' >"$work/obs-bench.txt" || true
    while read -r line; do
      case "$line" in
        "async "*1920x1080*) ms=${line##* filter }; ms=${ms%% ms*}; echo "  $line (16.7 ms at 60 fps): $(within "$ms" 4.2)" ;;
        "sync 1920x1080"*) ms=${line##*the filter }; ms=${ms%% ms beyond*}; echo "  $line: $(within "$ms" 1.5)" ;;
        *) echo "  $line" ;;
      esac
    done <"$work/obs-bench.txt"
  done
  kill "$xvfb_pid" 2>/dev/null || true
}

# median SECONDS...: the middle value (the mean of the two middle ones for an even count).
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# within VALUE GOAL: "met" when VALUE <= GOAL.
within() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "NOT MET") }'; }

transcodes() {
  local frames=500 clip=$work/clip.mp4 out=$work/out.mp4
  echo
  echo "== transcodes: $frames frames of 1080p H.264 decoded and encoded again by x264 -preset ultrafast"
  echo "   (medians of $runs runs, interleaved; wall time)"
  ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "testsrc2=size=1920x1080:rate=30" -frames:v "$frames" \
         -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$clip"
  local ff=(ffmpeg -hide_banner -loglevel error -nostdin -y)
  local encode=(-c:v libx264 -preset ultrafast)
  export FREI0R_PATH=$PWD/build/default/frei0r GST_PLUGIN_PATH=$PWD/build/default/gst
  export GST_REGISTRY=$work/gst-registry.bin
  local gst_in="filesrc location=$clip ! qtdemux ! h264parse ! avdec_h264"
  local gst_out="x264enc speed-preset=ultrafast ! mp4mux ! filesink location=$out"
  gst-inspect-1.0 morvinta >/dev/null
  # The routes, each a command line of its own.
  local names=(alone joined plain tool gst_without gst_with gst_queues gst_queued frei0r)
  run_route() {
    case "$1" in
      alone) "${ff[@]}" -i "$clip" "${encode[@]}" "$out" ;;
      joined) /usr/bin/python3 scripts/pipe-join.py --size $((1 << 20)) "${ff[@]}" -i "$clip" -f yuv4mpegpipe - '|' \
                "${ff[@]}" -i - "${encode[@]}" "$out" ;;
      plain) "${ff[@]}" -i "$clip" -f yuv4mpegpipe - | "${ff[@]}" -i - "${encode[@]}" "$out" ;;
      tool) "${ff[@]}" -i "$clip" -f yuv4mpegpipe - | "$tool" --quiet - - | "${ff[@]}" -i - "${encode[@]}" "$out" ;;
      gst_without) gst-launch-1.0 -q $gst_in ! $gst_out >/dev/null ;;
      gst_with) gst-launch-1.0 -q $gst_in ! morvinta ! $gst_out >/dev/null ;;
      # With a queue on each side the element filters on a thread of its
      # own, beside the decoder's and the encoder's.
      gst_queues) gst-launch-1.0 -q $gst_in ! queue ! queue ! $gst_out >/dev/null ;;
      gst_queued) gst-launch-1.0 -q $gst_in ! queue ! morvinta ! queue ! $gst_out >/dev/null ;;
      frei0r) "${ff[@]}" -i "$clip" -vf "format=rgba,frei0r=filter_name=morvinta,format=yuv420p" "${encode[@]}" "$out" ;;
    esac
  }
  declare -A took
  local name start end
  for _ in $(seq "$runs"); do
    for name in "${names[@]}"; do
      start=$(date +%s%N)
      run_route "$name"
      end=$(date +%s%N)
      took[$name]="${took[$name]:-} $(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')"
    done
  done
  declare -A m
  for name in "${names[@]}"; do
    # shellcheck disable=SC2086
    m[$name]=$(median ${took[$name]})
  done
  printf '  ffmpeg alone, decoding and encoding in one process: %.2f s\n' "${m[alone]}"
  printf '  two ffmpeg commands joined by one 1 MiB pipe, no tool: %.2f s (%sx ffmpeg alone; by a plain shell pipe of 64 KiB: %.2f s)\n' \
         "${m[joined]}" "$(ratio "${m[joined]}" "${m[alone]}")" "${m[plain]}"
  printf '  the pipe recipe through the tool (ffmpeg | morvinta - - | ffmpeg): %.2f s, %sx the joined pipe (goal: at most 1.2x): %s\n' \
         "${m[tool]}" "$(ratio "${m[tool]}" "${m[joined]}")" "$(within "$(ratio "${m[tool]}" "${m[joined]}")" 1.2)"
  printf '  GStreamer, decode ! morvinta ! encode: %.2f s against %.2f s without the element: %sx (goal: within 10%%): %s\n' \
         "${m[gst_with]}" "${m[gst_without]}" "$(ratio "${m[gst_with]}" "${m[gst_without]}")" \
         "$(within "$(ratio "${m[gst_with]}" "${m[gst_without]}")" 1.10)"
  printf '  GStreamer, decode ! queue ! morvinta ! queue ! encode: %.2f s against %.2f s without the element (decode ! queue ! queue ! encode): %sx (goal: within 10%%): %s\n' \
         "${m[gst_queued]}" "${m[gst_queues]}" "$(ratio "${m[gst_queued]}" "${m[gst_queues]}")" \
         "$(within "$(ratio "${m[gst_queued]}" "${m[gst_queues]}")" 1.10)"
  printf '  ffmpeg with the frei0r plug-in (format=rgba,frei0r,format=yuv420p): %.2f s, %sx the pipe recipe\n' \
         "${m[frei0r]}" "$(ratio "${m[frei0r]}" "${m[tool]}")"
  printf '  each run: %s\n' "$(for name in "${names[@]}"; do printf '%s:%s; ' "$name" "${took[$name]}"; done)"

  # What the frei0r route's conversions alone do to a picture: 4:2:0 to
  # RGBA and back again, with no filter between, against the decoded frames.
  "${ff[@]}" -i "$clip" -frames:v 30 -f rawvideo -pix_fmt yuv420p "$work/decoded.yuv"
  "${ff[@]}" -i "$clip" -frames:v 30 -vf format=rgba,format=yuv420p -f rawvideo -pix_fmt yuv420p "$work/round.yuv"
  /usr/bin/python3 - "$work/decoded.yuv" "$work/round.yuv" <<'PY'
import sys
import numpy as np
a = np.fromfile(sys.argv[1], dtype=np.uint8).astype(np.int16)
b = np.fromfile(sys.argv[2], dtype=np.uint8).astype(np.int16)
d = np.abs(a - b)
mse = float(np.mean(d.astype(np.float64) ** 2))
psnr = 10 * np.log10(255 ** 2 / mse) if mse > 0 else float('inf')
print(f"  the frei0r route's conversions alone (4:2:0 to RGBA and back, no filter), 30 frames: {100 * np.mean(d > 0):.1f}% "
      f"of the samples changed, by up to {int(d.max())} steps of 255 ({100 * np.mean(d > 1):.1f}% by more than 1); "
      f"PSNR {psnr:.1f} dB; the tool's pipe changes none but the pixels it smooths")
PY
}

if [ "$only_obs" = 1 ]; then
  obs_bench
  exit 0
fi
if [ "$only_transcodes" = 1 ]; then
  transcodes
  exit 0
fi

echo
echo "== pass benchmark"
./build/default/bench/morvinta_pass_bench "$@"

echo
echo "== conversion kernels"
./build/default/bench/morvinta_convert_bench

# testsrc NAME SIZE FRAMES PIXEL-FORMAT: a y4m file of ffmpeg's test picture.
testsrc() {
  ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc=size=$2:rate=30" -frames:v "$3" -pix_fmt "$4" \
         -strict -1 -f yuv4mpegpipe - >"$work/$1.y4m"
}
# shellcheck source=scripts/lib/timing.sh
source scripts/lib/timing.sh
# best COMMAND...: the shortest wall time of $runs runs in seconds, output thrown away.
best() { best_time "$runs" 4 true "$@"; }
fps() { awk -v f="$1" -v s="$2" 'BEGIN { printf "%.0f", f / s }'; }
# ffmpeg's own copy, as `ffmpeg -i in.y4m -f yuv4mpegpipe -` (-strict -1 lets it write more than 8 bits).
ffcopy() { ffmpeg -hide_banner -loglevel error -i "$1" -strict -1 -f yuv4mpegpipe -; }
blur="1 2 1 2 4 2 1 2 1"
convolution="convolution=0m=$blur:1m=$blur:2m=$blur:0rdiv=1/16:1rdiv=1/16:2rdiv=1/16"
ffconv() {
  ffmpeg -hide_banner -loglevel error -threads "$1" -filter_threads "$1" -i "$2" -vf "$convolution" \
         -f yuv4mpegpipe -
}

echo
echo "== command-line tool, y4m files to standard output, default settings (best of $runs runs)"
frames=240
testsrc hd 1920x1080 "$frames" yuv420p
hd=$work/hd.y4m
copy_fps=$(fps "$frames" "$(best ffcopy "$hd")")
t8_fps=$(fps "$frames" "$(best "$tool" --quiet --threads 8 "$hd" -)")
t1_fps=$(fps "$frames" "$(best "$tool" --quiet --threads 1 "$hd" -)")
all_fps=$(fps "$frames" "$(best "$tool" --quiet --threads "$cores" "$hd" -)")
p8_fps=$(fps "$frames" "$(best "$tool" --quiet --threads 8 --passes 8 "$hd" -)")
re8_fps=$(fps "$frames" "$(best "$tool" --quiet --threads 8 --method reconstruct "$hd" -)")
conv1_fps=$(fps "$frames" "$(best ffconv 1 "$hd")")
conv8_fps=$(fps "$frames" "$(best ffconv 8 "$hd")")

printf '  1080p 4:2:0 8-bit, 8 threads: %d fps; ffmpeg copy %d fps: %s of it (goal: at least 80%%): %s\n' \
       "$t8_fps" "$copy_fps" "$(awk -v a="$t8_fps" -v b="$copy_fps" 'BEGIN { printf "%.0f%%", 100 * a / b }')" \
       "$(atleast "$(ratio "$t8_fps" "$copy_fps")" 0.80)"
printf '  1 thread: %d fps; ffmpeg 3x3 convolution, 1 thread, %d fps: %sx (goal: at least 2x): %s\n' \
       "$t1_fps" "$conv1_fps" "$(ratio "$t1_fps" "$conv1_fps")" "$(atleast "$(ratio "$t1_fps" "$conv1_fps")" 2)"
# All cores against 8: "no slower", within 3% for the noise of a shared machine.
printf '  all %d cores: %d fps against %d fps at 8 threads: %sx (goal: no slower, 3%% allowed for noise): %s\n' \
       "$cores" "$all_fps" "$t8_fps" "$(ratio "$all_fps" "$t8_fps")" "$(atleast "$(ratio "$all_fps" "$t8_fps")" 0.97)"
printf '  --passes 8, 8 threads: %d fps, beside --passes 1: %d fps (goal: at least 260 fps): %s\n' \
       "$p8_fps" "$t8_fps" "$(atleast "$p8_fps" 260)"
printf '  --method reconstruct, 8 threads: %d fps, beside the smoothing at its defaults: %d fps: %sx (goal: at least 0.5x): %s\n' \
       "$re8_fps" "$t8_fps" "$(ratio "$re8_fps" "$t8_fps")" "$(atleast "$(ratio "$re8_fps" "$t8_fps")" 0.5)"
printf '  8 threads against ffmpeg 3x3 convolution, 8 threads, %d fps: %sx\n' \
       "$conv8_fps" "$(ratio "$t8_fps" "$conv8_fps")"

# Other sizes and depths: about 750 MB each, like the 1080p file.
other() {  # NAME SIZE FRAMES PIXEL-FORMAT LABEL GOAL
  testsrc "$1" "$2" "$3" "$4"
  local file=$work/$1.y4m copy tool_fps
  copy=$(fps "$3" "$(best ffcopy "$file")")
  tool_fps=$(fps "$3" "$(best "$tool" --quiet --threads 8 "$file" -)")
  local share
  share=$(awk -v a="$tool_fps" -v b="$copy" 'BEGIN { printf "%.0f%%", 100 * a / b }')
  if [ -n "$6" ]; then
    printf '  %s, 8 threads: %d fps; ffmpeg copy %d fps: %s of it (goal: at least %d%%): %s\n' "$5" "$tool_fps" \
           "$copy" "$share" "$(awk -v g="$6" 'BEGIN { printf "%.0f", 100 * g }')" \
           "$(atleast "$(ratio "$tool_fps" "$copy")" "$6")"
  else
    printf '  %s, 8 threads: %d fps; ffmpeg copy %d fps: %s of it\n' "$5" "$tool_fps" "$copy" "$share"
  fi
  rm -f "$file"
}
other uhd 3840x2160 60 yuv420p "4K 4:2:0 8-bit" 0.70
other deep 1920x1080 120 yuv420p10le "1080p 4:2:0 10-bit" ""
other wide 1920x1080 60 yuv444p16le "1080p 4:4:4 16-bit" ""

echo
echo "== the tool's peak memory, 1080p 4:2:0 8-bit streams on standard input"
# peak FILE COMMAND...: peak resident KiB of the command, with FILE piped in.
peak() {
  local file=$1
  shift
  /usr/bin/time -f "%M" -o "$work/rss" "$@" <"$file" >/dev/null
  cat "$work/rss"
}
testsrc short 1920x1080 30 yuv420p
testsrc long 1920x1080 240 yuv420p
short=$(peak "$work/short.y4m" "$tool" --quiet --threads 8 - -)
long=$(peak "$work/long.y4m" "$tool" --quiet --threads 8 - -)
# What the peak is made of, measured: the program alone (frames of 16x16),
# the frames (one thread, 1080p), and each further thread.
testsrc tiny 16x16 30 yuv420p
program=$(peak "$work/tiny.y4m" "$tool" --quiet --threads 1 - -)
one=$(peak "$work/short.y4m" "$tool" --quiet --threads 1 - -)
frame_kib=$((1920 * 1080 * 3 / 2 / 1024))
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
printf '  8 threads: %s MiB for 30 frames, %s MiB for 240 frames (goal: does not grow with the stream): %s\n' \
       "$(mib "$short")" "$(mib "$long")" "$([ "$long" -le $((short + short / 20)) ] && echo met || echo "NOT MET")"
printf '  made of: the program and its libraries %s MiB (16x16 frames);\n' "$(mib "$program")"
printf '           frames %s MiB, %s frames of %s MiB (frame slots, each a frame read and its output);\n' \
       "$(mib $((one - program)))" "$(awk -v a=$((one - program)) -v f="$frame_kib" 'BEGIN { printf "%.1f", a / f }')" \
       "$(mib "$frame_kib")"
printf '           7 more threads %s MiB, %s MiB each (its strip buffer and stack)\n' \
       "$(mib $((short - one)))" "$(awk -v a=$((short - one)) 'BEGIN { printf "%.2f", a / 7 / 1024 }')"

echo
echo "== the Python package: morvinta.filter on a 1080p RGBA array beside the tool on the same PNG file"
# A virtual environment of its own, made offline as docs/python.md says.
venv=build/python-bench
[ -x "$venv/bin/python" ] || /usr/bin/python3 -m venv --system-site-packages "$venv"
MORVINTA_JOBS=$jobs "$venv/bin/pip" install --quiet --no-build-isolation --no-index --no-deps ./python
"$venv/bin/python" python/bench.py --tool "$tool" --runs "$((runs * 2))"

# The user shader in mpv and ffmpeg's libplacebo filter, on Mesa's software renderers.
bash scripts/bench-shader.sh

echo
echo "== the GEGL operation on one GEGL thread, one picture past 2^28 pixels (goal: every pixel the whole picture's)"
if cmake --build --preset default -j "$jobs" --target morvinta_gegl_large_picture >/dev/null 2>&1; then
  GEGL_PATH=$PWD/build/default/gegl/tests/gegl-modules GEGL_THREADS=1 GEGL_SWAP=RAM \
    ./build/default/gegl/tests/morvinta_gegl_large_picture || echo "  NOT MET"
else
  echo "  not built (the GEGL operation needs libgegl-dev)"
fi

transcodes

echo
bash scripts/bench-batch.sh

obs_bench

if [ "${MORVINTA_NATIVE_ONLY:-0}" = 1 ]; then exit 0; fi
echo
echo "== the 32-bit module under Wine (goal: within 4x memcpy at 1080p)"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs" --target morvinta_module_bench >/dev/null
wine_dir=$PWD/build/windows/wine
mkdir -p "$wine_dir/home"
export WINEPREFIX=$wine_dir/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= HOME=$wine_dir/home
unset DISPLAY WAYLAND_DISPLAY
wineboot -i >/dev/null 2>&1
wine build/windows/bench/windows/morvinta_module_bench.exe build/windows/module/morvinta.auf
wineserver -k || true
