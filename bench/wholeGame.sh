#!/usr/bin/env bash
# Whole-game figures: the real game under Xvfb at 1920x1080 and 3840x2160, on classic SDL and on
# sdl12-compat (those of them the system has), set against the floor program (bench/floor), which
# opens the same fullscreen mode and on the same 20 ms tick only clears the screen and shows it the
# game's way, whole. A round, on one Xvfb, measures the floor, then the game on its main menu, on the
# settings screen ("Beállítások") and in play (a new game, running right), then the floor again,
# RUN_SECONDS each: the program's CPU share of one core over that time (its threads' run time in
# /proc/PID/task/*/schedstat), the display server's and the window manager's beside it (Xvfb, and on
# sdl12-compat openbox, which runs there), its ticks per second and the pixels it sent the display a
# frame (with TARKONYA_TICK_COUNT set the floor and the game print every 50th tick of a screen with
# its time and the pixels sent so far). ROUNDS rounds take turns over the sizes and runtimes; the
# table gives each figure's median over the rounds and each ratio to the floor taken within one
# round, to the mean of the floor's two figures around the game's (the machine's load drifts within
# a round): the game's own CPU, and the desktop's, the game's with the server's and the window
# manager's. Like the frame benchmarks it is a report: a missed target shows as OVER and the exit
# status stays 0.
# Usage: wholeGame.sh GAME FLOOR SOURCE_ROOT SDL12_COMPAT_ROOT
# TARKONYA_BENCH_CPU=N runs the floor and the game on CPU N only (taskset), away from the X server;
# TARKONYA_BENCH_SERVER_CPU=LIST runs Xvfb and openbox on those CPUs (a taskset list).
# TARKONYA_BENCH_ROUNDS=N runs N rounds instead of three.
# TARKONYA_BENCH_RUNTIMES=compat (or classic) runs the rounds of that runtime alone; the table then
# leaves the other out, as on a system that lacks it.
# TARKONYA_BENCH_SIZES=1920x1080 (or 3840x2160) runs the rounds of that size alone.
set -u
GAME_BIN=$(realpath "$1")
FLOOR_BIN=$(realpath "$2")
ROOT=$3
COMPAT_ROOT=$(realpath "$4")
. "$ROOT/tests/e2e/lib.sh"

RUN_SECONDS=5
ROUNDS=${TARKONYA_BENCH_ROUNDS:-3}   # TARKONYA_BENCH_ROUNDS sets another count
TICK_TARGET=50
TICK_FLOOR=49.5          # the 20 ms timer's granularity: a run that keeps up stays above this
PLAY_LIMIT_CLASSIC=1.2   # play against the floor
PLAY_LIMIT_COMPAT=1.5
MENU_LIMIT=1.5           # the main menu and the settings screen against the floor, on both
RATIO_LIMIT=2.5          # compat's CPU in play against classic's at 1080p
CPU_LIMIT_4K=50          # both in play at 4K, % of a core
# The desktop (game, display server, window manager) against the floor's.
DESKTOP_MENU_LIMIT_1080=0.5
DESKTOP_MENU_LIMIT_4K=0.3
DESKTOP_PLAY_LIMIT=1.0

PIN=()
[ -n "${TARKONYA_BENCH_CPU:-}" ] && PIN=(taskset -c "$TARKONYA_BENCH_CPU")

# cpu_ns [PID]: nanoseconds the threads of PID (the program by default) have run so far; from the
# clock ticks of /proc/PID/stat (10 ms steps) on a kernel without schedstat; 0 without a PID.
cpu_ns() {
  local pid=${1-$GAME_PID}
  [ -n "$pid" ] || { echo 0; return; }
  if [ -r "/proc/$pid/schedstat" ]; then
    cat "/proc/$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
  else
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%.0f\n", ($14 + $15) * 1e9 / hz }' "/proc/$pid/stat"
  fi
}

# last_tick NAME: "N MS PIXELS" of the last tick of NAME (floor, menu, settings, play) printed so
# far, PIXELS those sent to the display by then; "0 0 0" before the first.
last_tick() {
  awk -v name="$1" '$1 == name && $2 == "tick" { n = $3; ms = $5; px = $8 } END { print n + 0, ms + 0, px + 0 }' "$SCRATCH/game.out"
}

