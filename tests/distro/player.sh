#!/usr/bin/env bash
# Inside a test system, as the player: the checks of the tasks given, one after another (the
# end-to-end tests are timing-sensitive), each with its output, then a line per check with its
# result and time. Exits 1 if any check failed; a check that cannot run here says why (exit 77).
# Usage: player.sh SOURCE_ROOT TASK...
#   unit     build the game, its test programs and the benchmarks from source; run the unit tests
#   e2e      every tests/e2e/test_*.sh against the installed game, in both passes: classic SDL
#            (which skips where the system has none) and sdl12-compat, the system's own
#   wayland  every tests/wayland/test_*.sh against the installed game
# TARKONYA_E2E_PROBE names the end-to-end tests' probe program.
set -u
src=$1
shift
GAME=/usr/lib/games/tarkonya/tarkonya
BUILD=$HOME/build
LOG=$(mktemp)
# The compat pass's root of unpacked packages: empty, since the system's SDL 1.2 is the one to test.
NOTHING_UNPACKED=$(mktemp -d)
trap 'rm -rf "$LOG" "$NOTHING_UNPACKED"' EXIT
summary=()
failed=0

# check NAME COMMAND...: runs one check, prints its output and records PASS, FAIL or SKIP.
check() {
  local name=$1 start=$SECONDS status result
  shift
  echo "=== $name"
  "$@" >"$LOG" 2>&1
  status=$?
  cat "$LOG"
  case $status in
    0) result=PASS ;;
    77) result="SKIP ($(sed -n 's/^SKIP: //p' "$LOG" | head -1))" ;;
    124 | 137) result="FAIL (timed out)"; failed=$((failed + 1)) ;;
    *) result="FAIL (exit status $status)"; failed=$((failed + 1)) ;;
  esac
  summary+=("$(printf '%-36s %4d s  %s' "$name" $((SECONDS - start)) "$result")")
}

build_from_source() {
  cmake -S "$src" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTARKONYA_TESTS=ON &&
    cmake --build "$BUILD" -j "$(nproc)" --target tarkonya unit_tests benchmarks tarkonya_floor e2e_probe
}

unit_tests() {
  ctest --test-dir "$BUILD" -R '^unit\.' -j "$(nproc)" --output-on-failure | tail -n 15
  return "${PIPESTATUS[0]}"
}

# scripts DIR PREFIX [VARIABLE=VALUE...]: runs every test_*.sh of DIR as a check named PREFIX.NAME,
# with those variables set, or says that there are none.
scripts() {
  local dir=$1 prefix=$2 script found=0
  shift 2
  for script in "$src/$dir"/test_*.sh; do
    [ -f "$script" ] || continue
    found=1
    check "$prefix.$(basename "$script" .sh)" env "$@" timeout -k 10 300 bash "$script" "$GAME" "$src"
  done
  [ $found = 1 ] || check "$prefix" bash -c "echo 'SKIP: no $dir/test_*.sh in this checkout'; exit 77"
}

for task in "$@"; do
  case $task in
    unit)
      check "build from source" build_from_source
      check "unit tests" unit_tests
      ;;
    e2e)
      scripts tests/e2e e2e
      scripts tests/e2e e2e.compat TARKONYA_SDL12_COMPAT="$NOTHING_UNPACKED"
      ;;
    wayland) scripts tests/wayland wayland ;;
    *) echo "unknown task $task"; exit 2 ;;
  esac
done

echo "=== summary"
printf '%s\n' "${summary[@]}"
[ $failed -eq 0 ]
