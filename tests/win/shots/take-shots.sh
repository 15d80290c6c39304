#!/usr/bin/env bash
# Screenshots of the disk layer's dialogs: runs dialog_shots.exe under wine64
# on the x11 driver inside Xvfb, in a prefix of its own (a copy of the x11
# template that scripts/wine-run keeps), and captures each window it asks
# for into <folder>/<name>.png.
# Usage: take-shots.sh <dialog_shots.exe> <folder> <prefix>
set -euo pipefail
if [ "${1:-}" != --inside ]; then
  exe=$1 out=$2 prefix=$3
  scripts=$(cd "$(dirname "$0")/../../../scripts" && pwd)
  mkdir -p "$out"
  rm -f "$out"/*.png "$out"/*.rect "$out"/*.tmp
  # The prefix: frames and title bars drawn by Wine (there is no window
  # manager), and Wine's own fonts (Tahoma, and Marlett for the title-bar
  # buttons), which this Wine does not find by itself.
  if ! QZ_WINE_GRAPHICS=x11 WINEPREFIX=$prefix "$scripts/wine-run" reg add \
    'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null; then
    echo "take-shots.sh: cannot set up the prefix $prefix" >&2
    exit 1
  fi
  for font in /usr/share/wine/fonts/*.ttf; do
    [ -e "$font" ] && ln -sf "$font" "$prefix/drive_c/windows/Fonts/"
  done
  # The set-up's session had no display: it ends before the one in Xvfb.
  WINEPREFIX=$prefix /usr/lib/wine/wineserver -w || true
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" --inside "$exe" "$out" "$prefix"
fi
exe=$2 out=$3 prefix=$4
WINE=/usr/lib/wine/wine64
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d"

"$WINE" "$exe" "Z:$out" &
pid=$!
# shellcheck source=shot-capture.sh
. "$(dirname "$0")/shot-capture.sh"
while kill -0 "$pid" 2>/dev/null; do
  capture "$out"
  sleep 0.1
done
status=0
wait "$pid" || status=$?
/usr/lib/wine/wineserver -k 2>/dev/null || true
# The prefix is made again for each run (a copy of the template) rather
# than kept: each run starts from the same one.
rm -rf "$WINEPREFIX"
[ "$status" -eq 0 ] || { echo "dialog_shots failed ($status)" >&2; exit 1; }
for name in options-display options-files options-drive-access progress cluster-range find views; do
  [ -s "$out/$name.png" ] || { echo "missing $out/$name.png" >&2; exit 1; }
  echo "$out/$name.png: $(identify -format '%wx%h' "$out/$name.png")"
done
