#!/usr/bin/env bash
# The user shader's speed on Mesa's software renderers, each figure beside
# its goal: mpv (--vo=gpu --gpu-sw on llvmpipe, under a virtual X server)
# and ffmpeg's libplacebo filter (lavapipe), on 1080p 4:2:0 8-bit video at
# the default settings, with the shader beside the same player without it,
# the runs taken in turn; then the cost of each hook and of each extra pass;
# then the reconstruction's shader at its default reach and at the longest,
# and at the default reach without its detail step (--detail 0).
# A rate is 60 frames over the time of three plays of a 30-frame file less
# the time of one, so that starting up and compiling the shader drop out;
# each is the best of MORVINTA_BENCH_RUNS runs (default 3). Run by
# scripts/bench.sh, or alone after scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${MORVINTA_JOBS:-$(nproc)}
runs=${MORVINTA_BENCH_RUNS:-3}

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target morvinta >/dev/null
tool=$PWD/build/default/tool/morvinta
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "renderers: $(vulkaninfo --summary 2>/dev/null | sed -n 's/^[[:space:]]*deviceName[[:space:]]*=[[:space:]]*//p' | head -1) (Vulkan)," \
     "$(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"

# ffmpeg's moving test picture: colour bars, text and edges at many angles.
clip=$work/hd.y4m
ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=30 -frames:v 30 -pix_fmt yuv420p -f yuv4mpegpipe -y "$clip"
for passes in 1 2 4 8; do "$tool" shader --passes "$passes" -o "$work/passes-$passes.glsl" --quiet; done
"$tool" shader --method reconstruct -o "$work/reconstruct-16.glsl" --quiet
"$tool" shader --method reconstruct --reach 64 -o "$work/reconstruct-64.glsl" --quiet
"$tool" shader --method reconstruct --detail 0 -o "$work/reconstruct-0.glsl" --quiet
shader=$work/passes-1.glsl
lines=$(wc -l <"$shader")
# What the player's hook machinery costs alone: three hooks laid out as the
# shader's at one pass (a saved luma texture, the luma plane, the chroma
# plane) that change nothing.
cat >"$work/passes-0.glsl" <<'EOF_SHADER'
//!HOOK LUMA
//!BIND HOOKED
//!SAVE NOTHING_Y1
//!COMPONENTS 4
//!DESC nothing, saved
vec4 hook() { return HOOKED_texOff(0); }

//!HOOK LUMA
//!BIND HOOKED
//!BIND NOTHING_Y1
//!DESC nothing, luma plane
vec4 hook() { return HOOKED_texOff(0) * step(-1.0, NOTHING_Y1_texOff(0).x); }

//!HOOK CHROMA
//!BIND HOOKED
//!BIND NOTHING_Y1
//!DESC nothing, chroma plane
vec4 hook() { return HOOKED_texOff(0) * step(-1.0, NOTHING_Y1_tex(HOOKED_pos).x); }
EOF_SHADER
hooks_of() { grep -c '^//!HOOK' "$1"; }

# shellcheck source=scripts/lib/xvfb.sh
source scripts/lib/xvfb.sh
start_xvfb bench-shader 1920x1080x24 "$work" 10 || exit 1
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

seconds() { awk -v ns="$1" 'BEGIN { printf "%.4f", ns / 1e9 }'; }
# timed COMMAND...: the wall time in nanoseconds.
timed() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $((end - start))
}
mpv_plays() {
  local loops=$1
  shift
  timeout 300 mpv --no-config --really-quiet --gpu-sw --vo=gpu --untimed --framedrop=no --audio=no \
    --loop-file="$loops" "$@" "$clip"
}
ffmpeg_plays() {
  local loops=$1 filter="format=yuv420p,hwupload,libplacebo=${2:+custom_shader_path=$2:}dithering=none:upscaler=nearest:downscaler=nearest,hwdownload,format=yuv420p"
  ffmpeg -v error -init_hw_device vulkan=vk -filter_hw_device vk -stream_loop "$loops" -i "$clip" -vf "$filter" -f null -
}
# rate PLAYER ARGS...: frames per second of the 60 frames the second and third plays add.
rate() {
  local player=$1 one three
  shift
  one=$(timed "$player" 0 "$@")
  three=$(timed "$player" 2 "$@")
  awk -v a="$one" -v b="$three" 'BEGIN { d = b - a; printf "%.1f", (d > 0 ? 60 / (d / 1e9) : 0) }'
}
best() { printf '%s\n' "$@" | sort -g | tail -1; }
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", 100 * a / b }'; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v >= g ? "met" : "NOT MET") }'; }
# ms_per RATE BASE COUNT: milliseconds a frame takes at RATE beyond BASE, per COUNT.
ms_per() { awk -v r="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.1f", (1000 / r - 1000 / b) / n }'; }

