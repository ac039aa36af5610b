#!/usr/bin/env bash
# Wayland alone (sway) with two outputs side by side: while the game runs fullscreen on the first,
# its grab keeps the pointer inside its window (SDL asks the compositor through the
# pointer-constraints protocol): pushed far towards the second output, the pointer shows nowhere on
# it, and coming back it is where it would be had it stopped at the window's edge. Without the
# game, before and after, the same push takes the pointer onto the second output.
# Usage: test_sway_confine.sh GAME SOURCE_ROOT
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need sway swaymsg grim
SECOND_W=800
SECOND_H=600
# Placed where it is, or sway moves it right of the second output once that is placed.
start_sway "output HEADLESS-1 position 0 0"
start_input
# On the first output, where the game will open, before the second exists (absolute moves span the
# whole layout).
input move 20 "$(py 50)"
swaymsg -q create_output || fail "sway made no second output"
swaymsg -q output HEADLESS-2 resolution "${SECOND_W}x${SECOND_H}" position "$SCREEN_W" 0 ||
  fail "the second output cannot be placed right of the first"

# pointer_on_second: the pixels the compositor's pointer covers on the second output (its desktop is
# black), its region of the whole layout: grim -o leaves the pointer out.
pointer_on_second() {
  grim -c -g "$SCREEN_W,0 ${SECOND_W}x${SECOND_H}" -t ppm "$SCRATCH/second.ppm" || fail "no screenshot of the second output"
  [ "$(shot_size second)" = "$SECOND_W $SECOND_H" ] || fail "the second output is $(shot_size second)"
  echo $((SECOND_W * SECOND_H - $(count second 0 0 0)))
}

# push_and_back: far right (past both outputs), then 400 pixels back left.
push_and_back() {
  input rel 3000 0
  input rel -400 0
  sleep 0.3
}

push_and_back
[ "$(pointer_on_second)" -gt 0 ] || fail "without the game the pointer does not reach the second output: nothing to confine"
input rel -5000 0
input rel 20 0

start_game
input rel 1 0
sleep 0.3
push_and_back
on_second=$(pointer_on_second)
[ "$on_second" -eq 0 ] || fail "the pointer left the game's window: $on_second pixels of it on the second output"
# The game's own pointer, 21x21 yellow around its position, whole again 400 pixels left of the edge.
shot confined
x=$((SCREEN_W - 1 - 400))
yellow=$(count confined 255 255 0 "61x61+$((x - 30))+$(($(py 50) - 30))")
[ "$yellow" -eq 441 ] || fail "the game's pointer is not 400 pixels left of the window's edge after the push ($yellow yellow pixels there)"

stop_game
sleep 0.3
push_and_back
[ "$(pointer_on_second)" -gt 0 ] || fail "once the game is gone the pointer still does not reach the second output"
pass "native Wayland: the grab keeps the pointer inside the game's window beside a second output"
