# Shared helpers for the end-to-end tests: the real binary under Xvfb, driven by xdotool,
# seen through ImageMagick screenshots. Source it from a test script:
#   . "$(dirname "$0")/lib.sh"; e2e_init "$@" 1280 720; start_game; ...
# Every test runs the game in its own scratch directory (fonts linked in, an empty saves/).
# TARKONYA_SDL12_COMPAT set makes the test the pass on sdl12-compat: its value is the root of
# the sdl12-compat packages unpacked beside classic SDL; where the system's own SDL 1.2 is
# sdl12-compat, nothing is unpacked there and the game runs on the system's library. A pass
# that cannot run here (no classic SDL, or no sdl12-compat) ends with "SKIP: ..." and status 77.

set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/sdl-identity.sh"

# e2e_init GAME SOURCE_ROOT WIDTH HEIGHT: scratch directory and a fresh Xvfb of that size.
e2e_init() {
  GAME=$(realpath "$1")
  SOURCE_ROOT=$(realpath "$2")
  SCREEN_W=$3
  SCREEN_H=$4
  GAME_PID=""
  XVFB_PID=""
  WM_PID=""
  GAME_ENV=()
  SCRATCH=""
  choose_runtime
  # The game's display is the test's Xvfb, even when the tests run on a Wayland desktop.
  unset WAYLAND_DISPLAY
  SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/tarkonya-e2e.XXXXXX")
  ln -s "$SOURCE_ROOT/resources" "$SCRATCH/resources"
  mkdir -p "$SCRATCH/saves"
  trap e2e_cleanup EXIT
  start_xvfb "$SCREEN_W" "$SCREEN_H"
  if [ "$RUNTIME" = sdl12-compat ]; then
    # sdl12-compat's fullscreen window, unlike classic SDL's, is an ordinary window that asks the
    # window manager for the whole screen: run it under one, as on a player's desktop, so that
    # the tests see the size and focus a window manager gives it.
    start_window_manager
  fi
}

# skip REASON: ends the test as skipped, for a pass this system cannot run.
skip() {
  echo "SKIP: $*"
  exit 77
}

# choose_runtime: sets GAME_ENV and RUNTIME ("classic" or "sdl12-compat", the SDL 1.2 this pass is
# for), and skips the test when the dynamic loader would give the game another one.
choose_runtime() {
  RUNTIME=classic
  if [ -n "${TARKONYA_SDL12_COMPAT:-}" ]; then
    RUNTIME=sdl12-compat
    local lib="$TARKONYA_SDL12_COMPAT/usr/lib/x86_64-linux-gnu"
    [ -e "$lib/sdl12-compat" ] && GAME_ENV=("LD_LIBRARY_PATH=$lib/sdl12-compat:$lib")
  fi
  local found
  found=$(env "${GAME_ENV[@]}" ldd "$GAME" | awk '$1 == "libSDL-1.2.so.0" { print $3 }')
  [ -f "$found" ] || fail "the game finds no libSDL-1.2.so.0: $(env "${GAME_ENV[@]}" ldd "$GAME" 2>&1)"
  local kind
  kind=$(sdl12_kind "$found")
  if [ "$kind" != "$RUNTIME" ]; then
    if [ "$RUNTIME" = classic ]; then
      skip "no classic SDL 1.2 here: the system's libSDL-1.2.so.0 is sdl12-compat $(sdl_version "$found")"
    fi
    skip "no sdl12-compat here: none unpacked, and the system's libSDL-1.2.so.0 is classic SDL"
  fi
}

# sdl_version FILE: the version an SDL library reports of itself; "?" without the probe program.
sdl_version() {
  if [ -n "${TARKONYA_E2E_PROBE:-}" ]; then
    env "${GAME_ENV[@]}" "$TARKONYA_E2E_PROBE" version "$1" 2>/dev/null || echo "?"
  else
    echo "?"
  fi
}

# start_xvfb WIDTH HEIGHT: starts Xvfb on a free display and exports DISPLAY; with
# TARKONYA_XVFB_DISPLAY=N on display :N instead (a machine shared with servers of fixed numbers).
start_xvfb() {
  local fifo="$SCRATCH/displayfd"
  rm -f "$fifo"
  mkfifo "$fifo"
  # -noreset: otherwise the server resets whenever its last client leaves, and a client that
  # connects meanwhile (the game starting right after a screenshot) is refused.
  Xvfb ${TARKONYA_XVFB_DISPLAY:+":$TARKONYA_XVFB_DISPLAY"} -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp -noreset 3>"$fifo" >"$SCRATCH/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local number
  read -r -t 20 number <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=":$number"
}

