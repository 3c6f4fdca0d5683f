#!/usr/bin/env bash
# The console font generator takes the 8x16 VGA font through its Unicode table and refuses a
# source it cannot use (not gzip'd PSF1, no Unicode table, not 16 rows high, cut short): it
# names the source, exits 1 and writes no font, so a broken source never installs.
set -euo pipefail
tool="$RAYDECK_BINARY_DIR/tools/make-console-font"
source=/usr/share/consolefonts/Uni2-VGA16.psf.gz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" "$source" "$work/good.fnt"
[ "$(head -c 8 "$work/good.fnt" | tr -d '\0')" = RDVGA16 ] || { echo "the good font has no magic"; exit 1; }
count=$(od -An -t u4 -j 8 -N 4 "$work/good.fnt" | tr -d ' ')
[ "$count" -ge 512 ] && [ "$(stat -c %s "$work/good.fnt")" -eq $((12 + 20 * count)) ] ||
  { echo "the good font holds $count records in $(stat -c %s "$work/good.fnt") bytes"; exit 1; }

zcat "$source" > "$work/plain.psf"
size=$(stat -c %s "$work/plain.psf")
# A source made by a command from the uncompressed font, gzip'd again.
make_source() {  # name, then a command that writes the broken font to stdout
  local name=$1
  shift
  "$@" | gzip -c > "$work/$name.psf.gz"
}
with_byte() {  # offset, octal byte: the font with one byte replaced
  head -c "$1" "$work/plain.psf"
  printf "\\$2"
  tail -c +$(($1 + 2)) "$work/plain.psf"
}
expect_rejected() {  # name, then words the message must hold
  local name=$1 words=$2 status=0
  "$tool" "$work/$name.psf.gz" "$work/$name.fnt" 2>"$work/$name.err" || status=$?
  [ "$status" -eq 1 ] || { echo "$name: expected exit 1, got $status"; exit 1; }
  [ ! -e "$work/$name.fnt" ] || { echo "$name: a font was written"; exit 1; }
  grep -q "$name.psf.gz: .*$words" "$work/$name.err" || { echo "$name: message without the source or \"$words\":"; cat "$work/$name.err"; exit 1; }
}

make_source bad_magic with_byte 0 101
make_source no_table with_byte 2 001
make_source eight_rows with_byte 3 010
make_source cut_glyphs head -c 4000 "$work/plain.psf"
make_source cut_table head -c $((size - 3)) "$work/plain.psf"
head -c $(( $(stat -c %s "$source") - 6 )) "$source" > "$work/cut_gzip.psf.gz"

expect_rejected bad_magic "not a PSF1 font"
expect_rejected no_table "no Unicode table"
expect_rejected eight_rows "not 16"
expect_rejected cut_glyphs "glyph data"
expect_rejected cut_table "Unicode table"
expect_rejected cut_gzip "decompress"
status=0
"$tool" "$work/missing.psf.gz" "$work/missing.fnt" 2>"$work/missing.err" || status=$?
[ "$status" -eq 1 ] && grep -q "missing.psf.gz: cannot open" "$work/missing.err" || { echo "a missing source: $status"; cat "$work/missing.err"; exit 1; }
echo "good source accepted, broken sources rejected"
