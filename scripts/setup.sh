#!/usr/bin/env bash
# Installs what building and testing Morvinta needs on Debian, only where it is missing.
# Safe to run again: it does nothing when everything is already there.
# MORVINTA_NATIVE_ONLY=1 leaves out MinGW and Wine (the Windows module);
# MORVINTA_NO_EDITORS=1 leaves out Kdenlive and Shotcut (the editors' suite).
# --demo leaves out what only the tests use beyond the quick start (the
# lists below say which); --quality adds what only the quality benchmark
# on real material uses (scripts/quality.sh).
set -euo pipefail
for_demo=0
for_quality=0
case "${1:-}" in
  "") ;;
  --demo) for_demo=1 ;;
  --quality) for_quality=1 ;;
  *) echo "usage: bash scripts/setup.sh [--demo | --quality]" >&2; exit 2 ;;
esac

# The tool, its tests, the sanitizer builds and the fuzzers.
native_pkgs=(build-essential cmake ninja-build pkg-config libgtest-dev libbenchmark-dev
             libspng-dev zlib1g-dev libcli11-dev clang libclang-rt-14-dev ffmpeg zip unzip time man-db)
# The C library's checks: its header's names (through clang, above) and its
# comparison with the tool, in Python with numpy.
capi_pkgs=(python3 python3-numpy)
# Encoders and decoders of other projects that read and write the tool's streams.
codec_pkgs=(x264 aom-tools dav1d mjpegtools)
# The frei0r plug-in and the hosts it is tested in, and the GStreamer element,
# with the X video sinks that docs/gstreamer.md's display example shows it in.
plugin_pkgs=(frei0r-plugins-dev melt gstreamer1.0-tools libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
             gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-x)
# The benchmark's transcodes: GStreamer's H.264 decoder and x264 encoder,
# and numpy for what the frei0r route's conversions change.
bench_pkgs=(gstreamer1.0-libav gstreamer1.0-plugins-ugly python3-numpy)
# The engine cross-built for aarch64 and run under qemu-user, with GoogleTest
# built from its sources for the target; the target's own
# C library brings the character-set modules that its tests' iconv loads.
cross_pkgs=(g++-aarch64-linux-gnu qemu-user libc6:arm64 googletest)
# The quality benchmark's peers: ImageMagick beside ffmpeg (above); its
# tests render two small drawings of their own with rsvg-convert.
quality_pkgs=(imagemagick librsvg2-bin)
# The quality benchmark on real material, for scripts/quality.sh only
# (--quality): openclipart's drawings (180 MB), scikit-image's sample
# photographs, and SMAA as vkBasalt applies it to mpv's Vulkan output on
# Mesa's software Vulkan under a virtual X server.
quality_real_pkgs=(openclipart-svg librsvg2-bin python3-skimage vkbasalt mesa-vulkan-drivers mpv xvfb xauth
                   vulkan-tools imagemagick)
# The browser tuner: the engine in WebAssembly, node for its tests, chromium and a Japanese font.
web_pkgs=(wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 lld
          nodejs npm chromium fonts-ipafont-gothic)
# The Python package: built with pybind11 and Debian's setuptools into a
# virtual environment, tested with pytest against numpy and Pillow. With
# python3-pybind11 too, as many users have it: the build then takes the
# headers from the folder its module names.
python_pkgs=(python3-dev python3-venv python3-pip python3-setuptools python3-wheel pybind11-dev python3-pybind11
             python3-numpy python3-pil python3-pytest)
# Many machines: the Python package's recipes on a Dask cluster, tested on
# a local one of several worker processes.
scale_pkgs=(python3-distributed)
# The Debian packages: file sorts their binaries for stripping, lintian checks them.
package_pkgs=(file lintian)
# The GEGL operation and the GIMP plug-in: their development files, and
# GIMP 2.10 and the gegl command, which their suite runs them in, with Xvfb
# and xwininfo for the dialog's screenshot, xdotool to choose a preset in it;
# GEGL's introspection data for Python, through which a test reads the
# operation's properties back. About 120 packages, 300 MB installed: not for
# --demo.
image_pkgs=(gimp gegl libgegl-dev libgimp2.0-dev xvfb xauth x11-utils xdotool python3-gi gir1.2-gegl-0.4)
# The user shader's players: ffmpeg's libplacebo filter on Mesa's software
# Vulkan (lavapipe), and mpv on Mesa's software OpenGL (llvmpipe) under a
# virtual X server; vulkaninfo names the device.
shader_pkgs=(mesa-vulkan-drivers libgl1-mesa-dri mpv xvfb xauth vulkan-tools)
# The 32-bit Windows module, cross-built and tested under Wine.
windows_pkgs=(g++-mingw-w64-i686 g++-mingw-w64-i686-win32 wine wine32)
# Kdenlive and Shotcut, driven under Xvfb by the editors' suite
# (scripts/suites/75-editors.sh): a few hundred megabytes with their
# libraries, so scripts/demo.sh leaves them out (--demo).
editor_pkgs=(kdenlive shotcut xvfb xauth dbus-x11 xdotool imagemagick)
# The OBS Studio filter: libobs's development files to build it, and OBS
# Studio with Mesa's OpenGL, which its suite (scripts/suites/77-obs.sh) runs
# headless and as the program under Xvfb, with ImageMagick's import for the
# screenshot. Not for --demo.
obs_pkgs=(libobs-dev obs-studio libgl1-mesa-dri xvfb xauth x11-utils imagemagick)

want=("${native_pkgs[@]}" "${capi_pkgs[@]}" "${codec_pkgs[@]}" "${plugin_pkgs[@]}" "${bench_pkgs[@]}"
      "${cross_pkgs[@]}" "${quality_pkgs[@]}" "${web_pkgs[@]}" "${python_pkgs[@]}" "${package_pkgs[@]}"
      "${scale_pkgs[@]}")
if [ "$for_demo" != 1 ]; then want+=("${image_pkgs[@]}"); fi
if [ "$for_quality" = 1 ]; then want+=("${quality_real_pkgs[@]}"); fi
if [ "$for_demo" != 1 ]; then want+=("${shader_pkgs[@]}"); fi
if [ "${MORVINTA_NATIVE_ONLY:-0}" != 1 ]; then want+=("${windows_pkgs[@]}"); fi
if [ "$for_demo" != 1 ]; then want+=("${obs_pkgs[@]}"); fi
if [ "$for_demo" != 1 ] && [ "${MORVINTA_NO_EDITORS:-0}" != 1 ]; then want+=("${editor_pkgs[@]}"); fi

missing=()
for p in "${want[@]}"; do
  # A command that is already there from elsewhere (node and npm, say) counts as installed.
  case "$p" in nodejs) command -v node >/dev/null && continue ;; npm) command -v npm >/dev/null && continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: everything needed is installed" >&2
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if printf '%s\n' "${missing[@]}" | grep -q '^wine32$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
fi
if printf '%s\n' "${missing[@]}" | grep -q ':arm64$'; then
  dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64
fi
echo "setup: installing ${#missing[@]} Debian packages (a few minutes the first time): ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
