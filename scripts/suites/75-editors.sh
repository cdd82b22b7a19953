#!/usr/bin/env bash
# Kdenlive and Shotcut with the plug-in's descriptions, headless under Xvfb.
# First the descriptions against the plug-in: names and order as melt lists
# them, and every whole number of every range handed over as each editor
# writes it (frei0r/tests/editor_descriptions_test.py). Then each editor runs
# in a home of its own with the files where `cmake --install` puts them: the
# filter is added and three settings typed into its panel as a user would
# (xdotool), the project is saved by the editor, and melt's rendering of the
# saved project must equal the tool's output for the same settings. In
# Shotcut a preset is then chosen from its list, with show edges on: its
# rendering must equal the tool's --preset with --show-edges. Shotcut's log
# must show our metadata read without a QML warning. Screenshots of both
# panels go to build/editors/ (scripts/update-screenshot.sh copies them into
# docs/). MORVINTA_NO_EDITORS=1 skips the suite, as it skips the editors in
# scripts/setup.sh.
#
# The clicks land where the two editors put their controls in a fresh home on
# a 1600x1000 screen (Kdenlive 22.12 and Shotcut 22.12, as Debian 12 ships
# them); each step is checked in the project the editor saves, so a click that
# misses fails with a message rather than passing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
self=$here/$(basename "$0")

# --- inside dbus-run-session: Kdenlive ----------------------------------------
# (called as: 75-editors.sh --kdenlive-session PICTURE PROJECT SCREENSHOT)

say() { echo "editors: $*" >&2; }

# wait_until SECONDS COMMAND...: runs COMMAND every half second until it
# succeeds; fails after SECONDS.
wait_until() {
  local tries=$(($1 * 2))
  shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.5
  done
}

# failed_at SCREENSHOT: keeps the whole screen as it stood, beside SCREENSHOT.
failed_at() { import -window root "${1%.png}-failed.png" 2>/dev/null || true; }

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }

# type_value X Y TEXT KEY: selects the number in the field at X Y, types TEXT
# and confirms with KEY.
type_value() {
  xdotool mousemove "$1" "$2" click --repeat 2 1
  sleep 0.3
  xdotool key ctrl+a
  xdotool type "$3"
  xdotool key "$4"
  sleep 0.7
}

# visible_windows: the ids of the windows on the screen, one a line.
visible_windows() { xdotool search --onlyvisible --classname '.' 2>/dev/null || true; }

# new_dialog BEFORE: a window on the screen, at least 300 pixels wide, that
# was not among BEFORE (a list from visible_windows).
new_dialog() {
  local id width
  for id in $(visible_windows); do
    grep -qx "$id" <<<"$1" && continue
    width=$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    [ "${width:-0}" -ge 300 ] && { echo "$id"; return 0; }
  done
  return 1
}

# save_as PATH BEFORE: waits for the save dialog that was not among BEFORE,
# types PATH into it and waits for the file.
save_as() {
  local dialog
  wait_until 30 new_dialog "$2" || return 1
  dialog=$(new_dialog "$2")
  sleep 1
  # Keys go to the window under the pointer.
  local geometry left top width
  geometry=$(xdotool getwindowgeometry --shell "$dialog")
  left=$(sed -n 's/^X=//p' <<<"$geometry") top=$(sed -n 's/^Y=//p' <<<"$geometry")
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  xdotool mousemove $((left + width / 2)) $((top + 10)) windowfocus "$dialog"
  xdotool key ctrl+a
  xdotool type "$1"
  xdotool key Return
  wait_until 20 test -s "$1"
}

