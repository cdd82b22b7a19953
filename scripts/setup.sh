#!/usr/bin/env bash
# Installs what building and testing Morvinta needs on Debian, only where it is missing.
# Safe to run again: it does nothing when everything is already there.
set -euo pipefail

native_pkgs=(build-essential cmake ninja-build pkg-config libgtest-dev libbenchmark-dev
             libspng-dev libcli11-dev clang libclang-rt-14-dev ffmpeg zip unzip time)
windows_pkgs=(g++-mingw-w64-i686 g++-mingw-w64-i686-win32 wine wine32)

want=("${native_pkgs[@]}")
if [ "${MORVINTA_NATIVE_ONLY:-0}" != 1 ]; then want+=("${windows_pkgs[@]}"); fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if printf '%s\n' "${missing[@]}" | grep -q '^wine32$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
fi
echo "setup: installing ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
