#!/usr/bin/env bash
# Whole-game figures on the displays of a Debian sid system (SDL 3 under SDL 1.2): the installed game
# at 1920x1080 (MW x MH) on X11 (Xvfb with openbox), on weston through Xwayland, and on sway alone,
# where each line of choices is an environment the game starts with. For each run: the game's CPU
# share of one core over 5 s running right in play, its display server's and (on weston) Xwayland's
# beside it, and the play ticks per second (TARKONYA_TICK_COUNT). Game and servers are pinned to the
# cores in PIN (default 0-3), so that runs on a busy machine compare. ROUNDS (default 3) rounds of
# every choice, interleaved. A report: the exit status stays 0.
#
# Usage, as the player in the sid system of the distribution matrix:
#   bash tests/distro/distro.sh shell sid build/release . \
#     'bash tarkonya/bench/waylandGame.sh /usr/lib/games/tarkonya/tarkonya tarkonya'
# With FLOOR=PROGRAM (the floor program, bench/floor) a second table follows, the whole desktop on
# weston (see below); SIZES chooses its screen sizes (by default 1920x1080 and 3840x2160), KINDS its
# ways (by default "native nested x11") and TARKONYA_WAYLAND_CHOICES=0 leaves out the choices above.
set -u
GAME_BIN=$1
ROOT=$(realpath "$2")
ROUNDS=${ROUNDS:-3}
PIN=${PIN:-0-3}
export MW=${MW:-1920} MH=${MH:-1080}

# The choices: KIND LABEL [VARIABLE=VALUE...], KIND one of xvfb, weston-x11, sway.
CHOICES=(
  "xvfb default"
  "weston-x11 default"
  "sway default"
  "sway sdl-framebuffer TARKONYA_WAYLAND_BUFFERS=0"
  "sway sdl-framebuffer-opengles2 TARKONYA_WAYLAND_BUFFERS=0 SDL_FRAMEBUFFER_ACCELERATION=opengles2"
  "sway sdl12-compat-own-way TARKONYA_DIRECT_FRAMES=0"
)

