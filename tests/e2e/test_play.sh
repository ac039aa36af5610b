#!/usr/bin/env bash
# A new game on a real display: the intro zoom, the terrain and the player, the score text,
# running with D, a shot that costs a point, and the grey pointer of slow motion.
. "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" 1280 720

# orange NAME GEOMETRY: terrain-coloured pixels (red high, blue low, green in between) in a region.
orange() {
  im "$SCRATCH/$1.png" -crop "$2" +repage -alpha off \
    -fx "(r > 0.86 && b < 0.45 && g > 0.26 && g < 0.85) ? 1 : 0" "${COUNT[@]}"
}

# player_red NAME GEOMETRY: pixels of the player's front face colour in a region.
player_red() {
  count_colour "$1" 200 20 20 "$2"
}

CENTRE="$(box_pct 50 50 12 20)"
LOWER_HALF="${SCREEN_W}x$((SCREEN_H / 2))+0+$((SCREEN_H / 2))"
SCORE_TEXT="320x50+45+25"
AWAY_X=$(px 90)
AWAY_Y=$(py 25)

start_game
# The first enemy comes at the settings' interval: at its most, 20 s, none can reach the player
# before the test has run, shot and slowed the game, however slowly the machine takes screenshots.
click_item main 2
interval_y=$(layout slider 4 | awk '{ print $3 }')   # the enemy interval's line
move_pct 50 "$interval_y"
xdotool mousedown 1
sleep 0.2
move_pct 60 "$interval_y"
move_pct 95 "$interval_y"
sleep 0.3
xdotool mouseup 1
sleep 0.2
key Escape
click_item main 0
move "$AWAY_X" "$AWAY_Y"
shot early
sleep 4.5
shot play

early_red=$(player_red early "$CENTRE")
play_red=$(player_red play "$CENTRE")
echo "player pixels near the centre: $early_red during the zoom, $play_red after it"
[ "$play_red" -gt 150 ] || fail "no red player near the screen centre after the zoom ($play_red pixels)"
[ "$play_red" -gt $((early_red * 3 / 2)) ] || fail "the camera did not zoom in ($early_red, then $play_red player pixels)"

terrain=$(orange play "$LOWER_HALF")
echo "terrain pixels in the lower half: $terrain"
[ "$terrain" -gt $((SCREEN_W * SCREEN_H / 2 / 4)) ] || fail "too little orange terrain ($terrain pixels)"
yellow=$(count_colour play 255 255 0)
[ "$yellow" -eq 441 ] || fail "the yellow pointer is not drawn over the play scene ($yellow pixels)"

score_white=$(count_colour play 255 255 255 "$SCORE_TEXT")
echo "score text pixels: $score_white"
[ "$score_white" -gt 60 ] || fail "no score text at the top left ($score_white white pixels)"

# The play shot becomes the README's and the metainfo's picture of play, the way the menu's does.
if [ ! -f "$SOURCE_ROOT/docs/play.png" ] || [ "${TARKONYA_UPDATE_DOCS:-0}" = "1" ]; then
  cp "$(shot_path play)" "$SOURCE_ROOT/docs/play.png"
fi

# Holding the right button slows the game: the pointer turns grey, and yellow again on release.
xdotool mousedown 3
sleep 0.5
shot slow
xdotool mouseup 3
sleep 0.4
shot normal
[ "$(count_colour slow 127 127 127 "41x41+$((AWAY_X - 20))+$((AWAY_Y - 20))")" -eq 441 ] || fail "the pointer is not grey while the right button is held"
[ "$(count_colour slow 255 255 0)" -eq 0 ] || fail "a yellow pointer while the right button is held"
[ "$(count_colour normal 255 255 0)" -eq 441 ] || fail "the pointer did not turn yellow again"

# Left alone, only the particles move; holding D runs and the camera follows.
sleep 1
moved_change=$(run_right_change "$LOWER_HALF")
idle_change=$(differ play idle "$LOWER_HALF")
echo "changed lower-half pixels: $idle_change standing, $moved_change after holding D"
[ "$moved_change" -gt 20000 ] || fail "holding D did not move the scene ($moved_change pixels changed)"
[ "$moved_change" -gt $((idle_change * 4)) ] || fail "the scene changes as much without D ($idle_change) as with it ($moved_change)"
[ "$(player_red moved "$CENTRE")" -gt 150 ] || fail "the camera did not keep the player near the centre"

# A left click fires a bullet for a point: the score text changes.
shot before_shot
xdotool click 1
sleep 0.4
shot after_shot
score_change=$(differ before_shot after_shot "$SCORE_TEXT")
echo "score text pixels changed by the shot: $score_change"
[ "$score_change" -gt 10 ] || fail "a click did not lower the score"

pass "new game: zoom, terrain, player, score text, running, shooting and slow motion"