kdenlive_session() {
  picture=$1 project=$2 screenshot=$3
  kdenlive -i "$picture" >"$HOME/kdenlive.log" 2>&1 &
  pid=$!
  kdenlive_name() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.ListNames | grep -q "org.kde.kdenlive-$pid"
  }
  call() {
    dbus-send --session --print-reply --dest="org.kde.kdenlive-$pid" /kdenlive/MainWindow_1 \
      "org.kde.kdenlive.MainWindow.$1" "string:$2" >/dev/null
  }
  trigger() {
    dbus-send --session --print-reply --dest="org.kde.kdenlive-$pid" "/kdenlive/MainWindow_1/actions/$1" \
      org.qtproject.Qt.QAction.trigger >/dev/null
  }
  saved_has() { trigger file_save && sleep 1 && grep -q "$1" "$project"; }
  finish() {
    [ "$?" = 0 ] || failed_at "$screenshot"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
  }
  trap finish EXIT
  wait_until 90 kdenlive_name || { say "Kdenlive did not start (see $HOME/kdenlive.log)"; return 1; }
  wait_until 60 xdotool search --onlyvisible --class kdenlive || { say "Kdenlive showed no window"; return 1; }
  sleep 3
  local before
  before=$(visible_windows)
  # The dialog holds the call open until it closes.
  trigger file_save_as &
  save_as "$project" "$before" || { say "Kdenlive did not save the new project"; return 1; }
  # The clip goes on the timeline once Kdenlive has loaded it into its bin.
  local tries
  on_timeline() { [ "$(grep -c '<entry producer=' "$project")" -ge 2 ]; }  # the bin's entry and the track's
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    call addTimelineClip "$picture"
    trigger file_save
    sleep 1
    on_timeline && break
  done
  on_timeline || { say "Kdenlive did not put the clip on the timeline"; return 1; }
  # Effects go to the selected clip: the clip on track V1, at the start.
  for tries in 1 2 3 4 5; do
    click 195 715
    call addEffect frei0r.morvinta
    saved_has 'frei0r.morvinta' && break
    sleep 1
  done
  grep -q 'frei0r.morvinta' "$project" || { say "Kdenlive did not add the effect to the clip"; return 1; }
  # The Effects layout shows the whole effect panel beside the effect list.
  click 1244 17
  sleep 2
  type_value 737 319 97 Return   # gradient threshold
  type_value 737 379 7 Return    # angle mask
  click 631 104                  # passes: two entries down, 3
  xdotool key Down Down Return
  sleep 1
  import -window root -crop 780x545+0+30 +repage "$screenshot"
  trigger file_save
  sleep 2
}

if [ "${1:-}" = --kdenlive-session ]; then
  shift
  kdenlive_session "$@"
  exit
fi

# --- the suite -------------------------------------------------------------------

