#!/usr/bin/env bash
# Native Wayland (sway alone): what the output shows is what the game drew, though each frame damages
# only the tiles that change, on steady screens and after what makes a compositor show other things
# (a workspace switch, the output turned off and on, its mode changed and back, the game stopped and
# let go on). The game writes the frame it shows on request and stops itself there
# (TARKONYA_FRAME_PROBE, SIGUSR1), so that the screenshot is of that frame.
# Usage: test_sway_present.sh GAME SOURCE_ROOT
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need sway grim swaymsg
if command -v magick >/dev/null 2>&1; then im() { magick "$@"; }; else im() { convert "$@"; }; fi
COUNT=(-precision 16 -format "%[fx:int(mean*w*h+0.5)]" info:)
command -v magick >/dev/null 2>&1 || command -v convert >/dev/null 2>&1 || skip "no ImageMagick to compare frames"
start_sway
start_input
GAME_ENV=("TARKONYA_FRAME_PROBE=$SCRATCH/drawn.bmp" TARKONYA_FRAME_COUNT=1)
input move 20 20
start_game
sleep 1

. "$WL_DIR/../e2e/probedFrame.sh"
# sway shows a commit at its next repaint.
PROBE_SETTLE=0.2

shows_drawn "main menu"
input move "$(px 50)" "$(py 42)"
shows_drawn "an item lit"

swaymsg -q workspace 2 || fail "no switch to workspace 2"
sleep 0.5
swaymsg -q workspace 1 || fail "no switch back to workspace 1"
sleep 0.3
shows_drawn "after a workspace switch"

output=$(swaymsg -t get_outputs | python3 -c 'import json, sys; print(json.load(sys.stdin)[0]["name"])')
swaymsg -q output "$output" power off || fail "the output was not turned off"
sleep 0.5
swaymsg -q output "$output" power on || fail "the output was not turned on again"
sleep 0.5
shows_drawn "after the output off and on"

# The output's mode changed under the game, which keeps the mode it set at start, and set back: the
# fullscreen window follows the output, and the frames go SDL's way while it has another size.
for size in 800x600 1600x900; do
  swaymsg -q output "$output" resolution "$size" || fail "the output's mode was not changed to $size"
  sleep 0.5
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended when the output's mode became $size: $(cat "$SCRATCH/game.err")"
  swaymsg -q output "$output" resolution "${SCREEN_W}x${SCREEN_H}" || fail "the output's own mode was not set again"
  sleep 0.5
  shows_drawn "after a mode change to $size and back"
done

kill -STOP "$GAME_PID"
sleep 1
kill -CONT "$GAME_PID"
sleep 0.3
shows_drawn "after SIGSTOP and SIGCONT"

input click left   # "Indítás"
input move "$(px 95)" "$(py 5)"
sleep 0.5
shows_drawn "play"

stop_game
sent=$(grep '^sent: ' "$SCRATCH/game.out") || fail "the game printed no count of what it sent"
read -r pixels frames < <(sed -E 's/^sent: ([0-9]+) pixels in [0-9]+ rectangles over ([0-9]+) frames$/\1 \2/' <<<"$sent")
grep -q "^frames: [1-9][0-9]* into the game's Wayland buffers" "$SCRATCH/game.out" || fail "no frame went into the game's buffers: $(cat "$SCRATCH/game.out")"
# One cell: the frames are drawn straight into the buffers, all but those that found every one held.
into=$(sed -n "s/^frames: \([0-9]*\) into the game's Wayland buffers.*/\1/p" "$SCRATCH/game.out")
straight=$(sed -n 's/^frames: \([0-9]*\) drawn straight into them$/\1/p' "$SCRATCH/game.out")
[ "${straight:-0}" -ge $((into - 2 - into / 50)) ] || fail "only ${straight:-0} of $into frames drawn straight into the buffers"
[ "$pixels" -lt $((frames * SCREEN_W * SCREEN_H / 2)) ] || fail "the frames went nearly whole: $sent"
pass "the output shows what the game drew, steady and after disturbances ($sent)"
