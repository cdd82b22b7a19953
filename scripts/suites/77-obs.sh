#!/usr/bin/env bash
# The OBS Studio filter in OBS itself. cmake --install into a home prefix
# puts the module where OBS Studio loads a user's modules; under a virtual X
# server the headless driver (obs/tests/obs_driver.cpp) loads that module
# into libobs, puts the filter on an image source (the synchronous route),
# on media sources reading y4m files (the asynchronous route, 4:2:0 and
# 10-bit 4:2:2) and on a source of its own that feeds a frame of every
# VIDEO_FORMAT_* the filter takes, limited and full range, with several
# settings and live changes; each frame OBS gives out must equal the tool's on
# the same samples. The properties and defaults OBS reads back must equal the
# settings table, and a scene collection saved and loaded keep the settings.
# Then OBS Studio itself, on a 1280x800 screen with a seeded global.ini (no
# first-run wizard), must find the installed module (its log says from
# where), open that collection, and show the filter's window, whose
# screenshot goes to build/obs/obs-filters.png (scripts/update-screenshot.sh
# copies it to docs/). The uninstall then takes the module away. Uses the ci
# build.
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" obs
suite_needs obs Xvfb xwininfo import identify ffmpeg
suite_needs_dev libobs
suite_build morvinta morvinta_obs morvinta_obs_driver morvinta_schema_json
build=build/ci
work=$(mktemp -d)
obs_pid="" xvfb_pid=""
cleanup() {
  [ -z "$obs_pid" ] || kill "$obs_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The install into a home, as a user with a config folder of their own.
home=$work/home
export HOME=$home XDG_CONFIG_HOME=$home/config
mkdir -p "$home"
plugin=$XDG_CONFIG_HOME/obs-studio/plugins/morvinta
cmake --install "$build" --prefix "$home/.local" --component obs >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; suite_say "the home install failed"; exit 1; }
for file in bin/64bit/morvinta.so data/locale/en-US.ini; do
  [ -f "$plugin/$file" ] || { cat "$work/install.log" >&2; suite_say "the home install put no $plugin/$file"; exit 1; }
done
suite_say "cmake --install into a home prefix puts the module into $plugin"

ffmpeg -loglevel error -f lavfi -i testsrc2=size=160x96:rate=30 -frames:v 4 -pix_fmt yuv420p "$work/clip.y4m"
ffmpeg -loglevel error -f lavfi -i testsrc2=size=160x96:rate=30 -frames:v 4 -pix_fmt yuv422p10le -strict -1 \
  "$work/clip-422p10.y4m"

# shellcheck source=scripts/lib/xvfb.sh
source scripts/lib/xvfb.sh
mkdir -p "$work/x"
start_xvfb obs 1280x800x24 "$work/x" 10 || exit 1
export LIBGL_ALWAYS_SOFTWARE=1
if ! timeout 120 "$build/obs/tests/morvinta_obs_driver" "$plugin/bin/64bit/morvinta.so" "$plugin/data" "$work" \
  >"$work/driver.log" 2>&1; then
  grep -v '^\(info\|debug\): ' "$work/driver.log" | tail -20 >&2
  fail "the headless driver failed"
fi

