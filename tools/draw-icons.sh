#!/usr/bin/env bash
# Draws the program's icons at every size the desktop asks for from the
# scalable one, res/icons/yoriai.svg (needs rsvg-convert, librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../res/icons"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" yoriai.svg -o "yoriai-$size.png"
done
