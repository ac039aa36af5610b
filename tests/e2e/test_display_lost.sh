#!/usr/bin/env bash
# The display gone under the game (its X server killed, as when the desktop ends): the game ends
# within a second with status 1 and says the display was lost, in play as on the menu.
. "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" 800 600

# lose_display WHAT: kills the X server and expects the game's end.
lose_display() {
  kill -KILL "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
  wait_exit 1
  [ "$EXIT_STATUS" = 1 ] || fail "$1: with the display lost the exit status is $EXIT_STATUS, not 1 within a second"
  grep -q "^Megszakadt a kapcsolat a kijelzovel!$" "$SCRATCH/game.err" ||
    fail "$1: no word of the lost display: $(cat "$SCRATCH/game.err")"
}

start_game
click_pct 50 42   # Indítás
sleep 1
lose_display "in play"

start_xvfb "$SCREEN_W" "$SCREEN_H"
[ "$RUNTIME" = sdl12-compat ] && start_window_manager
start_game
lose_display "on the main menu"
pass "the game ends with its display"
