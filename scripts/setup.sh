#!/usr/bin/env bash
# Installs what building (and, with --test, testing, with --package, packaging) Tarkonya needs,
# then copies the fonts.
# Safe to run again: it installs only the packages that are missing, so a second run installs
# nothing. Package names are asked of dpkg and apt, so the same list serves Debian 12, 13 and sid.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each entry names one package; "a|b" means the first of them this system knows (an installed one
# wins). "~t64" after a library stands for its 64-bit time_t rename (libasound2 became
# libasound2t64 on Debian 13; dpkg-query never finds the old name there).
packages=(g++ make cmake pkg-config libsdl1.2-dev libsdl-gfx1.2-dev libsdl-ttf2.0-dev fonts-roboto-unhinted)
# `make package`: CPack's .deb generator works out the dependencies with dpkg-shlibdeps and file.
package_tools=(dpkg-dev file)
case "${1:-}" in
  --test)
    # The clang runtime (libFuzzer, sanitizers) of the default clang, whatever its version.
    packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick clang "libclang-rt-dev|@clang-rt"
               "${package_tools[@]}" x11-utils x11-xserver-utils desktop-file-utils appstream lintian librsvg2-bin libx11-dev strace)
    # The end-to-end tests on sdl12-compat: a window manager, the Hungarian key map, and the
    # libraries SDL 2 links that a bare system lacks (where the system's SDL 1.2 is classic SDL,
    # the tests only unpack sdl12-compat and SDL 2, so that classic SDL stays installed).
    packages+=(openbox x11-xkb-utils xkb-data libasound2~t64 libdrm2 libgbm1 libpulse0 libwayland-client0
               libx11-6 libxcursor1 libxext6 libxfixes3 libxi6 libxkbcommon0 libxrandr2 libxss1)
    # The distribution matrix (tests/distro) makes its Debian systems with mmdebstrap.
    packages+=(mmdebstrap)
    ;;
  --package) packages+=("${package_tools[@]}") ;;
esac

# Without apt-get there is nothing this script can install: say what is needed and go on only if
# the build's own requirements are there.
if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
  {
    echo "This system has no apt-get, so nothing is installed. Needed are (Debian's names; the README"
    echo "gives Fedora's and Arch's):"
    printf '  %s\n' "${packages[@]}" | sed 's/|.*//; s/~t64//; s/@clang-rt/the clang runtime (compiler-rt)/'
  } >&2
  if ! command -v cmake >/dev/null 2>&1 || ! command -v c++ >/dev/null 2>&1 ||
     ! pkg-config --exists sdl SDL_gfx SDL_ttf 2>/dev/null; then
    echo "cmake, a C++ compiler or the SDL 1.2, SDL_gfx and SDL_ttf development files are missing." >&2
    exit 1
  fi
else
  # Outputs are read whole before they are searched: grep -q stopping early would make the writer
  # fail with SIGPIPE, and pipefail would count that as "no".
  installed() { [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) == *"install ok installed"* ]]; }
  # known NAME: apt could install NAME (a real package with a candidate, not just a name others provide).
  known() { [[ $(apt-cache policy "$1" 2>/dev/null) =~ Candidate:\ [^\(] ]]; }
  # The versioned clang runtime that belongs to the default clang (clang depends on clang-N).
  clang_rt() {
    local major="" depends
    installed clang && depends=$(dpkg-query -W -f='${Depends}' clang) || depends=$(apt-cache show clang 2>/dev/null || true)
    [[ $depends =~ clang-([0-9]+) ]] && major=${BASH_REMATCH[1]}
    [ -n "$major" ] && echo "libclang-rt-$major-dev"
  }

  # resolve ENTRY: the package to have for an entry; prints nothing when none fits yet.
  resolve() {
    local names=() name
    IFS='|' read -r -a names <<<"$1"
    local choices=()
    for name in "${names[@]}"; do
      case "$name" in
        *~t64) choices+=("${name%~t64}t64" "${name%~t64}") ;;
        @clang-rt) name=$(clang_rt) && choices+=("$name") ;;
        *) choices+=("$name") ;;
      esac
    done
    for name in "${choices[@]}"; do installed "$name" && { echo "$name"; return; }; done
    for name in "${choices[@]}"; do known "$name" && { echo "$name"; return; }; done
    return 0
  }

  # missing_packages: sets MISSING to the packages to install and UNKNOWN to the entries apt does not know.
  missing_packages() {
    MISSING=()
    UNKNOWN=()
    local entry name
    for entry in "${packages[@]}"; do
      name=$(resolve "$entry")
      if [ -z "$name" ]; then
        UNKNOWN+=("$entry")
      elif ! installed "$name"; then
        MISSING+=("$name")
      fi
    done
  }

  missing_packages
  if [ ${#MISSING[@]} -gt 0 ] || [ ${#UNKNOWN[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q
    # Names are asked again: a fresh system's package lists may have been empty or old.
    missing_packages
    if [ ${#UNKNOWN[@]} -gt 0 ]; then
      echo "apt knows no package for: ${UNKNOWN[*]}" >&2
      exit 1
    fi
    if [ ${#MISSING[@]} -gt 0 ]; then
      echo "Installing: ${MISSING[*]}"
      "${sudo[@]}" apt-get install -y -q --no-install-recommends "${MISSING[@]}"
    fi
  fi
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
