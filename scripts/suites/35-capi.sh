#!/usr/bin/env bash
# libmorvinta as other programs meet it: installed into a DESTDIR and moved
# from there as a whole, then C programs outside the build tree are built
# against it with pkg-config (shared, and static with -static) and with
# find_package(Morvinta) in a C-only CMake project (shared, and static beside
# names of their own that the engine also uses). Each filters pictures of
# every layout, several depths and both ranges, and must equal the tool byte
# for byte; the example in docs/c-library.md is built and checked the same way.
set -euo pipefail
# shellcheck source=scripts/lib/suite.sh
source "$(dirname "$0")/../lib/suite.sh" capi
build=build/ci
suite_build morvinta morvinta_shared morvinta_static morvinta_man3
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
tool=$PWD/$build/tool/morvinta
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "capi: cmake --install (library, development) into a DESTDIR, prefix /opt/morvinta-capi, then moved" >&2
for component in library development; do
  DESTDIR="$work/dest" cmake --install "$build" --prefix /opt/morvinta-capi --component "$component" >/dev/null
done
# Moved as a whole: nothing may still point at where it was installed.
mv "$work/dest/opt/morvinta-capi" "$work/moved"
root=$work/moved
for file in include/morvinta/morvinta.h lib/libmorvinta.so.$version lib/libmorvinta.a lib/pkgconfig/morvinta.pc \
  lib/cmake/Morvinta/MorvintaConfig.cmake lib/cmake/Morvinta/MorvintaConfigVersion.cmake \
  lib/cmake/Morvinta/MorvintaTargets.cmake share/man/man3/morvinta.3.gz; do
  [ -s "$root/$file" ] || fail "$file is not installed"
done
[ "$(readlink "$root/lib/libmorvinta.so")" = libmorvinta.so.2 ] || fail "libmorvinta.so does not point at libmorvinta.so.2"
[ "$(readlink "$root/lib/libmorvinta.so.2")" = "libmorvinta.so.$version" ] ||
  fail "libmorvinta.so.2 does not point at libmorvinta.so.$version"
