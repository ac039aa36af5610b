#!/usr/bin/env bash
# The game grabs the keyboard and the pointer while it runs, on every runtime: another X client
# can take neither until the game has ended, and can take both again afterwards. On sdl12-compat
# the keyboard grab is SDL 2's hint, set by the game unless the player set it.
. "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" 800 600
[ -n "${TARKONYA_E2E_PROBE:-}" ] || fail "TARKONYA_E2E_PROBE names no probe program"

# grabs: what a second client's XGrabKeyboard and XGrabPointer give now.
grabs() {
  "$TARKONYA_E2E_PROBE" grab || fail "the probe could not try the grabs"
}

# grabs_become WANT: waits up to 3 s (the grab follows the first frame) for the grabs to be WANT.
grabs_become() {
  local i got
  for i in $(seq 1 30); do
    got=$(grabs)
    [ "$got" = "$1" ] && return 0
    sleep 0.1
  done
  fail "${2}: a second client got '$got', not '$1'"
}

FREE="keyboard=GrabSuccess pointer=GrabSuccess"
TAKEN="keyboard=AlreadyGrabbed pointer=AlreadyGrabbed"

[ "$(grabs)" = "$FREE" ] || fail "before the game a second client got '$(grabs)'"

start_game
grabs_become "$TAKEN" "while the game runs"
quit_from_menu "grabbed"
grabs_become "$FREE" "after the game ended"

# The player's own SDL_GRAB_KEYBOARD=0 wins: SDL 2 then leaves the keyboard to others (classic
# SDL ignores the hint and grabs it anyway).
GAME_ENV+=(SDL_GRAB_KEYBOARD=0)
start_game
if [ "$RUNTIME" = classic ]; then
  grabs_become "$TAKEN" "classic SDL with SDL_GRAB_KEYBOARD=0"
else
  grabs_become "keyboard=GrabSuccess pointer=AlreadyGrabbed" "SDL_GRAB_KEYBOARD=0 on $RUNTIME"
fi
quit_from_menu "SDL_GRAB_KEYBOARD=0"

pass "keyboard and pointer grabbed while the game runs and free after it, the player's hint kept"
