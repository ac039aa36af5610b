#!/usr/bin/env bash
# The main menu and the help screen on a real display, at a 16:9 and a 4:3 screen size.
# The menu shot of the 16:9 run becomes the README's picture when docs/ has none yet
# (or when TARKONYA_UPDATE_DOCS=1).
. "$(dirname "$0")/lib.sh"
GAME_BIN=$1
ROOT=$2

# item_white NAME K: white pixels over main-menu item K.
item_white() {
  white "$1" 50 $((42 + 9 * $2)) 15 4
}

# The band left of the menu items, where only the help screen's long lines reach.
left_band_white() {
  count_colour "$1" 255 255 255 "$(px 10)x$(py 55)+$(px 14)+$(py 17)"
}

# background_corners NAME WHAT: each 20x20 corner of shot NAME is mostly background (a cube may pass).
background_corners() {
  local corner
  for corner in "+0+0" "+$((SCREEN_W - 20))+0" "+0+$((SCREEN_H - 20))" "+$((SCREEN_W - 20))+$((SCREEN_H - 20))"; do
    [ "$(count_colour "$1" 40 0 0 "20x20$corner")" -gt 300 ] || fail "$2: corner $corner is not the background"
  done
}

# frames_taken: "DIRECT UPDATED", the frames the last game counted (TARKONYA_FRAME_COUNT) as drawn
# straight into the window's framebuffer and as shown through SDL_UpdateRect.
frames_taken() {
  sed -n 's/^frames: \([0-9]*\) into the window framebuffer, \([0-9]*\) through SDL_UpdateRect$/\1 \2/p' "$SCRATCH/game.out"
}

# check_frame_ways WAY [ENV...]: the menu shows whole with ENV, and its frames took WAY: "direct"
# (mostly straight into the framebuffer) or "own" (every one through SDL 1.2's SDL_UpdateRect).
check_frame_ways() {
  local way=$1
  shift
  e2e_init "$GAME_BIN" "$ROOT" 1280 720
  start_game "$SCRATCH" TARKONYA_FRAME_COUNT=1 "$@"
  move_pct 5 95
  shot frames
  background_corners frames "frames ($*)"
  [ "$(count_colour frames 255 255 0)" -eq 441 ] || fail "frames ($*): the pointer is not whole"
  [ "$(white frames 50 20 25 10)" -gt 500 ] || fail "frames ($*): no title"
  quit_from_menu "frames ($*)"
  local direct updated
  read -r direct updated <<<"$(frames_taken)"
  echo "frames ($*): $direct into the window framebuffer, $updated through SDL_UpdateRect"
  [ -n "$direct" ] && [ -n "$updated" ] || fail "frames ($*): the game reported no frame count: $(cat "$SCRATCH/game.out")"
  if [ "$way" = direct ]; then
    [ "$direct" -gt "$updated" ] || fail "frames ($*): not straight into the framebuffer"
  else
    [ "$direct" -eq 0 ] && [ "$updated" -gt 0 ] || fail "frames ($*): not sdl12-compat's own way"
  fi
}

