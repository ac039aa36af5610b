#!/usr/bin/env bash
# GNOME beside Xwayland (mutter headless with X11, XDG_CURRENT_DESKTOP=GNOME as a GNOME session has
# it, both WAYLAND_DISPLAY and DISPLAY set): the game takes Wayland itself, fullscreen, its frames in
# its own buffers. The player's SDL_VIDEODRIVER=x11 still sends them through Xwayland, where mutter
# holds the X window fullscreen at the screen's size; xdotool's XTEST reaches the game there: a click
# on "Indítás" starts play, Escape pauses, SIGTERM ends with status 0; and pushed through mutter's
# remote-desktop input, as a mouse moves it, the pointer stays inside the window: mutter locks its
# own for Xwayland (its protocol log says so) and X's stops at the window's edge.
# Usage: test_mutter_xwayland.sh GAME SOURCE_ROOT
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need mutter dbus-daemon Xwayland xdotool xwininfo xprop
python3 -c 'import dbus' 2>/dev/null || skip "no python3-dbus"
start_session_bus
before=$(echo /tmp/.X11-unix/X*)
# Mutter's own log of the protocol, which shows how it holds Xwayland's pointer.
WAYLAND_DEBUG=server start_mutter --virtual-monitor 800x600
export_new_x_display "$before"
start_input mutterInput.py
# Mutter adds the session's pointer and keyboard to the seat at their first events (see test_mutter_native.sh).
input move 10 10
input key f12
GAME_ENV=(XDG_CURRENT_DESKTOP=GNOME WAYLAND_DEBUG=1 TARKONYA_FRAME_COUNT=1 TARKONYA_TICK_COUNT=1)
start_unseen_game
client_fullscreen || fail "GNOME beside Xwayland: the game's Wayland window is not fullscreen"
stop_game
frames_shown 40

GAME_ENV=(XDG_CURRENT_DESKTOP=GNOME SDL_VIDEODRIVER=x11 TARKONYA_FRAME_COUNT=1 TARKONYA_TICK_COUNT=1)
log_start=$(wc -l <"$SCRATCH/compositor.log")
start_unseen_game
window=$(game_window)
[ -n "$window" ] || fail "SDL_VIDEODRIVER=x11: the game has no X window"
geometry=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$geometry" = "${SCREEN_W}x${SCREEN_H}" ] || fail "SDL_VIDEODRIVER=x11: the game's window is $geometry, not the screen's ${SCREEN_W}x${SCREEN_H}"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "SDL_VIDEODRIVER=x11: mutter does not hold the window fullscreen"
xdotool mousemove "$(px 50)" "$(py 42)"
sleep 0.2
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
wait_line "^play tick 50 " 5 || fail "SDL_VIDEODRIVER=x11: the click on \"Indítás\" did not start play"
# Pushed far right and back a little: mutter holds its pointer still for Xwayland (locked), which
# moves X's own from the motion, stopping at the window's edge. (Mutter's headless pointer did not
# cross onto the second monitor even beside a window that holds nothing: the lock is what shows.)
input rel 3000 0
input rel -100 0
tail -n +"$log_start" "$SCRATCH/compositor.log" | grep -q 'zwp_locked_pointer_v1#[0-9]*\.locked()' ||
  fail "SDL_VIDEODRIVER=x11: mutter never held the pointer for the game's window"
[ "$(x_pointer_x)" = $((SCREEN_W - 101)) ] || fail "SDL_VIDEODRIVER=x11: the pointer left the window while playing: X last saw it at x=$(x_pointer_x)"
xdotool key Escape
check_ticks_paused
stop_game "SDL_VIDEODRIVER=x11"
frames_took "SDL_VIDEODRIVER=x11" "^frames: [1-9][0-9]* into the window framebuffer, " "go through X11"
pass "GNOME beside Xwayland: the game on Wayland, fullscreen; the player's X11 fullscreen, play, pointer kept, pause and SIGTERM"
