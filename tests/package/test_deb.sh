#!/usr/bin/env bash
# `make package`'s step on this build tree: the .deb holds exactly the installed files with their
# modes, depends on the fonts and on what the binary links, and lintian finds nothing to fault,
# the program's hardening included.
. "$(dirname "$0")/lib.sh"
package_init "$@"
# Packed with an ordinary user's umask on Debian 13 and later, which must not reach the package.
(umask 0002 && bash "$SOURCE_ROOT/packaging/pack.sh" "$BUILD" "$TMP") >"$TMP/cpack.log" 2>&1 || fail "cpack: $(cat "$TMP/cpack.log")"
deb="$TMP/tarkonya_${DEB_VERSION}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$TMP")"

# Files only (directories aside), with their modes and owners.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k3 >"$TMP/files"
sort -k3 >"$TMP/expected" <<EOF2
-rwxr-xr-x root/root ./usr/games/tarkonya
-rwxr-xr-x root/root ./usr/lib/games/tarkonya/tarkonya
-rw-r--r-- root/root ./usr/share/applications/$APP_ID.desktop
-rw-r--r-- root/root ./usr/share/metainfo/$APP_ID.metainfo.xml
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/$APP_ID.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/$APP_ID.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/$APP_ID.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/$APP_ID.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/$APP_ID.svg
-rw-r--r-- root/root ./usr/share/man/man6/tarkonya.6.gz
-rw-r--r-- root/root ./usr/share/doc/tarkonya/copyright
-rw-r--r-- root/root ./usr/share/doc/tarkonya/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/tarkonya/changelog.Debian.gz
EOF2
diff -u "$TMP/expected" "$TMP/files" >&2 || fail "the package's files are not the expected ones"
# Every directory 0755, whatever the umask of whoever packed.
dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' | grep . >&2 && fail "directories not 0755"
# Nor any directory outside the prefix (the build tree's path, say).
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -Ev '^\./(usr/.*)?$' >&2 && fail "entries outside /usr"

field() {
  dpkg-deb -f "$deb" "$1"
}
[ "$(field Package) $(field Version) $(field Architecture) $(field Section)" = "tarkonya $DEB_VERSION amd64 games" ] ||
  fail "control fields: $(field Package) $(field Version) $(field Architecture) $(field Section)"
depends=$(field Depends)
echo "Depends: $depends"
for dep in fonts-roboto-unhinted libsdl1.2debian libsdl-gfx1.2-5 libsdl-ttf2.0-0 libc6; do
  echo ", $depends," | grep -Eq ", $dep( \([^)]*\))?," || fail "no dependency on $dep"
done
[ "$(dpkg-parsechangelog -l "$SOURCE_ROOT/packaging/changelog" -S Version)" = "$VERSION" ] ||
  fail "packaging/changelog does not start with version $VERSION"
[ "${DEB_VERSION%-*}" = "$VERSION" ] || fail "debian/changelog starts with $DEB_VERSION, not $VERSION-REVISION"

# The copyright file is debian/copyright, whose licence text must be LICENSE's, body only, in its
# indented form.
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/tarkonya/copyright >"$TMP/copyright"
cmp -s "$TMP/copyright" "$SOURCE_ROOT/debian/copyright" || fail "the packaged copyright is not debian/copyright"
sed -e '1,/^Copyright/d' "$SOURCE_ROOT/LICENSE" | sed -e '/./,$!d' -e 's/^$/./' -e 's/^/ /' >"$TMP/licence"
# The stand-alone paragraph "License: Expat" and its text.
awk 'BEGIN { RS = "" } /^License: Expat\n/ { print }' "$SOURCE_ROOT/debian/copyright" | tail -n +2 >"$TMP/licence.debian"
diff -u "$TMP/licence" "$TMP/licence.debian" >&2 || fail "debian/copyright's Expat text is not LICENSE's"

# Errors and warnings fail; the remaining informational tags are printed. The first Debian upload
# closes the bug of its intent to package, which has no number until one is filed.
lintian --allow-root --display-info --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb" \
  >"$TMP/lintian" 2>&1 || fail "lintian: $(cat "$TMP/lintian")"
cat "$TMP/lintian"
# The program is built hardened as Debian's own are: not even an informational tag about it.
grep -E 'hardening-' "$TMP/lintian" >&2 && fail "lintian finds the program not hardened"

pass "$(basename "$deb"): files, dependencies and lintian"
