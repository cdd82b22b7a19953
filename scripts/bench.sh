#!/usr/bin/env bash
# Prints every speed figure from one command: the pass benchmark (each kernel
# level against memcpy of the same frame, thread scaling and the goals), the
# command-line tool's frames per second and peak memory on a 1080p 4:2:0
# y4m stream beside ffmpeg's 3x3 convolution filter, and the 32-bit module's
# time under Wine against memcpy in the same Windows process.
# Arguments go to the pass benchmark (e.g. --benchmark_min_time=1).
# MORVINTA_JOBS caps the build jobs; MORVINTA_NATIVE_ONLY=1 leaves out Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=${MORVINTA_JOBS:-$(nproc)}
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target morvinta_pass_bench morvinta >/dev/null

echo
echo "== pass benchmark"
./build/default/bench/morvinta_pass_bench "$@"

echo
echo "== command-line tool, 1080p 4:2:0 8-bit y4m, default settings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=120
testsrc() {
  ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc=size=1920x1080:rate=30" -frames:v "$1" \
         -pix_fmt yuv420p -f yuv4mpegpipe -
}
testsrc "$frames" >"$work/in.y4m"
blur="1 2 1 2 4 2 1 2 1"
convolution="convolution=0m=$blur:1m=$blur:2m=$blur:0rdiv=1/16:1rdiv=1/16:2rdiv=1/16"
# Prints "seconds peak-KiB" for the command, whose output is thrown away.
timed() { /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null; cat "$work/time"; }
fps() { awk -v f="$frames" -v s="$1" 'BEGIN { printf "%.0f", f / s }'; }
for threads in 1 8; do
  read -r tool_s tool_kb < <(timed ./build/default/tool/morvinta --quiet --threads "$threads" "$work/in.y4m" -)
  read -r ff_s ff_kb < <(timed ffmpeg -hide_banner -loglevel error -threads "$threads" -filter_threads "$threads" \
                                -i "$work/in.y4m" -vf "$convolution" -f yuv4mpegpipe -)
  tool_fps=$(fps "$tool_s")
  ff_fps=$(fps "$ff_s")
  verdict=$([ "$tool_fps" -ge "$ff_fps" ] && echo met || echo "NOT MET")
  printf '  %d thread(s): morvinta %4d fps (peak %d MiB), ffmpeg convolution %4d fps (peak %d MiB): %s\n' \
         "$threads" "$tool_fps" $((tool_kb / 1024)) "$ff_fps" $((ff_kb / 1024)) "$verdict"
done
# Peak memory must not grow with the stream: a short and a four times longer
# stream, piped in.
for n in 30 240; do
  testsrc "$n" | /usr/bin/time -f "%M" -o "$work/rss$n" ./build/default/tool/morvinta --quiet --threads 8 - - >/dev/null
done
short=$(cat "$work/rss30")
long=$(cat "$work/rss240")
verdict=$([ "$long" -le $((short + short / 20)) ] && echo "met" || echo "NOT MET")
printf '  peak memory, 8 threads: %d MiB for 30 frames, %d MiB for 240 frames: %s\n' \
       $((short / 1024)) $((long / 1024)) "$verdict"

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
