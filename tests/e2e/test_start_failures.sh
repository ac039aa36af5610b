#!/usr/bin/env bash
# The two ways start-up can fail: no display, and a font that cannot be opened or draws nothing.
. "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" 800 600

# run_game DIR [ENV...]: runs the game in DIR, stopped by SIGTERM after RUN_SECONDS (10 unless
# set; SIGKILL 5 s later); sets STATUS and ERR.
run_game() {
  local dir=$1
  shift
  set +e
  # XDG_RUNTIME_DIR as a desktop session sets it: without it SDL 2's Wayland probe adds a line of its own.
  (cd "$dir" && exec env "$@" "${GAME_ENV[@]}" XDG_RUNTIME_DIR="$RUNTIME_DIR" \
     timeout --preserve-status -k 5 -s TERM "${RUN_SECONDS:-10}" "$GAME") >"$SCRATCH/run.out" 2>"$SCRATCH/run.err"
  STATUS=$?
  set -e
  ERR=$(cat "$SCRATCH/run.err")
}
set -e
RUNTIME_DIR="$SCRATCH/runtime"
mkdir -m 700 "$RUNTIME_DIR"

# With no X display and no driver chosen, SDL falls back to the terminal (libcaca; sdl12-compat to
# its offscreen driver): that fallback means no display, as does a chosen X11 driver that cannot start.
for driver in "" x11; do
  run_game "$SCRATCH" -u DISPLAY -u SDL_VIDEODRIVER ${driver:+SDL_VIDEODRIVER=$driver}
  [ "$STATUS" -eq 1 ] || fail "no display, driver '$driver': exit status $STATUS"
  [ "$ERR" = "Nem sikerult megnyitni az ablakot!" ] || fail "no display, driver '$driver': stderr was '$ERR'"
done

# A driver the player chose is used, even one that shows nothing: the game runs until stopped.
RUN_SECONDS=2 run_game "$SCRATCH" -u DISPLAY SDL_VIDEODRIVER=dummy
[ "$STATUS" -eq 0 ] && [ -z "$ERR" ] || fail "the chosen dummy driver: exit status $STATUS, stderr '$ERR'"

# Each font missing in turn, on a working display.
for missing in Roboto-Thin.ttf Roboto-Light.ttf; do
  dir="$SCRATCH/without-$missing"
  mkdir -p "$dir/resources" "$dir/saves"
  for f in Roboto-Thin.ttf Roboto-Light.ttf; do
    [ "$f" = "$missing" ] || ln -s "$SOURCE_ROOT/resources/$f" "$dir/resources/$f"
  done
  run_game "$dir"
  [ "$STATUS" -eq 1 ] || fail "without $missing: exit status $STATUS"
  [ "$ERR" = "Nem sikerult megnyitni a betutipust: resources/$missing" ] || fail "without $missing: stderr was '$ERR'"
done

# A font file that is not a font at all.
dir="$SCRATCH/broken-font"
mkdir -p "$dir/resources"
ln -s "$SOURCE_ROOT/resources/Roboto-Thin.ttf" "$dir/resources/Roboto-Thin.ttf"
echo "not a font" >"$dir/resources/Roboto-Light.ttf"
run_game "$dir"
[ "$STATUS" -eq 1 ] || fail "broken font: exit status $STATUS"
[ "$ERR" = "Nem sikerult megnyitni a betutipust: resources/Roboto-Light.ttf" ] || fail "broken font: stderr was '$ERR'"

# A font file cut short opens but draws nothing: it is refused like a missing one.
dir="$SCRATCH/cut-font"
mkdir -p "$dir/resources" "$dir/saves"
ln -s "$SOURCE_ROOT/resources/Roboto-Thin.ttf" "$dir/resources/Roboto-Thin.ttf"
head -c 150000 "$SOURCE_ROOT/resources/Roboto-Light.ttf" >"$dir/resources/Roboto-Light.ttf"
run_game "$dir"
[ "$STATUS" -eq 1 ] || fail "font cut short: exit status $STATUS"
[ "$ERR" = "Nem sikerult megnyitni a betutipust: resources/Roboto-Light.ttf" ] || fail "font cut short: stderr was '$ERR'"

# A FIFO in a font's place is refused at once: opened as a file, it would hold start-up for ever
# behind the window, and the stop signal with it.
dir="$SCRATCH/fifo-font"
mkdir -p "$dir/resources" "$dir/saves"
ln -s "$SOURCE_ROOT/resources/Roboto-Thin.ttf" "$dir/resources/Roboto-Thin.ttf"
mkfifo "$dir/resources/Roboto-Light.ttf"
RUN_SECONDS=5 run_game "$dir"
[ "$STATUS" -eq 1 ] || fail "FIFO for a font: exit status $STATUS"
[ "$ERR" = "Nem sikerult megnyitni a betutipust: resources/Roboto-Light.ttf" ] || fail "FIFO for a font: stderr was '$ERR'"

pass "no display (the terminal fallback included) and missing, broken, cut or FIFO fonts end with status 1 and their message"
