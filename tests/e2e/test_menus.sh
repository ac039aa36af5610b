#!/usr/bin/env bash
# The pause menu, the settings sliders, a game lost to an enemy with the name typed and stored,
# and the leaderboard screen, on a real display.
. "$(dirname "$0")/lib.sh"
GAME_BIN=$1
ROOT=$2

# bright NAME CX CY HW HH: pixels brighter than the grey falling cubes (220) in a percent box:
# the anti-aliased text of the thin fonts.
bright() {
  im "$SCRATCH/$1.png" -crop "$(box_pct "$2" "$3" "$4" "$5")" +repage -alpha off -colorspace Gray \
    -threshold 90% "${COUNT[@]}"
}

# white_runs NAME Y MIN: leftmost and rightmost x of a run of at least MIN white pixels in row Y.
white_runs() {
  im "$SCRATCH/$1.png" -crop "${SCREEN_W}x1+0+$2" +repage -alpha off txt:- |
    awk -v min="$3" -F'[,: ]+' '/#FFFFFF/ { x = $1; if (x == last + 1) run++; else { run = 1; start = x }
         last = x; if (run >= min) { if (first == "") first = start; end = x } }
         END { if (first == "") print "none"; else print first, end }'
}

# knob_x NAME J: centre of slider J's knob, read 8 and 12 pixels below its line (where neither the
# line nor a label is), from the wider of the two runs: unhindered, the row nearer the line is the
# wider, and a falling cube in front of the knob that shifts one row's centre also cuts that row
# short, so the other one is taken.
knob_x() {
  local name label_y line_y rest
  read -r name label_y line_y rest <<<"$(layout slider "$2")"
  local line=$((line_y * SCREEN_H / 100)) y run first end best="none" widest=-1
  for y in $((line + 8)) $((line + 12)); do
    run=$(white_runs "$1" "$y" 20)
    [ "$run" = "none" ] && continue
    read -r first end <<<"$run"
    if [ $((end - first)) -gt "$widest" ]; then
      widest=$((end - first))
      best=$(((first + end) / 2))
    fi
  done
  echo "$best"
}

# knob_at J WHERE: where the game puts slider J's knob at its minimum, its default or its maximum.
knob_at() {
  local name label_y line_y band_hh min max fallback at_min at_default at_max
  read -r name label_y line_y band_hh min max fallback at_min at_default at_max <<<"$(layout slider "$1")"
  case $2 in
    min) echo "$at_min" ;;
    default) echo "$at_default" ;;
    max) echo "$at_max" ;;
  esac
}

# slider_y J: the percent row of slider J's line.
slider_y() {
  local name label_y line_y rest
  read -r name label_y line_y rest <<<"$(layout slider "$1")"
  echo "$line_y"
}

near() {  # near A B TOLERANCE
  [ "$1" != "none" ] && [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ]
}

