#!/usr/bin/env bash
# KDE's compositor (KWin on its virtual output, Wayland alone): SDL makes the game's window twice
# there, and KWin's own view (asked through its scripting interface) holds the game's window
# fullscreen at the screen's size, as the client log shows it asked; the menu's frames go whole into
# the game's own buffers (KWin's screenshots need OpenGL compositing, which its virtual output lacks);
# driven through KWin's fake input, a click on "Indítás" starts play, Escape pauses, and SIGTERM ends
# with status 0.
# Usage: test_kwin_native.sh GAME SOURCE_ROOT
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need kwin_wayland dbus-daemon
python3 -c 'import dbus' 2>/dev/null || skip "no python3-dbus"
start_session_bus
start_kwin
start_input
GAME_ENV=(WAYLAND_DEBUG=1 TARKONYA_FRAME_COUNT=1 TARKONYA_TICK_COUNT=1)
start_unseen_game
client_fullscreen || fail "KWin: the game's window is not fullscreen by the client log"

view=$(kwin_game_window)
[ "$view" = "true 0 0 $SCREEN_W $SCREEN_H" ] || fail "KWin does not hold the game's window fullscreen: ${view:-none of the game windows}"

input move "$(px 50)" "$(py 42)"
input click left
wait_line "^play tick 50 " 5 || fail "the click on \"Indítás\" did not start play"
input key escape
check_ticks_paused
stop_game
frames_shown 40
pass "KWin: fullscreen by its own view, menu frames shown, play, pause and SIGTERM"
