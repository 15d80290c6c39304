#!/usr/bin/env bash
# Run by scripts/wine-run with the prefix's path before a suite of the
# sample host (QZ_WINE_SETUP): Wine's own fonts (Tahoma, MS Sans Serif),
# which this Wine does not find by itself, linked into the prefix's font
# folder, so that texts are measured in the fonts the form asks for.
set -euo pipefail
fonts="$1/drive_c/windows/Fonts"
mkdir -p "$fonts"
for font in /usr/share/wine/fonts/*.ttf; do
  [ -e "$font" ] && ln -sf "$font" "$fonts/"
done
exit 0
