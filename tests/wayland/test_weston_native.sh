#!/usr/bin/env bash
# Weston natively (Wayland alone, the pixman renderer), on its X11 backend in an Xvfb of its own, as
# the headless one takes no input: the game opens fullscreen on the output, its menu frames go into
# its own buffers, a click on "Indítás" (xdotool through weston's seat) starts play, Escape pauses,
# and SIGTERM ends with status 0.
# Usage: test_weston_native.sh GAME SOURCE_ROOT
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need weston Xvfb xdotool xwd
start_weston_nested
GAME_ENV=(TARKONYA_FRAME_COUNT=1 TARKONYA_TICK_COUNT=1)
start_game
nested xdotool mousemove "$(px 50)" "$(py 42)"
sleep 0.3
shot menu
check_menu menu
[ "$(count menu 255 255 0)" -eq 441 ] || fail "the game's pointer is not drawn whole where weston's pointer is"
nested xdotool mousedown 1
sleep 0.1
nested xdotool mouseup 1
wait_line "^play tick 50 " 5 || fail "the click on \"Indítás\" did not start play"
check_play $((SCREEN_W * SCREEN_H / 5))

nested xdotool key Escape
sleep 0.5
shot pause1
sleep 0.5
shot pause2
check_pause pause1 pause2
stop_game
frames_shown 40
pass "weston natively: menu, play, pause and SIGTERM"
