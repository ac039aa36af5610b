#!/usr/bin/env bash
# The real game built with AddressSanitizer and UndefinedBehaviorSanitizer: started, played, saved,
# paused, back to the menu, the load menu and out, on a real display. Any report fails the run,
# leaks at exit included, but for those of the platform libraries in tests/lsan.supp; and its copy
# that loses memory of its own and a surface SDL made for it (TARKONYA_LEAKY_GAME) is reported.
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/plantedLeaks.sh"
e2e_init "$1" "$2" 1280 720
SUPPRESSIONS=$(realpath "$(dirname "$0")/../lsan.supp")
[ -x "${TARKONYA_LEAKY_GAME:-}" ] || fail "TARKONYA_LEAKY_GAME names no sanitized game with a planted leak"
# Whole stacks: unwound by frame pointers, a stack ends at the first frame of a library built without
# them (SDL's, X11's), before the functions the suppressions name and the game's own frames below.
GAME_ENV+=("ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0"
           "LSAN_OPTIONS=suppressions=$SUPPRESSIONS:print_suppressions=1"
           "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

start_game
click_pct 50 42   # Indítás
sleep 2
hold_key d 1
key Escape
click_pct 50 46   # save
sleep 0.5
click_pct 50 64   # main menu
sleep 0.3
click_pct 50 51   # load menu
sleep 0.5
key Escape
sleep 0.3
key Escape
wait_exit 30
report=$(grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error|SUMMARY' "$SCRATCH/game.err" || true)
[ -z "$report" ] || fail "sanitizer report: $(cat "$SCRATCH/game.err")"
[ "$EXIT_STATUS" = "0" ] || fail "exit status $EXIT_STATUS: $(cat "$SCRATCH/game.err")"
[ -f "$SCRATCH/saves/game0.save" ] || fail "the game was not saved"
echo "suppressed at exit: $(grep -A20 'Suppressions used' "$SCRATCH/game.err" | grep -E '^ *[0-9]+' | tr -s ' ' | tr '\n' ';')"

# The copy with planted leaks, reported whatever the suppressions excuse.
GAME=$(realpath "$TARKONYA_LEAKY_GAME")
start_game
kill -TERM "$GAME_PID"
wait_exit 30
check_planted_leaks
pass "a sanitized game played, saved and quit without a report; the leaks planted in a copy are reported"
