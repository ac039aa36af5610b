#!/usr/bin/env bash
# Compiles every source file of the game against the headers of sdl12-compat, the SDL 1.2
# that later Debian releases ship in place of classic SDL, so the code keeps building there.
# Usage: check-sdl12-compat.sh SOURCE_ROOT WORK_DIR
set -euo pipefail
root=$1
work=$2
mkdir -p "$work"
"$root/scripts/fetch-sdl12-compat.sh" "$work" libsdl1.2-compat-dev
cd "$work"
# The SDL_gfx and SDL_ttf headers include "SDL.h": copied apart from classic SDL's headers,
# they find the compat one.
mkdir -p addons
cp /usr/include/SDL/SDL_gfx*.h /usr/include/SDL/SDL_framerate.h /usr/include/SDL/SDL_imageFilter.h \
   /usr/include/SDL/SDL_rotozoom.h /usr/include/SDL/SDL_ttf.h addons/
status=0
while IFS= read -r src; do
  if ! g++ -std=c++20 -fsyntax-only -Wall -Wextra -D_GNU_SOURCE=1 -D_REENTRANT \
       -I"$work/addons" -I"$work/root/usr/include/SDL" -I"$root/src" "$src"; then
    echo "does not build against sdl12-compat: ${src#"$root"/}" >&2
    status=1
  fi
done < <(find "$root/src" -name '*.cpp' | sort)
exit $status
