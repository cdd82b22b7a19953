#!/usr/bin/env bash
# libmorvinta as other programs meet it: installed into a DESTDIR and moved
# from there as a whole, then C programs outside the build tree are built
# against it with pkg-config (shared, and static with -static) and with
# find_package(Morvinta) in a C-only CMake project (shared, and static beside
# names of their own that the engine also uses). Each filters pictures of
# every layout, several depths and both ranges, and must equal the tool byte
# for byte; the example in docs/c-library.md is built and checked the same way.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${MORVINTA_JOBS:-$(nproc)}
build=build/ci
echo "capi: building the tool and the libraries in $build" >&2
cmake --preset ci >/dev/null
if ! build_log=$(cmake --build --preset ci -j "$jobs" --target morvinta morvinta_shared morvinta_static morvinta_man3 2>&1); then
  printf '%s\n' "$build_log" >&2
  exit 1
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
tool=$PWD/$build/tool/morvinta
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "capi: FAILED: $*" >&2; failed=1; }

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
# Only the header is installed of ours, and it includes only standard headers.
[ "$(find "$root/include" -type f | wc -l)" = 1 ] || fail "more than morvinta/morvinta.h under include/"
if grep -E '^\s*#\s*include' "$root/include/morvinta/morvinta.h" | grep -vE '<(stddef|stdint)\.h>'; then
  fail "morvinta.h includes more than standard headers"
fi
exported=$(nm -D --defined-only "$root/lib/libmorvinta.so.2" | awk '$2 != "A" { print $3 }')
[ -n "$exported" ] || fail "libmorvinta.so.2 exports nothing"
if grep -v '^morvinta_' <<<"$exported"; then fail "libmorvinta.so.2 exports names without the prefix"; fi
page=$(MANWIDTH=100 man -l "$root/share/man/man3/morvinta.3.gz" 2>&1) || fail "man -l morvinta.3.gz failed"
for part in "morvinta_filter_process" "MORVINTA_ERROR_BAD_STRIDE" "morvinta_settings_preset" "pkg-config --cflags --libs morvinta" \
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

[ "$failed" = 0 ] || exit 1
echo "capi: the installed library, its package files and the example in docs/c-library.md work" >&2
