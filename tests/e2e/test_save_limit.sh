#!/usr/bin/env bash
# A save that passes the file-size limit (ulimit -f) fails like any failed write: the game runs
# on, the pause menu reads "Mentés sikertelen", the old save stays and no temporary file is left.
. "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" 1280 720

SAVES="$SCRATCH/saves"
LIMIT=300000   # bytes; a save of the default 2000 x 2000 world is larger
ITEM="$(box_pct 50 46 15 4)"

# Slots 0 to 3 are used, so the save goes to slot 4 and would replace its file.
for n in 0 1 2 3 4; do printf 'old save %d' "$n" >"$SAVES/game$n.save"; done

start_game "$SCRATCH" prlimit --fsize=$LIMIT:   # the soft limit only, so that it can be lifted later
click_item main 0
sleep 1
key Escape
move_item pause 1
shot paused
xdotool click 1
sleep 0.5
shot failed
kill -0 "$GAME_PID" 2>/dev/null || fail "the game died in the save"
[ "$(cat "$SAVES/game4.save")" = "old save 4" ] || fail "the old save of slot 4 was changed"
left=$(ls "$SAVES" | grep -Evx 'game[0-4]\.save' || true)
[ -z "$left" ] || fail "the write left files behind: $left"

# Lifted, the same game saves whole, and the item then reads "Elmentve".
prlimit --pid "$GAME_PID" --fsize=unlimited:
xdotool click 1
sleep 0.5
shot saved
size=$(wc -c <"$SAVES/game4.save")
echo "save of the running game: $size bytes; limit $LIMIT"
[ "$size" -gt "$LIMIT" ] || fail "the save ($size bytes) does not pass the limit"
[ "$(tail -c 8 "$SAVES/game4.save")" = "(2000)2," ] || fail "the save after lifting the limit is not whole"

item=$(white_width paused "$ITEM")
failed=$(white_width failed "$ITEM")
saved=$(white_width saved "$ITEM")
echo "save item text widths: $item before, $failed after the failure, $saved after the save"
# "Mentés sikertelen" is a little wider than "Pálya elmentése", "Elmentve" far narrower.
[ "$(differ paused failed "$ITEM")" -gt 100 ] && [ "$failed" -gt "$item" ] && [ "$saved" -lt $((item - 100)) ] ||
  fail "the save item does not report the failure"

key Escape
key Escape
pass "a save past the file-size limit fails cleanly and the game runs on"
