#!/usr/bin/env bash
# Installation as users meet it: `cmake --install` into a DESTDIR under a
# prefix of no special meaning, then the installed tool runs and the
# uninstall target removes it all; the README's home install
# (`--prefix ~/.local`) as a user who is not root, whose ffmpeg and
# gst-inspect-1.0 then find the plug-ins in the user's own folders. The
# Debian packages have a suite of their own (32-package.sh).
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" install
build=build/ci
suite_build all
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
chmod 755 "$work"
opened=()
cleanup() {
  rm -rf "$work"
  # Folders above the clone that others could not enter before the test.
  local entry
  for entry in "${opened[@]}"; do chmod "${entry%% *}" "${entry#* }"; done
  # The manifests a user's install wrote into this build, given back.
  if [ "$(id -u)" -eq 0 ]; then chown root: "$build"/install_manifest*.txt "$build"/install_record.txt 2>/dev/null || true; fi
}
trap cleanup EXIT

# present ROOT FILE...: each file exists under ROOT and is not empty.
present() {
  local root=$1 file
  shift
  for file in "$@"; do [ -s "$root/$file" ] || fail "$file is missing under $root"; done
}

# tool_works ROOT WHAT: the tool under ROOT says its version, makes the demo,
# and its man page renders with the options in it.
tool_works() {
  local root=$1 what=$2 said page
  said=$("$root/bin/morvinta" --version) || fail "$what: --version failed"
  [ "$said" = "morvinta $version" ] || fail "$what: --version says '$said', expected 'morvinta $version'"
  "$root/bin/morvinta" --quiet demo "$work/demo-$what" || fail "$what: the demo failed"
  present "$work/demo-$what" demo-input.png demo-output.png demo-edges.png demo-compare.png
  page=$(MANWIDTH=100 man -l "$root/share/man/man1/morvinta.1.gz" 2>&1) || fail "$what: man -l failed"
  for part in "morvinta - smooth" "--threshold-a N" "EXIT STATUS" "morvinta $version"; do
    grep -qF -- "$part" <<<"$page" || fail "$what: the man page lacks '$part'"
  done
}

echo "install: cmake --install into a DESTDIR, prefix /opt/morvinta-check" >&2
prefix=/opt/morvinta-check
rm -f "$build"/install_manifest*.txt "$build"/install_record.txt
DESTDIR="$work/dest" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1
root=$work/dest$prefix
present "$root" bin/morvinta share/man/man1/morvinta.1.gz share/doc/morvinta/README.md share/doc/morvinta/LICENSE \
  share/doc/morvinta/docs/demo-compare.png share/doc/morvinta/docs/tool.md share/doc/morvinta/docs/quality-sheet.png \
  share/morvinta/shaders/morvinta.glsl share/morvinta/shaders/morvinta-full-range.glsl
