#!/usr/bin/env bash
# Unpacks Debian packages of sdl12-compat into a directory of the build tree, beside classic
# SDL and without installing them (the two SDL 1.2 packages conflict).
# Usage: fetch-sdl12-compat.sh DIR PACKAGE...   (does nothing for a package already unpacked)
#        fetch-sdl12-compat.sh DIR --runtime    (the library and what it needs beyond Debian 12's own)
set -euo pipefail
mkdir -p "$1/debs" "$1/root"
dir=$(realpath "$1")
shift
if [ "$*" = "--runtime" ]; then
  set -- libsdl1.2-compat libsdl2-2.0-0 libdecor-0-0 libsamplerate0 libwayland-cursor0 libwayland-egl1
fi
cd "$dir/debs"
for p in "$@"; do
  [ -f "$p.unpacked" ] && continue
  rm -f "${p}"_*.deb
  apt-get download "$p" >/dev/null 2>&1 || { echo "apt-get download $p failed" >&2; exit 1; }
  dpkg-deb -x "${p}"_*.deb "$dir/root"
  touch "$p.unpacked"
done
