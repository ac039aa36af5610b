#!/usr/bin/env bash
# Whole-game figures: the real game under Xvfb at 1920x1080 and 3840x2160, on classic SDL and
# on sdl12-compat, starts a new game and runs right for 5 s. For each it reports the game
# process's CPU share of one core over those 5 s (from /proc/PID/stat) and the ticks per second
# in play over the same run (with TARKONYA_TICK_COUNT set the game prints every 50th play tick
# with its time), then a table of both runtimes side by side against the targets. Like the frame
# benchmarks it is a report: a missed target shows as OVER and the exit status stays 0.
# Usage: wholeGame.sh GAME SOURCE_ROOT SDL12_COMPAT_ROOT
set -u
GAME_BIN=$1
ROOT=$2
COMPAT_ROOT=$(realpath "$3")
. "$ROOT/tests/e2e/lib.sh"

RUN_SECONDS=5
TICK_TARGET=50
TICK_FLOOR=49.5   # the 20 ms timer's granularity: a run that keeps up stays above this
RATIO_LIMIT=2.5   # compat's CPU against classic's at 1080p
CPU_LIMIT_4K=50

# cpu_ticks: user plus system clock ticks the game has used so far.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"
}

# last_tick: "N MS" of the last play tick the game has printed so far ("0 0" before the first).
last_tick() {
  awk '/^play tick/ { n = $3; ms = $5 } END { print n + 0, ms + 0 }' "$SCRATCH/game.out"
}

# measure W H: one run; prints "CPU_PERCENT TICKS_PER_SECOND".
measure() {
  e2e_init "$GAME_BIN" "$ROOT" "$1" "$2"
  GAME_ENV+=(TARKONYA_TICK_COUNT=1)
  start_game
  click_pct 50 42   # "Új játék"
  local i
  for i in $(seq 1 100); do
    [ "$(last_tick)" != "0 0" ] && break
    sleep 0.1
  done
  [ "$(last_tick)" != "0 0" ] || fail "no play tick printed"
  local c0 c1 t0 t1 k0 k1
  c0=$(cpu_ticks); t0=$(date +%s.%N); k0=$(last_tick)
  hold_key d "$RUN_SECONDS"
  c1=$(cpu_ticks); t1=$(date +%s.%N); k1=$(last_tick)
  # The ticks between the last counts printed before and after the run, over the game's own
  # clock; the game is then stopped by the clean-up.
  awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" -v k0="$k0" -v k1="$k1" 'BEGIN {
    split(k0, a, " "); split(k1, b, " ")
    printf "%.1f %.2f\n", 100 * c / hz / (t1 - t0), (b[2] > a[2] ? 1000 * (b[1] - a[1]) / (b[2] - a[2]) : 0)
  }'
}

declare -A cpu tps
for size in 1920x1080 3840x2160; do
  for runtime in classic compat; do
    if [ "$runtime" = compat ]; then export TARKONYA_SDL12_COMPAT=$COMPAT_ROOT; else unset TARKONYA_SDL12_COMPAT; fi
    result=$( (measure "${size%x*}" "${size#*x}") )
    status=$?
    if [ $status -eq 77 ]; then
      # A runtime this system does not have (no classic SDL where the system's SDL 1.2 is sdl12-compat).
      echo "$runtime at $size: ${result#SKIP: }"
      result="skip skip"
    elif [ $status -ne 0 ]; then
      echo "$runtime at $size: ${result:-failed}" >&2
      result="nan nan"
    fi
    read -r "cpu[$runtime,$size]" "tps[$runtime,$size]" <<<"$result"
    echo "$runtime $size: ${cpu[$runtime,$size]} % of a core, ${tps[$runtime,$size]} ticks/s"
  done
done

echo
echo "Whole game, ${RUN_SECONDS} s running right (CPU: % of one core; ticks per second in play)"
printf '%-10s %9s %9s %7s %9s %9s  %-44s %s\n' screen "classic" "compat" ratio "tps cl." "tps co." target status
over=0
for size in 1920x1080 3840x2160; do
  # A run that failed has no figures; awk would compare its "nan" as if it met every target.
  # A runtime skipped here is left out of the targets; the ratio then has nothing to compare.
  measured=1
  [[ "${cpu[classic,$size]} ${cpu[compat,$size]} ${tps[classic,$size]} ${tps[compat,$size]}" == *nan* ]] && measured=0
  [[ "${cpu[classic,$size]} ${cpu[compat,$size]}" == "skip skip" ]] && measured=0
  line=$(awk -v measured="$measured" -v cc="${cpu[classic,$size]}" -v co="${cpu[compat,$size]}" -v tc="${tps[classic,$size]}" \
             -v to="${tps[compat,$size]}" -v floor="$TICK_FLOOR" -v lim="$RATIO_LIMIT" -v cap="$CPU_LIMIT_4K" \
             -v tt="$TICK_TARGET" -v size="$size" 'BEGIN {
    noclassic = cc == "skip"; nocompat = co == "skip"
    ratio = !noclassic && !nocompat && cc > 0 ? co / cc : -1
    ok = measured && (noclassic || tc >= floor) && (nocompat || to >= floor)
    if (size == "1920x1080") {
      target = sprintf("%d tps, compat <= %.1f x classic", tt, lim)
      if (noclassic || nocompat) target = sprintf("%d tps (one runtime here)", tt)
      else ok = ok && ratio >= 0 && ratio <= lim
    } else { target = sprintf("%d tps, both < %d %%", tt, cap); ok = ok && (noclassic || cc < cap) && (nocompat || co < cap) }
    printf "%-10s %9s %9s %7s %9s %9s  %-44s %s\n", size, noclassic ? "-" : sprintf("%.1f%%", cc), nocompat ? "-" : sprintf("%.1f%%", co),
           ratio < 0 ? "-" : sprintf("%.2fx", ratio), noclassic ? "-" : sprintf("%.2f", tc), nocompat ? "-" : sprintf("%.2f", to),
           target, ok ? "ok" : "OVER"
  }')
  echo "$line"
  [[ "$line" == *OVER ]] && over=$((over + 1))
done
echo "$over target(s) missed"