# shellcheck source=scripts/lib/suite.sh
source "$here/../lib/suite.sh" editors
if [ "${MORVINTA_NO_EDITORS:-0}" = 1 ]; then suite_skip "MORVINTA_NO_EDITORS=1"; fi
suite_needs kdenlive shotcut melt Xvfb xdotool import dbus-run-session dbus-send node ffmpeg
suite_build morvinta morvinta_frei0r morvinta_shared
tool=$PWD/build/ci/tool/morvinta
shots=$PWD/build/editors
mkdir -p "$shots"
rm -f "$shots"/*.png

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

say "the descriptions against the plug-in"
/usr/bin/python3 frei0r/tests/editor_descriptions_test.py --plugin build/ci/frei0r/morvinta.so \
  --kdenlive build/ci/frei0r/kdenlive/frei0r_morvinta.xml --shotcut build/ci/frei0r/shotcut/morvinta \
  --presets build/ci/frei0r/shotcut/morvinta/presets.js --library build/ci/capi/libmorvinta.so ||
  fail "the descriptions do not match the plug-in"

# A home of its own, as a user's: the descriptions go where `cmake --install
# --prefix ~/.local` puts them, the plug-in where MLT looks in a home.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime XDG_DATA_DIRS=/usr/local/share:/usr/share
unset FREI0R_PATH QT_QPA_PLATFORM
export LC_ALL=C.UTF-8
mkdir -p "$HOME/.config" "$HOME/.frei0r-1/lib" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cmake --install build/ci --prefix "$HOME/.local" --component editors >/dev/null
cmake --install build/ci --prefix "$work/frei0r" --component frei0r >/dev/null
cp "$work/frei0r/lib/frei0r-1/morvinta.so" "$HOME/.frei0r-1/lib/"
for file in share/kdenlive/effects/frei0r_morvinta.xml share/shotcut/qml/filters/morvinta/meta_frei0r.qml \
  share/shotcut/qml/filters/morvinta/ui_frei0r.qml share/shotcut/qml/filters/morvinta/morvinta.js \
  share/shotcut/qml/filters/morvinta/presets.js; do
  [ -s "$HOME/.local/$file" ] || fail "cmake --install put no $file under the prefix"
done

# The demo's line art, 384x256, and a video mode of its size for both editors.
"$tool" --quiet demo "$work/demo"
picture=$work/demo/demo-input.png
profile=$work/profile-384x256
cat >"$profile" <<EOF
description=Morvinta 384x256 25 fps
frame_rate_num=25
frame_rate_den=1
width=384
height=256
progressive=1
sample_aspect_num=1
sample_aspect_den=1
display_aspect_num=3
display_aspect_den=2
colorspace=601
EOF

# same_as_tool LABEL RENDERED TOOL_ARGS...: the frame melt rendered equals
# the tool's output for the picture with those arguments.
same_as_tool() {
  local label=$1 rendered=$2
  shift 2
  "$tool" --quiet "$@" "$picture" "$work/expected.png"
  ffmpeg -v error -i "$work/expected.png" -f rawvideo -pix_fmt rgba -y "$work/expected.rgba"
  ffmpeg -v error -i "$picture" -f rawvideo -pix_fmt rgba -y "$work/input.rgba"
  if ! cmp -s "$rendered" "$work/expected.rgba"; then
    fail "$label: melt's rendering of the saved project differs from the tool's output with $* ($(cmp "$rendered" "$work/expected.rgba" 2>&1 | head -n 1))"
  elif cmp -s "$rendered" "$work/input.rgba"; then
    fail "$label: the saved project leaves the picture as it was"
  fi
}

# render PROJECT OUT: the project's first frame, as RGBA; rendered in the
# consumer's thread (real_time=0), as by default a late frame is dropped.
render() {
  melt -quiet "$1" out=0 -consumer "avformat:$2" f=rawvideo pix_fmt=rgba real_time=0 >"$work/melt.log" 2>&1 ||
    { cat "$work/melt.log" >&2; return 1; }
}

# shellcheck source=scripts/lib/xvfb.sh
source "$here/../lib/xvfb.sh"
start_xvfb editors 1600x1000x24 "$work" 20 || exit 1

# --- Kdenlive ----------------------------------------------------------------------
say "Kdenlive: the effect added and set in its panel, the project saved and rendered"
mkdir -p "$HOME/.local/share/kdenlive/profiles"
cp "$profile" "$HOME/.local/share/kdenlive/profiles/morvinta_384x256"
# No question about the clip's size, no autosave, and the picture's video mode.
cat >"$HOME/.config/kdenliverc" <<EOF
[misc]
checkfirstprojectclip=false
crashrecovery=false

[unmanaged]
default_profile=$HOME/.local/share/kdenlive/profiles/morvinta_384x256
EOF
kdenlive_project=$work/kdenlive-project.kdenlive
# kdenlive_settings_in PROJECT: the filter's settings, by the keys of its
# description, in a project Kdenlive saved.
kdenlive_settings_in() {
  local key
  for key in $(grep -o '<parameter [^>]*name="[a-z-]*"' build/ci/frei0r/kdenlive/frei0r_morvinta.xml |
    sed 's/.*name="//; s/"$//'); do
    sed -n '/frei0r.morvinta/,/<\/filter>/p' "$1" | grep -o "<property name=\"$key\">[^<]*" |
      sed 's/<property name="//; s/">/=/' | tr '\n' ' '
  done
}
if dbus-run-session -- bash "$self" --kdenlive-session "$picture" "$kdenlive_project" "$shots/kdenlive-effect.png" \
  2> >(grep -v 'Failed to set fd limit' >&2); then
  say "Kdenlive wrote: $(kdenlive_settings_in "$kdenlive_project")"
  # Kdenlive shows the entry of a list whose value is the one it holds, or,
  # with none, the first: every list must hold one of its entries, and those
  # not set in the panel their defaults.
  if ! verdict=$(/usr/bin/python3 - build/ci/frei0r/kdenlive/frei0r_morvinta.xml "$kdenlive_project" <<'PY'
import sys, xml.etree.ElementTree as ElementTree
effect = ElementTree.parse(sys.argv[1]).getroot()
project = ElementTree.parse(sys.argv[2]).getroot()
held = {}
for service in project.iter("filter"):
    properties = {p.get("name"): (p.text or "") for p in service.findall("property")}
    if properties.get("mlt_service") == "frei0r.morvinta":
        held = properties
faults = []
for parameter in effect.findall("parameter"):
    if parameter.get("type") != "list":
        continue
    key, values = parameter.get("name"), parameter.get("paramlist").split(";")
    shown = parameter.findtext("paramlistdisplay").split(",")
    value = held.get(key)
    if value not in values:
        faults.append(f"{key} holds {value}, none of its entries: the panel shows {shown[0]}")
    elif key != "passes" and value != parameter.get("default"):
        faults.append(f"{key} holds {value} ({shown[values.index(value)]}), not its default {parameter.get('default')}")
print("; ".join(faults) if faults else "every list holds one of its entries")
sys.exit(1 if faults else 0)
PY
  ); then
    fail "Kdenlive: $verdict"
  fi
  # Typed: gradient threshold 97 (with the link on, the other follows), angle
  # mask 7, 3 passes.
  if render "$kdenlive_project" "$work/kdenlive.rgba"; then
    same_as_tool Kdenlive "$work/kdenlive.rgba" --threshold-a 97 --angle-mask 7 --passes 3
  else
    fail "Kdenlive: melt could not render the saved project"
  fi
else
  fail "Kdenlive: the session failed (its log: $(tail -n 3 "$HOME/kdenlive.log" 2>/dev/null | tr '\n' ' '))"
fi

# --- Shotcut -------------------------------------------------------------------------
say "Shotcut: the filter added and set in its panel, the project saved and rendered"
# Shotcut reads filters only from share/shotcut/qml/filters beside its
# executable: a copy of it in a folder of its own, with Debian's Shotcut data
# linked beside it and our filter installed there by cmake --install.
shotcut_root=$work/shotcut
mkdir -p "$shotcut_root/bin" "$shotcut_root/share/shotcut/qml/filters"
cp "$(command -v shotcut)" "$shotcut_root/bin/shotcut"
system_share=$(dirname "$(readlink -f "$(command -v shotcut)")")/../share/shotcut
for entry in "$system_share"/*; do [ "$(basename "$entry")" = qml ] || ln -s "$entry" "$shotcut_root/share/shotcut/"; done
for entry in "$system_share"/qml/*; do [ "$(basename "$entry")" = filters ] || ln -s "$entry" "$shotcut_root/share/shotcut/qml/"; done
for entry in "$system_share"/qml/filters/*; do ln -s "$entry" "$shotcut_root/share/shotcut/qml/filters/"; done
cmake --install build/ci --prefix "$shotcut_root" --component editors >/dev/null
appdata=$work/shotcut-appdata
mkdir -p "$appdata/profiles"
cp "$profile" "$appdata/profiles/morvinta_384x256"
printf '[player]\nprofile=%s\n' "$appdata/profiles/morvinta_384x256" >"$appdata/shotcut.ini"
shotcut_project=$work/shotcut-project.mlt
shotcut_typed=$work/shotcut-typed.mlt
"$shotcut_root/bin/shotcut" --noupgrade --appdata "$appdata" "$picture" >"$work/shotcut.out" 2>&1 &
shotcut=$!
shotcut_log=$appdata/shotcut-log.txt
# settings_in PROJECT: the filter's numbered properties, one a setting, in a
# project Shotcut saved.
settings_in() {
  sed -n '/frei0r.morvinta/,/<\/filter>/p' "$1" | grep -o '<property name="[0-9][0-9]*">[^<]*' |
    sed 's/<property name="//; s/">/=/' | tr '\n' ' '
}
shotcut_session() {
  wait_until 60 xdotool search --onlyvisible --name 'Shotcut$' || { say "Shotcut showed no window"; return 1; }
  wait_until 30 grep -q 'FilterController::loadFilterMetadata> reading filter metadata "morvinta"' "$shotcut_log" ||
    { say "Shotcut did not read the filter's metadata"; return 1; }
  sleep 2
  local window
  window=$(xdotool search --onlyvisible --name 'Shotcut$' | tail -n 1)
  xdotool windowmove "$window" 0 0 windowsize "$window" 1600 1000
  sleep 1.5
  click 103 709   # the Filters tab
  click 21 288    # add a filter
  sleep 1
  xdotool type morvinta
  sleep 1
  click 165 206   # the one match
  sleep 2.5
  # Saved once now, the project shows whether the panel loaded: it sets
  # every setting when it adds the filter.
  local before
  before=$(visible_windows)
  xdotool key ctrl+s
  save_as "$shotcut_project" "$before" || { say "Shotcut did not save the project"; return 1; }
  [ "$(settings_in "$shotcut_project" | wc -w)" = "$(grep -c '<parameter ' build/ci/frei0r/kdenlive/frei0r_morvinta.xml)" ] ||
    { say "Shotcut's filter panel did not load: the project holds '$(settings_in "$shotcut_project")'"; return 1; }
  type_value 460 348 64 Tab    # gradient threshold; the panel links the other
  type_value 460 426 192 Tab   # strength
  type_value 460 452 2 Tab     # passes
  click 225 480                # the method's list
  click 225 512                # reconstruct, under "smooth", which opens over the list
  import -window root -crop 1272x570+0+80 +repage "$shots/shotcut-filter.png"
  xdotool key ctrl+s           # now saved without asking
  saved_typed() { grep -q '<property name="4">0.142857<' "$1" && grep -q '<property name="7">1<' "$1"; }
  wait_until 20 saved_typed "$shotcut_project" ||
    { say "Shotcut did not save the settings typed into its panel: '$(settings_in "$shotcut_project")'"; return 1; }
  # Then a preset chosen from the list, the library's presets in Shotcut's
  # order: "(defaults)", then by name.
  cp "$shotcut_project" "$shotcut_typed"
  click 285 321   # the preset list
  click 248 495   # lines (line art and cel animation)
  click 148 589   # show edges: a preset sets the switches to their defaults
  xdotool key ctrl+s
  chose_preset() { [ "$(settings_in "$shotcut_project")" != "$(settings_in "$shotcut_typed")" ]; }
  wait_until 20 chose_preset ||
    { say "choosing a preset in Shotcut's list changed no setting: '$(settings_in "$shotcut_project")'"; return 1; }
}
if shotcut_session; then
  kill -9 "$shotcut" 2>/dev/null
  wait "$shotcut" 2>/dev/null || true
  grep -q 'added filter "Smooth Jagged Edges (Morvinta)"' "$shotcut_log" ||
    fail "Shotcut: its log does not show the filter added"
  if grep -E '^\[(Warning|Critical|Fatal)' "$shotcut_log" | grep -q 'filters/morvinta/'; then
    fail "Shotcut: QML warnings about our files: $(grep -E '^\[(Warning|Critical|Fatal)' "$shotcut_log" | grep 'filters/morvinta/')"
  fi
  say "Shotcut wrote: $(settings_in "$shotcut_typed")and with the preset lines: $(settings_in "$shotcut_project")"
  # Typed: gradient threshold 64 (the panel set the other to 64 too),
  # strength 192, 2 passes; chosen: the method reconstruct.
  if render "$shotcut_typed" "$work/shotcut.rgba"; then
    same_as_tool Shotcut "$work/shotcut.rgba" --threshold-a 64 --threshold-b 64 --strength 192 --passes 2 \
      --method reconstruct
  else
    fail "Shotcut: melt could not render the saved project"
  fi
  # The preset's values (the method smooth again), the switches as they were: show edges on and
  # the link on, which must not have pulled the thresholds together.
  if render "$shotcut_project" "$work/shotcut-preset.rgba"; then
    same_as_tool "Shotcut with the preset lines" "$work/shotcut-preset.rgba" --preset lines --show-edges
  else
    fail "Shotcut: melt could not render the project saved with a preset"
  fi
else
  failed_at "$shots/shotcut-filter.png"
  kill -9 "$shotcut" 2>/dev/null
  wait "$shotcut" 2>/dev/null || true
  fail "Shotcut: the session failed (its log: $(tail -n 3 "$shotcut_log" 2>/dev/null | tr '\n' ' '))"
fi

suite_end "all passed; screenshots: $shots/kdenlive-effect.png, $shots/shotcut-filter.png" \
  "$failed failed; the screenshots in $shots show where the editors stood"