# run KIND LABEL [ENV...]: one measurement in a subshell of its own (each test library sets its own
# clean-up trap); prints one RESULT line.
run() {
  local kind=$1 label=$2
  shift 2
  (
    SCREEN_W=$MW
    SCREEN_H=$MH
    cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
    pin() { local p; for p in "$@"; do [ -n "$p" ] && taskset -a -p -c "$PIN" "$p" >/dev/null; done; }
    pid_of() { local p; for p in /proc/[0-9]*; do [ "$(cat "$p/comm" 2>/dev/null)" = "$1" ] && { echo "${p#/proc/}"; return; }; done; }
    last_tick() { awk '/^play tick/ { n = $3; ms = $5 } END { print n + 0, ms + 0 }' "$SCRATCH/game.out"; }
    # The game started on the pinned cores, so that Mesa starts as many threads as it has there.
    pinned_game() {
      printf '#!/bin/sh\nexec taskset -c %s %s "$@"\n' "$PIN" "$GAME" >"$SCRATCH/pinned-game"
      chmod +x "$SCRATCH/pinned-game"
      GAME=$SCRATCH/pinned-game
    }
    wait_play() {
      local i
      for i in $(seq 100); do [ "$(last_tick)" != "0 0" ] && return 0; sleep 0.1; done
      fail "no play tick printed"
    }
    # report NAMES PID...: the figures over 5 s of the game and of the processes named.
    report() {
      local names=($1) pids=("${@:2}") i c0 c1 t0 t1 k0 k1 e0=() e1=() line hz
      hz=$(getconf CLK_TCK)
      c0=$(cpu "$GAME_PID"); t0=$(date +%s.%N); k0=$(last_tick)
      for i in "${!pids[@]}"; do e0[$i]=$(cpu "${pids[$i]}"); done
      sleep 5
      c1=$(cpu "$GAME_PID"); t1=$(date +%s.%N); k1=$(last_tick)
      for i in "${!pids[@]}"; do e1[$i]=$(cpu "${pids[$i]}"); done
      line=$(awk -v c="$((c1 - c0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v k0="$k0" -v k1="$k1" 'BEGIN {
        split(k0, a, " "); split(k1, b, " ")
        printf "game %6.1f %%  ticks/s %6.2f", 100 * c / hz / (t1 - t0), (b[2] > a[2] ? 1000 * (b[1] - a[1]) / (b[2] - a[2]) : 0) }')
      for i in "${!pids[@]}"; do
        line+=$(awk -v c="$((e1[$i] - e0[$i]))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v n="${names[$i]}" \
                  'BEGIN { printf "  %s %5.1f %%", n, 100 * c / hz / (t1 - t0) }')
      done
      echo "RESULT $kind $label: $line"
    }
    case $kind in
      sway)
        . "$ROOT/tests/wayland/lib.sh"
        wl_init "$GAME_BIN" "$ROOT"
        start_sway
        pin "$COMPOSITOR_PID"
        start_input
        GAME_ENV=(TARKONYA_TICK_COUNT=1 "$@")
        pinned_game
        start_game
        input move "$(px 50)" "$(py 42)"
        input click left
        wait_play
        input keydown d
        report sway "$COMPOSITOR_PID"
        input keyup d
        ;;
      weston-x11)
        . "$ROOT/tests/wayland/lib.sh"
        wl_init "$GAME_BIN" "$ROOT"
        need weston xdotool
        start_weston
        xwayland=$(pid_of Xwayland)
        pin "$COMPOSITOR_PID" "$xwayland"
        GAME_ENV=(TARKONYA_TICK_COUNT=1 "$@")
        pinned_game
        start_game
        xdotool mousemove --window "$(game_window)" "$(px 50)" "$(py 42)"
        sleep 0.3
        xdotool mousedown 1
        sleep 0.1
        xdotool mouseup 1
        wait_play
        xdotool keydown d
        report "weston Xwayland" "$COMPOSITOR_PID" "$xwayland"
        xdotool keyup d
        ;;
      xvfb)
        # sdl12-compat, the system's own SDL 1.2: nothing unpacked beside it.
        TARKONYA_SDL12_COMPAT=$(mktemp -d)
        export TARKONYA_SDL12_COMPAT
        . "$ROOT/tests/e2e/lib.sh"
        e2e_init "$GAME_BIN" "$ROOT" "$MW" "$MH"
        pin "$XVFB_PID" "$WM_PID"
        GAME_ENV+=(TARKONYA_TICK_COUNT=1 "$@")
        start_game "$SCRATCH" >/dev/null
        pin "$GAME_PID"   # software frames only: no threads of Mesa's to count
        click_pct 50 42
        wait_play
        xdotool keydown d
        report "Xvfb openbox" "$XVFB_PID" "$WM_PID"
        xdotool keyup d
        ;;
    esac
  ) 2>&1 | grep -E '^(RESULT|FAIL|SKIP)'
}

# TARKONYA_WAYLAND_CHOICES=0 leaves these out, for the desktop's table alone.
[ "${TARKONYA_WAYLAND_CHOICES:-1}" = 0 ] && ROUNDS_CHOICES=0 || ROUNDS_CHOICES=$ROUNDS
for round in $(seq "$ROUNDS_CHOICES"); do
  for choice in "${CHOICES[@]}"; do
    # shellcheck disable=SC2086
    run $choice
  done
done

# The desktop's table, with FLOOR set to the floor program (bench/floor): on weston (pixman) natively
# (SDL_VIDEODRIVER=wayland) and through Xwayland, at 1920x1080 and 3840x2160, rounds like those of
# bench/wholeGame.sh: the floor, the game on its main menu, on the settings screen and in play, the
# floor again, 5 s each; the game's CPU, weston's and its X server's, and the pixels sent a frame.
# Weston headless takes no input, so there natively only the floor and the main menu; the settings
# and play natively on a weston of the same renderer on its X11 backend in an Xvfb of its own
# ("nested", driven by xdotool there), whose X server is counted with it.
[ -n "${FLOOR:-}" ] || exit 0
FLOOR_BIN=$(realpath "$FLOOR")
DESK=$(mktemp "${TMPDIR:-/tmp}/tarkonya-desk.XXXXXX")
trap 'rm -f "$DESK"' EXIT