# Each frame against the tool's on the same samples. sync-bare is the
# synchronous route with the filter off: the round trip alone must give the
# picture back as it is.
compared=0
while read -r name input output options; do
  [ -n "$name" ] || continue
  ext=${input##*.}
  if [ "$name" = sync-bare ]; then
    why=$(/usr/bin/python3 obs/tests/same_pixels.py "$work/$input" "$work/$output") ||
      fail "$name: the GPU round trip changes the picture: $why"
    continue
  fi
  # shellcheck disable=SC2086  # the options are words
  "$build/tool/morvinta" --quiet $options "$work/$input" "$work/$name-tool.$ext" ||
    { fail "$name: the tool failed on $input"; continue; }
  why=$(/usr/bin/python3 obs/tests/same_pixels.py "$work/$output" "$work/$name-tool.$ext") ||
    fail "$name: OBS's frame differs from the tool's ($options): $why"
  /usr/bin/python3 obs/tests/same_pixels.py "$work/$input" "$work/$output" >/dev/null &&
    fail "$name: the filter changed nothing, so the check proves nothing"
  compared=$((compared + 1))
done <"$work/cases.txt"
formats=$(grep -c '^feed-' "$work/cases.txt" || true)
[ "$compared" -ge 40 ] || fail "only $compared frames were compared"
suite_say "$compared frames from OBS equal the tool's ($formats fed in every format, the rest from an image and y4m files)"

/usr/bin/python3 obs/tests/properties_test.py "$build/schema/settings.json" "$work" ||
  fail "the properties, defaults or saved settings differ"

# OBS Studio itself: a profile, the collection the driver saved, and its
# websocket server on a port of its own, through which the filters' window
# is opened.
config=$XDG_CONFIG_HOME/obs-studio
mkdir -p "$config/basic/profiles/Check" "$config/basic/scenes"
port=$((20000 + RANDOM % 20000))
cat >"$config/global.ini" <<INI
[General]
FirstRun=true
LastVersion=486539266
EnableAutoUpdates=false
[Basic]
Profile=Check
ProfileDir=Check
SceneCollection=Morvinta check
SceneCollectionFile=Morvinta_check
[OBSWebSocket]
FirstLoad=false
ServerEnabled=true
ServerPort=$port
AlertsEnabled=false
AuthRequired=false
ServerPassword=unused
INI
printf '[General]\nName=Check\n[Video]\nBaseCX=160\nBaseCY=96\nOutputCX=160\nOutputCY=96\nFPSCommon=30\n' \
  >"$config/basic/profiles/Check/basic.ini"
cp "$work/collection.json" "$config/basic/scenes/Morvinta_check.json"
obs --multi --collection "Morvinta check" --profile Check >"$work/obs.log" 2>&1 &
obs_pid=$!
ws() { timeout 60 /usr/bin/python3 obs/tests/obs_ws.py "$port" "$@"; }
if filters=$(ws GetSourceFilterList '{"sourceName": "picture"}'); then
  /usr/bin/python3 -c '
import json, sys
saved = json.load(open(sys.argv[2]))
shown = json.loads(sys.argv[1])["filters"]
kinds = [f["filterKind"] for f in shown]
if kinds != ["morvinta"] or shown[0]["filterSettings"] != saved:
    sys.exit(f"OBS Studio shows the filters {shown}, not the morvinta filter with {saved}")
' "$filters" "$work/settings-saved.json" || fail "OBS Studio did not open the collection with the filter as saved"
else
  fail "OBS Studio's websocket server did not answer: $(tail -5 "$work/obs.log")"
fi
log=$(find "$config/logs" -name "*.txt" 2>/dev/null | head -n 1)
if [ -n "$log" ] && grep -qF "[morvinta] libmorvinta" "$log"; then
  grep -qF "loaded from $plugin/bin/64bit/morvinta.so" "$log" ||
    fail "OBS Studio loaded the module from elsewhere: $(grep -F '[morvinta]' "$log")"
  suite_say "OBS Studio's log: $(grep -F '[morvinta]' "$log" | sed 's/^[0-9:.]* //')"
else
  fail "OBS Studio's log does not show the module loaded"
fi
mkdir -p build/obs
shot=build/obs/obs-filters.png
if ws OpenInputFiltersDialog '{"inputName": "picture"}' >/dev/null; then
  window=""
  for _ in $(seq 100); do
    window=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"Filters for 'picture'\".*/\1/p" | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -n "$window" ]; then
    sleep 2  # the preview's first frames
    import -window "$window" "$shot"
    size=$(identify -format '%wx%h' "$shot")
    suite_say "the filters' window, $size: $shot"
  else
    fail "OBS Studio showed no filters' window"
  fi
else
  fail "OBS Studio did not open the filters' window"
fi
kill "$obs_pid" 2>/dev/null || true
wait "$obs_pid" 2>/dev/null || true
obs_pid=""

# The uninstall takes the module and its folders away.
cmake -DMORVINTA_BUILD_DIR="$PWD/$build" -P cmake/MorvintaUninstall.cmake >"$work/uninstall.log" 2>&1 ||
  fail "the uninstall failed: $(cat "$work/uninstall.log")"
[ ! -e "$plugin" ] || fail "the uninstall left: $(find "$plugin")"
rm -f "$build"/install_manifest*.txt "$build"/install_record.txt

suite_end "the filter in OBS equals the tool on every route and format"
