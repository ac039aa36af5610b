#!/usr/bin/env bash
# The installed launcher without a display: its own answers to arguments, its refusals when the
# player's folder or the fonts are not usable, and a first run that makes the folder and passes
# the game's exit status on.
. "$(dirname "$0")/lib.sh"
package_init "$@"
install_tree "$TMP/dest"
LAUNCHER="$TMP/dest/usr/games/tarkonya"
FONTS=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF

# launch [ENV...] -- [ARG...]: runs the launcher from / with a clean player environment and a
# 10 s limit, as the user in AS_PLAYER if set; sets STATUS, OUT and ERR. ENV is handed to env(1).
AS_PLAYER=()
launch() {
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  set +e
  (cd / && exec env -u XDG_DATA_HOME "${env[@]}" HOME="$TMP/home" "${AS_PLAYER[@]}" timeout -s KILL 10 "$LAUNCHER" "$@") \
    >"$TMP/out" 2>"$TMP/err"
  STATUS=$?
  set -e
  OUT=$(cat "$TMP/out")
  ERR=$(cat "$TMP/err")
}
set -e

# expect STATUS OUT ERR WHAT: the last launch gave exactly that.
expect() {
  [ "$STATUS" -eq "$1" ] || fail "$4: exit status $STATUS, not $1 (stderr: $ERR)"
  [ "$OUT" = "$2" ] || fail "$4: stdout was '$OUT'"
  [ "$ERR" = "$3" ] || fail "$4: stderr was '$ERR'"
}

launch -- --version
expect 0 "tarkonya $VERSION" "" "--version"
launch -- --help
[ "$STATUS" -eq 0 ] && [ -z "$ERR" ] || fail "--help: status $STATUS, stderr '$ERR'"
[ "$(echo "$OUT" | head -1)" = "Használat: tarkonya [--help | --version]" ] || fail "--help printed: $OUT"
echo "$OUT" | grep -q 'saves/' || fail "--help does not say where the saves are"
for args in "-x" "--helpme" "--help --version" "--version extra"; do
  # shellcheck disable=SC2086 # the cases are split into their words on purpose
  launch -- $args
  bad=${args##* }
  expect 2 "" "tarkonya: ismeretlen argumentum: $bad (lásd: tarkonya --help)" "arguments '$args'"
done
[ ! -e "$TMP/home" ] || fail "answering arguments made files in HOME"

# Missing fonts: each in turn, and none at all; nothing is made for the player.
mkdir -p "$TMP/fonts-thin" "$TMP/fonts-none"
ln -s "$FONTS/Roboto-Thin.ttf" "$TMP/fonts-thin/Roboto-Thin.ttf"
launch TARKONYA_FONT_DIR="$TMP/fonts-none" --
expect 1 "" "tarkonya: hiányzik a betűtípus: $TMP/fonts-none/Roboto-Thin.ttf (a fonts-roboto-unhinted csomagból)" "no fonts"
launch TARKONYA_FONT_DIR="$TMP/fonts-thin" --
expect 1 "" "tarkonya: hiányzik a betűtípus: $TMP/fonts-thin/Roboto-Light.ttf (a fonts-roboto-unhinted csomagból)" "no light font"
[ ! -e "$TMP/home" ] || fail "missing fonts, but files were made in HOME"

# A folder that cannot be made: the data home is a file.
touch "$TMP/not-a-folder"
launch XDG_DATA_HOME="$TMP/not-a-folder" --
expect 1 "" "tarkonya: a játékos mappája nem hozható létre vagy nem írható: $TMP/not-a-folder/tarkonya" "data home is a file"

# Folders that cannot be written, checked as an ordinary user (root may write anyway): the data
# home itself (tarkonya/ cannot be made), a complete tarkonya/ where rang.lst cannot be written,
# and one where only saves/ is read-only.
mkdir -p "$TMP/locked" "$TMP/made/tarkonya/saves" "$TMP/made/tarkonya/resources" "$TMP/saves/tarkonya/saves"
chmod 777 "$TMP/made/tarkonya/saves" "$TMP/made/tarkonya/resources" "$TMP/saves/tarkonya"
chmod 555 "$TMP/locked" "$TMP/made/tarkonya" "$TMP/saves/tarkonya/saves"
if [ "$(id -u)" -eq 0 ]; then
  AS_PLAYER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chmod 755 "$TMP"
fi
for home in locked made saves; do
  launch XDG_DATA_HOME="$TMP/$home" --
  expect 1 "" "tarkonya: a játékos mappája nem hozható létre vagy nem írható: $TMP/$home/tarkonya" "unwritable $home"
done
AS_PLAYER=()

# A first run with no display: the folder is made with the player's umask, the fonts are linked
# in, a relative XDG_DATA_HOME is ignored, and the game's own failure comes back unchanged.
(umask 027 && launch -u DISPLAY XDG_DATA_HOME=relative/path SDL_VIDEODRIVER=x11 -- &&
  expect 1 "" "Nem sikerult megnyitni az ablakot!" "first run without a display")
data="$TMP/home/.local/share/tarkonya"
[ -d "$data/saves" ] || fail "no saves/ in $data"
[ "$(stat -c %a "$data" "$data/saves")" = "$(printf '750\n750')" ] || fail "the folder ignores the umask: $(stat -c %a "$data" "$data/saves")"
for font in Roboto-Thin.ttf Roboto-Light.ttf; do
  [ "$(readlink "$data/resources/$font")" = "$FONTS/$font" ] || fail "resources/$font does not link to the installed font"
done
[ ! -e /relative ] && [ ! -e "$TMP/home/relative" ] || fail "a relative XDG_DATA_HOME was used"

pass "--help, --version, bad arguments, missing fonts, unusable folders, first run"
