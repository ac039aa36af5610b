#!/usr/bin/env bash
# `make package` twice on one commit gives the same .deb byte for byte, under an ordinary user's umask
# on Debian 13 and later (0002) and on 12 (0022): the files' times are SOURCE_DATE_EPOCH, by default
# the last commit's time (a packager's own value wins), and no mode follows the umask.
. "$(dirname "$0")/lib.sh"
package_init "$@"

# pack NAME UMASK [ENV...]: packs this build tree into $TMP/NAME under UMASK; prints the .deb's path.
pack() {
  local out="$TMP/$1" mask=$2
  shift 2
  (umask "$mask" && env -u SOURCE_DATE_EPOCH "$@" bash "$SOURCE_ROOT/packaging/pack.sh" "$BUILD" "$out") >"$out.log" 2>&1 ||
    fail "cpack: $(cat "$out.log")"
  echo "$out/tarkonya_${DEB_VERSION}_amd64.deb"
}

# times DEB: the distinct modification times (UTC) of the package's files and directories.
times() {
  dpkg-deb --fsys-tarfile "$1" | TZ=UTC tar -t -v --full-time -f - | awk '{ print $4, $5 }' | sort -u | paste -sd' '
}

# utc SECONDS: a time since the epoch as times prints it.
utc() {
  date -u -d "@$1" '+%F %T'
}

first=$(pack first 0002)
# A second later, so that the files the packing copies get other times of their own.
sleep 1.1
second=$(pack second 0022)
cmp "$first" "$second" >&2 || fail "two packages of one build differ (umask 0002, then 0022)"

if commit=$(git -C "$SOURCE_ROOT" log -1 --format=%ct 2>/dev/null); then
  [ "$(times "$first")" = "$(utc "$commit")" ] || fail "file times $(times "$first"), not the last commit's $(utc "$commit")"
fi

own=$(pack own 0022 SOURCE_DATE_EPOCH=1234567890)
[ "$(times "$own")" = "$(utc 1234567890)" ] || fail "the packager's SOURCE_DATE_EPOCH=1234567890 gave file times $(times "$own")"

pass "two packages of one build under umasks 0002 and 0022 are the same, dated ${commit:-from the changelog}; a packager's own date is kept"