# measure NAME [COMMAND...]: once NAME's first 50 ticks are through, "NAME CPU_PERCENT
# TICKS_PER_SECOND SERVER_PERCENT WM_PERCENT PIXELS_PER_FRAME" over RUN_SECONDS, during which COMMAND
# runs (by default nothing happens).
measure() {
  local name=$1 i
  shift
  for i in $(seq 1 100); do
    [ "$(last_tick "$name")" != "0 0 0" ] && break
    sleep 0.1
  done
  [ "$(last_tick "$name")" != "0 0 0" ] || fail "no $name tick printed"
  local c0 c1 t0 t1 k0 k1 x0 x1 w0 w1
  c0=$(cpu_ns); x0=$(cpu_ns "$XVFB_PID"); w0=$(cpu_ns "$WM_PID"); t0=$(date +%s.%N); k0=$(last_tick "$name")
  if [ $# -gt 0 ]; then "$@"; else sleep "$RUN_SECONDS"; fi
  c1=$(cpu_ns); x1=$(cpu_ns "$XVFB_PID"); w1=$(cpu_ns "$WM_PID"); t1=$(date +%s.%N); k1=$(last_tick "$name")
  # The ticks between the last counts printed before and after the run, over the program's own clock.
  awk -v name="$name" -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v w="$((w1 - w0))" -v t0="$t0" -v t1="$t1" \
      -v k0="$k0" -v k1="$k1" 'BEGIN {
    split(k0, a, " "); split(k1, b, " ")
    share = 100 / 1e9 / (t1 - t0)
    printf "%s %.2f %.2f %.2f %.2f %.0f\n", name, c * share, (b[2] > a[2] ? 1000 * (b[1] - a[1]) / (b[2] - a[2]) : 0),
           x * share, w * share, (b[1] > a[1] ? (b[3] - a[3]) / (b[1] - a[1]) : 0)
  }'
}

# round W H: one round on a fresh Xvfb of that size; a line of measure's for each of floor, menu,
# settings and play.
round() {
  e2e_init "$GAME_BIN" "$ROOT" "$1" "$2"
  if [ -n "${TARKONYA_BENCH_SERVER_CPU:-}" ]; then
    local p
    for p in $XVFB_PID $WM_PID; do taskset -a -p -c "$TARKONYA_BENCH_SERVER_CPU" "$p" >/dev/null; done
  fi
  GAME_ENV+=(TARKONYA_TICK_COUNT=1)
  GAME=$FLOOR_BIN
  start_game "$SCRATCH" "${PIN[@]}"
  measure floor || exit 1
  kill -s TERM "$GAME_PID"
  wait_exit 2
  [ "$EXIT_STATUS" = "0" ] || fail "the floor program ended with $EXIT_STATUS on SIGTERM"
  GAME=$GAME_BIN
  start_game "$SCRATCH" "${PIN[@]}"
  measure menu || exit 1
  click_pct 50 60   # "Beállítások"
  measure settings || exit 1
  key Escape
  click_pct 50 42   # "Indítás"
  measure play hold_key d "$RUN_SECONDS" || exit 1
  kill -s TERM "$GAME_PID"
  wait_exit 2
  GAME=$FLOOR_BIN
  start_game "$SCRATCH" "${PIN[@]}"
  local after
  after=$(measure floor) || exit 1
  echo "floorAfter ${after#floor }"
}

RESULTS=$(mktemp "${TMPDIR:-/tmp}/tarkonya-whole.XXXXXX")
trap 'rm -f "$RESULTS"' EXIT
declare -A skipped
RUNTIMES=${TARKONYA_BENCH_RUNTIMES:-classic compat}
SIZES=${TARKONYA_BENCH_SIZES:-1920x1080 3840x2160}
for runtime in classic compat; do
  [[ " $RUNTIMES " == *" $runtime "* ]] || skipped[$runtime]=1
done
started=$(date +%s)
for r in $(seq 1 "$ROUNDS"); do
  for size in $SIZES; do
    for runtime in classic compat; do
      [ -n "${skipped[$runtime]:-}" ] && continue
      if [ "$runtime" = compat ]; then export TARKONYA_SDL12_COMPAT=$COMPAT_ROOT; else unset TARKONYA_SDL12_COMPAT; fi
      result=$( (round "${size%x*}" "${size#*x}") )
      status=$?
      if [ $status -eq 77 ]; then
        # A runtime this system does not have (no classic SDL where the system's SDL 1.2 is sdl12-compat).
        echo "$runtime: ${result#SKIP: }"
        skipped[$runtime]=1
        continue
      fi
      # The reason is on stderr already (fail in tests/e2e/lib.sh); what was measured before it counts.
      [ $status -eq 0 ] || echo "$runtime at $size, round $r: failed with status $status" >&2
      echo "round $r, $runtime $size:" $(tr '\n' ' ' <<<"$result")
      while read -r what cpu tps server wm pixels; do
        [ -n "$what" ] && echo "$runtime $size $r $what $cpu $tps $server $wm $pixels" >>"$RESULTS"
      done <<<"$result"
    done
  done
done
echo "the rounds took $(($(date +%s) - started)) s"

