#!/usr/bin/env bash
# The two ways start-up can fail: no display, and a font that cannot be opened.
. "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" 800 600

# run_game DIR [ENV...]: runs the game in DIR with a 10 s limit; sets STATUS and ERR.
run_game() {
  local dir=$1
  shift
  set +e
  (cd "$dir" && exec env "$@" "${GAME_ENV[@]}" timeout -s KILL 10 "$GAME") >"$SCRATCH/run.out" 2>"$SCRATCH/run.err"
  STATUS=$?
  set -e
  ERR=$(cat "$SCRATCH/run.err")
}
set -e

# With no X display SDL's X11 driver cannot start (left alone, SDL would fall back to the terminal).
run_game "$SCRATCH" -u DISPLAY SDL_VIDEODRIVER=x11
[ "$STATUS" -eq 1 ] || fail "no display: exit status $STATUS"
[ "$ERR" = "Nem sikerult megnyitni az ablakot!" ] || fail "no display: stderr was '$ERR'"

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

pass "no display and missing fonts end with status 1 and their message"
