#!/usr/bin/env bash
# Recompresses PNG files in place without changing a pixel:
#   ./tools/compress_png.sh FILE...
# Uses zopflipng (Debian package zopfli) when installed, else optipng -o2.
# A file is replaced only when the new one is smaller and decodes to the same
# RGBA pixels (checked with ImageMagick), so a run can never spoil a picture.
set -euo pipefail
command -v convert >/dev/null || { echo "compress_png: ImageMagick's convert is needed to check pixels" >&2; exit 1; }
if command -v zopflipng >/dev/null; then tool=zopflipng
elif command -v optipng >/dev/null; then tool=optipng
else echo "compress_png: neither zopflipng nor optipng is installed" >&2; exit 1; fi

pixels() { convert "$1" -depth 8 rgba:- | sha256sum | cut -d' ' -f1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for f in "$@"; do
    out="$tmp/$(basename "$f")"
    if [ "$tool" = zopflipng ]; then zopflipng -y "$f" "$out" >/dev/null
    else optipng -quiet -o2 -out "$out" "$f"; fi
    before=$(stat -c%s "$f")
    after=$(stat -c%s "$out")
    if [ "$after" -lt "$before" ] && [ "$(pixels "$f")" = "$(pixels "$out")" ]; then
        cp "$out" "$f"
        echo "$f: $before -> $after bytes ($tool)"
    else
        echo "$f: kept ($before bytes)"
    fi
    rm -f "$out"
done
