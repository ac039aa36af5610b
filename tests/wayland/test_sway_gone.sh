#!/usr/bin/env bash
# Wayland alone (sway) as in a system without libGL: SDL makes its window anew for its framebuffer,
# and the new window is fullscreen all the same, by sway's own view and the menu's picture; the
# compositor asking the window to close changes nothing; the compositor killed, the game ends within
# a second with status 1 and says the display was lost.
# Usage: test_sway_gone.sh GAME SOURCE_ROOT
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need sway swaymsg grim
start_sway
# An unloadable libGL.so.1 first on the library path: SDL's OpenGL fails as where none is installed.
mkdir "$SCRATCH/nogl"
: >"$SCRATCH/nogl/libGL.so.1"
GAME_ENV=(LD_LIBRARY_PATH="$SCRATCH/nogl" WAYLAND_DEBUG=1)
start_game
sleep 0.5
toplevels=$(grep -c -- '-> xdg_surface#[0-9]*\.get_toplevel(' "$SCRATCH/game.err")
echo "windows made: $toplevels"
# "fullscreen_mode": 1 on the game's window, found by its app_id.
view=$(swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") == "tarkonya":
        print(node.get("fullscreen_mode"), node["rect"]["width"], node["rect"]["height"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))')
[ "$view" = "1 $SCREEN_W $SCREEN_H" ] || fail "sway does not hold the game's window fullscreen (mode, width, height: $view)"
shot menu
check_menu menu

swaymsg -q '[app_id="tarkonya"] kill' || fail "sway did not ask the window to close"
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended when its window was asked to close"
shot after_close
check_menu after_close

kill -KILL "$COMPOSITOR_PID"
wait "$COMPOSITOR_PID" 2>/dev/null
COMPOSITOR_PID=""
wait_exit 1
[ "$EXIT_STATUS" = 1 ] || fail "with the compositor gone the exit status is $EXIT_STATUS, not 1 within a second"
grep -q "^Megszakadt a kapcsolat a kijelzovel!$" "$SCRATCH/game.err" || fail "no word of the lost display: $(grep -v '^\[' "$SCRATCH/game.err")"
pass "native Wayland: a window made anew is fullscreen, a close changes nothing, the compositor's end ends the game"
