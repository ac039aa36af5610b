#!/usr/bin/env bash
# The distribution matrix: the .deb built here, installed with apt into minimal Debian systems
# (Debian 13 "trixie" and "sid", made with mmdebstrap from this machine), and the tests run there
# as a normal user against the installed game.
#
#   distro.sh package BUILD_DIR SOURCE_ROOT        the .deb of the build tree, BUILD_DIR/distro/tarkonya.deb
#   distro.sh system SUITE BUILD_DIR SOURCE_ROOT   makes or refreshes the cached system of SUITE
#   distro.sh source SUITE BUILD_DIR SOURCE_ROOT   builds the game and its tests from source in a
#                                                  throw-away copy and runs the unit tests (by hand,
#                                                  with TARKONYA_DISTRO_TASKS="unit ..."), and
#                                                  builds the Debian source package (trixie); its
#                                                  .deb is kept in BUILD_DIR/distro/debsrc
#   distro.sh run SUITE BUILD_DIR SOURCE_ROOT      installs the .deb into a throw-away copy and tests
#   distro.sh shell SUITE BUILD_DIR SOURCE_ROOT COMMAND...   the same copy, COMMAND as the player
#                                                  there instead of the tests (for looking into a failure)
#   distro.sh readme SUITE[,SUITE...] BUILD_DIR SOURCE_ROOT
#                                                  the README's commands in a throw-away copy of a bare
#                                                  system (git, make, sudo and a display), as a developer
#                                                  with sudo: clone, make run, make test, make package,
#                                                  apt install, lintian, the installed game; several
#                                                  systems side by side
#
# Each step does the ones before it when they are missing, so `run` alone is enough. A step that
# cannot run here prints one line "SKIP: <reason>" and exits 77.
#
# The systems are cached under $TARKONYA_DISTRO_CACHE (/var/cache/tarkonya/distro), each with
# everything its tests need already installed, and made again when the recipe changes (the
# packages, the .deb's dependencies, the mirror) or when older than $TARKONYA_DISTRO_MAX_AGE_DAYS
# (7). A run never writes into the cache: the system is an overlay over it, inside private mount,
# process and network namespaces, so that its mounts and processes end with it.
set -euo pipefail
shopt -s inherit_errexit

HERE=$(cd "$(dirname "$0")" && pwd)
CACHE=${TARKONYA_DISTRO_CACHE:-/var/cache/tarkonya/distro}
MAX_AGE_DAYS=${TARKONYA_DISTRO_MAX_AGE_DAYS:-7}
# Written last into a finished system; its presence also tells that we are inside one.
MARKER=etc/tarkonya-distro
PLAYER_UID=1000
# Bumped when the way a system is made changes in a way the recipe below does not show.
RECIPE_VERSION=1

skip() {
  echo "SKIP: $*"
  exit 77
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

log() {
  echo "[$(date -u +%H:%M:%S)] $*"
}

# What each system holds beyond the base, and which checks run there.
E2E_PACKAGES=(mawk passwd fontconfig xvfb xauth xdotool imagemagick x11-utils x11-xserver-utils x11-xkb-utils xkb-data openbox strace)
BUILD_PACKAGES=(g++ make cmake pkg-config libsdl1.2-dev libsdl-gfx1.2-dev libsdl-ttf2.0-dev libgtest-dev
                libbenchmark-dev)
# The Debian source package's build: its Build-Depends, the tools, and lintian and blhc to judge it.
DEBSRC_PACKAGES=(build-essential debhelper dpkg-dev cmake pkgconf libsdl1.2-dev libsdl-gfx1.2-dev
                 libsdl-ttf2.0-dev libgtest-dev fonts-roboto-unhinted lintian blhc)

# suite_tasks SUITE: what runs there (player.sh's tasks); TARKONYA_DISTRO_TASKS chooses others.
suite_tasks() {
  if [ -n "${TARKONYA_DISTRO_TASKS:-}" ]; then
    echo "$TARKONYA_DISTRO_TASKS"
    return
  fi
  case $1 in
    trixie) echo "debsrc e2e autopkgtest" ;;
    sid) echo "e2e wayland autopkgtest" ;;
    *) fail "unknown system '$1' (trixie or sid)" ;;
  esac
}