# start_window_manager: starts openbox on the display and waits until it manages the screen.
start_window_manager() {
  openbox --sm-disable >"$SCRATCH/openbox.log" 2>&1 &
  WM_PID=$!
  # openbox names itself on the root window (_NET_SUPPORTING_WM_CHECK) about half a second before
  # it has loaded its theme (_OB_THEME), and seconds before on a fresh system, where that builds
  # fontconfig's cache; a window mapped in between was at times left unmanaged at its own size,
  # not made fullscreen. Both must be there.
  local i props
  for i in $(seq 1 300); do
    props=$(xprop -root _NET_SUPPORTING_WM_CHECK _OB_THEME 2>/dev/null)
    [[ $props == *"window id"* && $props == *"_OB_THEME(UTF8_STRING) = "* ]] && return 0
    kill -0 "$WM_PID" 2>/dev/null || fail "openbox ended at start: $(cat "$SCRATCH/openbox.log")"
    sleep 0.1
  done
  fail "openbox did not start"
}

e2e_cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
    # SIGTERM ends the game through its teardown; one that hangs anyway gets SIGKILL after a second.
    kill "$GAME_PID" 2>/dev/null
    local i
    for i in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "$GAME_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
  fi
  if [ -n "$WM_PID" ]; then
    kill "$WM_PID" 2>/dev/null
    wait "$WM_PID" 2>/dev/null
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  [ -n "$SCRATCH" ] || return 0
  if [ "${KEEP_SCRATCH:-0}" = "1" ]; then
    echo "scratch kept in $SCRATCH"
  else
    rm -rf "$SCRATCH"
  fi
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# start_game [DIR [COMMAND...]]: starts the game in DIR (default: the scratch directory), through
# COMMAND if given (for example "env --ignore-signal=HUP" or "prlimit --fsize=N"), and waits for its
# first frame.
start_game() {
  local dir=${1:-$SCRATCH}
  [ $# -gt 0 ] && shift
  (cd "$dir" && exec env "${GAME_ENV[@]}" "$@" "$GAME") >"$SCRATCH/game.out" 2>"$SCRATCH/game.err" &
  GAME_PID=$!
  local i seen=""
  for i in $(seq 1 100); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at start: $(cat "$SCRATCH/game.err")"
    shot startup
    seen=$(pixel startup 2 "$((SCREEN_H - 2))")
    if [ "$seen" = "40,0,0" ]; then
      check_runtime
      sleep 0.3
      return 0
    fi
    sleep 0.1
  done
  fail "no game frame appeared (the corner is $seen; windows: $(xwininfo -root -children 2>&1 | grep -E '^ +0x' | tr -s ' ' | paste -sd';'); stderr: $(cat "$SCRATCH/game.err"))"
}

# game_process: the game's own process: GAME_PID, or its child where the game was started through a
# command that runs it as its child (strace).
game_process() {
  pgrep -n -P "$GAME_PID" || echo "$GAME_PID"
}

# check_runtime: fails unless the running game loaded the SDL 1.2 it is meant to test, and beneath
# sdl12-compat SDL 2 (or sdl2-compat with SDL 3); prints what it loaded once per test.
check_runtime() {
  local maps sdl12 sdl2 sdl3 seen
  maps=$(awk '{ print $6 }' "/proc/$(game_process)/maps" | sort -u)
  sdl12=$(grep -m1 '/libSDL-1\.2\.so' <<<"$maps" || true)
  sdl2=$(grep -m1 '/libSDL2-2\.0\.so' <<<"$maps" || true)
  sdl3=$(grep -m1 '/libSDL3\.so' <<<"$maps" || true)
  [ -n "$sdl12" ] || fail "the game loaded no libSDL-1.2"
  [ "$(sdl12_kind "$sdl12")" = "$RUNTIME" ] || fail "the game loaded $(sdl12_kind "$sdl12") on the $RUNTIME pass"
  if [ "$RUNTIME" = classic ]; then
    [ -z "$sdl2$sdl3" ] || fail "the game loaded SDL 2 or 3 on classic SDL"
    seen="classic SDL $(sdl_version "$sdl12")"
  else
    [ -n "$sdl2" ] || fail "the game loaded sdl12-compat without SDL 2"
    seen="sdl12-compat $(sdl_version "$sdl12") over"
    if [ "$(sdl2_kind "$sdl2")" = sdl2-compat ]; then
      [ -n "$sdl3" ] || fail "the game loaded sdl2-compat without SDL 3"
      seen="$seen sdl2-compat $(sdl_version "$sdl2") over SDL $(sdl_version "$sdl3")"
    else
      [ -z "$sdl3" ] || fail "the game loaded SDL 3 beside SDL 2 itself"
      seen="$seen SDL $(sdl_version "$sdl2")"
    fi
  fi
  if [ "${RUNTIME_SEEN:-}" != "$seen" ]; then
    echo "runtime: $seen" >&2
    RUNTIME_SEEN=$seen
  fi
  return 0
}

# wait_exit SECONDS: waits for the game to end and sets EXIT_STATUS to its exit status (or
# "timeout"). Not to be run in $(...): a subshell cannot collect the status of a game that ends
# while it waits.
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

# shot NAME: screenshot of the whole screen into $SCRATCH/NAME.png; import now and then
# writes nothing, so it is tried again a few times.
shot() {
  local i
  for i in 1 2 3 4 5; do
    rm -f "$SCRATCH/$1.png"
    import -window root "$SCRATCH/$1.png" 2>/dev/null
    [ -s "$SCRATCH/$1.png" ] && return 0
    sleep 0.1
  done
  fail "no screenshot $1"
}

# shot_path NAME: the file of a screenshot.
shot_path() {
  echo "$SCRATCH/$1.png"
}

# im ARG...: ImageMagick's image tool, "magick" on ImageMagick 7 (whose "convert" is an old name
# that prints a stray line "list" after -fx on 7.1.1), "convert" on ImageMagick 6.
if command -v magick >/dev/null 2>&1; then
  im() { magick "$@"; }
else
  im() { convert "$@"; }
fi

# COUNT: ends an im command line by printing, as a whole number, how many pixels of a one-channel
# mask are white (ImageMagick 7 would print a large count as 2.0701e+06 at its default precision).
COUNT=(-precision 16 -format "%[fx:int(mean*w*h+0.5)]" info:)

# pixel NAME X Y: "r,g,b" of one pixel of a screenshot.
pixel() {
  im "$SCRATCH/$1.png" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# count_colour NAME R G B [GEOMETRY]: how many pixels (of the region WxH+X+Y) have exactly that colour.
count_colour() {
  local crop=()
  [ $# -ge 5 ] && crop=(-crop "$5" +repage)
  # Everything but the colour becomes transparent; the alpha channel then counts the matches
  # (recolouring instead would also count pixels that already had the marker colour).
  im "$SCRATCH/$1.png" "${crop[@]}" -alpha off +transparent "rgb($2,$3,$4)" -alpha extract "${COUNT[@]}"
}

# is_black NAME: nearly the whole screen is black (the fade's end or the name entry).
is_black() {
  [ "$(count_colour "$1" 0 0 0)" -gt $((SCREEN_W * SCREEN_H * 9 / 10)) ]
}

# count_not_colour NAME R G B [GEOMETRY]: how many pixels (of the region) differ from that colour.
count_not_colour() {
  local crop=()
  [ $# -ge 5 ] && crop=(-crop "$5" +repage)
  im "$SCRATCH/$1.png" "${crop[@]}" -alpha off -transparent "rgb($2,$3,$4)" -alpha extract "${COUNT[@]}"
}

# differ NAME1 NAME2 [GEOMETRY]: how many pixels (of the region) differ between two screenshots.
# (compare -metric AE is no count on ImageMagick 7.1.2: it prints fractions.)
differ() {
  local crop=()
  [ $# -ge 3 ] && crop=(-crop "$3" +repage)
  im "$SCRATCH/$1.png" "$SCRATCH/$2.png" -alpha off "${crop[@]}" -compose Difference -composite \
    -fill white +opaque black -colorspace Gray "${COUNT[@]}"
}

# px X% / py Y%: pixel coordinate of a percent of the screen width / height (truncated).
px() { echo $(($1 * SCREEN_W / 100)); }
py() { echo $(($1 * SCREEN_H / 100)); }

# box_pct CX CY HW HH: ImageMagick geometry of the rectangle with centre (CX %, CY %) and
# half-sizes (HW %, HH %), the way the game lays out its click targets.
box_pct() {
  local x0 x1 y0 y1
  x0=$(px $(($1 - $3))); x1=$(px $(($1 + $3)))
  y0=$(py $(($2 - $4))); y1=$(py $(($2 + $4)))
  echo "$((x1 - x0))x$((y1 - y0))+$x0+$y0"
}

# white NAME CX CY HW HH: pure white pixels (text, knobs; the falling cubes are grey) in a percent box.
white() {
  count_colour "$1" 255 255 255 "$(box_pct "$2" "$3" "$4" "$5")"
}

# white_width NAME GEOMETRY: width of the box around the pure white (text) pixels of a region; 0 if none.
white_width() {
  [ "$(count_colour "$1" 255 255 255 "$2")" -gt 0 ] || { echo 0; return; }
  im "$SCRATCH/$1.png" -crop "$2" +repage -alpha off -fill black +opaque white -trim -format "%w" info:
}

# move_pct X% Y%: moves the pointer to a percent position.
move_pct() {
  move "$(px "$1")" "$(py "$2")"
}

# move X Y: moves the pointer to pixel (X, Y).
move() {
  xdotool mousemove "$1" "$2"
  sleep 0.1
}

# click_at X Y: moves to pixel (X, Y) and clicks the left button.
click_at() {
  move "$1" "$2"
  xdotool click 1
  sleep 0.2
}

# click_pct X% Y%: clicks at a percent position.
click_pct() {
  click_at "$(px "$1")" "$(py "$2")"
}

# layout WORDS...: the rest of the line of the game's own layout for this screen that begins with
# WORDS ("item main 2": CX CY HW HH in percent; "slider 3": NAME LABEL_Y LINE_Y BAND_HH MIN MAX
# DEFAULT and the knob's x in pixels at the minimum, the default and the maximum). The game prints
# it (TARKONYA_PRINT_LAYOUT), so that no test copies where its menus lie.
layout() {
  local file="$SCRATCH/layout.txt" line
  [ -s "$file" ] || env "${GAME_ENV[@]}" TARKONYA_PRINT_LAYOUT="${SCREEN_W}x${SCREEN_H}" "$GAME" >"$file" ||
    fail "the game printed no layout"
  line=$(grep -m1 "^$* " "$file") || fail "no \"$*\" in the game's layout"
  echo "${line#"$* "}"
}

# item_box MENU K: CX CY HW HH of item K of a menu (main, pause, back), in percent.
item_box() {
  layout item "$1" "$2"
}

# click_item MENU K, move_item MENU K: clicks item K of a menu, moves the pointer onto it.
click_item() {
  local cx cy rest
  read -r cx cy rest <<<"$(item_box "$1" "$2")"
  click_pct "$cx" "$cy"
}
move_item() {
  local cx cy rest
  read -r cx cy rest <<<"$(item_box "$1" "$2")"
  move_pct "$cx" "$cy"
}

# save_field FILE NAME: item NAME of a save's header (timeStamp, a setting's name, playerX10,
# playerY10, score, or cells for how many it holds), as the game's own reader reads it.
save_field() {
  local out
  out=$(env "${GAME_ENV[@]}" TARKONYA_PRINT_SAVE="$1" "$GAME") || fail "the game does not load $1"
  awk -v n="$2" '$1 == n { print $2; found = 1 } END { exit !found }' <<<"$out" || fail "no $2 in $1"
}

# key NAME...: presses and releases keys (xdotool key names: Escape, Return, d, ...).
key() {
  xdotool key "$@"
  sleep 0.2
}

# hold_key NAME SECONDS: holds a key down for a while.
hold_key() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# run_right_change GEOMETRY: screenshots "idle", holds D for a second, screenshots "moved",
# and prints how many pixels of the region changed in between.
run_right_change() {
  shot idle
  hold_key d 1.0
  sleep 0.3
  shot moved
  differ idle moved "$1"
}

# hungarian_keys: gives the display a Hungarian key map, so that non-ASCII letters are typed
# with their own keys (key odiaeresis, shift+odiaeresis, odoubleacute). xdotool type would bind
# them to temporary key codes, which drop letters on classic SDL and all of them on sdl12-compat.
hungarian_keys() {
  setxkbmap -layout hu || fail "setxkbmap -layout hu failed"
}

# quit_from_menu WHAT: Escape on the main menu ends the game with status 0 within 5 s.
quit_from_menu() {
  key Escape
  wait_exit 5
  [ "$EXIT_STATUS" = "0" ] || fail "$1: Escape on the main menu gave exit status $EXIT_STATUS"
}

# pass MESSAGE: ends the test successfully.
pass() {
  echo "PASS: $*"
  exit 0
}