play_session() {
  e2e_init "$GAME_BIN" "$ROOT" 1024 768
  hungarian_keys
  start_game

  # The press on "Beállítások" lies in the gravity slider's band and is held: no slider moves.
  move_item main 2
  xdotool mousedown 1
  sleep 0.6
  shot settings_open
  xdotool mouseup 1
  sleep 0.2
  local k
  k=$(knob_x settings_open 3)
  near "$k" "$(knob_at 3 default)" 2 || fail "the opening press moved the gravity knob to $k"
  [ "$(white settings_open $(item_box back 0))" -gt 30 ] || fail "no \"Visszalépés\" on the settings screen"

  # A drag from the middle of the enemy-interval band to the far left sets its minimum.
  local interval_y
  interval_y=$(slider_y 4)
  move_pct 50 "$interval_y"
  xdotool mousedown 1
  sleep 0.2
  move_pct 40 "$interval_y"
  move_pct 5 "$interval_y"
  sleep 0.3
  xdotool mouseup 1
  sleep 0.2
  shot settings_min
  k=$(knob_x settings_min 4)
  near "$k" "$(knob_at 4 min)" 2 || fail "the enemy-interval knob is at $k after the drag to the left"
  k=$(knob_x settings_min 3)
  near "$k" "$(knob_at 3 default)" 2 || fail "the drag moved the gravity knob too ($k)"

  key Escape
  click_item main 0
  sleep 1.2

  # Pause: the scene frozen under the dark box with the four items.
  key Escape
  shot pause1
  sleep 0.5
  shot pause2
  [ "$(differ pause1 pause2)" = "0" ] || fail "the scene moves while paused"
  for k in 0 1 2 3; do
    [ "$(white pause1 $(item_box pause $k))" -gt 30 ] || fail "pause item $k not drawn"
  done
  # Inside the box the background colour (40, 0, 0) is dimmed everywhere; outside it is not.
  local inside outside
  inside=$(count_colour pause1 40 0 0 "$(box_pct 50 50 19 19)")
  outside=$(count_colour pause1 40 0 0 "$(px 100)x$(py 25)+0+0")
  [ "$inside" -eq 0 ] || fail "$inside undimmed background pixels inside the pause box"
  [ "$outside" -gt 1000 ] || fail "the scene around the box is not drawn ($outside background pixels)"

  # Saving turns the second item into "Elmentve".
  move_item pause 1
  shot before_save
  xdotool click 1
  sleep 0.3
  shot after_save
  local before after
  before=$(white before_save $(item_box pause 1))
  after=$(white after_save $(item_box pause 1))
  [ $((after * 100)) -lt $((before * 75)) ] || fail "the save item still reads the same ($before -> $after white pixels)"

  # Resume: the box is gone and the game runs on.
  key Escape
  shot resumed1
  sleep 0.4
  shot resumed2
  [ "$(white resumed1 $(item_box pause 0))" -lt 30 ] || fail "the pause menu stays after Escape"
  [ "$(differ resumed1 resumed2)" != "0" ] || fail "the game does not run after resuming"

  # Wait for an enemy to reach the player (one is released every two seconds).
  local i dead=0
  for i in $(seq 1 120); do
    shot poll
    if is_black poll; then dead=1; break; fi
    sleep 0.5
  done
  [ "$dead" -eq 1 ] || fail "no enemy ended the game within a minute"
  sleep 2
  shot name_empty
  is_black name_empty || fail "the name entry screen is not black"
  [ "$(count_colour name_empty 255 255 0)" -eq 0 ] || fail "the pointer is drawn during the name entry"
  [ "$(white name_empty 50 50 45 4)" -gt 100 ] || fail "no name entry line"

  key shift+odiaeresis z odoubleacute
  shot name_typed
  [ "$(differ name_empty name_typed "$(box_pct 50 50 45 4)")" != "0" ] || fail "typing did not change the line"
  key Return
  shot after_entry
  [ "$(white after_entry 50 20 25 10)" -gt 500 ] || fail "Return did not bring back the main menu"
  [ "$(count_colour after_entry 255 255 0)" -eq 441 ] || fail "the pointer is not back on the main menu"

  [ -f "$SCRATCH/rang.lst" ] || fail "rang.lst was not written"
  local lines
  lines=$(wc -l <"$SCRATCH/rang.lst")
  [ "$lines" -eq 1 ] || fail "rang.lst has $lines lines"
  LC_ALL=C grep -aqE "^$(printf '\xd6')z&#337;,[0-9]+\$" "$SCRATCH/rang.lst" ||
    fail "rang.lst holds \"$(cat -v "$SCRATCH/rang.lst")\", not the typed name"

  # The leaderboard now shows that line in the title font.
  click_item main 3
  shot board
  [ "$(white board 50 20 40 8)" -gt 500 ] || fail "the new line is not on the leaderboard"
  [ "$(bright board 50 34 40 3)" -eq 0 ] || fail "a second leaderboard line appeared"
  key Escape
  quit_from_menu "after the leaderboard"
  echo "ok: sliders, pause, death and name entry"
}

leaderboard_session() {
  e2e_init "$GAME_BIN" "$ROOT" 1024 768
  # Ten lines, one of them broken, the best one last and long.
  {
    for i in 1 2 3 4 5 6 7 8; do echo "n$i,$i"; done
    echo "no comma on this line"
    echo "Legjobb J&#225;t&#233;kos &#336;,99"
  } >"$SCRATCH/rang.lst"
  start_game
  click_item main 3
  move_pct 5 95
  shot board
  local run
  run=$(white_runs board "$(py 20)" 3)
  [ "$run" != "none" ] || fail "no title line"
  set -- $run
  [ $(($2 - $1)) -gt 550 ] || fail "the title line is only $(($2 - $1)) pixels wide: not the long best line"
  [ "$(bright board 50 34 30 3)" -gt 40 ] || fail "no second line"
  local y
  for y in 41 48 55 62 69; do
    [ "$(bright board 50 "$y" 30 2)" -gt 40 ] || fail "no line at $y %"
  done
  [ "$(bright board 50 77 30 2)" -eq 0 ] || fail "more than seven lines shown"
  [ "$(white board $(item_box back 0))" -gt 30 ] || fail "no \"Visszalépés\""
  click_item back 0
  shot back
  [ "$(white back $(item_box main 0))" -gt 30 ] || fail "\"Visszalépés\" did not return to the main menu"
  echo "ok: leaderboard screen"
}

# Each session runs in a subshell of its own; its status, 77 for a skipped pass among them, is the test's.
(leaderboard_session) || exit $?
(play_session) || exit $?
pass "leaderboard screen, sliders, pause and resume, a lost game with its name in rang.lst"
