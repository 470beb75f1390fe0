#!/bin/sh
# Renders the committed PNG sizes of the icon from qirvo.svg (needs librsvg2-bin).
set -e
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" qirvo.svg -o "qirvo-$size.png"
done
