# Shared helpers for the Wayland end-to-end tests: the installed game on a headless compositor of
# its own (sway, weston with Xwayland, mutter or KWin), driven by virtualInput.py on sway, by
# mutterInput.py on mutter and by xdotool through Xwayland, seen through grim or xwd screenshots that
# pixels.py reads (mutter and KWin headless give none: there the game's frame counts and its client
# log of the Wayland protocol tell what it showed).
# Source it from a test script:
#   . "$(dirname "$0")/lib.sh"; wl_init "$@"; need sway grim; start_sway; start_input; start_game; ...
# A script that cannot run here prints "SKIP: <reason>" and exits 77.

set -u

WL_DIR=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
# The output's size; a script may choose another before wl_init.
SCREEN_W=${SCREEN_W:-1280}
SCREEN_H=${SCREEN_H:-720}

# wl_init GAME SOURCE_ROOT: checks that SDL 3 is there under the game, and makes the scratch
# directory: the game's folder (fonts linked in, an empty saves/) and a runtime directory of its own.
wl_init() {
  GAME=$(realpath "$1")
  SOURCE_ROOT=$(realpath "$2")
  GAME_PID=""
  COMPOSITOR_PID=""
  INPUT_PID=""
  BUS_PID=""
  GAME_ENV=()
  command -v python3 >/dev/null || skip "no python3 for the test tools"
  # Only SDL 3 speaks Wayland to a compositor for SDL 1.2; classic SDL and SDL 2 alone stay on X11.
  /sbin/ldconfig -p 2>/dev/null | grep -q 'libSDL3\.so\.0 ' || skip "no SDL 3 under SDL 1.2 here"
  SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/tarkonya-wayland.XXXXXX")
  trap wl_cleanup EXIT
  mkdir -p "$SCRATCH/game/saves" "$SCRATCH/game/resources" "$SCRATCH/runtime"
  chmod 700 "$SCRATCH/runtime"
  local font found
  for font in Roboto-Thin.ttf Roboto-Light.ttf; do
    found=""
    [ -f "$SOURCE_ROOT/resources/$font" ] && found="$SOURCE_ROOT/resources/$font"
    [ -n "$found" ] || found=$(find /usr/share/fonts -name "$font" -print -quit 2>/dev/null)
    [ -n "$found" ] || skip "no font $font"
    ln -s "$found" "$SCRATCH/game/resources/$font"
  done
  export XDG_RUNTIME_DIR="$SCRATCH/runtime"
  # The desktop the tests run in, if any, names none of theirs.
  unset WAYLAND_DISPLAY DISPLAY SWAYSOCK XDG_CURRENT_DESKTOP
}

