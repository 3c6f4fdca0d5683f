#!/usr/bin/env bash
# The font generator refuses a broken glyph source (a code missing or twice, a short or wide
# row, a header naming the wrong character): it names the line, exits 1 and writes no font,
# so a broken source never installs a font with missing letters.
set -euo pipefail
tool="$RAYDECK_BINARY_DIR/tools/make-font"
source="$RAYDECK_SOURCE_DIR/data/font.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" "$source" "$work/good.fnt"
[ "$(stat -c %s "$work/good.fnt")" -eq 3257 ] || { echo "the good source gives $(stat -c %s "$work/good.fnt") bytes"; exit 1; }

expect_rejected() {  # name, then a sed program that breaks the source
  local name=$1 edit=$2 status=0
  sed -e "$edit" "$source" > "$work/$name.txt"
  "$tool" "$work/$name.txt" "$work/$name.fnt" 2>"$work/$name.err" || status=$?
  [ "$status" -eq 1 ] || { echo "$name: expected exit 1, got $status"; exit 1; }
  [ ! -e "$work/$name.fnt" ] || { echo "$name: a font was written"; exit 1; }
  grep -q "$name.txt:[0-9]*: " "$work/$name.err" || { echo "$name: no line named:"; cat "$work/$name.err"; exit 1; }
}

expect_rejected missing_code '/^code 90 Z$/,+5d'
expect_rejected twice       's/^code 89 Y$/code 90 Z/'
expect_rejected wrong_name  's/^code 65 A$/code 65 B/'
expect_rejected short_row   '0,/^\.###\.$/s//.###/'
expect_rejected wide_row    '0,/^\.###\.$/s//.###../'
expect_rejected bad_cell    '0,/^\.###\.$/s//.#x#./'
expect_rejected out_of_range 's/^code 96 `$/code 97 a/'
echo "good source accepted, broken sources rejected"
