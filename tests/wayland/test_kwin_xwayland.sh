#!/usr/bin/env bash
# KDE as a player gets it (KWin with Xwayland, both WAYLAND_DISPLAY and DISPLAY set, no SDL variable):
# the game opens through X11, and KWin's own view (its scripting interface) holds the window
# fullscreen at the screen's size. Driven through KWin's fake input, as a mouse and a keyboard reach
# an X client there: a click on "Indítás" starts play, the pointer stays inside the window against a
# push towards a second output right of the first, Escape pauses, SIGTERM ends with status 0.
# (xdotool's XTEST goes from KWin's Xwayland to KWin's input emulation, which first asks the user
# through a "Remote Control" window: unanswered, xdotool's presses never reach the game.)
# Usage: test_kwin_xwayland.sh GAME SOURCE_ROOT
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need kwin_wayland dbus-daemon Xwayland xdotool
python3 -c 'import dbus' 2>/dev/null || skip "no python3-dbus"
start_session_bus
before=$(echo /tmp/.X11-unix/X*)
start_kwin --xwayland --output-count 2
export_new_x_display "$before"
start_input
# The second output is there: with no window in the way the pointer goes onto it.
input rel 3000 0
[ "$(kwin_pointer_x)" -ge "$SCREEN_W" ] || fail "KWin's pointer did not reach a second output (x=$(kwin_pointer_x))"
# Back on the first, where KWin then opens the game.
input move 10 10

GAME_ENV=(XDG_CURRENT_DESKTOP=KDE TARKONYA_FRAME_COUNT=1 TARKONYA_TICK_COUNT=1)
start_unseen_game
[ -n "$(game_window)" ] || fail "the game has no X window beside Wayland on KDE"
view=$(kwin_game_window)
[ "$view" = "true 0 0 $SCREEN_W $SCREEN_H" ] || fail "KWin does not hold the game's X window fullscreen: ${view:-no game window}"

input move "$(px 50)" "$(py 42)"
input click left
wait_line "^play tick 50 " 5 || fail "the click on \"Indítás\" did not start play"
# Pushed far right and back a little: Xwayland has KWin hold its pointer still (locked, not on the
# second output) and moves X's own from the motion, which stops at the window's edge.
input rel 3000 0
input rel -100 0
[ "$(kwin_pointer_x)" -lt "$SCREEN_W" ] || fail "the pointer left the window while playing: KWin holds it at x=$(kwin_pointer_x)"
[ "$(x_pointer_x)" = $((SCREEN_W - 101)) ] || fail "the pointer left the window while playing: X last saw it at x=$(x_pointer_x)"
input key escape
check_ticks_paused
stop_game
frames_took "KDE beside Xwayland" "^frames: [1-9][0-9]* into the window framebuffer, " "go through X11"
pass "KWin beside Xwayland: X11 window fullscreen by KWin's view, play, pointer kept, pause and SIGTERM"