soname=$(readelf -d "$root/lib/libmorvinta.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libmorvinta.so.2 ] || fail "the SONAME is '$soname', not libmorvinta.so.2"
if grep -rlF -e "$PWD" -e /opt/morvinta-capi "$root/lib/pkgconfig" "$root/lib/cmake" >"$work/paths.txt"; then
  fail "absolute paths in the package files: $(tr '\n' ' ' <"$work/paths.txt")"
fi
# Only the header and its C++ wrapper are installed of ours; the header
# includes only standard headers, the wrapper those and the header.
[ "$(find "$root/include" -type f | wc -l)" = 2 ] || fail "more than morvinta/morvinta.h and morvinta.hpp under include/"
if grep -E '^\s*#\s*include' "$root/include/morvinta/morvinta.h" | grep -vE '<(stddef|stdint)\.h>'; then
  fail "morvinta.h includes more than standard headers"
fi
if grep -E '^\s*#\s*include' "$root/include/morvinta/morvinta.hpp" | grep -vE '<(array|cstddef|string|utility)>|"morvinta/morvinta.h"'; then
  fail "morvinta.hpp includes more than standard headers and morvinta.h"
fi
exported=$(nm -D --defined-only "$root/lib/libmorvinta.so.2" | awk '$2 != "A" { print $3 }')
[ -n "$exported" ] || fail "libmorvinta.so.2 exports nothing"
if grep -v '^morvinta_' <<<"$exported"; then fail "libmorvinta.so.2 exports names without the prefix"; fi
page=$(MANWIDTH=100 man -l "$root/share/man/man3/morvinta.3.gz" 2>&1) || fail "man -l morvinta.3.gz failed"
for part in "morvinta_filter_process" "morvinta_filter_process_region" "MORVINTA_ERROR_BAD_STRIDE" "morvinta_settings_preset" "pkg-config --cflags --libs morvinta" \
  "libmorvinta $version"; do
  grep -qF -- "$part" <<<"$page" || fail "the man page lacks '$part'"
done

echo "capi: C programs built against it with pkg-config and with find_package(Morvinta)" >&2
consumer=capi/tests/consumer
export PKG_CONFIG_PATH=$root/lib/pkgconfig
[ "$(pkg-config --modversion morvinta)" = "$version" ] || fail "pkg-config gives version $(pkg-config --modversion morvinta)"
libdir=$(pkg-config --variable=libdir morvinta)
# shellcheck disable=SC2046  # the flags are words of their own
cc -std=c99 -Wall -Wextra -pedantic -Werror "$consumer/consumer.c" -o "$work/consumer-pc" \
  $(pkg-config --cflags --libs morvinta) -Wl,-rpath,"$libdir"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -pedantic -Werror -static "$consumer/consumer.c" capi/tests/own_names.c \
  -o "$work/consumer-pc-static" $(pkg-config --static --cflags --libs morvinta)
cmake -S "$consumer" -B "$work/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$root" >"$work/cmake.log" ||
  { cat "$work/cmake.log" >&2; exit 1; }
cmake --build "$work/cmake" >>"$work/cmake.log" || { cat "$work/cmake.log" >&2; exit 1; }
# The C++ wrapper, from the installed tree.
# shellcheck disable=SC2046
c++ -std=c++17 -Wall -Wextra -pedantic -Werror -Wold-style-cast capi/tests/wrapper_alone.cpp -o "$work/wrapper" \
  $(pkg-config --cflags --libs morvinta) -Wl,-rpath,"$libdir"
"$work/wrapper" || fail "a C++ program through morvinta.hpp failed"
consumers=("$work/consumer-pc" "$work/consumer-pc-static" "$work/cmake/consumer" "$work/cmake/consumer_static")
for program in "$work/consumer-pc" "$work/cmake/consumer"; do
  loaded=$(ldd "$program" | awk '/libmorvinta/ { print $3 }')
  [ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$(readlink -f "$root/lib/libmorvinta.so.2")" ] || fail "$(basename "$program") loads '$loaded', not the installed library"
done
for program in "$work/consumer-pc-static" "$work/cmake/consumer_static"; do
  if readelf -d "$program" | grep -q 'libmorvinta'; then fail "$(basename "$program") needs libmorvinta.so"; fi
done

echo "capi: ${#consumers[@]} programs against the tool, byte for byte" >&2
mkdir "$work/pictures"
/usr/bin/python3 capi/tests/against_tool.py "$tool" "$work/pictures" "${consumers[@]}" || failed=1

echo "capi: the example in docs/c-library.md" >&2
sed -n '/^<!-- example: smooth.c -->$/,/^```$/p' docs/c-library.md | sed '1,2d;$d' >"$work/smooth.c"
[ -s "$work/smooth.c" ] || fail "docs/c-library.md has no example marked smooth.c"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -pedantic -Werror "$work/smooth.c" -o "$work/smooth" \
  $(pkg-config --cflags --libs morvinta) -Wl,-rpath,"$libdir"
ffmpeg -v error -f lavfi -i "testsrc=size=161x91:rate=25,format=yuv420p" -frames:v 3 -f yuv4mpegpipe -y "$work/clip.y4m"
ffmpeg -v error -f lavfi -i "testsrc=size=64x36:rate=25,format=yuvj420p" -frames:v 2 -f yuv4mpegpipe -y "$work/full.y4m"
for run in "clip.y4m|" "clip.y4m|64" "full.y4m|40"; do
  clip=${run%|*} threshold=${run#*|}
  "$work/smooth" $threshold <"$work/$clip" >"$work/smooth-out.y4m" || fail "smooth $threshold failed on $clip"
  "$tool" --quiet ${threshold:+--threshold-a $threshold} "$work/$clip" "$work/tool-out.y4m"
  cmp -s "$work/smooth-out.y4m" "$work/tool-out.y4m" || fail "smooth $threshold on $clip differs from the tool"
  cmp -s "$work/smooth-out.y4m" "$work/$clip" && fail "smooth $threshold left $clip as it was"
done
head -n 1 "$work/full.y4m" | grep -q XCOLORRANGE=FULL || fail "the full-range clip does not say so"
"$tool" --quiet "$work/clip.y4m" "$work/clip-tool.y4m"

# doc_commands MARK: the lines of the block after "<!-- commands: MARK -->" in docs/c-library.md.
doc_commands() { sed -n "/^<!-- commands: $1 -->\$/,/^\`\`\`\$/p" docs/c-library.md | sed '1,2d;$d'; }
# smooths_as_tool DIR [ENV...]: DIR/smooth, run with ENV, smooths clip.y4m as the tool does.
smooths_as_tool() {
  local dir=$1
  shift
  env "$@" "$dir/smooth" <"$work/clip.y4m" >"$dir/out.y4m" && cmp -s "$dir/out.y4m" "$work/clip-tool.y4m"
}

echo "capi: the page's pkg-config lines as pasted, under plain prefixes, one with a space and one with a quote" >&2
# Each line builds smooth.c in a folder of its own.
for mark in "pkg-config" "pkg-config, a prefix with a space"; do
  prefix=$root
  [ "$mark" = "pkg-config" ] || { prefix="$work/my libs"; cp -a "$root" "$prefix"; }
  lines=$(doc_commands "$mark")
  [ -n "$lines" ] || { fail "docs/c-library.md has no commands marked '$mark'"; continue; }
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    dir="$work/pasted-$n-${mark//[^a-z]/}"
    mkdir -p "$dir" && cp "$work/smooth.c" "$dir/"
    (cd "$dir" && export PKG_CONFIG_PATH="$prefix/lib/pkgconfig" && eval "$line") >"$dir/log" 2>&1 ||
      fail "under $prefix, the page's '$line' fails: $(cat "$dir/log")"
    smooths_as_tool "$dir" LD_LIBRARY_PATH="$prefix/lib" || fail "under $prefix, '$line' gives a program unlike the tool"
  done <<<"$lines"
done
# A quote: pkg-config gives none of the library's flags, as the page says,
# and CMake builds against the library there.
quoted="$work/it's here"
cp -a "$root" "$quoted"
if PKG_CONFIG_PATH="$quoted/lib/pkgconfig" pkg-config --libs morvinta 2>/dev/null | grep -q -- -lmorvinta; then
  fail "pkg-config gives the flags under a prefix with a quote, where the page says it gives none"
fi
cmake -S "$consumer" -B "$work/cmake-quoted" -G Ninja -DCMAKE_PREFIX_PATH="$quoted" >"$work/cmake-quoted.log" 2>&1 &&
  cmake --build "$work/cmake-quoted" >>"$work/cmake-quoted.log" 2>&1 ||
  fail "CMake does not build against the library under a prefix with a quote: $(tail -5 "$work/cmake-quoted.log")"
loaded=$(ldd "$work/cmake-quoted/consumer" | sed -n 's/^[[:space:]]*libmorvinta\.so\.2 => \(.*\) (0x[0-9a-f]*)$/\1/p')
[ "$loaded" = "$quoted/lib/libmorvinta.so.2" ] || fail "the consumer built under a prefix with a quote loads '$loaded'"

echo "capi: the page's home install as pasted, and the variables the install says to set" >&2
# As a user would, from the top of the clone, with a home of the test's own
# and nothing set before.
home_install() {
  env -u PKG_CONFIG_PATH -u LD_LIBRARY_PATH -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$work/home" bash -euc "$1"
}
lines=$(doc_commands "home install" | sed "s|build/default|$build|g")
grep -q '^cmake --install' <<<"$lines" || fail "docs/c-library.md has no home install marked"
mkdir -p "$work/home" "$work/home-said" "$work/home-page"
cp "$work/smooth.c" "$work/home-said/"
cp "$work/smooth.c" "$work/home-page/"
said=$(home_install "$(grep '^cmake --install' <<<"$lines")" 2>&1) || fail "the page's home install fails: $said"
exports=$(grep '^ *export ' <<<"$said" | sed 's/^ *//' || true)
grep -q '^export PKG_CONFIG_PATH=' <<<"$exports" && grep -q '^export LD_LIBRARY_PATH=' <<<"$exports" ||
  fail "the home install does not say what to set for pkg-config and the loader: $said"
build_line=$(doc_commands pkg-config | head -n 1)
for way in said page; do
  case $way in
    said) setting=$exports ;;
    page) setting=$(grep -v '^cmake --install' <<<"$lines") ;;
  esac
  home_install "$setting
cd '$work/home-$way' && $build_line && ./smooth <'$work/clip.y4m' >out.y4m" >"$work/home-$way/log" 2>&1 ||
    fail "with what the $way sets, the page's pkg-config line and its program fail: $(cat "$work/home-$way/log")"
  cmp -s "$work/home-$way/out.y4m" "$work/clip-tool.y4m" || fail "with what the $way sets, smooth differs from the tool"
done

# As root into /usr/local, as the page does with sudo, in a user and mount
# namespace: a /usr/local and a /etc (over the real one) of the test's own,
# and a record of the install of its own, so that nothing of it reaches the
# machine or the build's uninstall.
if unshare -rm true 2>/dev/null; then
  echo "capi: the page's install as root into /usr/local, in a namespace of its own" >&2
  installs=$(sed -n 's/^sudo \(cmake --install build\/default --component [a-z]*\).*/\1/p' docs/c-library.md |
    sed "s|build/default|$build|")
  [ "$(wc -l <<<"$installs")" = 2 ] || fail "the page's sudo installs are not the library's two components: $installs"
  mkdir -p "$work/etc-upper" "$work/etc-work" "$work/root-build"
  cp "$work/smooth.c" "$work/root-build/"
  : >"$work/root-record.txt"
  touch "$build/install_record.txt"
  # shellcheck disable=SC2016  # expanded inside the namespace
  unshare -rm env -u PKG_CONFIG_PATH -u LD_LIBRARY_PATH bash -euc '
    mount -t tmpfs morvinta-test /usr/local
    mount -t overlay morvinta-test -o "lowerdir=/etc,upperdir=$1/etc-upper,workdir=$1/etc-work" /etc
    mount --bind "$1/root-record.txt" "$2/install_record.txt"
    eval "$3"
    cd "$1/root-build" && eval "$4" && ./smooth <"$1/clip.y4m" >out.y4m' _ \
    "$work" "$build" "$installs" "$build_line" >"$work/root.log" 2>&1 ||
    fail "installed as root into /usr/local, the library does not serve the page's program: $(tail -5 "$work/root.log")"
  cmp -s "$work/root-build/out.y4m" "$work/clip-tool.y4m" || fail "installed into /usr/local, smooth differs from the tool"
else
  echo "capi: no user namespace here: the install as root into /usr/local is not tried" >&2
fi

suite_end "the installed library, its package files and the example in docs/c-library.md work"
