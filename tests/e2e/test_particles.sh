#!/usr/bin/env bash
# The light-grey cubes falling over the main menu: on screen, and lower a moment later.
. "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2" 1280 720

# grey_columns NAME: "x topY" for every screen column holding light-grey (220,220,220) pixels,
# topY being the highest such pixel in that column.
grey_columns() {
  im "$(shot_path "$1")" -alpha off -depth 8 txt:- |
    awk -F'[,: ]+' '/#DCDCDC/ { if (!($1 in top) || $2 < top[$1]) top[$1] = $2 }
                    END { for (x in top) print x, top[x] }' | LC_ALL=C sort -k1,1
}

start_game
move 2 2
shot before
sleep 0.5
shot after

for name in before after; do
  n=$(count_colour "$name" 220 220 220)
  [ "$n" -gt 100 ] || fail "only $n light-grey pixels on the menu ($name)"
done

# A cube never changes its screen column as it falls, so in the columns seen in both shots
# its grey must have moved down; respawns at the top and overlaps give the odd exception.
LC_ALL=C join <(grey_columns before) <(grey_columns after) >"$SCRATCH/columns.txt"
read -r down up same < <(awk '{ if ($3 > $2) d++; else if ($3 < $2) u++; else s++ }
                               END { print d + 0, u + 0, s + 0 }' "$SCRATCH/columns.txt")
echo "columns with grey in both shots: $down lower, $up higher, $same unchanged"
[ "$down" -ge 20 ] || fail "only $down columns show a cube that moved down"
[ "$down" -gt $((3 * (up + same))) ] || fail "cubes did not fall: $down lower, $up higher, $same unchanged"

quit_from_menu "falling cubes"
pass "light-grey cubes fall over the main menu"
