#!/usr/bin/env bash
# The game built with AddressSanitizer and UndefinedBehaviorSanitizer on Wayland alone (sway): played,
# saved, paused, back to the menu, the load menu and out with status 0 and no report, leaks at exit
# included but for those tests/lsan.supp excuses; and its copy with a leak planted
# in its own code, and a surface SDL made for it, are reported all the same.
# Usage: test_sway_sanitized.sh GAME SOURCE_ROOT, with TARKONYA_SANITIZED_GAME and
# TARKONYA_LEAKY_GAME naming the two sanitized programs.
. "$(dirname "$0")/lib.sh"
. "$WL_DIR/../sanitized/plantedLeaks.sh"
wl_init "$@"
need sway grim
[ -x "${TARKONYA_SANITIZED_GAME:-}" ] && [ -x "${TARKONYA_LEAKY_GAME:-}" ] || skip "no sanitized game to test"
start_sway
start_input
SUPPRESSIONS="$SOURCE_ROOT/tests/lsan.supp"
# Whole stacks, as the suppressions are matched on them (see tests/sanitized/run_game.sh).
# Mesa's driver, which SDL loads for its OpenGL framebuffer, unloaded at exit, leaves what its own
# data still pointed to to be reported as leaked from "<unknown module>": preloaded, it stays to the
# end, as in a process that keeps it, and nothing of it is unreachable.
gallium=$(ls /usr/lib/x86_64-linux-gnu/libgallium-*.so 2>/dev/null | head -1)
GAME_ENV=("ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:verify_asan_link_order=0:fast_unwind_on_malloc=0"
          "LSAN_OPTIONS=suppressions=$SUPPRESSIONS:print_suppressions=1"
          "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" ${gallium:+"LD_PRELOAD=$gallium"})

click_pct() {
  input move "$(px "$1")" "$(py "$2")"
  input click left
}

GAME=$TARKONYA_SANITIZED_GAME
start_game
click_pct 50 42   # Indítás
sleep 2
input keydown d
sleep 1
input keyup d
input key escape
click_pct 50 46   # save
sleep 0.5
click_pct 50 64   # main menu
sleep 0.3
click_pct 50 51   # load menu
sleep 0.5
input key escape
sleep 0.3
input key escape
wait_exit 30
report=$(grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error|SUMMARY' "$SCRATCH/game.err" || true)
[ -z "$report" ] || fail "sanitizer report: $(grep -v '^MESA' "$SCRATCH/game.err")"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$SCRATCH/game.err")"
[ -f "$SCRATCH/game/saves/game0.save" ] || fail "the game was not saved"
echo "suppressed at exit: $(grep -A20 'Suppressions used' "$SCRATCH/game.err" | grep -E '^ *[0-9]+' | tr -s ' ' | tr '\n' ';')"

# Until the first game's window is gone from the output, its last frame would pass for the next one's.
for i in $(seq 20); do
  shot gone && [ "$(pixel gone $((SCREEN_W - 3)) 2)" != "40,0,0" ] && break
  sleep 0.1
done
GAME=$TARKONYA_LEAKY_GAME
start_game
kill -TERM "$GAME_PID"
wait_exit 30
check_planted_leaks
pass "a sanitized game played, saved and quit on Wayland without a report; the planted leaks are reported"
