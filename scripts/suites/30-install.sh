#!/usr/bin/env bash
# Installation as users meet it: `cmake --install` into a DESTDIR under a
# prefix of no special meaning, then the installed tool runs. The Debian
# packages have a suite of their own (32-package.sh).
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
  share/doc/morvinta/docs/demo-compare.png share/doc/morvinta/docs/tool.md share/doc/morvinta/docs/quality-sheet.png
# Nothing lands outside the prefix, and nothing outside the folders we own
# or a host searches for plug-ins.
gst_dir=$(sed -n 's/^MORVINTA_GSTREAMER_DIR:PATH=//p' "$build/CMakeCache.txt")
while read -r file || [ -n "$file" ]; do
  case "${file#"$prefix"/}" in
    bin/morvinta | share/man/man1/morvinta.1.gz | share/doc/morvinta/*) ;;
    lib/frei0r-1/* | "$gst_dir"/*) ;;
    include/morvinta/morvinta.h | lib/libmorvinta.so* | lib/libmorvinta.a | lib/pkgconfig/morvinta.pc) ;;
    lib/cmake/Morvinta/* | share/man/man3/morvinta.3.gz) ;;
    lib/*gegl-0.4/morvinta.so | lib/gimp/2.0/plug-ins/morvinta/morvinta) ;;
    *) fail "installed to an unexpected place: $file" ;;
  esac
done <"$build/install_manifest.txt"
tool_works "$root" installed
echo "install: every link of the README and docs/ leads somewhere, in the clone and installed" >&2
/usr/bin/python3 scripts/check-doc-links.py . || fail "a link in the README or docs/ is broken (above)"
/usr/bin/python3 scripts/check-doc-links.py "$root/share/doc/morvinta" ||
  fail "a link of the installed README or docs/ is broken (above): install what it links to"

[ "$failed" = 0 ] || exit 1
echo "install: the installed tool works" >&2
