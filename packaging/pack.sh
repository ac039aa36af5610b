#!/usr/bin/env bash
# Packs a built tree into its .deb, as `make package` does; the tests that pack use it too.
# Usage: pack.sh BUILD_DIR [OUT_DIR]    (the .deb goes into OUT_DIR, by default BUILD_DIR)
set -euo pipefail
# cpack gives the members of the .deb's own archive the modes its files get from the umask, 0002
# for an ordinary user on Debian 13 and later; with 022 the package is the same whoever packs it.
umask 022
exec cpack -G DEB --config "$1/CPackConfig.cmake" -B "${2:-$1}"
