#!/usr/bin/env bash
# Fails, naming the cycle, when units of a source tree include each other in a circle. A unit is a
# header with its source (app/shell.hpp and app/shell.cpp are the unit app/shell); an #include "…"
# line of either file that names a file of the tree is an edge from its unit to the named one.
# Usage: check-include-cycles.sh SOURCE_ROOT
set -euo pipefail
root=${1:?usage: check-include-cycles.sh SOURCE_ROOT}
cd "$root"
mapfile -t files < <(find . -type f \( -name '*.hpp' -o -name '*.cpp' \) | sed 's|^\./||' | LC_ALL=C sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "no sources under $root" >&2
  exit 2
fi
awk '
function unit(path) { sub(/\.(hpp|cpp)$/, "", path); return path }
# Depth-first walk; a unit met again while still on the path closes a cycle.
function visit(u,    i, v, k, cycle) {
  state[u] = 1
  path[++depth] = u
  for (i = 1; i <= degree[u]; i++) {
    v = edge[u, i]
    if (state[v] == 1) {
      for (k = depth; path[k] != v; k--) {}
      cycle = v
      for (k++; k <= depth; k++) cycle = cycle " -> " path[k]
      print "include cycle: " cycle " -> " v
      found = 1
      return
    }
    if (state[v] == 0) visit(v)
    if (found) return
  }
  depth--
  state[u] = 2
}
FNR == 1 { units[unit(FILENAME)] = 1; known[FILENAME] = 1; order[++count] = unit(FILENAME) }
/^[ \t]*#[ \t]*include[ \t]*"/ {
  target = $0
  sub(/^[^"]*"/, "", target)
  sub(/".*$/, "", target)
  includes[++n] = unit(FILENAME) SUBSEP target
}
END {
  for (i = 1; i <= n; i++) {
    split(includes[i], pair, SUBSEP)
    from = pair[1]
    if (!(pair[2] in known)) continue
    to = unit(pair[2])
    if (from == to || seen[from, to]) continue
    seen[from, to] = 1
    edge[from, ++degree[from]] = to
  }
  for (i = 1; i <= count && !found; i++)
    if (state[order[i]] == 0) visit(order[i])
  if (found) exit 1
  total = 0
  for (u in units) total++
  print "no include cycle among " total " units"
}
' "${files[@]}"
