#!/usr/bin/env bash
# Runs one of the package tests as an ordinary user, started as root: root gets through where such
# a user fails (removing folders made read-only, say), so a test that passes only as root would hide
# it. The user is nobody, with the umask an ordinary user has on Debian 13 and later (0002), and
# owns, as a developer would, the build tree that installing and packing use: a copy of it, without
# its objects, put over the build tree in a mount namespace of its own. Started as an ordinary user, the test
# itself is already that run, and this one skips.
# Usage: as_user.sh SCRIPT BUILD_DIR SOURCE_ROOT
set -u
[ "$(id -u)" -eq 0 ] || { echo "SKIP: already an ordinary user, as whom the test itself runs"; exit 77; }
script=$(realpath "$1") build=$(realpath "$2") source=$(realpath "$3")
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
"${as_nobody[@]}" test -r "$script" -a -r "$source/CMakeLists.txt" ||
  { echo "SKIP: the user nobody cannot read the sources here"; exit 77; }
unshare --mount true 2>/dev/null || { echo "SKIP: no mount namespace here (unshare)"; exit 77; }
copy=$(mktemp -d "${TMPDIR:-/tmp}/tarkonya-user-build.XXXXXX")
trap 'rm -rf "$copy"' EXIT
# All but the objects and the test programs, which neither installing nor packing reads.
tar -C "$build" --exclude='./CMakeFiles/*.dir' --exclude='./unit_tests*' --exclude='./*.a' --exclude=./tarkonya_san \
  --exclude=./benchmarks --exclude='./testdir*' --exclude='./sdl12-compat*' --exclude=./distro --exclude=./Testing \
  --exclude=./fuzz-corpus -cf - . | tar -C "$copy" -xf -
chown -R nobody:nogroup "$copy"
chmod 755 "$copy"
umask 0002
unshare --mount --propagation private bash -c 'mount --bind "$1" "$2" && shift 2 && cd / && exec "$@"' _ "$copy" "$build" \
  "${as_nobody[@]}" env HOME=/nonexistent TMPDIR=/tmp bash "$script" "$build" "$source"
