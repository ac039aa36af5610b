#!/usr/bin/env bash
# Inside a fresh test system, as a developer with sudo, logged in with `su -` (the release's own
# PATH and umask): the README's commands on a clone, as the README gives them. `make run` until the
# main menu shows, then SIGTERM, which must end it with status 0; `make test` (whose own matrix
# skips in here, with its one line); `make package`, `sudo apt install` of the .deb, lintian on it,
# and the installed `tarkonya` started from another folder. Stops at the first failing step with a
# line naming the release, the step and, for `make test`, the first failing test.
# Usage: developer.sh REPOSITORY RELEASE
set -u
repo=$1
release=$2
STEP=""
LOGS=$HOME/logs
mkdir -p "$LOGS"

fail() {
  echo "FAIL: $release: $STEP${1:+: $1}"
  exit 1
}

step() {
  STEP=$1
  echo "=== $release: $STEP ($(date -u +%H:%M:%S))"
}

# show LOG: the last lines of a step's log.
show() {
  tail -n "${2:-40}" "$1"
}

# A display of the developer's own for the game (a desktop would give one), on a free number.
start_display() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$fifo" >"$LOGS/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local number
  read -r -t 30 number <"$fifo" || { rm -f "$fifo"; fail "Xvfb did not start: $(cat "$LOGS/xvfb.log")"; }
  rm -f "$fifo"
  export DISPLAY=":$number"
}
trap '[ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null' EXIT

# game_below PID: the PID of the process named tarkonya among PID and its descendants.
game_below() {
  local pid child
  [ "$(cat "/proc/$1/comm" 2>/dev/null)" = tarkonya ] && { echo "$1"; return 0; }
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    pid=$(game_below "$child") && { echo "$pid"; return 0; }
  done
  return 1
}

# play_until_menu LOG LIMIT COMMAND...: starts COMMAND with the game's tick count printed, waits
# (LIMIT seconds at most, a build included) until the game has shown 50 ticks of its main menu,
# ends the game with SIGTERM and checks that COMMAND ends with status 0.
play_until_menu() {
  local log=$1 limit=$2
  shift 2
  TARKONYA_TICK_COUNT=1 "$@" >"$log" 2>&1 &
  local pid=$! start=$SECONDS game=""
  until grep -q '^menu tick 50 ' "$log"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      local early=0
      wait "$pid" || early=$?
      show "$log"
      fail "ended with status $early before the main menu showed"
    fi
    [ $((SECONDS - start)) -lt "$limit" ] || { kill "$pid"; show "$log"; fail "no main menu within $limit s"; }
    sleep 0.5
  done
  game=$(game_below "$pid") || { kill "$pid"; fail "the menu showed, but no process tarkonya is found"; }
  kill -TERM "$game"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { show "$log"; fail "SIGTERM on the main menu ended it with status $status"; }
  echo "the main menu showed; SIGTERM ended it with status 0"
}

echo "developer: $(id -un) ($(id -Gn)), umask $(umask), PATH=$PATH"
step "git clone"
cd
git clone -q "$repo" tarkonya >"$LOGS/clone.log" 2>&1 || { show "$LOGS/clone.log"; fail; }
cd tarkonya
start_display

step "make run"
play_until_menu "$LOGS/run.log" 1800 make run

step "make test"
status=0
make test >"$LOGS/test.log" 2>&1 || status=$?
sed -n '/tests passed/,$p' "$LOGS/test.log"
if [ "$status" -ne 0 ]; then
  first=$(sed -n '/The following tests FAILED:/{n;p;q}' "$LOGS/test.log" | sed 's/^[[:space:]]*[0-9]* - //')
  if [ -n "$first" ]; then
    grep -B2 -A30 "$(sed 's/ (.*//' <<<"$first")" "$LOGS/test.log" | head -n 60
    fail "first failing test: $first"
  fi
  show "$LOGS/test.log"
  fail "status $status before any test ran"
fi
# Inside a test system the matrix skips itself, saying so once.
inner=build/release/Testing/Temporary/LastTest.log
grep -q '^SKIP: already inside a test system' "$inner" || fail "the matrix inside did not skip itself"
grep -E 'distro\.[a-z.]+ .*(Skipped|Passed|Failed)' "$LOGS/test.log" | grep -v Skipped && fail "a matrix test inside did not skip"

step "make package"
make package >"$LOGS/package.log" 2>&1 || { show "$LOGS/package.log"; fail; }
debs=(build/release/tarkonya_*.deb)
[ -f "${debs[0]}" ] || fail "no build/release/tarkonya_*.deb"

step "sudo apt install ./build/release/tarkonya_*.deb"
sudo apt install ./build/release/tarkonya_*.deb </dev/null >"$LOGS/install.log" 2>&1 ||
  { show "$LOGS/install.log"; fail; }

step "lintian"
# The first Debian upload closes the bug of its intent to package, which has no number until one is filed.
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs build/release/tarkonya_*.deb \
  >"$LOGS/lintian.log" 2>&1 ||
  { show "$LOGS/lintian.log"; fail; }
cat "$LOGS/lintian.log"

step "tarkonya from another folder"
mkdir -p "$HOME/elsewhere"
cd "$HOME/elsewhere"
command -v tarkonya >/dev/null || fail "tarkonya is not on the PATH ($PATH)"
play_until_menu "$LOGS/installed.log" 60 tarkonya
[ -d "$HOME/.local/share/tarkonya/saves" ] || fail "the launcher made no ~/.local/share/tarkonya/saves"
[ -z "$(ls -A "$HOME/elsewhere")" ] || fail "the game wrote into the folder it was started from: $(ls -A)"

echo "PASS: $release: the README's commands, as $(id -un) with umask $(umask)"
