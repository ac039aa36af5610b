#!/usr/bin/env bash
# The display gone under the game (its X server killed, as when the desktop ends): the game ends
# within a second with status 1 and says the display was lost, in play as on the menu; and lost while
# a save is being written (the write held up by its tracer), the slot holds the whole new save or what
# it held before, and no temporary file is left.
. "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" 800 600
SAVES="$SCRATCH/saves"
command -v strace >/dev/null || fail "no strace, which holds up the save's write"

# lose_display WHAT [SECONDS]: kills the X server and expects the game's end within SECONDS (1).
lose_display() {
  kill -KILL "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
  wait_exit "${2:-1}"
  [ "$EXIT_STATUS" = 1 ] || fail "$1: with the display lost the exit status is $EXIT_STATUS, not 1 within ${2:-1} s"
  grep -q "^Megszakadt a kapcsolat a kijelzovel!$" "$SCRATCH/game.err" ||
    fail "$1: no word of the lost display: $(cat "$SCRATCH/game.err")"
}

# new_display: a fresh X server (and window manager) for the next game.
new_display() {
  [ -n "$WM_PID" ] && { kill "$WM_PID" 2>/dev/null; wait "$WM_PID" 2>/dev/null; WM_PID=""; }
  start_xvfb "$SCREEN_W" "$SCREEN_H"
  [ "$RUNTIME" = sdl12-compat ] && start_window_manager
  return 0
}

# lose_display_saving SYSCALLS SLOT: in play, saves with the game's first of SYSCALLS held up for
# 1.5 s by strace, kills the X server while it waits, and checks the game's end and saves/gameSLOT.save:
# the whole new save (as the game's own reader reads it) or byte for byte what it held before.
lose_display_saving() {
  local what="lost while saving, $1 held up" slot="$SAVES/game$2.save" i before
  # Started by strace, which traces only the main thread, which saves, and only for these calls (a
  # tracer attached later would need a permission that its parent has).
  start_game "$SCRATCH" strace -qq -o "$SCRATCH/strace.log" -e trace="$1" -e inject="$1:delay_enter=1500000:when=1"
  click_item main 0
  sleep 1
  [ -e "$slot" ] && cp "$slot" "$SCRATCH/slot.before"
  key Escape
  before=$(date +%s)
  click_item pause 1
  # Held up: its temporary file is there and the game is stopped by its tracer.
  for i in $(seq 1 50); do
    compgen -G "$SAVES/*.tmp" >/dev/null && grep -q '^State:.*tracing stop' "/proc/$(game_process)/status" && break
    sleep 0.02
  done
  [ "$i" -lt 50 ] || fail "$what: the save was not held up ($(ls "$SAVES"); traced: $(cat "$SCRATCH/strace.log"))"
  lose_display "$what" 3
  if [ -f "$SCRATCH/slot.before" ] && cmp -s "$SCRATCH/slot.before" "$slot"; then
    echo "$what: the slot holds what it held before"
  else
    [ -f "$slot" ] || fail "$what: no file in the slot: $(ls "$SAVES")"
    [ "$(save_field "$slot" cells)" -eq 4000000 ] || fail "$what: the slot holds a torn save ($(save_field "$slot" cells) cells)"
    [ "$(save_field "$slot" timeStamp)" -ge "$before" ] || fail "$what: the slot holds another save"
    echo "$what: the slot holds the whole new save"
  fi
  rm -f "$SCRATCH/slot.before"
  ! compgen -G "$SAVES/*.tmp" >/dev/null || fail "$what: a temporary file is left: $(ls "$SAVES")"
  new_display
}

start_game
click_item main 0
sleep 1
lose_display "in play"

new_display
start_game
lose_display "on the main menu"

# Written but not yet in place, into the first free slot; then replacing slot 4, all slots taken.
new_display
lose_display_saving fsync 0
for n in 1 2 3 4; do cp "$SAVES/game0.save" "$SAVES/game$n.save"; done
lose_display_saving rename,renameat,renameat2 4
pass "the game ends with its display, and a save it was writing is whole or as it was"
