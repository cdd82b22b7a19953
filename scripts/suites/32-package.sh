#!/usr/bin/env bash
# The Debian packages as users get them: built from the package preset
# (hardened as Debian builds, stripped as Debian strips), then checked by
# lintian, which must report no error, warning or info tag; then each
# package's control files and contents, the split between them, and the three
# unpacked together with dpkg-deb -x (never installed on this machine): the
# tool and both man pages, the plug-ins loaded by ffmpeg and GStreamer, and C
# programs built against libmorvinta-dev (pkg-config, shared and static, and
# find_package) that must equal the packaged tool byte for byte.
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" package
build=build/package
suite_build_preset package
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "package: cpack --preset package" >&2
cpack --preset package -B "$work/debs" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
packages=(morvinta libmorvinta2 libmorvinta-dev)
# The GEGL operation and the GIMP plug-in, where the build found their
# development files, in a package of their own.
if [ -f "$build/gegl/morvinta.so" ]; then packages+=(morvinta-gimp); fi
# The OBS Studio filter, where the build found libobs-dev, in a package of its own.
if [ -f "$build/obs/morvinta.so" ]; then packages+=(morvinta-obs); fi
for package in "${packages[@]}"; do
  [ -f "$work/debs/${package}_${version}_$arch.deb" ] || { echo "package: cpack made no ${package}_${version}_$arch.deb" >&2; exit 1; }
done
deb() { echo "$work/debs/${1}_${version}_$arch.deb"; }

echo "package: lintian" >&2
# As root lintian asks for --allow-root. Info tags count too: the hardening,
# the stripping and the doubled licence are reported at that level.
if ! lintian --allow-root --display-info --pedantic --fail-on error,warning,info "$work"/debs/*.deb >"$work/lintian.txt" 2>&1; then
  cat "$work/lintian.txt" >&2
  fail "lintian reports the tags above"
elif grep -q . "$work/lintian.txt"; then
  # Pedantic tags are shown, not counted.
  sed 's/^/package: lintian: /' "$work/lintian.txt" >&2
fi

echo "package: control files" >&2
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
for package in "${packages[@]}"; do
  [ "$(field "$package" Package)" = "$package" ] || fail "$(basename "$(deb "$package")") is named $(field "$package" Package)"
  [ "$(field "$package" Version)" = "$version" ] || fail "$package: version $(field "$package" Version), not $version"
  dpkg-deb --ctrl-tarfile "$(deb "$package")" | tar -t | sed 's|^\./||' | sort >"$work/control-$package.txt"
  if grep -E '^(pre|post)(inst|rm)$' "$work/control-$package.txt"; then fail "$package has maintainer scripts"; fi
done
grep -q 'libspng0' <<<"$(field morvinta Depends)" || fail "morvinta does not depend on libspng0"
grep -q 'libstdc++6' <<<"$(field libmorvinta2 Depends)" || fail "libmorvinta2 does not depend on libstdc++6"
[ "$(field libmorvinta-dev Depends)" = "libmorvinta2 (= $version)" ] ||
  fail "libmorvinta-dev depends on '$(field libmorvinta-dev Depends)', not 'libmorvinta2 (= $version)'"
control() { dpkg-deb --ctrl-tarfile "$(deb libmorvinta2)" | tar -xO "./$1"; }
[ "$(control shlibs)" = "libmorvinta 2 libmorvinta2 (>= $version)" ] || fail "libmorvinta2's shlibs reads '$(control shlibs)'"
[ "$(control triggers)" = "activate-noawait ldconfig" ] || fail "libmorvinta2's triggers reads '$(control triggers)'"

echo "package: contents" >&2
# Which package each file belongs in; a file in the wrong one, or in two,
# fails here.
owner() {
  case "$1" in
    usr/lib/*/libmorvinta.so.2 | usr/lib/*/"libmorvinta.so.$version" | usr/share/doc/libmorvinta2/*) echo libmorvinta2 ;;
    usr/include/morvinta/morvinta.h | usr/include/morvinta/morvinta.hpp) echo libmorvinta-dev ;;
    usr/lib/*/libmorvinta.so | usr/lib/*/libmorvinta.a) echo libmorvinta-dev ;;
    usr/lib/*/pkgconfig/morvinta.pc | usr/lib/*/cmake/Morvinta/*.cmake) echo libmorvinta-dev ;;
    usr/share/man/man3/morvinta.3.gz | usr/share/doc/libmorvinta-dev/*) echo libmorvinta-dev ;;
    usr/lib/*/gegl-0.4/morvinta.so | usr/lib/gimp/2.0/plug-ins/morvinta/* | usr/share/doc/morvinta-gimp/*) echo morvinta-gimp ;;
    usr/lib/*/obs-plugins/morvinta.so | usr/share/obs/obs-plugins/morvinta/* | usr/share/doc/morvinta-obs/*) echo morvinta-obs ;;
    *) echo morvinta ;;
  esac
}
for package in "${packages[@]}"; do
  # Files and links, without the leading ./ and a link's target.
  dpkg-deb -c "$(deb "$package")" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort >"$work/files-$package.txt"
  while read -r file; do
    [ "$(owner "$file")" = "$package" ] || fail "$file is in $package, but belongs in $(owner "$file")"
  done <"$work/files-$package.txt"
  for file in "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.gz"; do
    grep -qxF "$file" "$work/files-$package.txt" || fail "$package lacks $file"
  done
done
expect_in() {
  local package=$1 pattern
  shift
  for pattern in "$@"; do grep -qx "$pattern" "$work/files-$package.txt" || fail "$package has no $pattern"; done
}
expect_in morvinta usr/bin/morvinta usr/share/man/man1/morvinta.1.gz usr/share/doc/morvinta/README.md \
  usr/share/doc/morvinta/docs/tool.md usr/share/doc/morvinta/docs/demo-compare.png \
  'usr/lib/frei0r-1/morvinta.so' 'usr/lib/.*/gstreamer-1.0/libgstmorvinta.so'
