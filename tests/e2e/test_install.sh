#!/usr/bin/env bash
# The installed game, started the way a player starts it: the launcher run from / with a fresh
# HOME. The main menu appears in a window of the desktop entry's class, a game saved from the pause
# menu lands in the player's own folder, Escape quits with status 0, and a second run lists the
# save in the load menu. A game of a build tree is first installed with `cmake --install` into a
# scratch DESTDIR; one installed already (PREFIX/lib/games/tarkonya/tarkonya, by its package) is
# started through its own launcher, PREFIX/games/tarkonya.
. "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" 1280 720

# The build tree is the nearest directory above the game binary that holds a CMake cache.
build=$(dirname "$GAME")
while [ ! -f "$build/CMakeCache.txt" ] && [ "$build" != / ]; do
  build=$(dirname "$build")
done
if [ -f "$build/CMakeCache.txt" ]; then
  DESTDIR="$SCRATCH/dest" cmake --install "$build" --prefix /usr >"$SCRATCH/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$SCRATCH/install.log")"
  PREFIX="$SCRATCH/dest/usr"
  INSTALLED=("$SCRATCH/dest")
else
  PREFIX=$(realpath "$(dirname "$GAME")/../../..")
  [ -x "$PREFIX/games/tarkonya" ] || fail "no build tree above $GAME and no launcher $PREFIX/games/tarkonya"
  INSTALLED=("$(dirname "$GAME")" "$PREFIX/games/tarkonya")
fi
echo "launcher: $PREFIX/games/tarkonya"
GAME="$PREFIX/games/tarkonya"
touch "$SCRATCH/installed"
export HOME="$SCRATCH/home" XDG_DATA_HOME="$SCRATCH/data"
PLAYER_DIR="$XDG_DATA_HOME/tarkonya"
AWAY_X=$(px 90)
AWAY_Y=$(py 95)
away() { move "$AWAY_X" "$AWAY_Y"; }

# menu_shown NAME: the main menu's title is on screen.
menu_shown() {
  [ "$(white "$1" 50 20 25 10)" -gt 500 ]
}

start_game /
away
shot menu
menu_shown menu || fail "no main menu from the installed launcher"
window=$(xdotool search --name '^Tarkonya$' | head -1)
[ -n "$window" ] || fail "no window named Tarkonya"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\2/p')
wanted=$(sed -n 's/^StartupWMClass=//p' "$PREFIX/share/applications/hu.dovrenka.tarkonya.desktop")
[ "$class" = "$wanted" ] || fail "the window's class is '$class', the desktop entry expects '$wanted'"

# A new game, paused and saved, then back to the main menu and out.
click_item main 0
away
sleep 4.5
key Escape
click_item pause 1
away
[ -f "$PLAYER_DIR/saves/game0.save" ] || fail "no saves/game0.save in the player's folder: $(ls -R "$PLAYER_DIR")"
click_item pause 3
away
shot back
menu_shown back || fail "the pause menu did not lead back to the main menu"
quit_from_menu "first run"
[ -z "$(find "${INSTALLED[@]}" -newer "$SCRATCH/installed" -print -quit)" ] || fail "the game wrote into the installed tree"

# The second run finds the save: the load menu shows a row for slot 0.
start_game /
click_item main 1
away
sleep 0.3
shot loadmenu
echo "white pixels of the load menu's first row: $(white loadmenu 50 10 25 3)"
[ "$(white loadmenu 50 10 25 3)" -gt 100 ] || fail "the second run's load menu does not list the save"
key Escape
quit_from_menu "second run"

pass "installed launcher from /: menu, window class $class, save in the player's folder, exit 0, save found again"
