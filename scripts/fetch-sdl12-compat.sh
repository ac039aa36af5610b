#!/usr/bin/env bash
# Unpacks Debian packages of sdl12-compat into a directory of the build tree, beside classic
# SDL and without installing them (the two SDL 1.2 packages conflict). Where the system's own
# SDL 1.2 already is sdl12-compat (Debian 13 and later, where libsdl1.2-compat holds only
# symlinks or is gone), there is nothing to unpack and the tests use the system's library.
# Usage: fetch-sdl12-compat.sh DIR PACKAGE...   (does nothing for a package already unpacked)
#        fetch-sdl12-compat.sh DIR --runtime    (the library and what it needs beyond Debian 12's own)
# Exits 77 after a line "SKIP: ..." when no sdl12-compat can be had here.
set -euo pipefail
. "$(dirname "$0")/sdl-identity.sh"
mkdir -p "$1/debs" "$1/root"
dir=$(realpath "$1")
shift
if [ "$*" = "--runtime" ]; then
  system=$(system_sdl12)
  if [ -n "$system" ] && [ "$(sdl12_kind "$system")" = sdl12-compat ]; then
    echo "the system's SDL 1.2 ($system) is sdl12-compat: nothing to unpack"
    exit 0
  fi
  set -- libsdl1.2-compat libsdl2-2.0-0 libdecor-0-0 libsamplerate0 libwayland-cursor0 libwayland-egl1
fi
cd "$dir/debs"
for p in "$@"; do
  [ -f "$p.unpacked" ] && continue
  if ! [[ $(apt-cache policy "$p" 2>/dev/null) =~ Candidate:\ [^\(] ]]; then
    echo "SKIP: apt knows no package $p, and the system's SDL 1.2 is not sdl12-compat"
    exit 77
  fi
  rm -f "${p}"_*.deb
  apt-get download "$p" >/dev/null 2>&1 || { echo "apt-get download $p failed" >&2; exit 1; }
  dpkg-deb -x "${p}"_*.deb "$dir/root"
  touch "$p.unpacked"
done
if [ -e "$dir/root/usr/lib/x86_64-linux-gnu/sdl12-compat" ]; then
  lib=$(realpath -e "$dir/root/usr/lib/x86_64-linux-gnu/sdl12-compat/libSDL-1.2.so.0" 2>/dev/null) &&
    [ "$(sdl12_kind "$lib")" = sdl12-compat ] ||
    { echo "the unpacked libsdl1.2-compat holds no sdl12-compat library" >&2; exit 1; }
fi
exit 0