check_menu() {
  e2e_init "$GAME_BIN" "$ROOT" "$1" "$2"
  start_game
  move_pct 5 95
  shot menu

  background_corners menu "the game does not fill the screen"
  local background
  background=$(count_colour menu 40 0 0)
  [ "$background" -gt $((SCREEN_W * SCREEN_H * 9 / 10)) ] || fail "only $background background pixels"
  [ "$(count_colour menu 255 255 0)" -eq 441 ] || fail "the 21x21 yellow pointer is not on screen"
  [ "$(pixel menu "$(($(px 5) + 10))" "$(($(py 95) - 10))")" = "255,255,0" ] || fail "the pointer is not at the mouse"
  [ "$(white menu 50 20 25 10)" -gt 500 ] || fail "no title"
  [ "$(left_band_white menu)" -eq 0 ] || fail "text left of the menu items"

  # Each item's white pixels unhovered, the larger of two frames (a cube may hide a few).
  sleep 0.2
  shot menu2
  local base=() k j second
  for k in 0 1 2 3 4 5; do
    base[k]=$(item_white menu "$k")
    second=$(item_white menu2 "$k")
    [ "$second" -gt "${base[k]}" ] && base[k]=$second
    [ "${base[k]}" -gt 30 ] || fail "item $k is not drawn (${base[k]} white pixels)"
  done

  # Hovering an item (the pointer at the left of its target, clear of the text) draws it in the
  # heavier font, about five times as many white pixels, and it alone. A falling cube can hide
  # part of a text, hence the wide margins.
  for k in 0 1 2 3 4 5; do
    move_pct 36 $((42 + 9 * k))
    shot "hover$k"
    for j in 0 1 2 3 4 5; do
      local now
      now=$(item_white "hover$k" "$j")
      if [ "$j" -eq "$k" ]; then
        [ "$now" -gt $((base[j] * 3)) ] || fail "hovering item $k: $now white pixels, ${base[j]} before"
      else
        [ "$now" -lt $((base[j] * 2)) ] || fail "hovering item $k also highlights item $j ($now white pixels, ${base[j]} before)"
      fi
    done
  done

  # Between two targets nothing is highlighted.
  move "$(px 36)" $((SCREEN_H * 465 / 1000))
  shot gap
  for j in 0 1 2 3 4 5; do
    [ "$(item_white gap "$j")" -lt $((base[j] * 2)) ] || fail "item $j highlighted from the gap"
  done

  if [ "$SCREEN_W" -eq 1280 ] && { [ ! -f "$ROOT/docs/main-menu.png" ] || [ "${TARKONYA_UPDATE_DOCS:-0}" = "1" ]; }; then
    cp "$(shot_path hover0)" "$ROOT/docs/main-menu.png"
  fi

  click_item main 4
  shot help
  local lines
  lines=$(left_band_white help)
  [ "$lines" -gt 50 ] || fail "\"Leírás\" did not show the help lines ($lines white pixels)"
  [ "$(white help 50 87 15 4)" -gt 30 ] || fail "no \"Visszalépés\" on the help screen"

  key Escape
  shot back
  [ "$(left_band_white back)" -eq 0 ] || fail "Escape did not leave the help screen"
  [ "$(white back 50 20 25 10)" -gt 500 ] || fail "Escape did not bring back the main menu"

  quit_from_menu "${SCREEN_W}x${SCREEN_H}"
  echo "ok at ${SCREEN_W}x${SCREEN_H}"
}

# sdl12-compat can open a mode smaller than the screen and scale it up to its fullscreen window
# through SDL 2's renderer; the frames must then go that way, not straight into the window's
# framebuffer, which has the screen's size. A mode list capped at 1024x576 starts at 864x486.
check_scaled_mode() {
  e2e_init "$GAME_BIN" "$ROOT" 1280 720
  GAME_ENV+=(SDL12COMPAT_MAX_VIDMODE=1024x576 TARKONYA_FRAME_COUNT=1)
  start_game
  move_pct 5 95
  shot scaled
  background_corners scaled "scaled mode"
  local yellow
  # 21x21 pointer pixels become about 31x31 on the screen.
  yellow=$(count_colour scaled 255 255 0)
  [ "$yellow" -gt 700 ] || fail "scaled mode: $yellow yellow pixels, the frame is not scaled to the screen"
  [ "$(white scaled 50 20 25 10)" -gt 500 ] || fail "scaled mode: no title"
  quit_from_menu "scaled mode"
  local direct updated
  read -r direct updated <<<"$(frames_taken)"
  [ "$direct" = 0 ] && [ "$updated" -gt 0 ] || fail "scaled mode: $direct frames straight into the framebuffer"
  echo "ok: a smaller mode scaled to the screen"
}

# Each session runs in a subshell of its own; its status, 77 for a skipped pass among them, is the test's.
(check_menu 1280 720) || exit $?
(check_menu 1024 768) || exit $?
if [ -n "${TARKONYA_SDL12_COMPAT:-}" ]; then
  (check_scaled_mode) || exit $?
  (check_frame_ways direct) || exit $?
  (check_frame_ways own TARKONYA_DIRECT_FRAMES=0) || exit $?
  pass "main menu, hover, help and exit at 1280x720 and 1024x768, a smaller mode scaled up, frames with the direct path on and off"
fi
(check_frame_ways own) || exit $?
pass "main menu, hover, help and exit at 1280x720 and 1024x768, frames through SDL_UpdateRect"
