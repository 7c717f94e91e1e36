#!/usr/bin/env bash
# Copies the game's font from Debian's fonts-dejavu-core, with its licence, into assets/fonts/.
# The font is vendored (not looked up at run time) so the game renders the same on every machine.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
SRC=/usr/share/fonts/truetype/dejavu
LICENSE=/usr/share/doc/fonts-dejavu-core/copyright
OUT="$ROOT/assets/fonts"

for f in "$SRC/DejaVuSans.ttf" "$SRC/DejaVuSans-Bold.ttf" "$LICENSE"; do
  if [ ! -f "$f" ]; then
    echo "collect.sh: $f is missing; install fonts-dejavu-core" >&2
    exit 1
  fi
done

mkdir -p "$OUT"
install -m 0644 "$SRC/DejaVuSans.ttf" "$OUT/DejaVuSans.ttf"
install -m 0644 "$SRC/DejaVuSans-Bold.ttf" "$OUT/DejaVuSans-Bold.ttf"
install -m 0644 "$LICENSE" "$OUT/LICENSE-DejaVu.txt"
echo "collect.sh: wrote DejaVuSans.ttf, DejaVuSans-Bold.ttf, LICENSE-DejaVu.txt to assets/fonts/"
