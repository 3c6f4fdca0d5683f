#!/usr/bin/env bash
# The icon generator draws the good source at every size of the hicolor theme and refuses a
# broken one (a short or wide row, a stray cell, a grid cut short or given twice, a colour out
# of range, an unknown line, no grid at all, a size no grid divides): it names the line or the
# size, exits 1 and writes no file, so a broken source never installs a half-drawn icon.
set -euo pipefail
tool="$RAYDECK_BINARY_DIR/tools/make-icon"
source="$RAYDECK_SOURCE_DIR/data/icon.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" "$source" "$work/good/icon.h" "$work/good" 16 32 48 64 128 256
for size in 16 32 48 64 128 256; do
  png="$work/good/${size}x${size}/apps/raydeck.png"
  # The PNG header's width and height words.
  [ "$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')" = "$(printf '0 0 %d %d 0 0 %d %d' $((size / 256)) $((size % 256)) $((size / 256)) $((size % 256)))" ] ||
    { echo "the $size px icon has the wrong size"; exit 1; }
done
[ "$(grep -c '0x' "$work/good/icon.h")" -eq $((64 * 64 / 8)) ] || { echo "the window icon is not 64 x 64 words"; exit 1; }

expect_rejected() {  # name, what the message must say, then a sed program that breaks the source
  local name=$1 says=$2 edit=$3 status=0
  sed -e "$edit" "$source" > "$work/$name.txt"
  "$tool" "$work/$name.txt" "$work/$name/icon.h" "$work/$name" 16 32 48 >/dev/null 2>"$work/$name.err" || status=$?
  [ "$status" -eq 1 ] || { echo "$name: expected exit 1, got $status"; exit 1; }
  [ ! -e "$work/$name" ] || { echo "$name: files were written: $(find "$work/$name" -type f)"; exit 1; }
  grep -qE "$name.txt:([0-9]+:)? .*$says" "$work/$name.err" || { echo "$name: not reported as '$says':"; cat "$work/$name.err"; exit 1; }
}

expect_rejected short_row     'row of 15 cells'        '0,/^0777777777777770$/s//077777777777770/'
expect_rejected wide_row      'row of 17 cells'        '0,/^0777777777777770$/s//07777777777777770/'
expect_rejected stray_cell    'cell "x"'               '0,/^0777777777777770$/s//07777777x7777770/'
expect_rejected cut_short     'fewer than 32 rows'     '$d'
expect_rejected twice         'second grid of size 16' 's/^grid 32$/grid 16/'
expect_rejected bad_colour    'expected "colour N R G B"' 's/^colour 8 25 25 25$/colour 8 25 64 25/'
expect_rejected bad_index     'expected "colour N R G B"' 's/^colour 6 14 14 14$/colour 16 14 14 14/'
expect_rejected unknown_line  'expected "colour" or "grid"' 's/^grid 16$/grid16/'
expect_rejected no_grid       'no grid'                '/^grid/,$d'
expect_rejected no_divisor    'no grid divides the size 16' '/^grid 16$/,/^$/d'

# A size that is not a number is a wrong command line.
status=0
"$tool" "$source" "$work/bad/icon.h" "$work/bad" 16 big 2>"$work/bad.err" || status=$?
[ "$status" -eq 2 ] && [ ! -e "$work/bad" ] && grep -q '"big" is not an icon size' "$work/bad.err" ||
  { echo "size 'big': status $status"; cat "$work/bad.err"; exit 1; }
echo "good source drawn at 16 to 256 px, broken sources rejected"
