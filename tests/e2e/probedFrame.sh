# The frame the game shows against the frame it drew, for the X11 and the Wayland tests alike. The
# game, started with TARKONYA_FRAME_PROBE=$SCRATCH/drawn.bmp, writes the next frame it shows there on
# SIGUSR1 and stops itself, so that a screenshot is of that frame. The sourcing library gives
# GAME_PID, SCRATCH, SCREEN_W and SCREEN_H, fail, im and COUNT, shot NAME (status 0 once taken) and
# shot_path NAME; PROBE_SETTLE is how long the display takes to show a frame once sent (seconds).

# stopped: whether the game is stopped by a signal.
stopped() {
  [ "$(awk '{ print $3 }' "/proc/$GAME_PID/stat" 2>/dev/null)" = T ]
}

# shows_drawn WHAT: the next frame the game shows is on the whole screen as the game drew it.
shows_drawn() {
  rm -f "$SCRATCH/drawn.bmp"
  kill -USR1 "$GAME_PID"
  local i
  for i in $(seq 1 50); do
    stopped && break
    sleep 0.1
  done
  stopped || fail "$1: the game did not stop at its probed frame"
  [ -s "$SCRATCH/drawn.bmp" ] || fail "$1: the game wrote no frame"
  sleep "${PROBE_SETTLE:-0}"
  shot "$1" || fail "$1: no screenshot"
  kill -CONT "$GAME_PID"
  local size differing
  size=$(im "$SCRATCH/drawn.bmp" -format "%wx%h" info:)
  [ "$size" = "${SCREEN_W}x${SCREEN_H}" ] || fail "$1: the game drew $size on a ${SCREEN_W}x${SCREEN_H} screen"
  differing=$(im "$(shot_path "$1")" "$SCRATCH/drawn.bmp" -alpha off -compose Difference -composite \
    -fill white +opaque black -colorspace Gray "${COUNT[@]}")
  [ "$differing" -eq 0 ] || fail "$1: $differing pixels on the display differ from the frame the game drew"
}
