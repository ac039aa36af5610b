#!/usr/bin/env bash
# Fails, naming the file, when a unit outside the render folder includes the frame recorder's header
# and is not one of those allowed to: the shell, which begins and ends a frame, and the present step,
# which shows it. Everything else draws through the drawing operations alone.
# ALLOWED are units: a unit's header and source alike may include it.
# Usage: check-recorder-includes.sh SOURCE_ROOT HEADER ALLOWED...
set -euo pipefail
root=${1:?usage: check-recorder-includes.sh SOURCE_ROOT HEADER ALLOWED...}
header=${2:?usage: check-recorder-includes.sh SOURCE_ROOT HEADER ALLOWED...}
shift 2
cd "$root"
bad=0
while IFS= read -r file; do
  allowed=0
  for a in "$@"; do [ "${file%.*}" = "$a" ] && allowed=1; done
  if [ "$allowed" -eq 0 ]; then
    echo "includes the recorder: $file"
    bad=1
  fi
done < <(grep -rlE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$header\"" --include='*.cpp' --include='*.hpp' . |
         sed 's|^\./||' | grep -v "^render/" | LC_ALL=C sort)
exit "$bad"
