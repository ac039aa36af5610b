#!/usr/bin/env bash
# What the whole desktop pays for the game's main menu where both WAYLAND_DISPLAY and DISPLAY are set:
# on weston, mutter and KWin, each headless with Xwayland, the installed game through X11 (Xwayland)
# and on Wayland itself, at 1920x1080 and 3840x2160. For each run the CPU share of one core over
# 5 s of the game, the compositor and Xwayland, and their sum. Game and servers are pinned to the
# cores in PIN (default 0-3). ROUNDS (default 2) rounds of every case, interleaved. A report: the
# exit status stays 0.
#
# Usage, as the player in the sid system of the distribution matrix:
#   bash tests/distro/distro.sh shell sid build/release . \
#     'bash tarkonya/bench/desktopCost.sh /usr/lib/games/tarkonya/tarkonya tarkonya'
set -u
GAME_BIN=$1
ROOT=$(realpath "$2")
ROUNDS=${ROUNDS:-2}
PIN=${PIN:-0-3}
SIZES=${SIZES:-"1920x1080 3840x2160"}
COMPOSITORS=${COMPOSITORS:-"weston mutter kwin"}
WAYS=("x11 SDL_VIDEODRIVER=x11" "wayland SDL_VIDEODRIVER=wayland")

# run COMPOSITOR SIZE WAY VARIABLE=VALUE: one measurement in a subshell of its own; one RESULT line.
run() {
  local compositor=$1 size=$2 way=$3 choice=$4
  (
    SCREEN_W=${size%x*}
    SCREEN_H=${size#*x}
    . "$ROOT/tests/wayland/lib.sh"
    wl_init "$GAME_BIN" "$ROOT"
    cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
    pin() { local p; for p in "$@"; do [ -n "$p" ] && taskset -a -p -c "$PIN" "$p" >/dev/null; done; }
    # child_named PARENT NAME: the process NAME that PARENT started (the compositor's own Xwayland).
    child_named() {
      local p
      for p in /proc/[0-9]*; do
        [ "$(cat "$p/comm" 2>/dev/null)" = "$2" ] && [ "$(awk '{ print $4 }' "$p/stat" 2>/dev/null)" = "$1" ] &&
          { echo "${p#/proc/}"; return; }
      done
    }
    before=$(echo /tmp/.X11-unix/X*)
    case $compositor in
      weston) start_weston ;;
      mutter) start_session_bus; start_mutter ;;
      kwin) start_session_bus; start_kwin --xwayland ;;
    esac
    [ "$compositor" = weston ] || export_new_x_display "$before"
    printf '#!/bin/sh\nexec taskset -c %s %s "$@"\n' "$PIN" "$GAME" >"$SCRATCH/pinned-game"
    chmod +x "$SCRATCH/pinned-game"
    GAME=$SCRATCH/pinned-game
    GAME_ENV=(TARKONYA_TICK_COUNT=1 TARKONYA_FRAME_COUNT=1 "$choice")
    pin "$COMPOSITOR_PID"
    start_unseen_game
    # Mutter and KWin start Xwayland for the first X client.
    xwayland=$(child_named "$COMPOSITOR_PID" Xwayland)
    pin "$xwayland"
    sleep 1
    hz=$(getconf CLK_TCK)
    g0=$(cpu "$GAME_PID"); c0=$(cpu "$COMPOSITOR_PID"); x0=0; [ -n "$xwayland" ] && x0=$(cpu "$xwayland")
    t0=$(date +%s.%N)
    sleep 5
    g1=$(cpu "$GAME_PID"); c1=$(cpu "$COMPOSITOR_PID"); x1=0; [ -n "$xwayland" ] && x1=$(cpu "$xwayland")
    t1=$(date +%s.%N)
    kill -TERM "$GAME_PID"
    wait_exit 5
    shown=$(grep '^frames' "$SCRATCH/game.out" | tr '\n' ' ')
    awk -v g=$((g1 - g0)) -v c=$((c1 - c0)) -v x=$((x1 - x0)) -v hz="$hz" -v t="$(echo "$t1 - $t0" | awk '{ print $1 - $3 }')" \
        -v what="$compositor $size $way" -v shown="$shown" 'BEGIN {
      f = 100 / hz / t
      printf "RESULT %-26s game %5.1f %%  compositor %5.1f %%  Xwayland %5.1f %%  desktop %5.1f %%  (%s)\n",
             what, g * f, c * f, x * f, (g + c + x) * f, shown }'
  ) 2>&1 | grep -E '^(RESULT|FAIL|SKIP)'
}

for round in $(seq "$ROUNDS"); do
  for size in $SIZES; do
    for compositor in $COMPOSITORS; do
      for way in "${WAYS[@]}"; do
        # shellcheck disable=SC2086
        run "$compositor" "$size" $way
      done
    done
  done
done
