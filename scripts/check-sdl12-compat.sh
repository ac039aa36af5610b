#!/usr/bin/env bash
# Compiles every source file of the game against the headers of sdl12-compat, the SDL 1.2
# that later Debian releases ship in place of classic SDL, so the code keeps building there.
# Where the system's SDL 1.2 headers are sdl12-compat's own (Debian 13 and later), they are used;
# beside classic SDL, Debian's libsdl1.2-compat-dev is unpacked into WORK_DIR.
# Usage: check-sdl12-compat.sh SOURCE_ROOT WORK_DIR
set -euo pipefail
root=$1
work=$2
mkdir -p "$work"
# sdl12-compat reports versions from 1.2.50 on; classic SDL's last was 1.2.15.
system_version=$(pkg-config --modversion sdl)
if [ "${system_version#1.2.}" -ge 50 ]; then
  echo "the system's SDL 1.2 headers are sdl12-compat $system_version"
  include=/usr/include/SDL
  addons=/usr/include/SDL
else
  set +e
  "$root/scripts/fetch-sdl12-compat.sh" "$work" libsdl1.2-compat-dev
  status=$?
  set -e
  [ $status -eq 0 ] || exit $status
  cd "$work"
  include="$work/root/usr/include/SDL"
  [ -f "$include/SDL_version.h" ] || { echo "libsdl1.2-compat-dev holds no headers" >&2; exit 1; }
  echo "sdl12-compat headers of libsdl1.2-compat-dev, version $(sed -n 's/^#define SDL_PATCHLEVEL[[:space:]]*/1.2./p' "$include/SDL_version.h")"
  # The SDL_gfx and SDL_ttf headers include "SDL.h": copied apart from classic SDL's headers,
  # they find the compat one.
  addons="$work/addons"
  mkdir -p "$addons"
  cp /usr/include/SDL/SDL_gfx*.h /usr/include/SDL/SDL_framerate.h /usr/include/SDL/SDL_imageFilter.h \
     /usr/include/SDL/SDL_rotozoom.h /usr/include/SDL/SDL_ttf.h "$addons/"
fi
status=0
while IFS= read -r src; do
  if ! g++ -std=c++20 -fsyntax-only -Wall -Wextra -D_GNU_SOURCE=1 -D_REENTRANT \
       -I"$addons" -I"$include" -I"$root/src" "$src"; then
    echo "does not build against sdl12-compat: ${src#"$root"/}" >&2
    status=1
  fi
done < <(find "$root/src" -name '*.cpp' | sort)
exit $status
