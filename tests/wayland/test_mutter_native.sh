#!/usr/bin/env bash
# GNOME's compositor (mutter, headless, Wayland alone) with a second monitor right of the first,
# driven through mutter's remote-desktop interface: the game's last window asks for fullscreen and
# gets the screen's size, its menu frames go whole into its own buffers (mutter gives no screenshot
# headless), a click on "Indítás" starts play, the grab keeps the pointer inside the window against
# a push towards the second monitor, Escape pauses, SIGTERM ends with status 0.
# Usage: test_mutter_native.sh GAME SOURCE_ROOT
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need mutter dbus-daemon
python3 -c 'import dbus' 2>/dev/null || skip "no python3-dbus"
start_session_bus
start_mutter --no-x11 --virtual-monitor 800x600
start_input mutterInput.py
# Mutter adds the session's pointer and keyboard to the seat at their first events: before the game
# starts, so that it finds both there.
input move 10 10
input key f12
GAME_ENV=(WAYLAND_DEBUG=1 TARKONYA_FRAME_COUNT=1 TARKONYA_TICK_COUNT=1)
start_unseen_game
client_fullscreen || fail "mutter: the game's window is not fullscreen"

input move "$(px 50)" "$(py 42)"
input click left
wait_line "^play tick 50 " 5 || fail "the click on \"Indítás\" at x=$(last_motion) did not start play"
grep -q 'zwp_confined_pointer_v1#[0-9]*\.confined()' "$SCRATCH/game.err" || fail "mutter never confined the pointer to the game"
# Pushed far right, the pointer stops at the window's edge: coming back, the game sees it from there.
input rel 3000 0
input rel -100 0
[ "$(last_motion)" = $((SCREEN_W - 101)) ] || fail "the pointer left the window: the game last saw it at x=$(last_motion)"

input key escape
check_ticks_paused
stop_game
frames_shown 100
pass "mutter: fullscreen, menu, play, pointer kept, pause and SIGTERM"