# suite_packages SUITE: every package the system needs, one a line, sorted.
suite_packages() {
  local tasks task
  tasks=$(suite_tasks "$1")
  {
    printf '%s\n' "${E2E_PACKAGES[@]}"
    deb_depends
    for task in $tasks; do
      case $task in
        unit) printf '%s\n' "${BUILD_PACKAGES[@]}" ;;
        debsrc) printf '%s\n' "${DEBSRC_PACKAGES[@]}" ;;
        # dpkg-dev: autopkgtest reads the checkout as an unpacked source package.
        autopkgtest) printf '%s\n' autopkgtest dpkg-dev ;;
        wayland)
          # The Wayland tests name their own packages (compositors, screenshot and input tools).
          if [ -f "$SOURCE_ROOT/tests/wayland/packages" ]; then
            sed -e 's/#.*//' -e 's/[[:space:]]//g' "$SOURCE_ROOT/tests/wayland/packages" | { grep -v '^$' || true; }
          fi
          ;;
      esac
    done
  } | sort -u
}

# deb_depends: the package names the .deb depends on (the first of each set of alternatives), so
# that installing it needs nothing from the network.
deb_depends() {
  dpkg-deb -f "$DEB" Depends | tr ',' '\n' | sed -e 's/|.*//' -e 's/(.*)//' -e 's/:.*//' -e 's/[[:space:]]//g' |
    grep -v '^$'
}

