#!/usr/bin/env bash
# Whole-game figures on the displays of a Debian sid system (SDL 3 under SDL 1.2): the installed game
# at 1920x1080 (MW x MH) on X11 (Xvfb with openbox), on weston through Xwayland, and on sway alone,
# where each line of choices is an environment the game starts with. For each run: the game's CPU
# share of one core over 5 s running right in play, its display server's and (on weston) Xwayland's
# beside it, and the play ticks per second (TARKONYA_TICK_COUNT). Game and servers are pinned to the
# cores in PIN (default 0-3), so that runs on a busy machine compare. ROUNDS (default 3) rounds of
# every choice, interleaved. A report: the exit status stays 0.
#
# Usage, as the player in the sid system of the distribution matrix:
#   bash tests/distro/distro.sh shell sid build/release . \
#     'bash tarkonya/bench/waylandGame.sh /usr/lib/games/tarkonya/tarkonya tarkonya'
set -u
GAME_BIN=$1
ROOT=$(realpath "$2")
ROUNDS=${ROUNDS:-3}
PIN=${PIN:-0-3}
export MW=${MW:-1920} MH=${MH:-1080}

# The choices: KIND LABEL [VARIABLE=VALUE...], KIND one of xvfb, weston-x11, sway.
CHOICES=(
  "xvfb default"
  "weston-x11 default"
  "sway default"
  "sway sdl-framebuffer TARKONYA_WAYLAND_BUFFERS=0"
  "sway sdl-framebuffer-opengles2 TARKONYA_WAYLAND_BUFFERS=0 SDL_FRAMEBUFFER_ACCELERATION=opengles2"
  "sway sdl12-compat-own-way TARKONYA_DIRECT_FRAMES=0"
)

# run KIND LABEL [ENV...]: one measurement in a subshell of its own (each test library sets its own
# clean-up trap); prints one RESULT line.
run() {
  local kind=$1 label=$2
  shift 2
  (
    SCREEN_W=$MW
    SCREEN_H=$MH
    cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
    pin() { local p; for p in "$@"; do [ -n "$p" ] && taskset -a -p -c "$PIN" "$p" >/dev/null; done; }
    pid_of() { local p; for p in /proc/[0-9]*; do [ "$(cat "$p/comm" 2>/dev/null)" = "$1" ] && { echo "${p#/proc/}"; return; }; done; }
    last_tick() { awk '/^play tick/ { n = $3; ms = $5 } END { print n + 0, ms + 0 }' "$SCRATCH/game.out"; }
    # The game started on the pinned cores, so that Mesa starts as many threads as it has there.
    pinned_game() {
      printf '#!/bin/sh\nexec taskset -c %s %s "$@"\n' "$PIN" "$GAME" >"$SCRATCH/pinned-game"
      chmod +x "$SCRATCH/pinned-game"
      GAME=$SCRATCH/pinned-game
    }
    wait_play() {
      local i
      for i in $(seq 100); do [ "$(last_tick)" != "0 0" ] && return 0; sleep 0.1; done
      fail "no play tick printed"
    }
    # report NAMES PID...: the figures over 5 s of the game and of the processes named.
    report() {
      local names=($1) pids=("${@:2}") i c0 c1 t0 t1 k0 k1 e0=() e1=() line hz
      hz=$(getconf CLK_TCK)
      c0=$(cpu "$GAME_PID"); t0=$(date +%s.%N); k0=$(last_tick)
      for i in "${!pids[@]}"; do e0[$i]=$(cpu "${pids[$i]}"); done
      sleep 5
      c1=$(cpu "$GAME_PID"); t1=$(date +%s.%N); k1=$(last_tick)
      for i in "${!pids[@]}"; do e1[$i]=$(cpu "${pids[$i]}"); done
      line=$(awk -v c="$((c1 - c0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v k0="$k0" -v k1="$k1" 'BEGIN {
        split(k0, a, " "); split(k1, b, " ")
        printf "game %6.1f %%  ticks/s %6.2f", 100 * c / hz / (t1 - t0), (b[2] > a[2] ? 1000 * (b[1] - a[1]) / (b[2] - a[2]) : 0) }')
      for i in "${!pids[@]}"; do
        line+=$(awk -v c="$((e1[$i] - e0[$i]))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v n="${names[$i]}" \
                  'BEGIN { printf "  %s %5.1f %%", n, 100 * c / hz / (t1 - t0) }')
      done
      echo "RESULT $kind $label: $line"
    }
    case $kind in
      sway)
        . "$ROOT/tests/wayland/lib.sh"
        wl_init "$GAME_BIN" "$ROOT"
        start_sway
        pin "$COMPOSITOR_PID"
        start_input
        GAME_ENV=(TARKONYA_TICK_COUNT=1 "$@")
        pinned_game
        start_game
        input move "$(px 50)" "$(py 42)"
        input click left
        wait_play
        input keydown d
        report sway "$COMPOSITOR_PID"
        input keyup d
        ;;
      weston-x11)
        . "$ROOT/tests/wayland/lib.sh"
        wl_init "$GAME_BIN" "$ROOT"
        need weston xdotool
        start_weston
        xwayland=$(pid_of Xwayland)
        pin "$COMPOSITOR_PID" "$xwayland"
        GAME_ENV=(TARKONYA_TICK_COUNT=1 "$@")
        pinned_game
        start_game
        xdotool mousemove --window "$(game_window)" "$(px 50)" "$(py 42)"
        sleep 0.3
        xdotool mousedown 1
        sleep 0.1
        xdotool mouseup 1
        wait_play
        xdotool keydown d
        report "weston Xwayland" "$COMPOSITOR_PID" "$xwayland"
        xdotool keyup d
        ;;
      xvfb)
        # sdl12-compat, the system's own SDL 1.2: nothing unpacked beside it.
        TARKONYA_SDL12_COMPAT=$(mktemp -d)
        export TARKONYA_SDL12_COMPAT
        . "$ROOT/tests/e2e/lib.sh"
        e2e_init "$GAME_BIN" "$ROOT" "$MW" "$MH"
        pin "$XVFB_PID" "$WM_PID"
        GAME_ENV+=(TARKONYA_TICK_COUNT=1 "$@")
        start_game "$SCRATCH" >/dev/null
        pin "$GAME_PID"   # software frames only: no threads of Mesa's to count
        click_pct 50 42
        wait_play
        xdotool keydown d
        report "Xvfb openbox" "$XVFB_PID" "$WM_PID"
        xdotool keyup d
        ;;
    esac
  ) 2>&1 | grep -E '^(RESULT|FAIL|SKIP)'
}

for round in $(seq "$ROUNDS"); do
  for choice in "${CHOICES[@]}"; do
    # shellcheck disable=SC2086
    run $choice
  done
done
