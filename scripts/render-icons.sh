#!/usr/bin/env bash
# Renders the PNG icons of the hicolor theme from the hand-written SVG (librsvg2-bin).
# Run after changing the SVG and commit the PNGs with it; a test checks that they match.
# Usage: render-icons.sh [OUTPUT_DIR]   (default: packaging/icons of the checkout)
set -euo pipefail
icons="$(cd "$(dirname "$0")/../packaging/icons" && pwd)"
out=${1:-$icons}
for size in 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$icons/hu.dovrenka.tarkonya.svg" -o "$out/hu.dovrenka.tarkonya-$size.png"
done
