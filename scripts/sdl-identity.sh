# Tells SDL libraries apart by what they are, not by where they lie. Sourced by the sdl12-compat
# scripts and the end-to-end tests.

# sdl12_kind FILE: "sdl12-compat" for sdl12-compat's libSDL-1.2 (it reads SDL12COMPAT_* settings),
# "classic" for classic SDL 1.2.
sdl12_kind() {
  if grep -aq SDL12COMPAT_ "$1"; then echo sdl12-compat; else echo classic; fi
}

# sdl2_kind FILE: "sdl2-compat" for sdl2-compat's libSDL2 (SDL 2's interface over SDL 3), "SDL" for SDL 2 itself.
sdl2_kind() {
  if grep -aq SDL2COMPAT_ "$1"; then echo sdl2-compat; else echo SDL; fi
}

# system_sdl12: the libSDL-1.2.so.0 the dynamic loader gives a program here with no
# LD_LIBRARY_PATH; nothing when there is none. ldconfig lies in /sbin, which is not on an ordinary
# user's PATH; without it the answer cannot be known, and that fails rather than reads as "none".
system_sdl12() {
  local ldconfig cache
  ldconfig=$(PATH=$PATH:/usr/sbin:/sbin command -v ldconfig) ||
    { echo "no ldconfig here, so the system's SDL 1.2 cannot be found" >&2; return 1; }
  cache=$("$ldconfig" -p) || { echo "$ldconfig -p failed" >&2; return 1; }
  awk '$1 == "libSDL-1.2.so.0" && /x86-64/ { print $NF; exit }' <<<"$cache"
}
