#!/usr/bin/env bash
# Installation as users meet it: `cmake --install` into a DESTDIR under a
# prefix of no special meaning, then the installed tool runs; the Debian
# package is built, unpacked with dpkg-deb (never installed on this machine)
# and its tool and man page are tried.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${MORVINTA_JOBS:-$(nproc)}
build=build/ci
echo "install: building the tool in $build" >&2
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs" --target morvinta >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "install: $*" >&2; failed=1; }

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
DESTDIR="$work/dest" cmake --install "$build" --prefix "$prefix" >"$work/install.log"
root=$work/dest$prefix
present "$root" bin/morvinta share/man/man1/morvinta.1.gz share/doc/morvinta/README.md share/doc/morvinta/LICENSE \
  share/doc/morvinta/docs/demo-compare.png share/morvinta/shaders/morvinta.glsl \
  share/morvinta/shaders/morvinta-full-range.glsl
# Nothing lands outside the prefix, and nothing outside the folders we own
# or a host searches for plug-ins.
gst_dir=$(sed -n 's/^MORVINTA_GSTREAMER_DIR:PATH=//p' "$build/CMakeCache.txt")
while read -r file || [ -n "$file" ]; do
  case "${file#"$prefix"/}" in
    bin/morvinta | share/man/man1/morvinta.1.gz | share/doc/morvinta/* | share/morvinta/shaders/*) ;;
    lib/frei0r-1/* | "$gst_dir"/*) ;;
    *) fail "installed to an unexpected place: $file" ;;
  esac
done <"$build/install_manifest.txt"
tool_works "$root" installed
"$root/bin/morvinta" shader | cmp -s - "$root/share/morvinta/shaders/morvinta.glsl" ||
  fail "the installed morvinta.glsl is not what the installed tool writes for the default settings"

echo "install: the Debian package (cpack), unpacked with dpkg-deb -x" >&2
cpack --preset ci -B "$work/package" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work/package"/morvinta_"$version"_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = morvinta ] || fail "the package is not named morvinta"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
grep -q 'libspng0' <<<"$(dpkg-deb -f "$deb" Depends)" || fail "the package does not depend on libspng0"
dpkg-deb -x "$deb" "$work/unpacked"
present "$work/unpacked/usr" share/doc/morvinta/copyright share/doc/morvinta/README.md
tool_works "$work/unpacked/usr" package

[ "$failed" = 0 ] || exit 1
echo "install: installed tool and $(basename "$deb") work" >&2
