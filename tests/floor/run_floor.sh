#!/usr/bin/env bash
# The floor program of the benchmarks (bench/floor): it fills the whole screen with the game's
# background, keeps showing frames on the game's timer the way the game shows them on this SDL
# (straight into the window framebuffer on sdl12-compat, through SDL_UpdateRect on classic SDL),
# and SIGTERM and Escape end it with status 0.
# Usage: run_floor.sh FLOOR SOURCE_ROOT
. "$(dirname "$0")/../e2e/lib.sh"
e2e_init "$1" "$2" 800 600
GAME_ENV+=(TARKONYA_TICK_COUNT=1 TARKONYA_FRAME_COUNT=1)

for stop in TERM Escape; do
  start_game   # waits for the first frame, then checks which SDL the program loaded
  shot frame
  others=$(count_not_colour frame 40 0 0)
  [ "$others" -eq 0 ] || fail "$others pixels of the screen are not the background"
  for i in $(seq 1 50); do
    grep -q '^floor tick 50 at [0-9]* ms, sent [0-9]* pixels$' "$SCRATCH/game.out" && break
    sleep 0.1
  done
  grep -q '^floor tick 50 at [0-9]* ms, sent [0-9]* pixels$' "$SCRATCH/game.out" || fail "no 50th tick within 5 s: $(cat "$SCRATCH/game.out")"
  if [ "$stop" = TERM ]; then kill -s TERM "$GAME_PID"; else key Escape; fi
  wait_exit 2
  [ "$EXIT_STATUS" = "0" ] || fail "$stop: exit status $EXIT_STATUS: $(cat "$SCRATCH/game.err")"
  read -r direct updated < <(sed -n 's/^frames: \([0-9]*\) into the window framebuffer, \([0-9]*\) through SDL_UpdateRect$/\1 \2/p' "$SCRATCH/game.out")
  [ -n "${direct:-}" ] || fail "$stop: no count of frames printed: $(cat "$SCRATCH/game.out")"
  if [ "$RUNTIME" = sdl12-compat ]; then
    [ "$direct" -ge 50 ] && [ "$updated" -eq 0 ] || fail "$stop: $direct frames into the framebuffer, $updated through SDL_UpdateRect"
  else
    [ "$direct" -eq 0 ] && [ "$updated" -ge 50 ] || fail "$stop: $direct frames into the framebuffer, $updated through SDL_UpdateRect"
  fi
  echo "ok: $stop after $direct + $updated frames"
done
pass "the floor fills the screen on the game's ticks, shows its frames the game's way and ends with status 0"