# Every file under the prefix, the plug-ins too, and in no folder but those
# we own or a host searches for plug-ins.
plugins=$(grep -c -e '/frei0r-1/morvinta\.so$' -e '/libgstmorvinta\.so$' "$build/install_manifest.txt" || true)
[ "$plugins" = 2 ] || fail "the DESTDIR install holds $plugins of the 2 plug-ins"
while read -r file || [ -n "$file" ]; do
  case "${file#"$prefix"/}" in
    bin/morvinta | share/man/man1/morvinta.1.gz | share/doc/morvinta/* | share/morvinta/shaders/*) ;;
    lib/frei0r-1/morvinta.so | lib/*gstreamer-1.0/libgstmorvinta.so) ;;
    include/morvinta/morvinta.h | include/morvinta/morvinta.hpp | lib/libmorvinta.so* | lib/libmorvinta.a | lib/pkgconfig/morvinta.pc) ;;
    lib/cmake/Morvinta/* | share/man/man3/morvinta.3.gz) ;;
    share/kdenlive/effects/frei0r_morvinta.xml | share/shotcut/qml/filters/morvinta/*) ;;  # the editors read these
    lib/*gegl-0.4/morvinta.so | lib/gimp/2.0/plug-ins/morvinta/morvinta) ;;
    lib/*/obs-plugins/morvinta.so | share/obs/obs-plugins/morvinta/locale/*.ini) ;;  # OBS Studio's layout
    *) fail "installed to an unexpected place: $file" ;;
  esac
done <"$build/install_manifest.txt"
# Neither host looks under this prefix: the install ends by saying what to set.
for variable in FREI0R_PATH GST_PLUGIN_PATH; do
  grep -q "export $variable=$prefix/lib/" "$work/install.log" || fail "the install does not say to set $variable"
done
if grep -q '/obs-plugins/morvinta\.so$' "$build/install_manifest.txt"; then
  grep -q "OBS Studio does not look in $prefix/lib/" "$work/install.log" || fail "the install does not say OBS will not look there"
fi
tool_works "$root" installed
"$root/bin/morvinta" shader | cmp -s - "$root/share/morvinta/shaders/morvinta.glsl" ||
  fail "the installed morvinta.glsl is not what the installed tool writes for the default settings"
echo "install: every link of the README and docs/ leads somewhere, in the clone and installed" >&2
/usr/bin/python3 scripts/check-doc-links.py . || fail "a link in the README or docs/ is broken (above)"
/usr/bin/python3 scripts/check-doc-links.py "$root/share/doc/morvinta" ||
  fail "a link of the installed README or docs/ is broken (above): install what it links to"
DESTDIR="$work/dest" suite_ci_lock cmake --build "$build" --target uninstall >"$work/uninstall.log"
# The folders the install made go too: the DESTDIR was not there before.
[ ! -e "$work/dest" ] || fail "the uninstall target left: $(find "$work/dest")"

# as_user COMMAND...: runs COMMAND as a user who is not root, with its own
# home: as root, the user nobody; else the caller, with a home of the test's.
# The caller's XDG folders stay out: the install would follow them there.
home=$work/home
mkdir -p "$home"
if [ "$(id -u)" -eq 0 ]; then
  chown nobody: "$home"
  as_user() {
    setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
      env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$@"
  }
  # The build is root's: the user may read it, and write only the manifest.
  # A clone inside a folder others may not enter (root's home, say) gets
  # search permission for others on each such folder above it for the
  # length of the test, given back on exit.
  folder=$PWD
  while [ "$folder" != / ]; do
    if ! as_user test -x "$folder"; then
      opened+=("$(stat -c '%a' "$folder") $folder")
      chmod o+x "$folder"
    fi
    folder=$(dirname "$folder")
  done
  [ ${#opened[@]} -eq 0 ] || echo "install: let others enter ${#opened[@]} folder(s) above the clone for the test" >&2
  as_user test -r "$PWD/$build/cmake_install.cmake" ||
    { fail "the user nobody cannot read $build; put the clone where others may read it"; exit 1; }
  touch "$build/install_manifest.txt" "$build/install_record.txt"
  chown nobody "$build/install_manifest.txt" "$build/install_record.txt"
else
  as_user() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$@"; }
fi
echo "install: cmake --install --prefix ~/.local as $(as_user id -un 2>/dev/null || as_user id -u)" >&2
as_user cmake --install "$build" --prefix "$home/.local" >"$work/home-install.log" 2>&1 ||
  { cat "$work/home-install.log" >&2; fail "the home install failed"; }
present "$home" .local/bin/morvinta .frei0r-1/lib/morvinta.so .local/share/gstreamer-1.0/plugins/libgstmorvinta.so
if [ -f "$build/obs/morvinta.so" ]; then
  present "$home" .config/obs-studio/plugins/morvinta/bin/64bit/morvinta.so \
    .config/obs-studio/plugins/morvinta/data/locale/en-US.ini
fi
! grep -q -e "export FREI0R_PATH" -e "export GST_PLUGIN_PATH" -e "export GEGL_PATH" -e "GIMP looks in" -e "OBS Studio does not" \
  "$work/home-install.log" || fail "the home install says a host will not find its plug-in: $(cat "$work/home-install.log")"
# The C library's folders are none that programs or pkg-config search: the
# install says what to set for each.
for variable in "LD_LIBRARY_PATH=$home/.local/lib" "PKG_CONFIG_PATH=$home/.local/lib/pkgconfig"; do
  grep -qF "export $variable" "$work/home-install.log" || fail "the home install does not say to set ${variable%%=*}"
done
# Shotcut reads its panels only beside its executable: the install says how
# to link the home's folder there, and the line, run as root in a user and
# mount namespace over a Shotcut folder of the test's own, makes Shotcut's
# folder hold the panel.
link=$(grep -A1 "Shotcut.* reads filters only from" "$work/home-install.log" | sed -n 's/^ *sudo \(ln -s .*\)/\1/p' || true)
[ -n "$link" ] || fail "the home install does not say how Shotcut finds its panel: $(cat "$work/home-install.log")"
shotcut_filters=$(dirname "$(readlink -f "$(command -v shotcut || echo /usr/bin/shotcut)")")/../share/shotcut/qml/filters
if [ -n "$link" ] && [ -d "$shotcut_filters" ] && unshare -rm true 2>/dev/null; then
  mkdir -p "$work/filters-upper" "$work/filters-work"
  # shellcheck disable=SC2016  # expanded in the namespace
  unshare -rm bash -euc 'mount -t overlay morvinta-test -o "lowerdir=$1,upperdir=$2-upper,workdir=$2-work" "$1"
    eval "$3"; test -s "$1/morvinta/meta_frei0r.qml" && test -s "$1/morvinta/presets.js"' _ \
    "$(readlink -f "$shotcut_filters")" "$work/filters" "$link" ||
    fail "after '$link', Shotcut's folder holds no panel"
fi
# The hosts find the plug-ins there by themselves, as the user.
found=$(as_user gst-inspect-1.0 morvinta 2>&1 | sed -n 's/^ *Filename *//p')
[ "$found" = "$home/.local/share/gstreamer-1.0/plugins/libgstmorvinta.so" ] ||
  fail "gst-inspect-1.0 does not find the element in the user's folder (it says '$found')"
frei0r_run() {
  as_user ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc=size=64x48 -frames:v 1 \
    -vf format=rgba,frei0r=filter_name=morvinta,format=yuv420p -f null -
}
frei0r_run 2>"$work/ffmpeg.log" || fail "ffmpeg does not find the frei0r plug-in: $(cat "$work/ffmpeg.log")"
as_user "$home/.local/bin/morvinta" --version >/dev/null || fail "the home install's tool does not run"
# The uninstall (the script the uninstall target runs), as the same user.
as_user cmake -DMORVINTA_BUILD_DIR="$PWD/$build" -P cmake/MorvintaUninstall.cmake >"$work/home-uninstall.log" 2>&1 ||
  fail "the home uninstall failed: $(cat "$work/home-uninstall.log")"
# Nothing is left of the install, not even the folders it made; GStreamer's
# registry in ~/.cache is the hosts' own.
left=$(find "$home" -mindepth 1 -not -path "$home/.cache" -not -path "$home/.cache/*")
[ -z "$left" ] || fail "the home uninstall left: $left"
! frei0r_run 2>/dev/null || fail "ffmpeg still finds a frei0r plug-in after the uninstall"
rm -f "$build"/install_manifest*.txt "$build"/install_record.txt

suite_end "the installed tool works"