# Where Debian's Kdenlive and Shotcut read effect and filter descriptions.
expect_in morvinta usr/share/kdenlive/effects/frei0r_morvinta.xml usr/share/shotcut/qml/filters/morvinta/meta_frei0r.qml \
  usr/share/shotcut/qml/filters/morvinta/ui_frei0r.qml usr/share/shotcut/qml/filters/morvinta/morvinta.js \
  usr/share/shotcut/qml/filters/morvinta/presets.js
# The GEGL operation and the GIMP plug-in, where the build found their
# development files.
if [ -f "$build/gegl/morvinta.so" ]; then
  expect_in morvinta-gimp 'usr/lib/.*/gegl-0.4/morvinta.so' usr/lib/gimp/2.0/plug-ins/morvinta/morvinta
  if grep -q 'libgimp\|libgegl' <<<"$(field morvinta Depends)"; then fail "morvinta depends on GIMP's libraries"; fi
fi
# OBS Studio's own folders, where it loads the module and its data from.
if [ -f "$build/obs/morvinta.so" ]; then
  expect_in morvinta-obs 'usr/lib/.*/obs-plugins/morvinta.so' usr/share/obs/obs-plugins/morvinta/locale/en-US.ini
  if grep -q 'libobs' <<<"$(field morvinta Depends)"; then fail "morvinta depends on OBS's library"; fi
  grep -q 'libobs0' <<<"$(field morvinta-obs Depends)" || fail "morvinta-obs does not depend on libobs0"
fi
expect_in libmorvinta2 'usr/lib/.*/libmorvinta.so.2' "usr/lib/.*/libmorvinta.so.$version"
expect_in libmorvinta-dev usr/include/morvinta/morvinta.h usr/include/morvinta/morvinta.hpp 'usr/lib/.*/libmorvinta.so' 'usr/lib/.*/libmorvinta.a' \
  'usr/lib/.*/pkgconfig/morvinta.pc' 'usr/lib/.*/cmake/Morvinta/MorvintaConfig.cmake' usr/share/man/man3/morvinta.3.gz

echo "package: the packages unpacked together" >&2
root=$work/root
for package in "${packages[@]}"; do dpkg-deb -x "$(deb "$package")" "$root"; done
libdir=$(dirname "$(find "$root/usr/lib" -name "libmorvinta.so.$version")")
library=$libdir/libmorvinta.so.$version
# The symbols file names every name the library exports, and no other.
control symbols | sed -n 's/^ \([^@]*\)@.*/\1/p' | grep -v '^MORVINTA_' | sort >"$work/symbols-listed.txt"
nm -D --defined-only "$library" | awk '$2 != "A" { sub(/@.*/, "", $3); print $3 }' | sort >"$work/symbols-exported.txt"
diff "$work/symbols-listed.txt" "$work/symbols-exported.txt" >&2 ||
  fail "libmorvinta2's symbols file and the library's exported names differ (above: < symbols, > library)"
