#!/usr/bin/env bash
# The GEGL operation and the GIMP plug-in in their real hosts, headless:
# installed as a user without root installs them (a prefix under $HOME, here
# a home of the suite's own, puts each into the user folder its host reads),
# then the gegl command and GIMP's batch mode (Script-Fu) filter one table of
# pictures and settings, and each output must equal the tool's byte for byte
# (gegl/tests/hosts_against_tool.py). An install under another prefix is
# found with the GEGL_PATH its message names; GIMP lists the procedure under
# Filters > Enhance; and under Xvfb, GIMP opens the plug-in's dialog, where
# a preset is chosen from its list by keyboard (xdotool) before OK: the
# selection must then hold the tool's --preset output and the rest of the
# layer stay as it was; the same again with a preset of the reconstruction.
# The dialog's screenshot, with that preset chosen, goes to
# build/gimp/gimp-dialog.png (scripts/update-screenshot.sh copies it
# into docs/).
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" gimp
suite_needs gegl gimp Xvfb xwininfo xdotool ffmpeg
suite_needs_dev gegl-0.4 gimpui-2.0
suite_build morvinta morvinta_gegl morvinta_gimp
build=$PWD/build/ci
tool=$build/tool/morvinta
work=$(mktemp -d)
xvfb_pid="" gimp_pid=""
cleanup() {
  if [ -n "$gimp_pid" ]; then kill -- "-$gimp_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# --- installed into the user folders ------------------------------------------
export HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME GEGL_PATH GIMP2_DIRECTORY
mkdir -p "$HOME"
for component in gegl gimp; do
  cmake --install "$build" --prefix "$HOME/.local" --component "$component" >/dev/null
done
for file in .local/share/gegl-0.4/plug-ins/morvinta.so .config/GIMP/2.10/plug-ins/morvinta/morvinta; do
  [ -s "$HOME/$file" ] || fail "cmake --install with a prefix under \$HOME put nothing at ~/$file"
done
gegl --exists morvinta:smooth-edges 2>/dev/null || fail "the gegl command does not find morvinta:smooth-edges in ~/.local/share"

# --- another prefix: found with the GEGL_PATH the install names -----------------
said=$(cmake --install "$build" --prefix "$work/elsewhere" --component gegl 2>&1)
gegl_path=$(sed -n 's/.*GEGL_PATH=\([^ ]*\).*/\1/p' <<<"$said")
if [ -z "$gegl_path" ]; then
  fail "an install under $work/elsewhere names no GEGL_PATH: $said"
elif ! HOME=$work/empty GEGL_PATH=$gegl_path gegl --exists morvinta:smooth-edges 2>/dev/null; then
  fail "with GEGL_PATH=$gegl_path, as the install says, gegl does not find morvinta:smooth-edges"
fi

# --- the table of pictures, through gegl and GIMP ----------------------------------
/usr/bin/python3 gegl/tests/hosts_against_tool.py "$tool" "$work/pictures" || failed=1

# GIMP keeps what each plug-in registered in its pluginrc: the menu entry.
pluginrc=$HOME/.config/GIMP/2.10/pluginrc
if ! grep -A8 '(proc-def "plug-in-morvinta"' "$pluginrc" 2>/dev/null | grep -qF '(menu-path "<Image>/Filters/Enhance")'; then
  fail "GIMP has plug-in-morvinta under no menu, or not under Filters > Enhance"
fi

# --- the dialog, under Xvfb ---------------------------------------------------------
echo "gimp: the plug-in's dialog in GIMP under Xvfb" >&2
set -m # GIMP in a process group of its own, ended with the plug-in it runs
# shellcheck source=scripts/lib/xvfb.sh
source scripts/lib/xvfb.sh
start_xvfb gimp 1280x1024x24 "$work" 10 || exit 1
"$tool" --quiet demo "$work/demo"
# The demo's line art enlarged three times by repeating pixels, as old game
# footage is, so that the preview shows the steps smoothed. The dialog opens
# twice: first on a selection of the target and the crossed lines, where a
# preset of the smoothing is chosen, then on one of the star of lines, where
# one of the reconstruction is, which sets the method's list too. The layer
# is saved before and after each run.
gimp -n -d -f -s -b "(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$work/demo/demo-input.png\" \"demo-input.png\")))
  (drawable (car (gimp-image-get-active-drawable image))))
  (gimp-context-set-interpolation INTERPOLATION-NONE) (gimp-image-scale image 1152 768)
  (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 640 120 400 380) (gimp-display-new image)
  (gimp-file-save RUN-NONINTERACTIVE image drawable \"$work/before.png\" \"before.png\")
  (plug-in-morvinta RUN-INTERACTIVE image drawable -1 -1 8 128 1 FALSE TRUE 0 80 16 100)
  (gimp-file-save RUN-NONINTERACTIVE image drawable \"$work/after.png\" \"after.png\")
  (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 40 60 480 440)
  (plug-in-morvinta RUN-INTERACTIVE image drawable -1 -1 8 128 1 FALSE TRUE 0 80 16 100)
  (gimp-file-save RUN-NONINTERACTIVE image drawable \"$work/after2.png\" \"after2.png\"))" >"$work/gimp-gui.log" 2>&1 &
gimp_pid=$!
set +m
title="Smooth Edges (Morvinta)"
mkdir -p build/gimp

# dialog_run SHOT KEY...: waits for the plug-in's dialog, chooses in its
# preset list by pressing KEYs there, saves the dialog's screenshot as SHOT,
# then presses OK and waits for the dialog to close.
dialog_run() {
  local shot=$1 x y w h colours
  shift
  for _ in $(seq 90); do xwininfo -name "$title" >"$work/window.txt" 2>/dev/null && break; sleep 1; done
  if ! xwininfo -name "$title" >"$work/window.txt" 2>/dev/null; then
    fail "GIMP showed no window named '$title' within 90 s; its log ends: $(tail -5 "$work/gimp-gui.log")"
    return 1
  fi
  sleep 3 # the preview is drawn once the dialog is up
  x=$(sed -n 's/.*Absolute upper-left X: *//p' "$work/window.txt")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' "$work/window.txt")
  w=$(sed -n 's/.*Width: *//p' "$work/window.txt")
  h=$(sed -n 's/.*Height: *//p' "$work/window.txt")
  # Keys go to the window under the pointer: its top left corner, where no
  # tooltip opens. Alt+S is the preset list's mnemonic (Alt+P is the
  # preview's).
  xdotool mousemove $((x + 4)) $((y + 4))
  for key in alt+s "$@"; do
    xdotool key "$key"
    sleep 0.5
  done
  sleep 3 # the preview is drawn again
  ffmpeg -v error -f x11grab -draw_mouse 0 -video_size "${w}x$h" -i "$DISPLAY+$x,$y" -frames:v 1 -y "$shot"
  # A dialog, not an empty window: the size of one, and many colours (the
  # preview's picture, the sliders' text).
  colours=$(ffmpeg -v error -i "$shot" -f rawvideo -pix_fmt rgb24 - | /usr/bin/python3 -c \
    'import sys, numpy; a = numpy.frombuffer(sys.stdin.buffer.read(), numpy.uint8).reshape(-1, 3); print(len(numpy.unique(a, axis=0)))')
  if [ "$w" -lt 300 ] || [ "$h" -lt 300 ] || [ "$colours" -lt 64 ]; then
    fail "the dialog's screenshot is ${w}x$h with $colours colours: not the dialog"
  else
    echo "gimp: the dialog's screenshot, ${w}x$h: $shot" >&2
  fi
  xdotool key alt+o
  for _ in $(seq 60); do xwininfo -name "$title" >/dev/null 2>&1 || return 0; sleep 0.5; done
  fail "the plug-in's dialog stayed open after OK"
  return 1
}

# selection_check BEFORE AFTER PRESET LEFT TOP WIDTH HEIGHT: the layer saved
# after the run holds in the selection the tool's --preset output for the
# layer as it was before, and the rest as it was.
selection_check() {
  local before=$1 after=$2 preset=$3 verdict picture
  shift 3
  for _ in $(seq 60); do [ -s "$work/$after.png" ] && break; sleep 0.5; done
  if [ ! -s "$work/$after.png" ]; then
    fail "GIMP saved no layer after OK in the plug-in's dialog; its log ends: $(tail -5 "$work/gimp-gui.log")"
    return
  fi
  sleep 1 # the file is written whole
  "$tool" --quiet --preset "$preset" "$work/$before.png" "$work/expected-$preset.png"
  for picture in "$before" "$after" "expected-$preset"; do
    ffmpeg -v error -i "$work/$picture.png" -f rawvideo -pix_fmt rgba -y "$work/$picture.rgba"
  done
  if ! verdict=$(/usr/bin/python3 - "$work" "$before" "$after" "expected-$preset" "$@" <<'PY'
import sys, numpy
work, names, (left, top, width, height) = sys.argv[1], sys.argv[2:5], map(int, sys.argv[5:9])
before, after, expected = (numpy.fromfile(f"{work}/{name}.rgba", numpy.uint8).reshape(768, 1152, 4) for name in names)
inside = numpy.zeros((768, 1152), bool)
inside[top:top + height, left:left + width] = True
def fault(words):
    print(words)
    sys.exit(1)
if numpy.array_equal(after, before):
    fault("the layer is as it was: the plug-in changed nothing")
if not numpy.array_equal(after[inside], expected[inside]):
    differ = (after[inside] != expected[inside]).any(axis=-1).sum()
    fault(f"{differ} pixels of the selection differ from the tool's output")
if not numpy.array_equal(after[~inside], before[~inside]):
    fault("pixels outside the selection changed")
PY
  ); then
    fail "after the preset $preset was chosen in the dialog: $verdict"
  else
    echo "gimp: the preset $preset chosen in the dialog gives the tool's --preset $preset in the selection" >&2
  fi
}

# Two entries down from "default" is "lines", whose thresholds differ while
# the link is on; the second dialog starts at the values the first was left
# at, and four entries on from "lines" is "drawing", of the reconstruction.
shot=build/gimp/gimp-dialog.png
if dialog_run build/gimp/gimp-dialog-lines.png Down Down; then
  selection_check before after lines 640 120 400 380
  if dialog_run "$shot" Down Down Down Down; then
    selection_check after after2 drawing 40 60 480 440
  fi
fi

suite_end "the gegl command, GIMP and its dialog's preset equal the tool; the dialog's screenshot is $shot"
