#!/usr/bin/env bash
# The tool on many files, each figure beside its goal: 2,000 PNG pictures of
# 256 x 256 and 200 of 1920 x 1080 filtered by one run into a folder
# (morvinta FILE... --output-dir DIR), by a shell loop of single calls and by
# GNU parallel running single calls on every core; the 200 large frames as
# single-frame y4m files against the same frames as one y4m stream through
# the tool (no PNG decoding or encoding in either); then the Dask recipe for
# a video (morvinta.filter_video on a LocalCluster of this machine) against
# the one-machine pipe, with the share that cutting and joining take. Wall
# times, each the best of MORVINTA_BENCH_RUNS runs (default 3). Run by
# scripts/bench.sh (`bash scripts/bench.sh batch` runs this alone), or alone
# after scripts/setup.sh; it installs GNU parallel when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${MORVINTA_JOBS:-$(nproc)}
runs=${MORVINTA_BENCH_RUNS:-3}
cores=$(nproc)

# GNU parallel is the benchmark's alone: neither the build nor the tests use it.
if ! command -v parallel >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q parallel >/dev/null
fi

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target morvinta >/dev/null
tool=$PWD/build/default/tool/morvinta
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "machine: $cores CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg); best of $runs runs"

# shellcheck source=scripts/lib/timing.sh
source scripts/lib/timing.sh
# best COMMAND...: the shortest wall time of $runs runs in seconds, the
# output folder emptied before each.
empty_out() { rm -rf "$work/out" && mkdir "$work/out"; }
best() { best_time "$runs" 3 empty_out "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

loop() {  # FOLDER: one call a file, as a user's script makes them
  local file
  for file in "$1"/*; do "$tool" --quiet "$file" "$work/out/${file##*/}"; done
}
gnu_parallel() {  # FOLDER: one call a file, a call on each core at a time
  find "$1" -type f -print0 | parallel --will-cite -0 -j "$cores" "$tool" --quiet --threads 1 {} "$work/out/{/}"
}
batch() {  # FOLDER
  "$tool" --quiet "$1"/* --output-dir "$work/out"
}

# pictures NAME SIZE COUNT: a folder of PNG frames of ffmpeg's moving test picture.
pictures() {
  mkdir -p "$work/$1"
  ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc2=size=$2:rate=25" -frames:v "$3" "$work/$1/%05d.png"
}

compare() {  # NAME LABEL: the three ways over one folder
  local in=$work/$1 t_batch t_loop t_parallel
  t_batch=$(best batch "$in")
  t_loop=$(best loop "$in")
  t_parallel=$(best gnu_parallel "$in")
  printf '  %s: the batch %.2f s; a shell loop of single calls %.2f s: %sx' "$2" "$t_batch" "$t_loop" \
         "$(ratio "$t_loop" "$t_batch")"
  if [ "$1" = small ]; then printf ' (goal: at least 5x): %s' "$(atleast "$(ratio "$t_loop" "$t_batch")" 5)"; fi
  printf '; GNU parallel of single calls on %d cores %.2f s: %sx' "$cores" "$t_parallel" "$(ratio "$t_parallel" "$t_batch")"
  if [ "$1" = small ]; then printf ' (goal: at least 1x): %s' "$(atleast "$(ratio "$t_parallel" "$t_batch")" 1)"; fi
  printf '\n'
}

echo
echo "== the tool on many files, default settings, all cores"
pictures small 256x256 2000
compare small "2000 PNG pictures of 256x256"
pictures large 1920x1080 200
compare large "200 PNG pictures of 1920x1080"
rm -rf "$work/small"

# The large frames without PNG: 200 single-frame y4m files against one
# 200-frame stream of the same frames.
mkdir -p "$work/frames"
ffmpeg -hide_banner -loglevel error -i "$work/large/%05d.png" -pix_fmt yuv420p -f yuv4mpegpipe - >"$work/stream.y4m"
rm -rf "$work/large"
/usr/bin/python3 - "$work/stream.y4m" "$work/frames" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
header, _, rest = data.partition(b"\n")
frames = rest.split(b"FRAME\n")[1:]
for index, frame in enumerate(frames):
    with open(f"{sys.argv[2]}/{index:05d}.y4m", "wb") as out:
        out.write(header + b"\nFRAME\n" + frame)
PY
t_files=$(best batch "$work/frames")
t_stream=$(best "$tool" --quiet "$work/stream.y4m" "$work/out/stream.y4m")
printf '  200 frames of 1920x1080 as y4m files: the batch %.2f s; the same frames as one y4m stream %.2f s: %sx (goal: at most 1.10x): %s\n' \
       "$t_files" "$t_stream" "$(ratio "$t_files" "$t_stream")" "$(atmost "$(ratio "$t_files" "$t_stream")" 1.10)"
rm -rf "$work/frames" "$work/stream.y4m" "$work/out"

echo
echo "== the Dask recipe for a video on this machine against the one-machine pipe"
venv=build/python-bench
[ -x "$venv/bin/python" ] || /usr/bin/python3 -m venv --system-site-packages "$venv"
MORVINTA_JOBS=$jobs "$venv/bin/pip" install --quiet --no-build-isolation --no-index --no-deps ./python
ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc2=size=1920x1080:rate=25" -frames:v 750 \
       -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p "$work/clip.mp4"
MORVINTA_TOOL=$tool "$venv/bin/python" python/bench_scale_out.py "$work/clip.mp4" "$work" "$runs" "$cores" 750