# mirror: the Debian archive this machine uses (deb822 or one-line sources), unless given.
mirror() {
  if [ -n "${TARKONYA_DISTRO_MIRROR:-}" ]; then
    echo "$TARKONYA_DISTRO_MIRROR"
    return
  fi
  local uri=""
  [ -f /etc/apt/sources.list.d/debian.sources ] &&
    uri=$(awk '/^URIs:/ && !/security/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources)
  [ -z "$uri" ] && [ -f /etc/apt/sources.list ] &&
    uri=$(awk '$1 == "deb" && !/security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
          /etc/apt/sources.list)
  echo "${uri:-http://deb.debian.org/debian}"
}

# The reasons the matrix cannot run on this machine; `system` and `run` skip with the same line.
check_host() {
  [ ! -e "/$MARKER" ] || skip "already inside a test system ($(cat "/$MARKER"))"
  [ "$(id -u)" -eq 0 ] || skip "not root: making and entering the test systems needs root"
  command -v unshare >/dev/null && command -v setpriv >/dev/null || skip "no unshare or setpriv (util-linux)"
  unshare --mount --pid --net --fork --kill-child true 2>/dev/null ||
    skip "cannot make private mount, PID and network namespaces here (unshare)"
  # The runs mount an overlay over the cache, with its upper layer beside it.
  mkdir -p "$CACHE"
  local probe
  probe=$(mktemp -d "$CACHE/probe.XXXXXX")
  mkdir "$probe/lower" "$probe/upper" "$probe/work" "$probe/merged"
  if ! unshare --mount sh -c "mount -t overlay overlay -o lowerdir=$probe/lower,upperdir=$probe/upper,workdir=$probe/work $probe/merged" 2>/dev/null; then
    rm -rf --one-file-system "$probe"
    skip "cannot mount an overlay in $CACHE"
  fi
  rm -rf --one-file-system "$probe"
}

# in_namespaces UNSHARE_OPTION... COMMAND...: runs COMMAND as the first process of new namespaces
# (always a new PID namespace) and waits for it. If this script is killed, parent-death signals end
# unshare and then that process; on SIGTERM, SIGINT or SIGHUP it gets SIGKILL, and since it is the
# namespace's init, the kernel ends every process in it before unshare returns.
in_namespaces() {
  setpriv --pdeathsig KILL unshare --pid --fork --kill-child "$@" &
  NS_PID=$!
  trap 'stop_namespaces; exit 143' TERM INT HUP
  local status=0
  wait "$NS_PID" || status=$?
  trap - TERM INT HUP
  NS_PID=""
  return $status
}

stop_namespaces() {
  [ -n "${NS_PID:-}" ] || return 0
  local init
  for init in $(cat "/proc/$NS_PID/task/$NS_PID/children" 2>/dev/null); do
    kill -KILL "$init" 2>/dev/null || true
  done
  wait "$NS_PID" 2>/dev/null || true
  NS_PID=""
}

# The README's case: a bare system as the README starts from (git and make installed), sudo, an X
# server standing in for the desktop's display, and the developer, a user in the group sudo who
# may use it without a password (nobody is there to type one). Its name is SUITE-readme.
README_PACKAGES=(git make sudo ca-certificates passwd xvfb xauth)
DEVELOPER=developer

# mmdebstrap_args SYSTEM TARGET: the whole recipe of a system; its hash is the cache key.
# The font cache is made once more at the end, as the last font package's trigger would on an
# installed system: packages that write into font folders after the first run leave it stale, and
# openbox would then spend the first test's start-up making a cache of its own.
mmdebstrap_args() {
  local packages
  if [[ $1 == *-readme ]]; then
    packages=$(printf '%s\n' "${README_PACKAGES[@]}" | paste -sd, -)
    printf '%s\n' --variant=apt --aptopt='Acquire::Check-Valid-Until "false"' --include="$packages" \
      --customize-hook="chroot \"\$1\" useradd --create-home --uid $PLAYER_UID --user-group --groups sudo --shell /bin/bash $DEVELOPER" \
      --customize-hook="echo '$DEVELOPER ALL=(ALL:ALL) NOPASSWD: ALL' >\"\$1/etc/sudoers.d/$DEVELOPER\" && chmod 440 \"\$1/etc/sudoers.d/$DEVELOPER\"" \
      "${1%-readme}" "$2" "$(mirror)"
    return
  fi
  packages=$(suite_packages "$1" | paste -sd, -)
  # sid's Release file can be past its Valid-Until.
  printf '%s\n' --variant=apt --aptopt='Acquire::Check-Valid-Until "false"' --include="$packages" \
    --customize-hook="chroot \"\$1\" useradd --create-home --uid $PLAYER_UID --user-group --shell /bin/bash player" \
    --customize-hook='chroot "$1" fc-cache --system-only' \
    "$1" "$2" "$(mirror)"
}

cache_key() {
  { echo "recipe $RECIPE_VERSION"; mmdebstrap_args "$1" TARGET; } | sha256sum | cut -c1-16
}

# system_fresh SUITE: the cached system is whole, of the current recipe ($key) and young enough.
system_fresh() {
  local root="$CACHE/$1"
  [ -f "$root/$MARKER" ] && [ "$(cut -d' ' -f2 "$root/$MARKER")" = "$key" ] &&
    [ -z "$(find "$root/$MARKER" -mtime "+$MAX_AGE_DAYS")" ]
}

# lock SUITE: one process at a time makes, refreshes or uses a system (the tests are timing-sensitive
# anyway); held until the script ends.
lock() {
  mkdir -p "$CACHE"
  exec 9>"$CACHE/$1.lock"
  flock -w 3600 9 || fail "the lock $CACHE/$1.lock stayed taken for an hour"
}

# remove_tree DIR: a system tree or a run's directory. Nothing can be mounted there (mounts only
# ever happen in namespaces that have ended), but --one-file-system makes sure.
remove_tree() {
  [ -e "$1" ] || return 0
  if findmnt -rn -o TARGET | grep -q "^$1\(/\|$\)"; then
    fail "something is mounted under $1; not removing it"
  fi
  rm -rf --one-file-system "$1"
}

# remove_stale SUITE: leftovers of runs or builds that were killed (SIGKILL leaves no trap).
remove_stale() {
  local d
  for d in "$CACHE/$1".new.* "$CACHE/$1".old.* "$CACHE/runs/$1".*; do
    [ -e "$d" ] && { log "removing the leftover $d"; remove_tree "$d"; }
  done
  return 0
}

# ensure_system SUITE: makes the system unless the cached one is fresh. Built beside the cache and
# moved into place only once whole, so that a half-made system is never used.
ensure_system() {
  local suite=$1 key
  key=$(cache_key "$suite")
  if system_fresh "$suite"; then
    log "the cached $suite system $key is current"
    return 0
  fi
  command -v mmdebstrap >/dev/null || skip "no mmdebstrap to make the $suite system (apt-get install mmdebstrap)"
  local url
  url="$(mirror)/dists/${suite%-readme}/InRelease"
  if ! /usr/lib/apt/apt-helper download-file "$url" "$CACHE/$suite.InRelease" >/dev/null 2>&1; then
    rm -f "$CACHE/$suite.InRelease"
    # Old but of the current recipe: better than nothing while the archive is away.
    if [ -f "$CACHE/$suite/$MARKER" ] && [ "$(cut -d' ' -f2 "$CACHE/$suite/$MARKER")" = "$key" ]; then
      log "the archive is unreachable ($url): using the cached $suite system of $(cut -d' ' -f3 "$CACHE/$suite/$MARKER")"
      return 0
    fi
    skip "the Debian archive is unreachable ($url)"
  fi
  rm -f "$CACHE/$suite.InRelease"
  NEW=$(mktemp -d "$CACHE/$suite.new.XXXXXX")
  local new=$NEW
  # Removed again unless it becomes the cache.
  trap 'remove_tree "$NEW"' EXIT
  log "making the $suite system $key with mmdebstrap (about a minute or two)"
  local args=() recipe
  recipe=$(mmdebstrap_args "$suite" "$new")
  mapfile -t args <<<"$recipe"
  # In namespaces of its own: whatever mmdebstrap mounts goes away with it, even if it is killed.
  in_namespaces --mount mmdebstrap --quiet "${args[@]}" >"$new.log" 2>&1 || {
    cat "$new.log" >&2
    rm -f "$new.log"
    fail "mmdebstrap of $suite failed"
  }
  rm -f "$new.log"
  echo "$suite $key $(date -u +%Y-%m-%dT%H:%M:%SZ)" >"$new/$MARKER"
  if [ -e "$CACHE/$suite" ]; then
    local old
    old=$(mktemp -u "$CACHE/$suite.old.XXXXXX")
    mv "$CACHE/$suite" "$old"
    mv "$new" "$CACHE/$suite"
    remove_tree "$old"
  else
    mv "$new" "$CACHE/$suite"
  fi
  trap - EXIT
  log "the $suite system is cached: $(du -sh "$CACHE/$suite" | cut -f1)"
}

# make_deb: cpack of the build tree, as `make package` does; the game and its documents must be built.
make_deb() {
  [ -x "$BUILD/tarkonya" ] || fail "no game in $BUILD: build it first"
  mkdir -p "$BUILD/distro"
  local tmp
  tmp=$(mktemp -d "$BUILD/distro/cpack.XXXXXX")
  bash "$SOURCE_ROOT/packaging/pack.sh" "$BUILD" "$tmp" >"$tmp.log" 2>&1 || {
    cat "$tmp.log" >&2
    rm -rf "$tmp" "$tmp.log"
    fail "cpack failed"
  }
  local debs=("$tmp"/tarkonya_*_amd64.deb)
  [ -f "${debs[0]}" ] || fail "cpack made no .deb: $(ls "$tmp")"
  mv "${debs[0]}" "$DEB"
  rm -rf "$tmp" "$tmp.log"
  log "tarkonya $(dpkg-deb -f "$DEB" Version) packaged; Depends: $(dpkg-deb -f "$DEB" Depends)"
}

ensure_deb() {
  if [ ! -f "$DEB" ] || [ "$BUILD/tarkonya" -nt "$DEB" ]; then
    make_deb
  fi
}

# copy_source DEST: the checkout without its build trees, git data and the files the game writes.
copy_source() {
  local excludes=(--exclude=./.git --exclude=./build --exclude='./resources/*.ttf' --exclude='./saves/*.save'
                  --exclude='./saves/*.tmp' --exclude=./rang.lst)
  case $BUILD/ in
    "$SOURCE_ROOT"/*) excludes+=("--exclude=./${BUILD#"$SOURCE_ROOT"/}") ;;
  esac
  mkdir -p "$1"
  tar -C "$SOURCE_ROOT" "${excludes[@]}" -cf - . | tar -C "$1" -xf -
}

# new_run SYSTEM: RUN_DIR, a run's directory for an overlay over the cached SYSTEM, with the
# checkout copied in; removed when the script ends unless TARKONYA_DISTRO_KEEP=1.
new_run() {
  mkdir -p "$CACHE/runs"
  RUN_DIR=$(mktemp -d "$CACHE/runs/$1.XXXXXX")
  if [ "${TARKONYA_DISTRO_KEEP:-0}" = 1 ]; then
    trap 'echo "run directory kept: $RUN_DIR"' EXIT
  else
    trap 'remove_tree "$RUN_DIR"' EXIT
  fi
  mkdir -p "$RUN_DIR/upper" "$RUN_DIR/work" "$RUN_DIR/root"
  copy_source "$RUN_DIR/source"
}

# run_system SUITE TASK... | SUITE -- COMMAND...: the tasks (or COMMAND) in a throw-away overlay
# over the cached system.
run_system() {
  local suite=$1
  shift
  new_run "$suite"
  local run=$RUN_DIR
  cp "$DEB" "$run/tarkonya.deb"
  # The source package's .deb from Debian 13's build, for autopkgtest.
  mkdir -p "$run/debsrc"
  cp "$DEBSRC"/tarkonya_*_amd64.deb "$run/debsrc/" 2>/dev/null || true
  [ -x "$BUILD/e2e_probe" ] || fail "no e2e_probe in $BUILD: build the tests first"
  cp "$BUILD/e2e_probe" "$run/e2e_probe"
  # The sanitized game and its copy with a planted leak, for the Wayland tests (skipped without them).
  local sanitized
  for sanitized in tarkonya_san tarkonya_san_leak; do
    [ -x "$BUILD/$sanitized" ] && cp "$BUILD/$sanitized" "$run/$sanitized"
  done
  local tasks="$*"
  [ "${1:-}" = -- ] || log "testing in $suite: $tasks"
  local status=0
  # The game's X servers live in this network namespace, so their sockets meet no one else's.
  RUN=$run LOWER="$CACHE/$suite" PLAYER_UID=$PLAYER_UID in_namespaces --mount --net bash "$HERE/enter.sh" $tasks ||
    status=$?
  # What the source package's build made, kept for the runs that test it.
  if [ -d "$run/upper/home/player/debsrc-out" ]; then
    rm -rf "$DEBSRC"
    mkdir -p "$DEBSRC"
    cp "$run/upper/home/player/debsrc-out"/* "$DEBSRC/"
  fi
  return $status
}

# run_readme SUITE: the README's case in a throw-away overlay over the cached bare system. It reaches
# the archive, so it keeps the host's network; its X servers pick free displays as any would.
run_readme() {
  local suite=$1 system="$1-readme"
  new_run "$system"
  local run=$RUN_DIR when
  when=$(git -C "$SOURCE_ROOT" log -1 --format=%ct 2>/dev/null) || when=$(date +%s)
  log "the README's commands in $suite as $DEVELOPER"
  RUN=$run LOWER="$CACHE/$system" PLAYER_UID=$PLAYER_UID in_namespaces --mount bash "$HERE/enter.sh" readme "$suite" "$when"
}

[ $# -ge 1 ] || fail "usage: distro.sh package|system|source|run|shell|readme [SUITE] BUILD_DIR SOURCE_ROOT"
command=$1
shift
case $command in
  package)
    [ $# -eq 2 ] || fail "usage: distro.sh package BUILD_DIR SOURCE_ROOT"
    BUILD=$(realpath "$1"); SOURCE_ROOT=$(realpath "$2"); DEB="$BUILD/distro/tarkonya.deb"
    check_host
    make_deb
    ;;
  system | source | run | shell)
    if [ "$command" = shell ]; then
      [ $# -ge 4 ] || fail "usage: distro.sh shell SUITE BUILD_DIR SOURCE_ROOT COMMAND..."
    else
      [ $# -eq 3 ] || fail "usage: distro.sh $command SUITE BUILD_DIR SOURCE_ROOT"
    fi
    SUITE=$1; BUILD=$(realpath "$2"); SOURCE_ROOT=$(realpath "$3"); DEB="$BUILD/distro/tarkonya.deb"
    DEBSRC="$BUILD/distro/debsrc"
    shift 3
    suite_tasks "$SUITE" >/dev/null
    check_host
    ensure_deb
    lock "$SUITE"
    remove_stale "$SUITE"
    ensure_system "$SUITE"
    # The build from source needs no machine to itself, unlike the tests with a display: a step of its own.
    tasks=$(suite_tasks "$SUITE")
    case $command in
      source)
        tasks=$(tr ' ' '\n' <<<"$tasks" | grep -Ex 'unit|debsrc' | paste -sd' ' -) ||
          skip "no build from source in the $SUITE system"
        run_system "$SUITE" $tasks
        ;;
      run)
        tasks=$(tr ' ' '\n' <<<"$tasks" | grep -Evx 'unit|debsrc' | paste -sd' ' -) || skip "only the build from source in $SUITE"
        run_system "$SUITE" $tasks
        ;;
      shell) run_system "$SUITE" -- "$@" ;;
    esac
    ;;
  readme)
    [ $# -eq 3 ] || fail "usage: distro.sh readme SUITE[,SUITE...] BUILD_DIR SOURCE_ROOT"
    BUILD=$(realpath "$2"); SOURCE_ROOT=$(realpath "$3")
    check_host
    if [[ $1 == *,* ]]; then
      # Several systems side by side: most of each case's time goes into waiting (end-to-end tests,
      # the archive), which the other case's building fills. Each one's output follows whole.
      IFS=, read -r -a suites <<<"$1"
      dir=$(mktemp -d)
      pids=()
      trap 'rm -rf "$dir"' EXIT
      trap 'kill "${pids[@]}" 2>/dev/null; wait; exit 143' TERM INT HUP
      for suite in "${suites[@]}"; do
        bash "$0" readme "$suite" "$BUILD" "$SOURCE_ROOT" >"$dir/$suite.log" 2>&1 &
        pids+=($!)
      done
      statuses=()
      for i in "${!suites[@]}"; do
        status=0
        wait "${pids[$i]}" || status=$?
        statuses+=("$status")
      done
      failed=0 skipped=0
      for i in "${!suites[@]}"; do
        echo "===== ${suites[$i]}"
        cat "$dir/${suites[$i]}.log"
        case ${statuses[$i]} in
          0) ;;
          77) skipped=$((skipped + 1)) ;;
          *) failed=$((failed + 1)) ;;
        esac
      done
      echo "===== summary"
      for i in "${!suites[@]}"; do
        case ${statuses[$i]} in
          0) echo "PASS ${suites[$i]}" ;;
          77) echo "SKIP ${suites[$i]}: $(sed -n 's/^SKIP: //p' "$dir/${suites[$i]}.log" | head -1)" ;;
          *) echo "FAIL ${suites[$i]}: $(grep -m1 '^FAIL: ' "$dir/${suites[$i]}.log" | sed 's/^FAIL: //')" ;;
        esac
      done
      [ "$failed" -eq 0 ] || exit 1
      [ "$skipped" -lt "${#suites[@]}" ] || exit 77
      exit 0
    fi
    SUITE=$1
    suite_tasks "$SUITE" >/dev/null
    lock "$SUITE-readme"
    remove_stale "$SUITE-readme"
    ensure_system "$SUITE-readme"
    # The set-up installs from the archive, as on any fresh system.
    release_file=$(mktemp)
    reachable=1
    /usr/lib/apt/apt-helper download-file "$(mirror)/dists/$SUITE/InRelease" "$release_file" >/dev/null 2>&1 || reachable=0
    rm -f "$release_file"
    [ $reachable = 1 ] || skip "the Debian archive is unreachable, and the README's commands install from it"
    run_readme "$SUITE"
    ;;
  *) fail "unknown step '$command'" ;;
esac
exit 0
