# Shared helpers for the tests of the installed game, which need no display. Source it:
#   . "$(dirname "$0")/lib.sh"; package_init "$@"; install_tree "$TMP/dest"; ...
# Arguments of every script: the build tree and the source root.

set -u

# package_init BUILD_DIR SOURCE_ROOT: a scratch directory, removed at exit.
package_init() {
  BUILD=$(realpath "$1")
  SOURCE_ROOT=$(realpath "$2")
  TMP=$(mktemp -d "${TMPDIR:-/tmp}/tarkonya-package.XXXXXX")
  # A test may leave folders it made unwritable; they are opened again so that an ordinary user
  # can remove them (root could anyway).
  trap 'chmod -R u+rwX "$TMP" 2>/dev/null; rm -rf "$TMP"' EXIT
  VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
  [ -n "$VERSION" ] || fail "no project version in $BUILD/CMakeCache.txt"
  # The package's version: the project's with debian/changelog's Debian revision.
  DEB_VERSION=$(dpkg-parsechangelog -l "$SOURCE_ROOT/debian/changelog" -S Version)
  APP_ID=hu.dovrenka.tarkonya
}

# install_tree DESTDIR: installs the build tree with the prefix /usr under DESTDIR.
install_tree() {
  DESTDIR=$1 cmake --install "$BUILD" --prefix /usr >"$TMP/install.log" 2>&1 || fail "cmake --install: $(cat "$TMP/install.log")"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

pass() {
  echo "PASS: $*"
  exit 0
}
