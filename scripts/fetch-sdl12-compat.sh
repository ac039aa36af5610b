#!/usr/bin/env bash
# Unpacks Debian packages of sdl12-compat into a directory of the build tree, beside classic
# SDL and without installing them (the two SDL 1.2 packages conflict).
# Usage: fetch-sdl12-compat.sh DIR PACKAGE...   (does nothing for a package already unpacked)
set -euo pipefail
mkdir -p "$1/debs" "$1/root"
dir=$(realpath "$1")
shift
cd "$dir/debs"
for p in "$@"; do
  [ -f "$p.unpacked" ] && continue
  rm -f "${p}"_*.deb
  apt-get download "$p" >/dev/null 2>&1 || { echo "apt-get download $p failed" >&2; exit 1; }
  dpkg-deb -x "${p}"_*.deb "$dir/root"
  touch "$p.unpacked"
done
