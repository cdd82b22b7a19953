#!/usr/bin/env bash
# SMAA as users run it on Linux: Debian's vkBasalt layer (effects = smaa, its
# defaults) on the Vulkan swapchain of mpv, which shows each picture 1:1
# (nearest scaling, no dither) in a window of the picture's size under a
# virtual X server, on Mesa's software Vulkan (lavapipe). The layer works on
# what reaches the screen, so the result is a screenshot of the window.
#
#   bash bench/quality/smaa.sh WORK PAGE.png...
#
# Writes PAGE.smaa.png beside each page. WORK is a folder of the caller's for
# the server's files. With ENABLE_VKBASALT=0 the screenshot is the page
# itself, byte for byte (a check that the player shows it 1:1).
set -euo pipefail
work=$1
shift
here=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/lib/xvfb.sh
source "$here/scripts/lib/xvfb.sh"
device=$(vulkaninfo --summary 2>/dev/null | sed -n 's/^[[:space:]]*deviceName[[:space:]]*= *\(llvmpipe.*\)$/\1/p' | head -n 1)
if [ -z "$device" ]; then
  echo "smaa: no llvmpipe Vulkan device (Debian's mesa-vulkan-drivers)" >&2
  exit 1
fi
printf 'effects = smaa\n' >"$work/vkBasalt.conf"
wide=0 high=0
for page in "$@"; do
  read -r w h < <(identify -format '%w %h\n' "$page")
  ((w > wide)) && wide=$w
  ((h > high)) && high=$h
done
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
# A display file left from an earlier run would be read before the server writes it.
rm -f "$work/display"
start_xvfb smaa "$((wide + 16))x$((high + 16))x24" "$work" 20
for page in "$@"; do
  read -r w h < <(identify -format '%w %h\n' "$page")
  shot=${page%.png}.smaa.png
  ENABLE_VKBASALT=${ENABLE_VKBASALT:-1} VKBASALT_CONFIG_FILE="$work/vkBasalt.conf" \
    mpv --no-config --vo=gpu --gpu-api=vulkan --gpu-context=x11vk --vulkan-device="$device" \
      --scale=nearest --dscale=nearest --cscale=nearest --dither=no --no-border --geometry="${w}x${h}+0+0" \
      --no-keepaspect-window --image-display-duration=inf --no-osc --osd-level=0 --no-input-default-bindings \
      --really-quiet "$page" >"$work/mpv.log" 2>&1 &
  mpv_pid=$!
  # The picture is on the screen once two screenshots a second apart agree
  # and are not the blank screen.
  previous="" settled=0
  for ((tries = 0; tries < 90; tries++)); do
    sleep 1
    import -window root -crop "${w}x${h}+0+0" +repage PNG24:"$work/shot.png"
    sum=$(md5sum <"$work/shot.png")
    mean=$(convert "$work/shot.png" -format '%[fx:mean]' info:)
    if [ "$sum" = "$previous" ] && [ "$mean" != 0 ]; then settled=1; break; fi
    previous=$sum
  done
  kill "$mpv_pid" 2>/dev/null || true
  wait "$mpv_pid" 2>/dev/null || true
  if [ "$settled" != 1 ]; then
    echo "smaa: $page did not settle on the screen; mpv said: $(head -n 3 "$work/mpv.log")" >&2
    exit 1
  fi
  mv "$work/shot.png" "$shot"
done