echo
echo "Whole game against the floor: ${ROUNDS} rounds of ${RUN_SECONDS} s per screen (CPU: % of one core, the rounds' median;"
echo "x floor: the median of each round's ratio, with its range; tps: the lowest of the rounds)"
awk -v rounds="$ROUNDS" -v floorTps="$TICK_FLOOR" -v tt="$TICK_TARGET" -v playClassic="$PLAY_LIMIT_CLASSIC" \
    -v playCompat="$PLAY_LIMIT_COMPAT" -v menuLimit="$MENU_LIMIT" -v lim="$RATIO_LIMIT" -v cap="$CPU_LIMIT_4K" \
    -v skipClassic="${skipped[classic]:-}" -v skipCompat="${skipped[compat]:-}" -v sizes="$SIZES" '
# median of the n values v[1..n] (sorted in place); -1 when there are none.
function median(v, n,    i, j, t) {
  if (n == 0) return -1
  for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
  return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
# collects the figure f of key k over the rounds into v; its count.
function gather(k, f, v,    r, n) {
  n = 0
  for (r = 1; r <= rounds; r++) if ((k, r) in f) v[++n] = f[k, r]
  return n
}
function row(rt, size, what,    k, v, n, cpuMed, lowTps, ratios, nr, r, m, ratioText, limit, target, ok) {
  k = rt SUBSEP size SUBSEP what
  n = gather(k, cpu, v); cpuMed = median(v, n)
  n = gather(k, tps, v); lowTps = n ? v[1] : -1
  for (r = 2; r <= n; r++) if (v[r] < lowTps) lowTps = v[r]
  nr = 0
  if (what != "floor")
    for (r = 1; r <= rounds; r++)
      if ((k, r) in cpu && (rt SUBSEP size SUBSEP "floor", r) in cpu && cpu[rt, size, "floor", r] > 0)
        ratios[++nr] = cpu[k, r] / cpu[rt, size, "floor", r]
  ratioText = "-"
  if (nr > 0) { m = median(ratios, nr); ratioText = sprintf("%.2fx (%.2f-%.2f)", m, ratios[1], ratios[nr]) }
  target = sprintf("%d tps", tt)
  ok = n == rounds && lowTps >= floorTps
  if (what != "floor") {
    limit = what == "play" ? (rt == "classic" ? playClassic : playCompat) : menuLimit
    target = target sprintf(", <= %.1fx floor", limit)
    ok = ok && nr == rounds && m <= limit
  }
  printf "%-8s %-10s %-9s %8s  %-20s %7s  %-24s %s\n", rt, size, what, cpuMed < 0 ? "-" : sprintf("%.1f%%", cpuMed),
         ratioText, lowTps < 0 ? "-" : sprintf("%.2f", lowTps), target, ok ? "ok" : "OVER"
  if (!ok) over++
}
# The floor of a round is the mean of its figures before and after the game, its tps the lower.
$4 == "floorAfter" {
  k = $1 SUBSEP $2 SUBSEP "floor" SUBSEP $3
  if (k in cpu) { cpu[k] = (cpu[k] + $5) / 2; if ($6 < tps[k]) tps[k] = $6 }
  next
}
{ cpu[$1, $2, $4, $3] = $5; tps[$1, $2, $4, $3] = $6 }
END {
  printf "%-8s %-10s %-9s %8s  %-20s %7s  %-24s %s\n", "runtime", "screen", "what", "CPU", "x floor", "tps", "target", "status"
  for (s = 1; s <= 2; s++) {
    size = s == 1 ? "1920x1080" : "3840x2160"
    if (index(" " sizes " ", " " size " ") == 0) continue
    for (t = 1; t <= 2; t++) {
      rt = t == 1 ? "classic" : "compat"
      if ((rt == "classic" && skipClassic) || (rt == "compat" && skipCompat)) continue
      row(rt, size, "floor"); row(rt, size, "menu"); row(rt, size, "settings"); row(rt, size, "play")
    }
  }
  print ""
  if (skipClassic || skipCompat) {
    print "play, compat against classic: one runtime here, not compared"
  } else {
    # Each round sets compat against classic at the same size, measured one after the other.
    for (s = 1; s <= 2; s++) {
      size = s == 1 ? "1920x1080" : "3840x2160"
      if (index(" " sizes " ", " " size " ") == 0) continue
      n = 0
      for (r = 1; r <= rounds; r++)
        if (("classic", size, "play", r) in cpu && ("compat", size, "play", r) in cpu && cpu["classic", size, "play", r] > 0)
          v[++n] = cpu["compat", size, "play", r] / cpu["classic", size, "play", r]
      m = median(v, n)
      if (size == "1920x1080") {
        ok = n == rounds && m <= lim
        printf "play at %s, compat against classic: %s (target <= %.1fx) %s\n", size, n ? sprintf("%.2fx", m) : "-", lim, ok ? "ok" : "OVER"
        if (!ok) over++
      } else {
        printf "play at %s, compat against classic: %s\n", size, n ? sprintf("%.2fx", m) : "-"
      }
    }
  }
  for (t = 1; t <= 2 && index(" " sizes " ", " 3840x2160 ") > 0; t++) {
    rt = t == 1 ? "classic" : "compat"
    if ((rt == "classic" && skipClassic) || (rt == "compat" && skipCompat)) continue
    n = gather(rt SUBSEP "3840x2160" SUBSEP "play", cpu, v); m = median(v, n)
    ok = n == rounds && m < cap
    printf "play at 3840x2160 on %s: %s (target < %d %%) %s\n", rt, n ? sprintf("%.1f%%", m) : "-", cap, ok ? "ok" : "OVER"
    if (!ok) over++
  }
  printf "%d target(s) missed\n", over
}' "$RESULTS"

echo
echo "The desktop against the floor's: the game with its display server and window manager (% of one core,"
echo "the rounds' medians; x floor: the median of each round's ratio of the sums, with its range), and the"
echo "pixels sent the display a frame (the rounds' median, and its ratio to the floor's)"
awk -v rounds="$ROUNDS" -v menu1080="$DESKTOP_MENU_LIMIT_1080" -v menu4k="$DESKTOP_MENU_LIMIT_4K" \
    -v playLimit="$DESKTOP_PLAY_LIMIT" -v skipClassic="${skipped[classic]:-}" -v skipCompat="${skipped[compat]:-}" -v sizes="$SIZES" '
function median(v, n,    i, j, t) {
  if (n == 0) return -1
  for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
  return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
function figure(k, f,    r, n, v) {
  n = 0
  for (r = 1; r <= rounds; r++) if ((k, r) in f) v[++n] = f[k, r]
  return median(v, n)
}
function row(rt, size, what,    k, fk, r, nr, ratios, m, ratioText, pxMed, pxFloor, limit, ok, target) {
  k = rt SUBSEP size SUBSEP what
  fk = rt SUBSEP size SUBSEP "floor"
  nr = 0
  if (what != "floor")
  for (r = 1; r <= rounds; r++)
    if ((k, r) in cpu && (fk, r) in cpu && cpu[fk, r] + srv[fk, r] + wm[fk, r] > 0)
      ratios[++nr] = (cpu[k, r] + srv[k, r] + wm[k, r]) / (cpu[fk, r] + srv[fk, r] + wm[fk, r])
  ratioText = "-"
  if (nr > 0) { m = median(ratios, nr); ratioText = sprintf("%.2fx (%.2f-%.2f)", m, ratios[1], ratios[nr]) }
  pxMed = figure(k, px); pxFloor = figure(fk, px)
  target = "-"; ok = 1
  if (what != "floor") {
    limit = what == "play" ? playLimit : size == "1920x1080" ? menu1080 : menu4k
    target = sprintf("<= %.1fx floor", limit)
    ok = nr == rounds && m <= limit
  }
  printf "%-8s %-10s %-9s %7.1f%% %7.1f%% %7.1f%% %7.1f%%  %-20s %10.0f %7s  %-15s %s\n", rt, size, what, figure(k, cpu),
         figure(k, srv), figure(k, wm), figure(k, tot), ratioText, pxMed,
         (pxFloor > 0 ? sprintf("%.3fx", pxMed / pxFloor) : "-"), target, (what == "floor" ? "" : ok ? "ok" : "OVER")
  if (!ok) over++
}
$4 == "floorAfter" {
  k = $1 SUBSEP $2 SUBSEP "floor" SUBSEP $3
  if (k in cpu) {
    cpu[k] = (cpu[k] + $5) / 2; srv[k] = (srv[k] + $7) / 2; wm[k] = (wm[k] + $8) / 2; px[k] = (px[k] + $9) / 2
    tot[k] = cpu[k] + srv[k] + wm[k]
  }
  next
}
{ k = $1 SUBSEP $2 SUBSEP $4 SUBSEP $3; cpu[k] = $5; srv[k] = $7; wm[k] = $8; px[k] = $9; tot[k] = $5 + $7 + $8 }
END {
  printf "%-8s %-10s %-9s %8s %8s %8s %8s  %-20s %10s %7s  %-15s %s\n", "runtime", "screen", "what", "game", "Xvfb",
         "openbox", "total", "x floor", "px/frame", "x floor", "target", "status"
  for (s = 1; s <= 2; s++) {
    size = s == 1 ? "1920x1080" : "3840x2160"
    if (index(" " sizes " ", " " size " ") == 0) continue
    for (t = 1; t <= 2; t++) {
      rt = t == 1 ? "classic" : "compat"
      if ((rt == "classic" && skipClassic) || (rt == "compat" && skipCompat)) continue
      row(rt, size, "floor"); row(rt, size, "menu"); row(rt, size, "settings"); row(rt, size, "play")
    }
  }
  printf "%d desktop target(s) missed\n", over
}' "$RESULTS"
