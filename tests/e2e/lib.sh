# Shared helpers for the end-to-end tests: the real binary under Xvfb, driven by xdotool,
# seen through ImageMagick screenshots. Source it from a test script:
#   . "$(dirname "$0")/lib.sh"; e2e_init "$@" 1280 720; start_game; ...
# Every test runs the game in its own scratch directory (fonts linked in, an empty saves/).

set -u

# e2e_init GAME SOURCE_ROOT WIDTH HEIGHT: scratch directory and a fresh Xvfb of that size.
e2e_init() {
  GAME=$1
  SOURCE_ROOT=$2
  SCREEN_W=$3
  SCREEN_H=$4
  SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/tarkonya-e2e.XXXXXX")
  ln -s "$SOURCE_ROOT/resources" "$SCRATCH/resources"
  mkdir -p "$SCRATCH/saves"
  GAME_PID=""
  XVFB_PID=""
  trap e2e_cleanup EXIT
  start_xvfb "$SCREEN_W" "$SCREEN_H"
}

# start_xvfb WIDTH HEIGHT: starts Xvfb on a free display and exports DISPLAY.
start_xvfb() {
  local fifo="$SCRATCH/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$fifo" >"$SCRATCH/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local number
  read -r -t 20 number <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=":$number"
}

e2e_cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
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

# start_game: starts the game in the scratch directory and waits for its first frame.
start_game() {
  (cd "$SCRATCH" && exec "$GAME") >"$SCRATCH/game.out" 2>"$SCRATCH/game.err" &
  GAME_PID=$!
  local i
  for i in $(seq 1 100); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at start: $(cat "$SCRATCH/game.err")"
    shot startup
    if [ "$(pixel startup 2 "$((SCREEN_H - 2))")" = "40,0,0" ]; then
      sleep 0.3
      return 0
    fi
    sleep 0.1
  done
  fail "no game frame appeared"
}

# wait_exit SECONDS: waits for the game to end; prints its exit status (or "timeout").
wait_exit() {
  local i
  for i in $(seq 1 $(($1 * 10))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID"
      echo $?
      GAME_PID=""
      return 0
    fi
    sleep 0.1
  done
  echo timeout
}

# shot NAME: screenshot of the whole screen into $SCRATCH/NAME.png.
shot() {
  import -window root "$SCRATCH/$1.png" 2>/dev/null
}

# shot_path NAME: the file of a screenshot.
shot_path() {
  echo "$SCRATCH/$1.png"
}

# pixel NAME X Y: "r,g,b" of one pixel of a screenshot.
pixel() {
  convert "$SCRATCH/$1.png" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# count_colour NAME R G B [GEOMETRY]: how many pixels (of the region WxH+X+Y) have exactly that colour.
count_colour() {
  local crop=()
  [ $# -ge 5 ] && crop=(-crop "$5" +repage)
  convert "$SCRATCH/$1.png" "${crop[@]}" -alpha off -fill white -opaque "rgb($2,$3,$4)" \
    -fill black +opaque white -format "%[fx:int(mean*w*h+0.5)]" info:
}

# count_not_colour NAME R G B [GEOMETRY]: how many pixels (of the region) differ from that colour.
count_not_colour() {
  local crop=()
  [ $# -ge 5 ] && crop=(-crop "$5" +repage)
  convert "$SCRATCH/$1.png" "${crop[@]}" -alpha off -fill black -opaque "rgb($2,$3,$4)" \
    -fill white +opaque black -format "%[fx:int(mean*w*h+0.5)]" info:
}

# differ NAME1 NAME2 [GEOMETRY]: how many pixels (of the region) differ between two screenshots.
differ() {
  local a="$SCRATCH/$1.png" b="$SCRATCH/$2.png"
  if [ $# -ge 3 ]; then
    convert "$a" -crop "$3" +repage "$SCRATCH/.a.png"
    convert "$b" -crop "$3" +repage "$SCRATCH/.b.png"
    a="$SCRATCH/.a.png"; b="$SCRATCH/.b.png"
  fi
  compare -metric AE "$a" "$b" null: 2>&1 | cut -d' ' -f1
}

# px X% / py Y%: pixel coordinate of a percent of the screen width / height (truncated).
px() { echo $(($1 * SCREEN_W / 100)); }
py() { echo $(($1 * SCREEN_H / 100)); }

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

# type_text TEXT: types text (Unicode included).
type_text() {
  xdotool type --delay 60 "$1"
  sleep 0.2
}

# pass MESSAGE: ends the test successfully.
pass() {
  echo "PASS: $*"
  exit 0
}
