#!/usr/bin/env bash
# GNOME beside Xwayland (mutter headless with X11, XDG_CURRENT_DESKTOP=GNOME as a GNOME session has
# it, both WAYLAND_DISPLAY and DISPLAY set): the game takes Wayland itself, fullscreen, its frames in
# its own buffers; the player's SDL_VIDEODRIVER=x11 still sends them through Xwayland.
# Usage: test_mutter_xwayland.sh GAME SOURCE_ROOT
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need mutter dbus-daemon Xwayland
start_session_bus
before=$(echo /tmp/.X11-unix/X*)
start_mutter
export_new_x_display "$before"
GAME_ENV=(XDG_CURRENT_DESKTOP=GNOME WAYLAND_DEBUG=1 TARKONYA_FRAME_COUNT=1 TARKONYA_TICK_COUNT=1)
start_unseen_game
client_fullscreen || fail "GNOME beside Xwayland: the game's Wayland window is not fullscreen"
stop_game
frames_shown 40

GAME_ENV=(XDG_CURRENT_DESKTOP=GNOME SDL_VIDEODRIVER=x11 TARKONYA_FRAME_COUNT=1 TARKONYA_TICK_COUNT=1)
start_unseen_game
stop_game "SDL_VIDEODRIVER=x11"
frames_took "SDL_VIDEODRIVER=x11" "^frames: [1-9][0-9]* into the window framebuffer, " "go through X11"
pass "GNOME beside Xwayland: the game on Wayland, fullscreen; the player's X11 wins"