# Each name under the version node the library gives it, asking for the
# version that node arrived in (MORVINTA_2.1: 2.1.0), so that a program using
# only older names can run on an older libmorvinta2.
control symbols | awk '/^ [a-z]/ { print $1, $2 }' | sort >"$work/nodes-listed.txt"
nm -D --defined-only "$library" | awk '$2 != "A" { split($3, p, "@@"); v = p[2]; sub(/^MORVINTA_/, "", v)
  if (v !~ /\./) v = v ".0"; print p[1] "@" p[2], v ".0" }' | sort >"$work/nodes-exported.txt"
diff "$work/nodes-listed.txt" "$work/nodes-exported.txt" >&2 ||
  fail "libmorvinta2's symbols file gives a name another version node or version than the library does (above: < symbols, > library)"
if [ "$(readlink "$libdir/libmorvinta.so")" != libmorvinta.so.2 ] || [ ! -f "$libdir/libmorvinta.so.2" ]; then
  fail "libmorvinta.so does not lead to the library once both packages are unpacked"
fi

said=$("$root/usr/bin/morvinta" --version) || fail "the packaged tool's --version failed"
[ "$said" = "morvinta $version" ] || fail "the packaged tool says '$said', expected 'morvinta $version'"
for page in man1/morvinta.1.gz man3/morvinta.3.gz; do
  MANWIDTH=100 man -l "$root/usr/share/man/$page" 2>&1 | grep -qF "$version" || fail "$page does not render with the version"
done

# The plug-ins load from where the package puts them, stripped as they are.
FREI0R_PATH=$root/usr/lib/frei0r-1 ffmpeg -v error -f lavfi -i "testsrc=size=64x36:rate=25" -frames:v 1 \
  -vf format=rgba,frei0r=filter_name=morvinta -f null - </dev/null 2>"$work/frei0r.log" ||
  { cat "$work/frei0r.log" >&2; fail "ffmpeg could not run the packaged frei0r plug-in"; }
gst_dir=$(dirname "$(find "$root/usr/lib" -name libgstmorvinta.so)")
if ! GST_PLUGIN_PATH_1_0=$gst_dir GST_REGISTRY_1_0=$work/registry.bin gst-inspect-1.0 morvinta >"$work/inspect.txt" 2>&1 ||
  ! grep -qF "$gst_dir/libgstmorvinta.so" "$work/inspect.txt"; then
  cat "$work/inspect.txt" >&2
  fail "GStreamer could not load the packaged element"
fi

if [ -f "$build/gegl/morvinta.so" ]; then
  gegl_dir=$(dirname "$(find "$root/usr/lib" -path '*/gegl-0.4/morvinta.so')")
  HOME=$work GEGL_PATH=$gegl_dir:$(pkg-config --variable=pluginsdir gegl-0.4) gegl --exists morvinta:smooth-edges 2>/dev/null ||
    fail "gegl could not load the packaged operation"
fi

echo "package: C programs built against libmorvinta-dev, run on libmorvinta2" >&2
consumer=capi/tests/consumer
export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion morvinta)" = "$version" ] || fail "pkg-config gives version $(pkg-config --modversion morvinta)"
# shellcheck disable=SC2046  # the flags are words of their own
cc -std=c99 -Wall -Wextra -pedantic -Werror "$consumer/consumer.c" -o "$work/consumer-pc" \
  $(pkg-config --cflags --libs morvinta) -Wl,-rpath,"$libdir"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -pedantic -Werror -static "$consumer/consumer.c" capi/tests/own_names.c \
  -o "$work/consumer-static" $(pkg-config --static --cflags --libs morvinta)
if ! cmake -S "$consumer" -B "$work/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$root/usr" \
  >"$work/cmake.log" 2>&1 || ! cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1; then
  cat "$work/cmake.log" >&2
  exit 1
fi
for program in "$work/consumer-pc" "$work/cmake/consumer"; do
  loaded=$(ldd "$program" | awk '/libmorvinta/ { print $3 }')
  [ "$(readlink -f "$loaded")" = "$library" ] || fail "$(basename "$program") loads '$loaded', not the packaged library"
done
mkdir "$work/pictures"
/usr/bin/python3 capi/tests/against_tool.py "$root/usr/bin/morvinta" "$work/pictures" \
  "$work/consumer-pc" "$work/consumer-static" "$work/cmake/consumer" "$work/cmake/consumer_static" || failed=1

suite_end "$(cd "$work/debs" && echo *.deb) pass lintian and work together"