# desk KIND W H ROUND: one round on a fresh weston of that size; a line "DESK KIND WxH ROUND WHAT GAME
# WESTON XWAYLAND PIXELS" for each program and screen.
desk() {
  local kind=$1 w=$2 h=$3 round=$4
  (
    SCREEN_W=$w
    SCREEN_H=$h
    . "$ROOT/tests/wayland/lib.sh"
    wl_init "$GAME_BIN" "$ROOT"
    need weston xdotool Xvfb
    cpu() { [ -n "$1" ] && cat "/proc/$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }' || echo 0; }
    pid_of() { local p; for p in /proc/[0-9]*; do [ "$(cat "$p/comm" 2>/dev/null)" = "$1" ] && { echo "${p#/proc/}"; return; }; done; }
    tick() { awk -v n="$1" '$1 == n && $2 == "tick" { k = $3; px = $8 } END { print k + 0, px + 0 }' "$SCRATCH/game.out"; }
    xwayland=""
    if [ "$kind" = nested ]; then
      start_weston_nested
      xwayland=$NESTED_PID
      taskset -a -p -c "$PIN" "$NESTED_PID" >/dev/null
    else
      start_weston
      # This weston's own, not another Xwayland of the machine's.
      for p in /proc/[0-9]*; do
        [ "$(cat "$p/comm" 2>/dev/null)" = Xwayland ] && [ "$(awk '{ print $4 }' "$p/stat" 2>/dev/null)" = "$COMPOSITOR_PID" ] &&
          { xwayland=${p#/proc/}; break; }
      done
    fi
    taskset -a -p -c "$PIN" "$COMPOSITOR_PID" >/dev/null
    [ -n "$xwayland" ] && taskset -a -p -c "$PIN" "$xwayland" >/dev/null
    local env=(TARKONYA_TICK_COUNT=1)
    # Each way chosen, as SDL 3 may take either with both displays there.
    if [ "$kind" = x11 ]; then env+=(SDL_VIDEODRIVER=x11); else env+=(SDL_VIDEODRIVER=wayland); fi
    # measure WHAT: the figures over 5 s once WHAT's ticks are printed.
    measure() {
      local i g0 g1 c0 c1 x0 x1 t0 t1 k0 k1
      for i in $(seq 100); do [ "$(tick "$1")" != "0 0" ] && break; sleep 0.1; done
      [ "$(tick "$1")" != "0 0" ] || fail "no $1 tick printed"
      g0=$(cpu "$GAME_PID"); c0=$(cpu "$COMPOSITOR_PID"); x0=$(cpu "$xwayland"); t0=$(date +%s.%N); k0=$(tick "$1")
      sleep 5
      g1=$(cpu "$GAME_PID"); c1=$(cpu "$COMPOSITOR_PID"); x1=$(cpu "$xwayland"); t1=$(date +%s.%N); k1=$(tick "$1")
      awk -v what="$1" -v g="$((g1 - g0))" -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v k0="$k0" -v k1="$k1" \
          -v head="DESK $kind ${w}x$h $round" 'BEGIN {
        split(k0, a, " "); split(k1, b, " "); s = 100 / 1e9 / (t1 - t0)
        printf "%s %s %.2f %.2f %.2f %.0f\n", head, what, g * s, c * s, x * s, (b[1] > a[1] ? (b[2] - a[2]) / (b[1] - a[1]) : 0) }'
    }
    run_program() {
      GAME=$1
      printf '#!/bin/sh\nexec taskset -c %s %s "$@"\n' "$PIN" "$GAME" >"$SCRATCH/pinned-game"
      chmod +x "$SCRATCH/pinned-game"
      GAME=$SCRATCH/pinned-game
      GAME_ENV=("${env[@]}")
      (cd "$SCRATCH/game" && exec env "${GAME_ENV[@]}" "$GAME") >"$SCRATCH/game.out" 2>"$SCRATCH/game.err" &
      GAME_PID=$!
    }
    run_program "$FLOOR_BIN"
    measure floor
    stop_game floor
    run_program "$GAME_BIN"
    measure menu
    # press X% Y%: a click there, the press held a moment as a player's is (through weston's
    # Xwayland a quicker one did not arrive).
    press() {
      if [ "$kind" = nested ]; then
        nested xdotool mousemove "$(px "$1")" "$(py "$2")"
      else
        xdotool mousemove --window "$window" "$(px "$1")" "$(py "$2")"
      fi
      sleep 0.3
      xin mousedown 1; sleep 0.1; xin mouseup 1
    }
    xin() { if [ "$kind" = nested ]; then nested xdotool "$@"; else xdotool "$@"; fi; }
    if [ "$kind" != native ]; then
      sleep 0.5
      [ "$kind" = nested ] || window=$(game_window)
      press 50 60
      measure settings
      xin key Escape
      sleep 0.3
      press 50 42
      xin keydown d
      measure play
      xin keyup d
    fi
    stop_game game
    run_program "$FLOOR_BIN"
    measure floor | sed 's/ floor / floorAfter /'
    stop_game floor
  ) 2>&1 | grep -E '^(DESK|FAIL|SKIP)'
}

for round in $(seq "$ROUNDS"); do
  for size in ${SIZES:-1920x1080 3840x2160}; do
    for kind in ${KINDS:-native nested x11}; do
      desk "$kind" "${size%x*}" "${size#*x}" "$round" | tee -a "$DESK"
    done
  done
done
echo
echo "weston (pixman): the game with weston and its X server (Xwayland; the nested weston's Xvfb) against the floor's"
echo "(% of one core, the rounds' medians;"
echo "x floor: the median of each round's ratio of the sums), and the pixels sent a frame against the floor's"
awk -v rounds="$ROUNDS" '
function median(v, n,    i, j, t) {
  if (n == 0) return -1
  for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
  return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
function fig(k, f,    r, n, v) { n = 0; for (r = 1; r <= rounds; r++) if ((k, r) in f) v[++n] = f[k, r]; return median(v, n) }
$1 != "DESK" { next }
$5 == "floorAfter" {
  k = $2 SUBSEP $3 SUBSEP "floor" SUBSEP $4
  if (k in g) { g[k] = (g[k] + $6) / 2; c[k] = (c[k] + $7) / 2; x[k] = (x[k] + $8) / 2; p[k] = (p[k] + $9) / 2 }
  next
}
{ k = $2 SUBSEP $3 SUBSEP $5 SUBSEP $4; g[k] = $6; c[k] = $7; x[k] = $8; p[k] = $9; seen[$2 SUBSEP $3 SUBSEP $5] = 1 }
END {
  printf "%-7s %-10s %-9s %7s %7s %8s %7s  %-8s %10s %7s  %s\n", "weston", "screen", "what", "game", "weston", "X server", "total", "x floor", "px/frame", "x floor", "target"
  for (s = 1; s <= 2; s++) for (t = 1; t <= 3; t++) for (w = 1; w <= 4; w++) {
    size = s == 1 ? "1920x1080" : "3840x2160"; kind = t == 1 ? "native" : t == 2 ? "nested" : "x11"
    what = w == 1 ? "floor" : w == 2 ? "menu" : w == 3 ? "settings" : "play"
    k = kind SUBSEP size SUBSEP what; fk = kind SUBSEP size SUBSEP "floor"
    if (!(k in seen)) continue
    n = 0
    for (r = 1; r <= rounds; r++) if ((k, r) in g && (fk, r) in g) {
      tot = g[fk, r] + c[fk, r] + x[fk, r]
      if (tot > 0) v[++n] = (g[k, r] + c[k, r] + x[k, r]) / tot
    }
    m = what == "floor" ? -1 : median(v, n)
    limit = what == "play" ? 1.0 : size == "1920x1080" ? 0.5 : 0.3
    printf "%-7s %-10s %-9s %6.1f%% %6.1f%% %7.1f%% %6.1f%%  %-8s %10.0f %7s  %s\n", kind, size, what, fig(k, g), fig(k, c), fig(k, x),
           fig(k, g) + fig(k, c) + fig(k, x), (m < 0 ? "-" : sprintf("%.2fx", m)), fig(k, p),
           (fig(fk, p) > 0 ? sprintf("%.3fx", fig(k, p) / fig(fk, p)) : "-"),
           (what == "floor" ? "" : sprintf("<= %.1fx %s", limit, kind == "native" || m <= limit ? (m <= limit ? "ok" : "OVER") : "OVER"))
  }
}' "$DESK"
