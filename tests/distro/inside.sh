#!/usr/bin/env bash
# Inside a test system, as root: installs the game's .deb with apt (everything it depends on is
# already there), points the checkout's resources/ at this system's fonts, and runs the checks as
# the player. Usage: inside.sh DEB SOURCE_ROOT TASK...  or  inside.sh DEB SOURCE_ROOT -- COMMAND
set -u
deb=$1
src=$2
shift 2

echo "system: $(. /etc/os-release && echo "$PRETTY_NAME"), $(uname -m)"
echo "SDL: $(dpkg-query -W -f='${Package} ${Version} (from ${source:Package}); ' \
  libsdl1.2debian libsdl2-2.0-0 libsdl3-0 2>/dev/null)"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y -q --no-install-recommends "$deb" >/tmp/apt.log 2>&1; then
  cat /tmp/apt.log
  echo "FAIL: apt-get install of the game's .deb"
  exit 1
fi
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' tarkonya)"

# The game as this system's players have it: this system's fonts, not the ones set-up copied here.
mkdir -p "$src/resources"
for font in Roboto-Thin.ttf Roboto-Light.ttf; do
  path=$(dpkg -L fonts-roboto-unhinted | grep "/$font\$" | head -1)
  [ -n "$path" ] || { echo "FAIL: fonts-roboto-unhinted has no $font"; exit 1; }
  ln -sfn "$path" "$src/resources/$font"
done
chown -h player:player "$src/resources" "$src"/resources/*.ttf

# autopkgtest installs the package itself, so it is run here, as root, after the player's tasks.
tasks=()
autopkgtest=0
for task in "$@"; do
  if [ "$task" = autopkgtest ]; then autopkgtest=1; else tasks+=("$task"); fi
done

# "--" COMMAND instead of tasks: that command as the player (distro.sh shell).
run=(bash "$src/tests/distro/player.sh" "$src" "${tasks[@]}")
[ "${1:-}" = -- ] && run=(bash -c "cd && ${*:2}")
status=0
if [ ${#tasks[@]} -gt 0 ]; then
  runuser -u player -- env -i HOME=/home/player USER=player LOGNAME=player SHELL=/bin/bash LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games XDG_RUNTIME_DIR="/run/user/$(id -u player)" \
    TARKONYA_E2E_PROBE=/usr/local/bin/tarkonya-e2e-probe \
    TARKONYA_SANITIZED_GAME=/usr/local/bin/tarkonya-san TARKONYA_LEAKY_GAME=/usr/local/bin/tarkonya-san-leak \
    "${run[@]}" || status=$?
fi

# The source package's own tests (debian/tests) against its .deb from Debian 13's build, on this
# system as it is (autopkgtest-virt-null), run as the player; the .deb of `make package` goes first.
if [ $autopkgtest = 1 ]; then
  echo "=== autopkgtest"
  debs=(/tmp/debsrc/tarkonya_*_amd64.deb)
  if [ ! -f "${debs[0]}" ]; then
    echo "autopkgtest: FAIL (no .deb of the source package: distro.sh source trixie builds it)"
    exit 1
  fi
  dpkg --purge tarkonya >/dev/null
  start=$SECONDS
  if autopkgtest --user=player --output-dir /tmp/autopkgtest-out "${debs[0]}" "$src" -- null >/tmp/autopkgtest.log 2>&1; then
    result=PASS
  else
    result="FAIL (exit status $?)"
    status=1
  fi
  grep -E '^(=== |PASS|FAIL|SKIP)' /tmp/autopkgtest.log
  [ "$result" = PASS ] || tail -n 40 /tmp/autopkgtest.log
  printf '%-36s %4d s  %s\n' "autopkgtest $(basename "${debs[0]}")" $((SECONDS - start)) "$result"
fi
exit $status
