#!/usr/bin/env bash
# Inside a test system, as the player: the checks of the tasks given, one after another (the
# end-to-end tests are timing-sensitive), each with its output, then a line per check with its
# result and time. Exits 1 if any check failed; a check that cannot run here says why (exit 77).
# Usage: player.sh SOURCE_ROOT TASK...
#   unit     build the game, its test programs and the benchmarks from source; run the unit tests
#   debsrc   build the Debian source package as a packager does (its build runs the unit tests),
#            check it with lintian and blhc, and its .deb against the installed one of `make package`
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

DEBSRC=$HOME/debsrc
# What the runs after this one test: the source package's .deb (distro.sh copies it out).
DEBSRC_OUT=$HOME/debsrc-out

# debsrc_build: the checkout as the release tarball has it, its .orig.tar without debian/ (as
# scripts/release.sh makes it), then dpkg-buildpackage, source and binary.
debsrc_build() {
  local version upstream tree
  version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
  upstream=${version%-*}
  tree=$DEBSRC/tarkonya-$upstream
  rm -rf "$DEBSRC" "$DEBSRC_OUT"
  mkdir -p "$tree" "$DEBSRC_OUT"
  # resources/ holds only links to this system's fonts (inside.sh): a release has no resources/.
  tar -C "$src" --exclude=./resources -cf - . | tar -C "$tree" -xf -
  tar -C "$DEBSRC" --exclude="tarkonya-$upstream/debian" -czf "$DEBSRC/tarkonya_$upstream.orig.tar.gz" "tarkonya-$upstream"
  (cd "$tree" && dpkg-buildpackage -us -uc) >"$DEBSRC/build.log" 2>&1 || { tail -n 60 "$DEBSRC/build.log"; return 1; }
  grep -E '^(dpkg-buildpackage: info: (source|full)|[0-9]+% tests passed)' "$DEBSRC/build.log"
  cp "$DEBSRC/tarkonya_${version}_amd64.deb" "$DEBSRC_OUT/"
}

# Errors and warnings fail. Debian 13's lintian does not know sid's Standards-Version yet; a first
# upload closes the bug of its intent to package, which has no number until one is filed.
debsrc_lintian() {
  lintian --pedantic -I --fail-on error,warning --suppress-tags newer-standards-version,initial-upload-closes-no-bugs \
    "$DEBSRC"/tarkonya_*_amd64.changes
}

debsrc_blhc() {
  blhc "$DEBSRC/build.log"
}

# The two .debs hold the same files and directories with the same modes and owners (the archive's
# own root "./", which dpkg-deb writes and cpack does not, installs nothing).
debsrc_same_files() {
  local deb
  for deb in /tmp/tarkonya.deb "$DEBSRC_OUT"/tarkonya_*_amd64.deb; do
    dpkg-deb -c "$deb" | awk '$6 != "./" { print $1, $2, $6 }' | sort -k3 >"$DEBSRC/$(basename "$deb").files"
  done
  diff -u "$DEBSRC/tarkonya.deb.files" "$DEBSRC"/tarkonya_*_amd64.deb.files || return 1
  echo "$(wc -l <"$DEBSRC/tarkonya.deb.files") entries alike"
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
    debsrc)
      check "source package: dpkg-buildpackage" debsrc_build
      check "source package: lintian" debsrc_lintian
      check "source package: blhc" debsrc_blhc
      check "source package: same files" debsrc_same_files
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
