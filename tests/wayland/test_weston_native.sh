#!/usr/bin/env bash
# Weston natively (Wayland alone, the pixman renderer), on its X11 backend in an Xvfb of its own, as
# the headless one takes no input: the game's frames go into its own buffers on weston's grid of
# sub-surfaces, and what weston's output shows is what the game drew (shows_drawn), on the menu,
# with an item lit, after SIGSTOP and SIGCONT and in play; a click on "Indítás" (xdotool through
# weston's seat) starts play, Escape pauses, and SIGTERM ends with status 0.
# Usage: test_weston_native.sh GAME SOURCE_ROOT
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need weston Xvfb xdotool xwd
if command -v magick >/dev/null 2>&1; then im() { magick "$@"; }; else im() { convert "$@"; }; fi
COUNT=(-precision 16 -format "%[fx:int(mean*w*h+0.5)]" info:)
command -v magick >/dev/null 2>&1 || command -v convert >/dev/null 2>&1 || skip "no ImageMagick to compare frames"
start_weston_nested
GAME_ENV=("TARKONYA_FRAME_PROBE=$SCRATCH/drawn.bmp" TARKONYA_FRAME_COUNT=1 TARKONYA_TICK_COUNT=1)
start_game
sleep 1
. "$WL_DIR/../e2e/probedFrame.sh"
# weston shows a commit at its next repaint.
PROBE_SETTLE=0.2
shows_drawn "main menu"
nested xdotool mousemove "$(px 50)" "$(py 42)"
sleep 0.3
shot menu
check_menu menu
[ "$(count menu 255 255 0)" -eq 441 ] || fail "the game's pointer is not drawn whole where weston's pointer is"
shows_drawn "an item lit"
kill -STOP "$GAME_PID"
sleep 1
kill -CONT "$GAME_PID"
sleep 0.3
shows_drawn "after SIGSTOP and SIGCONT"

nested xdotool mousedown 1
sleep 0.1
nested xdotool mouseup 1
wait_line "^play tick 50 " 5 || fail "the click on \"Indítás\" did not start play"
check_play $((SCREEN_W * SCREEN_H / 5))
shows_drawn "play"

nested xdotool key Escape
check_pause
stop_game
frames_shown 40
# The grid: each frame is drawn apart and its changes copied into the cells' buffers.
! grep -q "drawn straight" "$SCRATCH/game.out" || fail "frames drawn straight into a cell on weston's grid: $(grep '^frames' "$SCRATCH/game.out")"
pass "weston natively: what the game drew shown, menu, play, pause and SIGTERM"
