#!/usr/bin/env bash
# The installed desktop entry, metainfo and icons: valid for the tools that read them, naming each
# other, and the PNG icons exactly what the SVG renders to.
. "$(dirname "$0")/lib.sh"
package_init "$@"
install_tree "$TMP/dest"
share="$TMP/dest/usr/share"
desktop="$share/applications/$APP_ID.desktop"
metainfo="$share/metainfo/$APP_ID.metainfo.xml"

out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
# The host named in the metainfo is not reachable from the tests, hence --no-net; any note fails.
# The developer is named the way AppStream 1.0 wants (<developer id=…><name>); AppStream before 1.0
# (Debian 12's 0.16) does not know that tag yet and says so, the one note allowed there.
out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
notes=$(grep -E '^[EWIP]:' <<<"$out" || true)
[[ $(appstreamcli --version) =~ [0-9]+(\.[0-9]+)+ ]] || fail "no AppStream version"
appstream=${BASH_REMATCH[0]}
if [ "${appstream%%.*}" -lt 1 ]; then
  notes=$(grep -Ev "^I: $APP_ID:[0-9]+: unknown-tag developer\$" <<<"$notes" || true)
fi
[ -z "$notes" ] || fail "appstreamcli $appstream validate says: $out"

entry() {
  sed -n "s/^$1=//p" "$desktop"
}
[ "$(entry Exec)" = tarkonya ] || fail "the desktop entry does not start the launcher: $(entry Exec)"
[ -x "$TMP/dest/usr/games/$(entry Exec)" ] || fail "no launcher $(entry Exec) in /usr/games"
[ "$(entry Categories)" = "Game;ArcadeGame;" ] || fail "categories: $(entry Categories)"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" || fail "the metainfo does not name the desktop entry"
grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "the metainfo's release is not $VERSION"

icon=$(entry Icon)
"$SOURCE_ROOT/scripts/render-icons.sh" "$TMP"
for size in 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no $size px icon $icon.png"
  [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is $(identify -format '%wx%h' "$png")"
  # ImageMagick 7.1.2 follows the count with a fraction in brackets.
  diff=$(compare -metric AE "$png" "$TMP/$APP_ID-$size.png" null: 2>&1)
  [ "${diff%% *}" = 0 ] || fail "the $size px icon differs from the SVG in $diff pixels: run scripts/render-icons.sh"
done
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg"

pass "desktop entry and metainfo valid and consistent, icons rendered from the SVG"
