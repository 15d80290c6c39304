#!/usr/bin/env bash
# Run by scripts/wine-run with the prefix's path before the platform suite:
# makes a fresh 1 MiB disk image beside the prefix and points the prefix's
# raw device E: (dosdevices/e::) at it, so that "\\.\E:" reads the image.
# Content (platform_test.cpp computes the same): the 37-byte text
# "abcdefghijklmnopqrstuvwxyz0123456789\n" repeated from offset 0, then the
# marker "QZ-SECTOR-nnnn" (n in four decimal digits) at the start of sectors
# 0, 1, 7, 128 and 2047 (512-byte sectors).
set -euo pipefail
prefix=$1
image="$prefix.img"
tmp="$image.tmp"
(yes abcdefghijklmnopqrstuvwxyz0123456789 || true) | head -c 1048576 >"$tmp"
for s in 0 1 7 128 2047; do
  printf 'QZ-SECTOR-%04d' "$s" | dd of="$tmp" bs=1 seek=$((s * 512)) conv=notrunc status=none
done
mv -f "$tmp" "$image"
mkdir -p "$prefix/dosdevices"
ln -sfn "$image" "$prefix/dosdevices/e::"