skip() {
  echo "SKIP: $*"
  exit 77
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

pass() {
  echo "PASS: $*"
  exit 0
}

# need COMMAND...: skips unless every command is installed.
need() {
  local c
  for c in "$@"; do
    command -v "$c" >/dev/null || skip "no $c installed"
  done
}

# stop_pid PID: SIGTERM, then SIGKILL after two seconds; reaps it.
stop_pid() {
  kill "$1" 2>/dev/null || return 0
  local i
  for i in $(seq 20); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

wl_cleanup() {
  [ -n "$GAME_PID" ] && stop_pid "$GAME_PID"
  [ -n "$INPUT_PID" ] && stop_pid "$INPUT_PID"
  [ -n "$COMPOSITOR_PID" ] && stop_pid "$COMPOSITOR_PID"
  [ -n "${NESTED_PID:-}" ] && stop_pid "$NESTED_PID"
  [ -n "$BUS_PID" ] && stop_pid "$BUS_PID"
  if [ "${KEEP_SCRATCH:-0}" = "1" ]; then
    echo "scratch kept in $SCRATCH"
  else
    rm -rf "$SCRATCH"
  fi
}

# wait_socket NAME LOG: waits until the compositor's socket NAME is in the runtime directory.
wait_socket() {
  local i
  for i in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$1" ] && return 0
    kill -0 "$COMPOSITOR_PID" 2>/dev/null || fail "the compositor ended at start: $(tail -5 "$2")"
    sleep 0.1
  done
  fail "the compositor made no socket $1"
}

# start_sway [CONFIG_LINES]: a headless sway with one 1920x1080 output and no Xwayland; exports
# WAYLAND_DISPLAY (and SWAYSOCK), leaves DISPLAY unset.
start_sway() {
  {
    echo "output HEADLESS-1 resolution ${SCREEN_W}x${SCREEN_H}"
    echo "xwayland disable"
    [ $# -gt 0 ] && printf '%s\n' "$@"
  } >"$SCRATCH/sway.conf"
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$SCRATCH/sway.conf" >"$SCRATCH/compositor.log" 2>&1 &
  COMPOSITOR_PID=$!
  wait_socket wayland-1 "$SCRATCH/compositor.log"
  export WAYLAND_DISPLAY=wayland-1
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1)
  export SWAYSOCK
  SHOT_TOOL=grim
}

# start_weston: a headless weston of 1920x1080 with Xwayland; exports WAYLAND_DISPLAY and DISPLAY.
start_weston() {
  weston --backend=headless --renderer=pixman --xwayland --width="$SCREEN_W" --height="$SCREEN_H" \
    --socket=wayland-tarkonya --idle-time=0 --log="$SCRATCH/compositor.log" >/dev/null 2>&1 &
  COMPOSITOR_PID=$!
  wait_socket wayland-tarkonya "$SCRATCH/compositor.log"
  export WAYLAND_DISPLAY=wayland-tarkonya
  local i number=""
  for i in $(seq 100); do
    number=$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$SCRATCH/compositor.log" | head -1)
    [ -n "$number" ] && break
    sleep 0.1
  done
  [ -n "$number" ] || fail "weston started no Xwayland: $(tail -5 "$SCRATCH/compositor.log")"
  export DISPLAY=":$number"
  # Weston starts Xwayland for its first X client. Until xdotool's first press on its desktop, the
  # presses it sent to a grabbed game window did not arrive (the next game's did): one is sent first.
  for i in $(seq 100); do
    xwininfo -root >/dev/null 2>&1 && break
    sleep 0.1
  done
  xwininfo -root >/dev/null 2>&1 || fail "weston's Xwayland does not answer"
  xdotool mousemove 10 10 mousedown 1 sleep 0.1 mouseup 1
  sleep 0.3
  SHOT_TOOL=xwd
}

# start_weston_nested: a weston (pixman) of the screen's size on its X11 backend, its output a
# window of an Xvfb of its own, where xdotool's input reaches weston's seat and so its Wayland
# clients (the headless backend has no input at all) and `xwd -root` shows its output; exports
# WAYLAND_DISPLAY with DISPLAY unset: NESTED_DISPLAY names that Xvfb (see nested), NESTED_PID its server.
start_weston_nested() {
  local fifo="$SCRATCH/displayfd" number
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset 3>"$fifo" >"$SCRATCH/xvfb.log" 2>&1 &
  NESTED_PID=$!
  read -r -t 20 number <"$fifo" || fail "Xvfb did not start"
  NESTED_DISPLAY=":$number"
  DISPLAY=$NESTED_DISPLAY weston --backend=x11 --renderer=pixman --width="$SCREEN_W" --height="$SCREEN_H" \
    --socket=wayland-tarkonya --idle-time=0 --log="$SCRATCH/compositor.log" >/dev/null 2>&1 &
  COMPOSITOR_PID=$!
  wait_socket wayland-tarkonya "$SCRATCH/compositor.log"
  export WAYLAND_DISPLAY=wayland-tarkonya
  SHOT_TOOL=nested
}

# nested COMMAND...: COMMAND (xdotool, xwd) on start_weston_nested's Xvfb.
nested() {
  DISPLAY=$NESTED_DISPLAY "$@"
}

# start_session_bus: a D-Bus session bus of the test's own, as a desktop session has (mutter and
# KWin serve their interfaces there); exports DBUS_SESSION_BUS_ADDRESS.
start_session_bus() {
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$SCRATCH/bus" >/dev/null 2>&1 &
  BUS_PID=$!
  local i
  for i in $(seq 50); do
    [ -s "$SCRATCH/bus" ] && break
    sleep 0.1
  done
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$SCRATCH/bus")
  [ -n "$DBUS_SESSION_BUS_ADDRESS" ] || fail "no session bus"
  export DBUS_SESSION_BUS_ADDRESS
}

# start_mutter [OPTION...]: a headless mutter with one virtual monitor of the screen's size (more with
# OPTION --virtual-monitor WxH, no X11 with --no-x11), on the session bus; exports WAYLAND_DISPLAY.
start_mutter() {
  mutter --headless --wayland --virtual-monitor "${SCREEN_W}x${SCREEN_H}" "$@" \
    --wayland-display=wayland-tarkonya >"$SCRATCH/compositor.log" 2>&1 &
  COMPOSITOR_PID=$!
  wait_socket wayland-tarkonya "$SCRATCH/compositor.log"
  export WAYLAND_DISPLAY=wayland-tarkonya
}

# export_new_x_display BEFORE: exports DISPLAY (and XAUTHORITY where mutter wrote one) of the X
# display whose socket was not among BEFORE (the sockets before the compositor started), once there.
export_new_x_display() {
  local i s
  DISPLAY=""
  for i in $(seq 100); do
    # The first: mutter keeps the next one for services of its own.
    for s in /tmp/.X11-unix/X*; do
      [ -S "$s" ] && [[ " $1 " != *" $s "* ]] && { DISPLAY=":${s#/tmp/.X11-unix/X}"; break; }
    done
    [ -n "$DISPLAY" ] && break
    sleep 0.1
  done
  [ -n "$DISPLAY" ] || fail "the compositor made no X display"
  export DISPLAY
  # Mutter's Xwayland takes clients with the key it writes beside its socket.
  local auth
  auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
  if [ -n "$auth" ]; then export XAUTHORITY=$auth; fi
}

# start_kwin [OPTION...]: a KWin on its virtual output of the screen's size (with Xwayland given
# --xwayland), on the session bus; exports WAYLAND_DISPLAY.
start_kwin() {
  # KWin offers its fake input only to clients it trusts; the test's are, on a compositor of its own.
  KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 kwin_wayland --virtual --width "$SCREEN_W" --height "$SCREEN_H" --no-lockscreen --socket wayland-tarkonya "$@" \
    >"$SCRATCH/compositor.log" 2>&1 &
  COMPOSITOR_PID=$!
  wait_socket wayland-tarkonya "$SCRATCH/compositor.log"
  export WAYLAND_DISPLAY=wayland-tarkonya
}

# kwin_report JS: runs JS through KWin's scripting interface and prints what its report(...) calls
# printed, a line each, the words joined by spaces (KWin writes a script's prints into its log).
kwin_report() {
  # A name of its own for each script: the callers run in subshells, which keep no count.
  local file tag i
  file=$(mktemp "$SCRATCH/kwin-XXXXXX.js")
  tag=$(basename "$file" .js)
  # The last report marks the end: every line before it is then in the log.
  printf 'function report(...words) { print("%s", ...words); }\n%s\nreport("end");\n' "$tag" "$1" >"$file"
  python3 -c '
import sys, dbus
bus = dbus.SessionBus()
scripting = dbus.Interface(bus.get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
number = scripting.loadScript(sys.argv[1])
dbus.Interface(bus.get_object("org.kde.KWin", "/Scripting/Script%d" % number), "org.kde.kwin.Script").run()
' "$file" || fail "KWin's scripting interface did not run a script"
  for i in $(seq 20); do
    grep -q "$tag end\$" "$SCRATCH/compositor.log" && break
    sleep 0.1
  done
  grep -q "$tag end\$" "$SCRATCH/compositor.log" || fail "a script of KWin's did not end"
  grep -o "$tag .*" "$SCRATCH/compositor.log" | sed "s/^$tag //" | grep -vx end
}

# kwin_game_window: KWin's own view of the game's first window, "FULLSCREEN X Y WIDTH HEIGHT".
kwin_game_window() {
  kwin_report 'for (const w of workspace.windowList()) {
    const g = w.frameGeometry;
    if (w.resourceClass == "tarkonya") report(w.fullScreen, g.x, g.y, g.width, g.height);
}' | head -1
}

# kwin_pointer_x: the x coordinate of KWin's pointer across its outputs.
kwin_pointer_x() {
  kwin_report 'report(workspace.cursorPos.x);'
}

# start_input [TOOL]: the pointer and keyboard of virtualInput.py (sway) or of TOOL, kept for the whole test.
start_input() {
  coproc INPUT { exec python3 "$WL_DIR/${1:-virtualInput.py}" "$SCREEN_W" "$SCREEN_H" 2>&1; }
  local line
  read -r -t 10 line <&"${INPUT[0]}" || fail "the virtual input did not start"
  [ "$line" = ready ] || fail "the virtual input did not start: $line"
}

# input COMMAND: one command to the virtual input (move X Y, click left, key escape, ...); waits
# until the compositor has handled it.
input() {
  local line
  echo "$*" >&"${INPUT[1]}"
  read -r -t 10 line <&"${INPUT[0]}" || fail "the virtual input gave no answer to: $*"
  [ "$line" = ok ] || fail "the virtual input: $line"
  sleep 0.1
}

# start_game: starts the game in its folder with GAME_ENV and waits for its first frame.
start_game() {
  (cd "$SCRATCH/game" && exec env "${GAME_ENV[@]}" "$GAME") >"$SCRATCH/game.out" 2>"$SCRATCH/game.err" &
  GAME_PID=$!
  local i
  for i in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at start: $(cat "$SCRATCH/game.err")"
    # The top right corner: the pointer starts at the top left.
    if shot startup && [ "$(pixel startup $((SCREEN_W - 3)) 2 2>/dev/null)" = "40,0,0" ]; then
      return 0
    fi
    sleep 0.1
  done
  fail "no game frame appeared"
}

# game_window: the X window of the game (through Xwayland), empty if it has none.
game_window() {
  xdotool search --name '^Tarkonya$' 2>/dev/null | head -1
}

# shot NAME: a screenshot into $SCRATCH/NAME.ppm (PPM or XWD): the output through grim on sway, the game's
# window through xwd on weston's Xwayland (weston's headless output cannot be read back), the output
# of a nested weston through xwd on its Xvfb. Weston's
# window manager puts even a fullscreen X window below its panel in X's coordinates, so there the
# window's bottom rows, past the root window, are cut off: the checks keep to the rows a shot has.
shot() {
  local file="$SCRATCH/$1.ppm" window
  rm -f "$file"
  if [ "$SHOT_TOOL" = grim ]; then
    grim -t ppm "$file" 2>/dev/null
  elif [ "$SHOT_TOOL" = nested ]; then
    nested xwd -root -silent >"$file" 2>/dev/null
  else
    window=$(game_window)
    # xwd, not ImageMagick's import, which takes the game's pointer grab away.
    [ -n "$window" ] && xwd -id "$window" -silent >"$file" 2>/dev/null
  fi
  [ -s "$file" ]
}

# shot_path NAME: the file of a screenshot, as ImageMagick reads it (told that xwd's are XWD).
shot_path() {
  if [ "$SHOT_TOOL" = grim ]; then echo "$SCRATCH/$1.ppm"; else echo "xwd:$SCRATCH/$1.ppm"; fi
}

pixels() {
  python3 "$WL_DIR/pixels.py" "$@"
}

# pixel NAME X Y / count NAME R G B [GEOMETRY] / differ NAME1 NAME2 [GEOMETRY] / shot_size NAME
pixel() { pixels pixel "$SCRATCH/$1.ppm" "$2" "$3"; }
count() { local n=$1; shift; pixels count "$SCRATCH/$n.ppm" "$@"; }
differ() { pixels differ "$SCRATCH/$1.ppm" "$SCRATCH/$2.ppm" "${@:3}"; }
shot_size() { pixels size "$SCRATCH/$1.ppm"; }

# px X% / py Y%: pixel coordinate of a percent of the screen width / height (truncated).
px() { echo $(($1 * SCREEN_W / 100)); }
py() { echo $(($1 * SCREEN_H / 100)); }

# box_pct CX CY HW HH: geometry of the rectangle with centre (CX %, CY %) and half-sizes (HW %, HH %).
box_pct() {
  local x0 x1 y0 y1
  x0=$(px $(($1 - $3))); x1=$(px $(($1 + $3)))
  y0=$(py $(($2 - $4))); y1=$(py $(($2 + $4)))
  echo "$((x1 - x0))x$((y1 - y0))+$x0+$y0"
}

# stop_game [WHAT]: SIGTERM ends the game within 5 s with status 0; WHAT names the case on failure.
stop_game() {
  kill -TERM "$GAME_PID"
  wait_exit 5
  [ "$EXIT_STATUS" = 0 ] || fail "${1:+$1: }SIGTERM gave exit status $EXIT_STATUS"
}

# frames_took WHAT PATTERN WAY: the game's frame count line matches PATTERN and names none of its own
# Wayland buffers: the frames took WAY.
frames_took() {
  grep -q "$2" "$SCRATCH/game.out" && ! grep -q "Wayland buffers" "$SCRATCH/game.out" ||
    fail "$1: the frames did not $3: $(grep '^frames' "$SCRATCH/game.out")"
}

# wait_exit SECONDS: waits for the game to end and sets EXIT_STATUS (or "timeout").
wait_exit() {
  local i
  EXIT_STATUS=timeout
  for i in $(seq 1 $(($1 * 10))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID"
      EXIT_STATUS=$?
      GAME_PID=""
      return 0
    fi
    sleep 0.1
  done
}

# check_menu NAME: the main menu's picture: background corners, white title and first item.
check_menu() {
  local c h
  h=$(shot_size "$1" | cut -d' ' -f2)
  for c in "2 2" "$((SCREEN_W - 3)) 2" "2 $((h - 3))" "$((SCREEN_W - 3)) $((h - 3))"; do
    # The pointer or a particle may cover one corner, never two.
    [ "$(pixel "$1" $c)" = "40,0,0" ] && MENU_CORNERS=$((${MENU_CORNERS:-0} + 1))
  done
  [ "${MENU_CORNERS:-0}" -ge 3 ] || fail "the menu's background is not (40,0,0) at the corners"
  MENU_CORNERS=0
  [ "$(count "$1" 255 255 255 "$(box_pct 50 42 15 4)")" -gt 200 ] || fail "no \"Indítás\" on the main menu"
}

# check_play MIN: right after the click on "Indítás", play shows: 1.5 s on, the picture differs from
# "menu" in more than MIN pixels, and it still moves half a second later.
check_play() {
  local changed
  sleep 1.5
  shot play1
  sleep 0.5
  shot play2
  changed=$(differ menu play2)
  echo "pixels changed from the menu to play: $changed"
  [ "$changed" -gt "$1" ] || fail "the click on \"Indítás\" did not start play"
  [ "$(differ play1 play2)" -gt 0 ] || fail "the play scene does not move"
}

# check_pause [WAIT]: right after Escape in play, two screenshots half a second apart, the first
# WAIT seconds on (0.5 by default), show the paused game: nothing moves, and the pause menu's first
# item is drawn.
check_pause() {
  local moved
  sleep "${1:-0.5}"
  shot pause1
  sleep 0.5
  shot pause2
  moved=$(differ pause1 pause2)
  [ "$moved" -eq 0 ] || fail "the picture still moves after Escape ($moved pixels changed): not paused"
  [ "$(count pause1 255 255 255 "$(box_pct 50 37 15 4)")" -gt 200 ] || fail "no pause menu after Escape"
}

# check_ticks_paused: right after Escape in play, the game's play ticks stop: as many are counted
# 0.3 s on as 1.2 s later (a line every 50 ticks, one a second while it plays).
check_ticks_paused() {
  local ticks
  sleep 0.3
  ticks=$(grep -c '^play tick' "$SCRATCH/game.out")
  sleep 1.2
  [ "$(grep -c '^play tick' "$SCRATCH/game.out")" = "$ticks" ] || fail "play goes on after Escape: not paused"
}

# start_unseen_game: starts the game in its folder with GAME_ENV, where no screenshot can be taken,
# and waits until it has drawn a second of its menu (TARKONYA_TICK_COUNT in GAME_ENV).
start_unseen_game() {
  (cd "$SCRATCH/game" && exec env "${GAME_ENV[@]}" "$GAME") >"$SCRATCH/game.out" 2>"$SCRATCH/game.err" &
  GAME_PID=$!
  wait_line "^menu tick 50 " 10 || fail "no second of the menu: $(grep -v '^\[' "$SCRATCH/game.err" | tail -5)"
}

# wait_line PATTERN SECONDS: waits until the game's output has a line matching PATTERN.
wait_line() {
  local i
  for i in $(seq $(($2 * 10))); do
    grep -q "$1" "$SCRATCH/game.out" && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended: $(grep -v '^\[' "$SCRATCH/game.err" | tail -5)"
    sleep 0.1
  done
  return 1
}

# client_fullscreen: the game's client log (WAYLAND_DEBUG=1) shows the last window SDL made asking
# for fullscreen and the compositor answering with the screen's size.
client_fullscreen() {
  python3 - "$SCRATCH/game.err" "$SCREEN_W" "$SCREEN_H" <<'PY'
import re, sys
log, w, h = open(sys.argv[1], errors="replace").read(), sys.argv[2], sys.argv[3]
made = re.findall(r"-> xdg_surface#\d+\.get_toplevel\(new id xdg_toplevel#(\d+)\)", log)
if not made:
    sys.exit("no window made")
last = log.rindex("get_toplevel(new id xdg_toplevel#%s)" % made[-1])
asked = log.find("-> xdg_toplevel#%s.set_fullscreen(" % made[-1], last)
if asked < 0:
    sys.exit("the last of %d windows never asked for fullscreen" % len(made))
if not re.search(r"\} xdg_toplevel#%s\.configure\(%s, %s," % (made[-1], w, h), log[asked:]):
    sys.exit("the compositor never gave the window the screen's size")
print("windows made: %d, the last fullscreen" % len(made))
PY
}

# x_pointer_x: the x coordinate of the X server's pointer (through Xwayland), as an X client sees it.
x_pointer_x() {
  xdotool getmouselocation | sed -n 's/^x:\([0-9]*\) .*/\1/p'
}

# last_motion: the x coordinate of the last pointer motion the game got (WAYLAND_DEBUG=1).
last_motion() {
  grep -o 'wl_pointer#[0-9]*\.motion([0-9]*, [0-9.]*' "$SCRATCH/game.err" | tail -1 | sed 's/.*, //; s/\..*//'
}

# frames_shown MIN: the game's own Wayland buffers took at least MIN frames, all but a few shown (two
# and one in fifty: the first frames may find every buffer still held while the window is mapped).
frames_shown() {
  local frames shown dropped
  frames=$(sed -n "s/^frames: \([0-9]*\) into the game's Wayland buffers, \([0-9]*\) not shown$/\1 \2/p" "$SCRATCH/game.out")
  [ -n "$frames" ] || fail "the frames did not go into the game's Wayland buffers: $(grep '^frames' "$SCRATCH/game.out")"
  read -r shown dropped <<<"$frames"
  echo "frames: $shown shown from the game's Wayland buffers, $dropped not shown"
  [ "$shown" -ge "$1" ] && [ $(((dropped - 2) * 50)) -le "$shown" ] || fail "too few frames shown: $shown shown, $dropped not"
}
