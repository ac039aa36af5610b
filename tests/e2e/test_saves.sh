#!/usr/bin/env bash
# Saving from the pause menu, the file on disk, loading it again from the main menu and playing
# on; damaged saves are listed as "Hibás mentés" and a click on one keeps the load menu open.
. "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" 1280 720

CENTRE="$(box_pct 50 50 12 20)"
LOWER_HALF="${SCREEN_W}x$((SCREEN_H / 2))+0+$((SCREEN_H / 2))"
AWAY_X=$(px 90)
AWAY_Y=$(py 95)
SAVES="$SCRATCH/saves"

away() { move "$AWAY_X" "$AWAY_Y"; }

start_game
layout screen >/dev/null   # the game's layout, read once
before=$(date +%s)
click_item main 0
away
sleep 4.5

# Pause and save: the file appears in slot 0 and item 1 changes its text.
key Escape
shot paused
click_item pause 1
away
shot saved
after=$(date +%s)
[ -f "$SAVES/game0.save" ] || fail "no saves/game0.save after saving"
[ "$(differ paused saved "$(box_pct $(item_box pause 1))")" -gt 50 ] || fail "item 1 did not change after the save"

# The file as the game reads it: the default settings, 2000 x 2000 cells in all; rows of items,
# the Border rows first and last, a comma at the end, no line break.
while read -r kind j name rest; do
  [ "$kind" = slider ] || continue
  read -r label_y line_y band_hh min max fallback rest <<<"$rest"
  [ "$(save_field "$SAVES/game0.save" "$name")" = "$fallback" ] || fail "the save holds $name $(save_field "$SAVES/game0.save" "$name"), not its default $fallback"
done <"$SCRATCH/layout.txt"
grep -q ',(2000)2,2,' "$SAVES/game0.save" || fail "no top Border row followed by another row: $(head -c 80 "$SAVES/game0.save")"
[ "$(tail -c 8 "$SAVES/game0.save")" = "(2000)2," ] || fail "the file does not end with the bottom Border row"
[ "$(tr -d '0-9,()' <"$SAVES/game0.save" | wc -c)" -eq 0 ] || fail "characters other than digits, commas and parentheses"
stamp=$(save_field "$SAVES/game0.save" timeStamp)
[ "$stamp" -ge "$before" ] && [ "$stamp" -le "$after" ] || fail "time stamp $stamp outside $before..$after"
cells=$(save_field "$SAVES/game0.save" cells)
[ "$cells" -eq 4000000 ] || fail "the file holds $cells cells, not 4000000"
score=$(save_field "$SAVES/game0.save" score)
echo "saved: stamp $stamp, score $score, $(wc -c <"$SAVES/game0.save") bytes"

# Leave to the main menu and load the save from "Betöltés".
click_item pause 3
away
sleep 0.3
click_item main 1
away
sleep 0.3
shot loadmenu
[ "$(white_width loadmenu "$(box_pct 50 10 25 3)")" -gt 100 ] || fail "no row for the save on the load menu"
[ "$(white_width loadmenu "$(box_pct 50 25 25 3)")" -eq 0 ] || fail "a second row with only one save"
click_pct 50 10
away
sleep 4.5
shot loaded
[ "$(count_colour loaded 200 20 20 "$CENTRE")" -gt 150 ] || fail "no player near the centre after loading"

# Playing on: holding D runs and the scene moves.
sleep 0.5
moved_change=$(run_right_change "$LOWER_HALF")
echo "changed lower-half pixels after holding D in the loaded game: $moved_change"
[ "$moved_change" -gt 20000 ] || fail "the loaded game does not play on ($moved_change pixels changed)"

# Damaged saves: slot 1 cut short (its header still reads), slot 2 with no header at all.
head -c 5000 "$SAVES/game0.save" >"$SAVES/game1.save"
printf 'not a save' >"$SAVES/game2.save"
key Escape
click_item pause 2
away
sleep 0.3
shot damaged
label=$(white_width damaged "$(box_pct 50 10 25 3)")
cut_short=$(white_width damaged "$(box_pct 50 25 25 3)")
broken=$(white_width damaged "$(box_pct 50 40 25 3)")
echo "row text widths: $label (good save), $cut_short (cut short), $broken (no header)"
[ "$broken" -gt 50 ] && [ "$broken" -lt $((label * 3 / 4)) ] || fail "the headerless save does not read \"Hibás mentés\""
[ "$cut_short" -gt $((broken + 50)) ] || fail "the cut-short save should show its age until a load fails"

click_pct 50 25
away
sleep 0.5
shot after_failed
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended when a damaged save was clicked"
failed=$(white_width after_failed "$(box_pct 50 25 25 3)")
echo "row text width after the failed load: $failed"
# As wide as the other "Hibás mentés" row, give or take a falling cube over a letter's edge.
[ $((failed - broken)) -le 12 ] && [ $((broken - failed)) -le 12 ] && [ "$failed" -lt $((cut_short - 50)) ] ||
  fail "the failed row does not read \"Hibás mentés\""
[ "$(white_width after_failed "$(box_pct 50 10 25 3)")" -gt 100 ] || fail "the load menu is no longer shown"
[ "$(count_colour after_failed 200 20 20)" -eq 0 ] || fail "a game scene appeared after the failed load"

# The good save still loads.
click_pct 50 10
away
sleep 4.5
shot reloaded
[ "$(count_colour reloaded 200 20 20 "$CENTRE")" -gt 150 ] || fail "the good save no longer loads"

pass "save from the pause menu, exact file, load from the main menu, play on; damaged saves listed and refused"
