#!/usr/bin/env bash
# Wayland and Xwayland together (weston, whose fifo protocol makes SDL 3 pick Wayland): with no
# driver chosen the game opens through X11, fullscreen at the output's size and silent on stderr;
# a click on "Indítás" starts play, Escape pauses, SIGTERM ends with status 0. A player's own
# SDL_VIDEODRIVER=wayland still opens a Wayland window. Xwayland killed under the game, it ends
# within a second with status 1 and says the display was lost.
# Usage: test_weston_xwayland.sh GAME SOURCE_ROOT
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need weston Xwayland xdotool xwininfo xwd
start_weston

start_game
window=$(game_window)
[ -n "$window" ] || fail "the game has no X window beside Wayland"
geometry=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$geometry" = "${SCREEN_W}x${SCREEN_H}" ] || fail "the game's window is $geometry, not the output's ${SCREEN_W}x${SCREEN_H}"
# One move, straight onto "Indítás": through weston's Xwayland a click after a second move of the
# grabbed pointer did not arrive, and a press and release in one go (xdotool click) neither; a press
# held a moment, as a player's is, does.
xdotool mousemove --window "$window" "$(px 50)" "$(py 42)"
sleep 0.3
shot menu
check_menu menu
[ "$(count menu 255 255 0)" -eq 441 ] || fail "the game's pointer is not drawn whole"
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
check_play $((SCREEN_W * SCREEN_H / 5))

xdotool key Escape
check_pause

stop_game
[ ! -s "$SCRATCH/game.err" ] || fail "the game wrote to stderr: $(head -3 "$SCRATCH/game.err")"

# The player's own driver wins: a Wayland window, no X window, running until SIGTERM.
GAME_ENV=(SDL_VIDEODRIVER=wayland)
(cd "$SCRATCH/game" && exec env "${GAME_ENV[@]}" "$GAME") >"$SCRATCH/game.out" 2>"$SCRATCH/game.err" &
GAME_PID=$!
sleep 3
kill -0 "$GAME_PID" 2>/dev/null || fail "the player's SDL_VIDEODRIVER=wayland did not open a window: $(tail -1 "$SCRATCH/game.err")"
[ -z "$(game_window)" ] || fail "SDL_VIDEODRIVER=wayland opened an X window"
grep -q "wayland" "/proc/$GAME_PID/maps" || fail "the game did not load Wayland's client library"
stop_game "on Wayland"

GAME_ENV=()
start_game
sleep 0.5
xwayland=$(pgrep -P "$COMPOSITOR_PID" -x Xwayland) || fail "weston has no Xwayland of its own"
kill -KILL $xwayland
wait_exit 1
[ "$EXIT_STATUS" = 1 ] || fail "with Xwayland gone the exit status is $EXIT_STATUS, not 1 within a second"
grep -q "^Megszakadt a kapcsolat a kijelzovel!$" "$SCRATCH/game.err" || fail "no word of the lost display: $(cat "$SCRATCH/game.err")"
pass "Wayland beside Xwayland: X11 window, menu, play, pause and SIGTERM; the player's Wayland choice; Xwayland's end ends the game"
