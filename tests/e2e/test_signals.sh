#!/usr/bin/env bash
# The operating system's stop requests: SIGINT, SIGTERM and SIGHUP end the game through its
# teardown with status 0 on every kind of screen and leave the save as it was. The leaderboard
# stays as it was too, except on the death fade and the name entry, where the stop records the
# score as Escape on the name entry would: with the name typed so far, or as "Névtelen". A signal
# the game was started with ignored stays ignored.
. "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" 800 600

AWAY_X=$(px 95)
AWAY_Y=$(py 5)
away() { move "$AWAY_X" "$AWAY_Y"; }

# A 10 x 20 world of open sky over one row of ground, enemies every 100 ms: loaded, it ends
# with the player eaten within a few seconds.
deadly_save() {
  printf '1700000000,10,20,3,450,100,50,20,10,(10)2,'
  local y
  for y in $(seq 18 -1 2); do printf '2,(8)0,2,'; done
  printf '2,(8)1,2,(10)2,'
}
deadly_save >"$SCRATCH/saves/game0.save"
# As the game reads it: that world, enemies every 100 ms.
for field in "worldWidth 10" "worldHeight 20" "enemyInterval 100" "cells 200"; do
  read -r name value <<<"$field"
  [ "$(save_field "$SCRATCH/saves/game0.save" "$name")" = "$value" ] || fail "the deadly save does not read $field"
done
printf 'Anna,12\nB&#233;la,7\n' >"$SCRATCH/rang.lst"
cp "$SCRATCH/saves/game0.save" "$SCRATCH/save.orig"
cp "$SCRATCH/rang.lst" "$SCRATCH/rang.orig"

# load_deadly: loads the save from the main menu and waits until the player has been hit
# (the pointer disappears with the hit), which starts the death fade.
load_deadly() {
  click_item main 1
  click_pct 50 10
  away
  local i
  for i in $(seq 1 50); do
    shot poll
    [ "$(count_colour poll 255 255 0)" -eq 0 ] && return 0
    sleep 0.1
  done
  fail "the loaded game did not end within the wait"
}

# go_to SCREEN: from the main menu to the screen where the signal is sent.
go_to() {
  case $1 in
    menu) ;;
    play)
      click_item main 0
      away
      sleep 1
      ;;
    fade) load_deadly ;;
    name | name-typed)
      load_deadly
      local i
      for i in $(seq 1 40); do
        shot poll
        if is_black poll; then
          [ "$1" = name ] || key K a t a
          return 0
        fi
        sleep 0.1
      done
      fail "no name entry after the fade"
      ;;
  esac
}

# check_board SCREEN NAME: rang.lst is as it was, followed by NAME's line with a score when NAME
# is not "-".
check_board() {
  if [ "$2" = "-" ]; then
    cmp -s "$SCRATCH/rang.lst" "$SCRATCH/rang.orig" || fail "SIG$sig on $1 changed rang.lst"
    return 0
  fi
  local lines
  lines=$(wc -l <"$SCRATCH/rang.orig")
  head -n "$lines" "$SCRATCH/rang.lst" | cmp -s - "$SCRATCH/rang.orig" ||
    fail "SIG$sig on $1 changed the lines rang.lst had"
  [ "$(wc -l <"$SCRATCH/rang.lst")" -eq $((lines + 1)) ] || fail "SIG$sig on $1: rang.lst gained no single line"
  tail -n 1 "$SCRATCH/rang.lst" | LC_ALL=C grep -aqE "^$2,[0-9]+\$" ||
    fail "SIG$sig on $1: rang.lst ends with \"$(tail -n 1 "$SCRATCH/rang.lst" | cat -v)\", not $2's score"
  cp "$SCRATCH/rang.orig" "$SCRATCH/rang.lst"
}

NAMELESS=$(printf 'N\xe9vtelen')

# signal, screen, the name rang.lst gains ("-": none), and how the game is started: Ctrl+C
# reaches a game started from a terminal with SIGINT at its default, which a background job of
# this script does not have.
while read -r sig screen board start <&3; do
  [ "$board" = nameless ] && board=$NAMELESS
  start_game "$SCRATCH" $start   # the command split into its words
  go_to "$screen"
  kill -0 "$GAME_PID" 2>/dev/null || fail "$screen: the game ended before SIG$sig"
  kill -s "$sig" "$GAME_PID"
  wait_exit 1
  [ "$EXIT_STATUS" = "0" ] || fail "SIG$sig on $screen: exit status $EXIT_STATUS (within a second)"
  cmp -s "$SCRATCH/saves/game0.save" "$SCRATCH/save.orig" || fail "SIG$sig on $screen changed the save"
  check_board "$screen" "$board"
  [ "$(ls "$SCRATCH/saves")" = game0.save ] || fail "SIG$sig on $screen left a file in saves/: $(ls "$SCRATCH/saves")"
  echo "ok: SIG$sig on $screen"
done 3<<'EOF'
TERM menu -
TERM play -
INT play - env --default-signal=INT
TERM fade nameless
HUP name nameless
TERM name-typed Kata
EOF

# Started under nohup's rule (SIGHUP ignored), the game survives a hangup.
start_game "$SCRATCH" env --ignore-signal=HUP
kill -s HUP "$GAME_PID"
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "an ignored SIGHUP ended the game"
kill -s TERM "$GAME_PID"
wait_exit 1
[ "$EXIT_STATUS" = "0" ] || fail "SIGTERM after an ignored SIGHUP: $EXIT_STATUS"

pass "SIGINT, SIGTERM and SIGHUP end the game with status 0, the save intact, the score of a lost game recorded"