# measure PLAYER NAME: the rates without the shader and with it for each
# pass count, in turn in every run, the best of each.
measure() {
  local player=$1 name=$2 arg
  local -a plain=() p0=() p1=() p2=() p4=() p8=()
  for _ in $(seq "$runs"); do
    plain+=("$(rate "$player")")
    for passes in 0 1 2 4 8; do
      if [ "$player" = mpv_plays ]; then arg=--glsl-shaders=$work/passes-$passes.glsl; else arg=$work/passes-$passes.glsl; fi
      eval "p$passes+=(\"\$(rate \"\$player\" \"\$arg\")\")"
    done
  done
  local base nothing one two four eight hooks
  base=$(best "${plain[@]}") nothing=$(best "${p0[@]}") one=$(best "${p1[@]}") two=$(best "${p2[@]}")
  four=$(best "${p4[@]}") eight=$(best "${p8[@]}")
  hooks=$(hooks_of "$shader")
  echo
  echo "== $name, 1080p 4:2:0 8-bit, default settings (best of $runs runs)"
  echo "without the shader: $base fps; with it: $one fps, $(percent "$one" "$base")% of the rate without" \
       "(goal: at least 50%: $(verdict "$(percent "$one" "$base")" 50))"
  echo "hooks: $hooks at 1 pass (2 per pass, and 1 for the chroma plane);" \
       "$(ms_per "$one" "$base" "$hooks") ms per hook and frame beyond the player without the shader"
  echo "three hooks laid out alike that change nothing: $nothing fps, $(percent "$nothing" "$base")% of the rate" \
       "without; the shader's work beyond them: $(ms_per "$one" "$nothing" "$hooks") ms per hook and frame"
  echo "each extra pass (2 hooks): $(ms_per "$two" "$one" 1) ms a frame from 1 pass to 2 ($two fps)," \
       "$(ms_per "$four" "$one" 3) from 1 to 4 ($four fps), $(ms_per "$eight" "$one" 7) from 1 to 8 ($eight fps)"
}

echo "the shader for the default settings: $lines lines, $(hooks_of "$shader") hooks"
measure mpv_plays "mpv --vo=gpu --gpu-sw (llvmpipe)"
measure ffmpeg_plays "ffmpeg's libplacebo filter (lavapipe), hwupload to hwdownload"

# measure_reconstruct PLAYER NAME: the reconstruction's shader at its default
# reach and at the longest, and without the detail step (reach 16, detail 0),
# beside the player without a shader, in turn in every run, the best of each.
measure_reconstruct() {
  local player=$1 name=$2 variant arg
  local -a plain=() r16=() r64=() r0=()
  for _ in $(seq "$runs"); do
    plain+=("$(rate "$player")")
    for variant in 16 64 0; do
      if [ "$player" = mpv_plays ]; then arg=--glsl-shaders=$work/reconstruct-$variant.glsl; else arg=$work/reconstruct-$variant.glsl; fi
      eval "r$variant+=(\"\$(rate \"\$player\" \"\$arg\")\")"
    done
  done
  local base sixteen sixtyfour nodetail
  base=$(best "${plain[@]}") sixteen=$(best "${r16[@]}") sixtyfour=$(best "${r64[@]}") nodetail=$(best "${r0[@]}")
  echo
  echo "== $name, 1080p 4:2:0 8-bit, --method reconstruct (best of $runs runs)"
  echo "without a shader: $base fps; reach 16 (default): $sixteen fps, $(percent "$sixteen" "$base")% of the rate" \
       "without; reach 64: $sixtyfour fps, $(percent "$sixtyfour" "$base")%;" \
       "$(hooks_of "$work/reconstruct-16.glsl") hooks, $(wc -l <"$work/reconstruct-16.glsl") lines"
  echo "without the detail step (--detail 0, reach 16): $nodetail fps, $(percent "$nodetail" "$base")% of the rate" \
       "without a shader; the detail step's $(($(hooks_of "$work/reconstruct-16.glsl") - $(hooks_of "$work/reconstruct-0.glsl"))) hooks:" \
       "$(ms_per "$sixteen" "$nodetail" 1) ms a frame"
}
measure_reconstruct mpv_plays "mpv --vo=gpu --gpu-sw (llvmpipe)"
measure_reconstruct ffmpeg_plays "ffmpeg's libplacebo filter (lavapipe), hwupload to hwdownload"
