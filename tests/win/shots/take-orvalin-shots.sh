#!/usr/bin/env bash
# Screenshots of Orvalin's form at 96 and 144 pixels per inch: runs
# orvalin_shots.exe under wine64 on the x11 driver inside Xvfb, in a prefix
# of its own (a copy of the x11 template that scripts/wine-run keeps), and
# captures each window it asks for into <folder>/orvalin-<ppi>-tab<NN>.png,
# and the control in its site into <folder>/orvalin-<ppi>-control.png.
# Usage: take-orvalin-shots.sh <orvalin_shots.exe> <folder> <prefix> <scripts folder>
set -euo pipefail
if [ "${1:-}" != --inside ]; then
  exe=$1 out=$2 prefix=$3 scripts=$4
  mkdir -p "$out"
  rm -f "$out"/orvalin-*.png "$out"/*.rect "$out"/*.tmp
  # The prefix: frames and title bars drawn by Wine (there is no window
  # manager), and Wine's own fonts, which this Wine does not find by itself.
  if ! QZ_WINE_GRAPHICS=x11 WINEPREFIX=$prefix "$scripts/wine-run" reg add \
    'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null; then
    echo "take-orvalin-shots.sh: cannot set up the prefix $prefix" >&2
    exit 1
  fi
  for font in /usr/share/wine/fonts/*.ttf; do
    [ -e "$font" ] && ln -sf "$font" "$prefix/drive_c/windows/Fonts/"
  done
  exec xvfb-run -a -s "-screen 0 2200x1400x24 -nolisten tcp" "$0" --inside "$exe" "$out" "$prefix" "$scripts"
fi
exe=$2 out=$3 prefix=$4 scripts=$5
WINE=/usr/lib/wine/wine64
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d"

# shellcheck source=shot-capture.sh
. "$(dirname "$0")/shot-capture.sh"

status=0
for ppi in 96 144; do
  if ! "$scripts/wine-ppi" "$ppi"; then
    echo "take-orvalin-shots.sh: cannot set the prefix to $ppi pixels per inch" >&2
    exit 1
  fi
  /usr/lib/wine/wineserver -w || true
  "$WINE" "$exe" "Z:$out" "orvalin-$ppi" &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    capture "$out"
    sleep 0.1
  done
  wait "$pid" || { echo "orvalin_shots failed at $ppi pixels per inch" >&2; status=1; }
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  for name in $(seq -f tab%02g 1 13) control; do
    png="$out/orvalin-$ppi-$name.png"
    [ -s "$png" ] || { echo "missing $png" >&2; status=1; continue; }
  done
  for name in tab01 control; do
    echo "$out/orvalin-$ppi-$name.png: $(identify -format '%wx%h' "$out/orvalin-$ppi-$name.png" 2>/dev/null)"
  done
done
exit $status
