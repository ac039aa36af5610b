#!/usr/bin/env bash
# Fails, naming the include, when a unit includes a folder above its own. The folders of the source
# tree are layers, given bottom first; a file may include files of its own folder and of the folders
# below it. A folder that is not given fails too, so that a new one takes its place in the order.
# Usage: check-layers.sh SOURCE_ROOT FOLDER...
set -euo pipefail
root=${1:?usage: check-layers.sh SOURCE_ROOT FOLDER...}
shift
[ $# -gt 0 ] || { echo "usage: check-layers.sh SOURCE_ROOT FOLDER..." >&2; exit 2; }
cd "$root"
mapfile -t files < <(find . -type f \( -name '*.hpp' -o -name '*.cpp' \) | sed 's|^\./||' | LC_ALL=C sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "no sources under $root" >&2
  exit 2
fi
awk -v order="$*" '
BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
function folder(path) { return path ~ /\// ? substr(path, 1, index(path, "/") - 1) : "" }
FNR == 1 {
  f = folder(FILENAME)
  if (!(f in rank) && !(f in unplaced)) {
    unplaced[f] = 1
    print "folder without a layer: " (f == "" ? "(top)" : f)
    bad = 1
  }
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
  target = $0
  sub(/^[^"]*"/, "", target)
  sub(/".*$/, "", target)
  to = folder(target)
  from = folder(FILENAME)
  if (!(to in rank) || !(from in rank)) next
  if (rank[to] > rank[from]) {
    print "layer violation: " FILENAME " includes " target " (" to " is above " from ")"
    bad = 1
  }
}
END {
  if (bad) exit 1
  print "every include keeps the layers " order
}
' "${files[@]}"
