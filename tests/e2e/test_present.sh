#!/usr/bin/env bash
# What the display shows is what the game drew, though only the tiles that change are sent: on
# steady screens (menus, settings with a knob dragged, play on the run) and after what makes the
# display lose what it showed (another window over the game and away, the game minimised and
# restored, a mode change, stopped and let go on meanwhile). The game writes the frame it shows on
# request and stops itself there (TARKONYA_FRAME_PROBE, SIGUSR1), so that the screenshot is of that
# frame.
. "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" 1024 768
[ -n "${TARKONYA_E2E_PROBE:-}" ] || fail "TARKONYA_E2E_PROBE names no probe program"

GAME_ENV+=("TARKONYA_FRAME_PROBE=$SCRATCH/drawn.bmp" TARKONYA_FRAME_COUNT=1)

. "$(dirname "$0")/probedFrame.sh"

# game_window: the game's window, the one xdotool finds by its title.
game_window() {
  xdotool search --name '^Tarkonya$' | head -1
}

start_game
sleep 1
shows_drawn "main menu"
move_item main 0   # onto an item, lit
sleep 0.3
shows_drawn "an item lit"
# The frame right after the pointer moved: its new place, drawn after the rest, is sent too.
xdotool mousemove "$(px 30)" "$(py 30)"
shows_drawn "the pointer moved"

# Covered in part while the game runs, and while it is stopped (the exposure then waits for it).
"$TARKONYA_E2E_PROBE" cover 100 100 500 300 300 || fail "the probe could not cover the game"
sleep 0.3
shows_drawn "after a window over the game"
kill -STOP "$GAME_PID"
"$TARKONYA_E2E_PROBE" cover 0 0 "$SCREEN_W" "$SCREEN_H" 300 || fail "the probe could not cover the game"
sleep 0.3
kill -CONT "$GAME_PID"
sleep 0.3
shows_drawn "after a window over the stopped game"

# Stopped for a while and let go on.
kill -STOP "$GAME_PID"
sleep 1
kill -CONT "$GAME_PID"
sleep 0.3
shows_drawn "after SIGSTOP and SIGCONT"

# Minimised and restored: under a window manager through it, else the window unmapped and mapped.
window=$(game_window)
[ -n "$window" ] || fail "no window of the game found"
if [ -n "$WM_PID" ]; then
  xdotool windowminimize --sync "$window" || fail "the game's window was not minimised"
  sleep 0.3
  xdotool windowactivate --sync "$window" || fail "the game's window was not restored"
else
  xdotool windowunmap --sync "$window" || fail "the game's window was not unmapped"
  sleep 0.3
  xdotool windowmap --sync "$window" || fail "the game's window was not mapped again"
fi
sleep 0.5
shows_drawn "after minimised and restored"

# A mode change under the game, which keeps the mode it set at start: the screen made smaller (a
# window manager makes the fullscreen window so too) and its own size again.
command -v xrandr >/dev/null || fail "no xrandr (x11-xserver-utils) to change the display's mode"
output=$(xrandr | awk '$2 == "connected" { print $1; exit }')
[ -n "$output" ] || fail "xrandr names no output of the display"
xrandr --newmode tarkonya-small 0 800 800 800 800 600 600 600 600 &&
  xrandr --addmode "$output" tarkonya-small &&
  xrandr --output "$output" --mode tarkonya-small || fail "the display's mode could not be changed"
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended when the display's mode changed: $(cat "$SCRATCH/game.err")"
xrandr --output "$output" --mode "${SCREEN_W}x${SCREEN_H}" || fail "the display's own mode could not be set again"
sleep 0.5
shows_drawn "after a mode change and back"

# The settings, a knob dragged.
click_item main 2   # the settings
sleep 0.3
shows_drawn "settings"
read -r name label_y line_y rest <<<"$(layout slider 0)"
knob_y=$(py "$line_y")
move "$(px 40)" "$knob_y"
xdotool mousedown 1
move "$(px 60)" "$knob_y"
shows_drawn "a knob dragged"
xdotool mouseup 1
key Escape

# Play on the run, and covered in the middle of it.
click_item main 0
move_pct 95 5
sleep 0.5
xdotool keydown d
sleep 0.5
shows_drawn "play on the run"
"$TARKONYA_E2E_PROBE" cover 200 150 300 200 200 || fail "the probe could not cover the game"
sleep 0.2
shows_drawn "play after a window over it"
xdotool keyup d

# sent_in_part MOST_FRAMES: ends the game, which must have sent more than MOST_FRAMES frames, in
# part, not whole; sets SENT to its count.
sent_in_part() {
  kill "$GAME_PID"
  wait_exit 5
  SENT=$(grep '^sent: ' "$SCRATCH/game.out") || fail "the game printed no count of what it sent"
  local pixels rects frames
  read -r pixels rects frames < <(sed -E 's/^sent: ([0-9]+) pixels in ([0-9]+) rectangles over ([0-9]+) frames$/\1 \2 \3/' <<<"$SENT")
  [ "$frames" -gt "$1" ] || fail "only $frames frames were sent: $SENT"
  [ "$pixels" -lt $((frames * SCREEN_W * SCREEN_H / 2)) ] || fail "the frames went nearly whole: $SENT"
}
sent_in_part 100
passed="steady and after disturbances ($SENT)"

# sdl12-compat's own way, which it takes where frames cannot go into its window's framebuffer:
# the same rectangles, each frame on the display once the game has shown it.
if [ "$RUNTIME" = sdl12-compat ]; then
  start_game "$SCRATCH" TARKONYA_DIRECT_FRAMES=0
  shows_drawn "main menu, sdl12-compat's own way"
  xdotool mousemove "$(px 70)" "$(py 70)"
  shows_drawn "the pointer moved, sdl12-compat's own way"
  click_item main 0
  move_pct 95 5
  sleep 0.5
  xdotool keydown d
  sleep 0.5
  shows_drawn "play on the run, sdl12-compat's own way"
  xdotool keyup d
  sent_in_part 50
  grep -q '^frames: 0 into the window framebuffer' "$SCRATCH/game.out" ||
    fail "frames went into the window's framebuffer with TARKONYA_DIRECT_FRAMES=0: $(grep '^frames: ' "$SCRATCH/game.out")"
  passed+=", and on sdl12-compat's own way ($SENT)"
fi
pass "the display shows what the game drew, $passed"
