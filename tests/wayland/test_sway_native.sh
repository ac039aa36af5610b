#!/usr/bin/env bash
# Wayland alone (sway, no DISPLAY), at 1920x1080: the window opens fullscreen at the output's size
# with the menu pixel-exact and no system pointer over it, a click on "Indítás" starts play, Escape
# pauses, the compositor's shortcuts stay off while the keyboard is grabbed, SIGTERM ends with
# status 0, and the frames went into the game's own Wayland buffers, all but a few shown; a smaller
# mode, scaled up by sdl12-compat, takes SDL's way instead, and so do all frames with the player's
# TARKONYA_WAYLAND_BUFFERS=0.
# Usage: test_sway_native.sh GAME SOURCE_ROOT
# Through SDL's framebuffer (OpenGL on the CPU without a GPU) the game fell behind its ticks at this
# size, and input then waited behind the queued ticks until the queue was full and dropped it.
SCREEN_W=1920
SCREEN_H=1080
. "$(dirname "$0")/lib.sh"
wl_init "$@"
need sway grim
MARK="$SCRATCH/shortcut-ran"
start_sway "bindsym F12 exec touch $MARK"
start_input
# The keyboard grab, which SDL asks of a Wayland compositor as a shortcuts inhibitor.
GAME_ENV=(SDL_GRAB_KEYBOARD=1 TARKONYA_FRAME_COUNT=1)
# The compositor's pointer where the game's window will be: on the bare black desktop it shows.
POINTER_BOX="41x41+0+$(($(py 25) - 20))"
input move 20 "$(py 25)"
grim -c -t ppm "$SCRATCH/desktop.ppm" || fail "no screenshot of the desktop"
[ "$(count desktop 0 0 0 "$POINTER_BOX")" -lt $((41 * 41)) ] || fail "the compositor draws no pointer: nothing to hide"
start_game
input move 21 "$(py 25)"
sleep 0.3
shot menu
[ "$(shot_size menu)" = "$SCREEN_W $SCREEN_H" ] || fail "the output is not ${SCREEN_W}x${SCREEN_H}"
check_menu menu
# The game's own yellow pointer, drawn once, and nothing of the system pointer (whose black the menu
# never has) over the game.
[ "$(count menu 255 255 0)" -eq 441 ] || fail "the game's pointer is not drawn whole ($(count menu 255 255 0) yellow pixels)"
grim -c -t ppm "$SCRATCH/menu_cursor.ppm" || fail "no screenshot with the pointer"
[ "$(count menu_cursor 0 0 0 "$POINTER_BOX")" -eq 0 ] || fail "the system pointer shows over the game"

input move "$(px 50)" "$(py 42)"
input click left
check_play $((SCREEN_W * SCREEN_H / 4))

input key f12
[ ! -e "$MARK" ] || fail "the compositor's shortcut ran while the game grabs the keyboard"

input key escape
check_pause 1

stop_game
# "frames: SHOWN into the game's Wayland buffers, DROPPED not shown": a compositor that never gave a
# buffer back would leave every frame after the third unshown.
frames=$(sed -n "s/^frames: \([0-9]*\) into the game's Wayland buffers, \([0-9]*\) not shown$/\1 \2/p" "$SCRATCH/game.out")
[ -n "$frames" ] || fail "the frames did not go into the game's Wayland buffers: $(grep '^frames' "$SCRATCH/game.out")"
read -r shown dropped <<<"$frames"
echo "frames: $shown shown from the game's Wayland buffers, $dropped not shown"
[ "$shown" -gt 100 ] && [ $((dropped * 50)) -le "$shown" ] || fail "too few frames shown: $shown shown, $dropped not"

# A smaller mode, which sdl12-compat scales up to the window: the game's buffers would not fit the
# window, so its frames take SDL's way and still show, scaled.
GAME_ENV=(SDL12COMPAT_MAX_VIDMODE=1024x576 TARKONYA_FRAME_COUNT=1)
start_game
input move 21 "$(py 25)"
sleep 0.5
shot scaled
# Scaled with filtering, the text has no pure white left: the background's corners and the pointer.
corners=0
for c in "2 2" "$((SCREEN_W - 3)) 2" "2 $((SCREEN_H - 3))" "$((SCREEN_W - 3)) $((SCREEN_H - 3))"; do
  [ "$(pixel scaled $c)" = "40,0,0" ] && corners=$((corners + 1))
done
[ "$corners" -ge 3 ] || fail "scaled mode: the menu's background is not (40,0,0) at the corners"
# The 21x21 pointer comes out larger (its filtered edges no longer pure yellow).
yellow=$(count scaled 255 255 0)
echo "scaled mode: $yellow yellow pixels"
[ "$yellow" -gt 441 ] || fail "scaled mode: the frame is not scaled to the screen ($yellow yellow pixels)"
stop_game "scaled mode"
# A first frame or two may come before the compositor has made the window fullscreen, while it still
# has the mode's size and the game's buffers fit it (SDL 3 takes the compositor's answer in its own
# time); every frame after that takes SDL's way.
early=$(sed -n "s/^frames: \([0-9]*\) into the game's Wayland buffers, 0 not shown$/\1/p" "$SCRATCH/game.out")
[ -z "$early" ] || [ "$early" -le 2 ] ||
  fail "scaled mode: $early frames went into the game's Wayland buffers: $(grep '^frames' "$SCRATCH/game.out")"
grep -q "^frames: 0 into the window framebuffer, [1-9][0-9]* through SDL_UpdateRect$" "$SCRATCH/game.out" ||
  fail "scaled mode: the frames did not take SDL's way: $(grep '^frames' "$SCRATCH/game.out")"

# The player's TARKONYA_WAYLAND_BUFFERS=0: SDL's framebuffer shows the frames, pixel-exact.
GAME_ENV=(TARKONYA_WAYLAND_BUFFERS=0 TARKONYA_FRAME_COUNT=1)
start_game
input move 22 "$(py 25)"
sleep 0.5
shot framebuffer
check_menu framebuffer
[ "$(count framebuffer 255 255 0)" -eq 441 ] || fail "through SDL's framebuffer the game's pointer is not drawn whole"
stop_game "TARKONYA_WAYLAND_BUFFERS=0"
frames_took "TARKONYA_WAYLAND_BUFFERS=0" "^frames: [1-9][0-9]* into the window framebuffer, 0 through SDL_UpdateRect$" \
  "go into SDL's framebuffer"

# The shortcut works again once the game is gone: the check above could have seen nothing otherwise.
input key f12
for i in $(seq 20); do [ -e "$MARK" ] && break; sleep 0.1; done
[ -e "$MARK" ] || fail "the compositor's shortcut does not run at all"
pass "native Wayland: menu, play, pause, keyboard grab and SIGTERM"
