#!/usr/bin/env bash
# Wayland alone (sway, no DISPLAY): the window opens fullscreen at the output's size with the menu
# pixel-exact and no system pointer over it, a click on "Indítás" starts play, Escape pauses, the
# compositor's shortcuts stay off while the keyboard is grabbed, and SIGTERM ends with status 0.
# Usage: test_sway_native.sh GAME SOURCE_ROOT
# Without a GPU SDL's Wayland framebuffer goes through OpenGL on the CPU, which at 1280x720 here kept
# only about 32 of the 50 ticks a second: the game then falls behind, and input waits behind the
# queued ticks until the queue is full and drops it. At 800x600 it keeps its ticks.
SCREEN_W=800
SCREEN_H=600
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need sway grim
MARK="$SCRATCH/shortcut-ran"
start_sway "bindsym F12 exec touch $MARK"
start_input
# The keyboard grab, which SDL asks of a Wayland compositor as a shortcuts inhibitor.
GAME_ENV=(SDL_GRAB_KEYBOARD=1)
# The compositor's pointer where the game's window will be: on the bare black desktop it shows.
POINTER_BOX="41x41+0+$(($(py 25) - 20))"
input move 20 "$(py 25)"
grim -c -t ppm "$SCRATCH/desktop.ppm" || fail "no screenshot of the desktop"
[ "$(count desktop 0 0 0 "$POINTER_BOX")" -lt $((41 * 41)) ] || fail "the compositor draws no pointer: nothing to hide"
start_game
input move 21 "$(py 25)"
sleep 0.3
shot menu
[ "$(shot_size menu)" = "$SCREEN_W $SCREEN_H" ] || fail "the output is not ${SCREEN_W}x${SCREEN_H}"
check_menu menu
# The game's own yellow pointer, drawn once, and nothing of the system pointer (whose black the menu
# never has) over the game.
[ "$(count menu 255 255 0)" -eq 441 ] || fail "the game's pointer is not drawn whole ($(count menu 255 255 0) yellow pixels)"
grim -c -t ppm "$SCRATCH/menu_cursor.ppm" || fail "no screenshot with the pointer"
[ "$(count menu_cursor 0 0 0 "$POINTER_BOX")" -eq 0 ] || fail "the system pointer shows over the game"

input move "$(px 50)" "$(py 42)"
input click left
check_play $((SCREEN_W * SCREEN_H / 4))

input key f12
[ ! -e "$MARK" ] || fail "the compositor's shortcut ran while the game grabs the keyboard"

input key escape
sleep 1
shot pause1
sleep 0.5
shot pause2
check_pause pause1 pause2

kill -TERM "$GAME_PID"
wait_exit 5
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM gave exit status $EXIT_STATUS"
# The shortcut works again once the game is gone: the check above could have seen nothing otherwise.
input key f12
for i in $(seq 20); do [ -e "$MARK" ] && break; sleep 0.1; done
[ -e "$MARK" ] || fail "the compositor's shortcut does not run at all"
pass "native Wayland: menu, play, pause, keyboard grab and SIGTERM"
