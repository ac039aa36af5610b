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

# A script of KWin's prints every window it manages into its log: "tarkonya-window CLASS FULLSCREEN W H".
cat >"$SCRATCH/windows.js" <<'JS'
for (const w of workspace.windowList())
    print("tarkonya-window", w.resourceClass, w.fullScreen, w.frameGeometry.width, w.frameGeometry.height);
JS
python3 - "$SCRATCH/windows.js" <<'PY' || fail "KWin's scripting interface did not run the script"
import sys, dbus
bus = dbus.SessionBus()
scripting = dbus.Interface(bus.get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
number = scripting.loadScript(sys.argv[1])
dbus.Interface(bus.get_object("org.kde.KWin", "/Scripting/Script%d" % number), "org.kde.kwin.Script").run()
PY
for i in $(seq 20); do
  grep -q 'tarkonya-window' "$SCRATCH/compositor.log" && break
  sleep 0.1
done
view=$(grep -o 'tarkonya-window tarkonya .*' "$SCRATCH/compositor.log" | head -1)
[ "$view" = "tarkonya-window tarkonya true $SCREEN_W $SCREEN_H" ] || fail "KWin does not hold the game's window fullscreen: ${view:-none of the game windows}"

input move "$(px 50)" "$(py 42)"
input click left
wait_line "^play tick 50 " 5 || fail "the click on \"Indítás\" did not start play"
input key escape
sleep 0.3
ticks=$(grep -c '^play tick' "$SCRATCH/game.out")
sleep 1.2
[ "$(grep -c '^play tick' "$SCRATCH/game.out")" = "$ticks" ] || fail "play goes on after Escape: not paused"
stop_game
frames_shown 40
pass "KWin: fullscreen by its own view, menu frames shown, play, pause and SIGTERM"
