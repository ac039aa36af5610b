#!/usr/bin/env bash
# Installs what building (and, with --test, testing, with --package, packaging) Tarkonya needs,
# then copies the fonts.
# Safe to run again: it installs only the packages that are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ make cmake pkg-config libsdl1.2-dev libsdl-gfx1.2-dev libsdl-ttf2.0-dev fonts-roboto-unhinted)
# `make package`: CPack's .deb generator works out the dependencies with dpkg-shlibdeps and file.
package_tools=(dpkg-dev file)
case "${1:-}" in
  --test)
    packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick clang libclang-rt-14-dev
               "${package_tools[@]}" x11-utils desktop-file-utils appstream lintian librsvg2-bin)
    # The end-to-end tests on sdl12-compat: a window manager, the Hungarian key map, and the
    # libraries SDL 2 links that a bare system lacks (the SDL packages themselves are only
    # unpacked by the tests, so that classic SDL stays installed).
    packages+=(openbox x11-xkb-utils xkb-data libasound2 libdrm2 libgbm1 libpulse0 libwayland-client0
               libx11-6 libxcursor1 libxext6 libxfixes3 libxi6 libxkbcommon0 libxrandr2 libxss1)
    # The distribution matrix (tests/distro) makes its Debian systems with mmdebstrap.
    packages+=(mmdebstrap)
    ;;
  --package) packages+=("${package_tools[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

mkdir -p resources
for f in Roboto-Thin.ttf Roboto-Light.ttf; do
  if [ ! -f "resources/$f" ]; then
    src=$(find /usr/share/fonts -name "$f" -print -quit)
    if [ -z "$src" ]; then
      echo "Font $f not found under /usr/share/fonts" >&2
      exit 1
    fi
    cp "$src" "resources/$f"
  fi
done
